/*
 * Drives the edit control through focus changes, key events and the clipboard, and checks its
 * text, label and events. Typed text first passes a key filter chosen by the edit type; leaving
 * then completes, formats and validates it, and a refused value gives way to the former text. The
 * fixture fixes the global clock and takes over the exception handler, so dates are predictable
 * and failures land in Errors. The usual sequence is Enter, Type, Leave; read Errors and the focus
 * after Leave, which lets the queued work finish.
 */
#include "foundation/controls/DovEdit.h"

#include "foundation/DovDateUtils.h"
#include "foundation/DovExceptions.h"
#include "foundation/controls/DovApplication.h"
#include "foundation/controls/DovEditPesquisa.h"
#include "platform/DateTime.h"
#include "platform/DocumentosBR.h"
#include "tests/support/QtTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// 2024 is a leap year and March has 31 days; the expected dates below depend on both.
TDateTime FixedNow() {
    return SysUtils::EncodeDateTime(2024, 3, 10, 15, 30, 0, 0);
}

QString Q(const char* text) {
    return QString::fromUtf8(text);
}

// A window with the edit under test and a second control to move the focus
// to; the clock is fixed at 10/03/2024 and failures reported by the controls
// are collected instead of shown.
class DovEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::GuiApplication(); }

    void SetUp() override {
        // The clock is a global function pointer, so the former one is kept here and put back in
        // TearDown for the tests that follow.
        FSavedClock = DovDateUtils::Clock;
        DovDateUtils::Clock = FixedNow;
        DovApplication::SetExceptionHandler([this](const std::exception& error) { Errors.push_back(error.what()); });
        Window = std::make_unique<QWidget>();
        Window->resize(500, 300);
        Edit = new TDovEdit(Window.get());
        Edit->setGeometry(200, 100, 120, 24);
        Next = new QLineEdit(Window.get());
        Next->setGeometry(200, 200, 120, 24);
        ASSERT_TRUE(TestSupport::ShowActive(*Window));
        // The window gave the focus to the edit when it became active; the
        // tests enter it themselves.
        Next->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    void TearDown() override {
        // The controls go before the handler is removed, so a failure reported during their
        // destruction still has somewhere to go.
        Window.reset();
        DovApplication::SetExceptionHandler(nullptr);
        DovDateUtils::Clock = FSavedClock;
        // The clipboard is shared by the whole process; text left by a paste test would reach the
        // next one.
        QGuiApplication::clipboard()->clear();
    }

    void Enter() {
        Edit->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    // Moves the focus away and lets queued work (focus given back, failures
    // reported) run.
    void Leave() {
        Next->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Sends one key event per character, so the text passes the key filter and marks the edit as
    // modified. SetTexto is the way to set a text without typing, as the refused hours in
    // HourOutOfRangeIsRefusedAndEmptied show.
    void Type(const char* text) { QTest::keyClicks(Edit, Q(text)); }
    std::string Text() const { return Edit->Texto(); }

    std::unique_ptr<QWidget> Window;
    TDovEdit* Edit = nullptr;
    QLineEdit* Next = nullptr;
    std::vector<std::string> Errors;

private:
    TDateTime (*FSavedClock)() = nullptr;
};

// ---------------------------------------------------------------------------
// Types and their layouts

TEST_F(DovEditTest, EachTypeSetsItsDisplayFormatAndMaximumLength) {
    struct Case {
        TEditType type;
        const char* format;
        int maxLength;
    };
    const Case cases[] = {
        {etValor, "#,##0.00", 15},   {etData, "", 10},          {etHora, "99:99;0; ", 5},
        {etDataHora, "", 19},        {etDiaMes, "99/99;0; ", 5}, {etMesAno, "99/9999;0; ", 7},
        {etCpf, "", 14},             {etCnpj, "", 18},           {etCpfCnpj, "", 18},
        {etCep, "99.999-999;0; ", 10}, {etFone, "", 15},         {etPlacaVeiculo, "", 7},
    };
    for (const Case& c : cases) {
        TDovEdit edit(Window.get());
        // 33 differs from the lengths in the table, so a type that failed to set its own would be
        // noticed.
        edit.SetMaxLength(33);
        edit.SetEditType(c.type);
        EXPECT_EQ(edit.DisplayFormat(), c.format) << c.type;
        EXPECT_EQ(edit.MaxLength(), c.maxLength) << c.type;
    }
    // Types without a layout keep the maximum length and drop the format.
    TDovEdit edit(Window.get());
    // etValor sets a format and the length 15. The change to etStrZero must then drop the first
    // and keep the second.
    edit.SetEditType(etValor);
    edit.SetEditType(etStrZero);
    EXPECT_EQ(edit.DisplayFormat(), "");
    EXPECT_EQ(edit.MaxLength(), 15);
}

TEST_F(DovEditTest, NewEditIsGeneralLeftAlignedWithItsOwnLabel) {
    TDovEdit edit(Window.get());
    EXPECT_EQ(edit.EditType(), etGeral);
    EXPECT_TRUE(edit.alignment() & Qt::AlignLeft);
    EXPECT_TRUE(edit.HintString().isEmpty());
    ASSERT_NE(edit.BoundLabel(), nullptr);
    EXPECT_EQ(edit.BoundLabel()->objectName(), "SubLabel");
    // The label is a sibling of the edit, not a child: its parent is the window, and the buddy
    // link ties the two together.
    EXPECT_EQ(edit.BoundLabel()->buddy(), &edit);
    EXPECT_EQ(edit.BoundLabel()->parentWidget(), Window.get());
}

TEST_F(DovEditTest, PlateIsUpperCaseWithLabelPlaca) {
    Edit->SetEditType(etPlacaVeiculo);
    EXPECT_EQ(Edit->LabelCaption(), "Placa");
    Enter();
    Type("abc1d23");
    EXPECT_EQ(Text(), "ABC1D23");
}

// ---------------------------------------------------------------------------
// Key filter

TEST_F(DovEditTest, KeyFilterByType) {
    struct Case {
        TEditType type;
        const char* typed;
        const char* shown;
    };
    // The filter judges a character by the text already there. With "1.2,3" the point is typed as
    // a comma, giving "1,2"; the real comma is then a second separator and is dropped, and 3
    // completes "1,23". With the plate "1ab2c", 1 and 2 are dropped because the first three places
    // take letters.
    const Case cases[] = {
        {etValor, "12,5", "12,5"},
        {etValor, "12.5", "12,5"},       // "." types the decimal separator too
        {etValor, "1,2,3", "1,23"},      // a second separator is dropped
        {etValor, "1.2,3", "1,23"},
        {etValor, "-5", "-5"},
        {etValor, "5-", "5"},            // "-" only into an empty text
        {etValor, "a1b2", "12"},
        {etInteiro, "-12-3", "-123"},
        {etInteiro, "1a2 ", "12"},
        {etCpf, "529.982-24", "52998224"},
        {etFone, "(11) 98", "1198"},
        {etStrZero, "4x2", "42"},
        {etIdentificador, "7-", "7"},
        {etEAN, "789 1", "7891"},
        {etCnpj, "12.AB/c-9", "12ABc9"},
        {etCpfCnpj, "1a.2", "1a2"},
        {etData, "15/03/2024x", "15/03/2024"},
        {etData, "1-3.2\\4", "1-3.2\\4"},
        {etHora, "12:3a0", "12:30"},
        {etHora, "1234567", "12345"},    // maximum length 5
        {etDataHora, "01/02/2024 10:00x", "01/02/2024 10:00"},
        {etPlacaVeiculo, "1ab2c", "ABC"},  // letters first, then a digit
        {etPlacaVeiculo, "abc1234", "ABC1234"},
        {etGeral, "x, y", "x, y"},
        {etEmail, "a@b", "a@b"},
    };
    for (const Case& c : cases) {
        // A type without a layout keeps the previous maximum length, so the length is reset
        // between cases; otherwise the 5 of etHora could cut a later text short.
        Edit->SetEditType(etGeral);
        Edit->SetMaxLength(0);
        Edit->SetEditType(c.type);
        Edit->clear();
        // Nothing leaves the edit inside this loop, so it keeps the focus and the cases test
        // typing alone, without completion on exit.
        Enter();
        Type(c.typed);
        EXPECT_EQ(Text(), c.shown) << c.type << " " << c.typed;
        Edit->clear();
    }
}

TEST_F(DovEditTest, PastedTextPassesTheFilterAndReplacesTheClipboard) {
    Edit->SetEditType(etCpf);
    Enter();
    QGuiApplication::clipboard()->setText(Q("529.982.247-25"));
    QTest::keySequence(Edit, QKeySequence::Paste);
    EXPECT_EQ(Text(), "52998224725");
    // The filtered text is written back to the clipboard, so a later paste elsewhere gets the bare
    // digits too.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Q("52998224725"));
    EXPECT_TRUE(Edit->isModified());
}

TEST_F(DovEditTest, ContextMenuPastePassesTheFilterToo) {
    Edit->SetEditType(etFone);
    Enter();
    QGuiApplication::clipboard()->setText(Q("(11) 3322-4455"));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), Edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(Edit, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Qt's edit menu shows the shortcut at the end of the action's text. Searching by it finds the
    // paste action whatever the language of the menu.
    const QString keys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().endsWith(keys)) {
            paste = action;
        }
    }
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(Text(), "1133224455");
}

TEST_F(DovEditTest, PastedAmountKeepsOneDecimalSeparator) {
    Edit->SetEditType(etValor);
    Enter();
    Type("1,5");
    // The cursor stands between 1 and the comma. The existing comma makes the pasted point a
    // second separator, so "2.3x4" shrinks to "234" and the text becomes "1234,5".
    Edit->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(Q("2.3x4"));
    QTest::keySequence(Edit, QKeySequence::Paste);
    EXPECT_EQ(Text(), "1234,5");
}

TEST_F(DovEditTest, CtrlBackspaceDeletesWordWise) {
    struct Case {
        const char* text;
        int presses;
        const char* left;
    };
    // One press removes the word before the cursor together with separators directly behind it,
    // and stops at the next separator. "12.345,67" first loses 67 and keeps the comma; the second
    // press takes "345," and stops at the point.
    const Case cases[] = {
        {"12.345,67", 1, "12.345,"},
        {"12.345,67", 2, "12."},
        {"joao da silva", 1, "joao da "},
        {"a+b", 1, "a+"},
        {"abc", 1, ""},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        Edit->SetTexto(c.text);
        Enter();
        // Entering may select the text, and Backspace would then delete the selection; this drops
        // it and puts the cursor at the end.
        Edit->end(false);
        for (int i = 0; i < c.presses; ++i) {
            QTest::keyClick(Edit, Qt::Key_Backspace, Qt::ControlModifier);
        }
        EXPECT_EQ(Text(), c.left) << c.text;
        Leave();
    }
}

TEST_F(DovEditTest, EscUndoesTheEditAndIsConsumed) {
    // A QDialog closes on Esc by default, so its staying open proves that the edit consumed the
    // key.
    QDialog dialog;
    TDovEdit* edit = new TDovEdit(&dialog);
    new QLineEdit(&dialog);
    edit->SetTexto("abc");
    ASSERT_TRUE(TestSupport::ShowActive(dialog));
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, Q("de"));
    EXPECT_EQ(edit->Texto(), "abcde");
    QTest::keyClick(edit, Qt::Key_Escape);
    // Both typed letters go at once: Esc returns to the text from before the edit, not one key
    // back.
    EXPECT_EQ(edit->Texto(), "abc");
    EXPECT_FALSE(edit->isModified());
    EXPECT_TRUE(dialog.isVisible());  // the dialog did not get the Esc
}

TEST_F(DovEditTest, PesquisaKeysCallOnPesquisa) {
    std::vector<std::pair<std::string, bool>> calls;
    // The name reaches the handler unchanged for Space and F2, and with the key's name in front
    // for F3 and F4. These keys pass force as true; leaving with a zero passes false, as tested in
    // OnPesquisaForZeroAndOnValidateDecideTheExit.
    Edit->Pesquisa().PesquisaNome = "Clientes";
    Edit->OnPesquisa = [&](TDovCustomEdit*, const std::string& name, bool force) {
        calls.emplace_back(name, force);
        return true;
    };
    Enter();
    QTest::keyClick(Edit, Qt::Key_Space);
    QTest::keyClick(Edit, Qt::Key_F2);
    QTest::keyClick(Edit, Qt::Key_F3);
    QTest::keyClick(Edit, Qt::Key_F4);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Clientes", true}, {"Clientes", true}, {"F3Clientes", true}, {"F4Clientes", true}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Text(), "");  // the Space was taken by the look-up

    // Without a handler the Space is an ordinary character again.
    Edit->OnPesquisa = nullptr;
    QTest::keyClick(Edit, Qt::Key_Space);
    EXPECT_EQ(Text(), " ");
}

// ---------------------------------------------------------------------------
// Leaving: completion, validation, look-up

TEST_F(DovEditTest, LeavingCompletesAndFormatsByType) {
    struct Case {
        TEditType type;
        int maxLength;  // 0: the type's own
        const char* typed;
        const char* shown;
    };
    // Incomplete dates take the rest from the fixed clock: "15" becomes 15/03/2024, and "0" means
    // today. Parts too large are limited, not refused: "310225" ends at 28/02/2025, "3102" at
    // 29/02 because 2024 is a leap year, and "930" is read as hour 93 and minute 0, which gives
    // 23:00. A zero in etStrZero is not padded.
    const Case cases[] = {
        {etInteiro, 0, "007", "7"},
        {etInteiro, 0, "-", "0"},
        {etValor, 0, "1234,5", "1.234,50"},
        {etValor, 0, "1234.5", "1.234,50"},
        {etValor, 0, "-0,5", "-0,50"},
        {etData, 0, "15", "15/03/2024"},
        {etData, 0, "310225", "28/02/2025"},
        {etData, 0, "0", "10/03/2024"},
        {etHora, 0, "930", "23:00"},
        {etHora, 0, "9:5", "09:05"},
        {etHora, 0, "1745", "17:45"},
        {etHora, 0, "25:00", "23:00"},  // completion limits the hour before the time is validated
        {etDataHora, 0, "010224 1030", "01/02/2024 10:30:00"},
        {etDiaMes, 0, "0503", "05/03"},
        {etDiaMes, 0, "3102", "29/02"},
        {etMesAno, 0, "0324", "03/2024"},
        {etCpf, 0, "52998224725", "529.982.247-25"},
        {etCnpj, 0, "11222333000181", "11.222.333/0001-81"},
        {etCpfCnpj, 0, "11222333000181", "11.222.333/0001-81"},
        {etCpfCnpj, 0, "52998224725", "529.982.247-25"},
        {etCep, 0, "01310100", "01.310-100"},
        {etCep, 0, "01310-1009", "01.310-100"},
        {etFone, 0, "11987654321", "(11) 9 8765-4321"},
        {etStrZero, 6, "42", "000042"},
        {etStrZero, 6, "0", "0"},
        {etEmail, 0, "ana.paula@loja.com.br", "ana.paula@loja.com.br"},
        {etGeral, 0, " livre ", " livre "},
    };
    for (const Case& c : cases) {
        Edit->SetEditType(etGeral);
        Edit->SetMaxLength(0);
        Edit->SetEditType(c.type);
        // Set after the type, because choosing a type with a layout replaces the maximum length.
        // The zero-padded types fill up to this length: 42 with 6 gives 000042.
        if (c.maxLength > 0) {
            Edit->SetMaxLength(c.maxLength);
        }
        Edit->clear();
        Enter();
        Type(c.typed);
        Leave();
        EXPECT_EQ(Text(), c.shown) << c.type << " " << c.typed;
        EXPECT_TRUE(Errors.empty()) << c.typed << ": " << (Errors.empty() ? "" : Errors.front());
        Errors.clear();
        Edit->SetEditType(etGeral);
    }
}

TEST_F(DovEditTest, RefusedValueIsUndoneFocusReturnsAndTheReasonIsReported) {
    struct Case {
        TEditType type;
        const char* typed;
        std::string reason;  // the document rule's own text
    };
    // The expected reasons come from the rules themselves, called with the text as it stands after
    // formatting. That is why the CPF and CNPJ carry their punctuation and the short CEP "123" is
    // padded with blanks to "12.3  -   ".
    const Case cases[] = {
        {etCpf, "52998224724", DocumentosBR::ValidaCPF("529.982.247-24")},
        {etCnpj, "11222333000180", DocumentosBR::ValidaCNPJ("11.222.333/0001-80")},
        {etCpfCnpj, "123", DocumentosBR::ValidaCPFCNPJ("123")},
        {etCep, "123", DocumentosBR::ValidaCEP("12.3  -   ")},
        {etEAN, "7891000315500", DocumentosBR::ValidaGTIN("7891000315500")},
        {etEmail, "ana@loja", "E-mail inválido"},
    };
    for (const Case& c : cases) {
        // An empty reason means that the rule accepts the value, and the case would then prove
        // nothing.
        ASSERT_FALSE(c.reason.empty()) << c.typed;
        Edit->SetEditType(etGeral);
        Edit->SetMaxLength(0);
        Edit->SetEditType(c.type);
        Edit->SetTexto("");
        Enter();
        Type(c.typed);
        Leave();
        // Exactly one report: giving the focus back must not validate the value a second time.
        ASSERT_EQ(Errors.size(), 1u) << c.typed;
        EXPECT_EQ(Errors.front(), c.reason);
        EXPECT_EQ(Text(), "") << c.typed;
        EXPECT_EQ(QApplication::focusWidget(), Edit) << c.typed;
        Errors.clear();
        Leave();  // not modified now: leaves quietly
        EXPECT_TRUE(Errors.empty());
    }
}

TEST_F(DovEditTest, RefusedValueGivesBackTheTextTheEditHadWhenEntered) {
    Edit->SetEditType(etEmail);
    Edit->SetTexto("ana@loja.com");
    // The text present at this moment is what a refusal restores; here it is the valid address,
    // not an empty text.
    Enter();
    Edit->selectAll();
    Type("errado");
    Leave();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors.front(), "E-mail inválido");
    EXPECT_EQ(Text(), "ana@loja.com");
}

TEST_F(DovEditTest, HourOutOfRangeIsRefusedAndEmptied) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Valida is called directly, without the completion done on leaving. So 25:00 is refused here,
    // while typing it and leaving gives 23:00, and "1230" fails for want of the colon.
    const Case cases[] = {{"23:59", true}, {"25:00", false}, {"12:60", false}, {"1230", false}};
    Edit->SetEditType(etHora);
    for (const Case& c : cases) {
        Edit->SetTexto(c.text);
        if (c.valid) {
            EXPECT_NO_THROW(Edit->Valida()) << c.text;
            EXPECT_EQ(Text(), c.text);
            continue;
        }
        try {
            Edit->Valida();
            ADD_FAILURE() << c.text << " accepted";
        } catch (const DovException& error) {
            // The message quotes the refused text, so it has to be built before the edit is
            // emptied.
            EXPECT_EQ(error.Message(), std::string("Hora inválida: ") + c.text);
        }
        EXPECT_EQ(Text(), "");
    }
}

TEST_F(DovEditTest, UnmodifiedTextIsLeftAsItIs) {
    Edit->SetEditType(etInteiro);
    // Typed, this text would become 7 on leaving. Set by code it does not count as modified, so
    // completion passes it by.
    Edit->SetTexto("007");
    Enter();
    Leave();
    EXPECT_EQ(Text(), "007");
}

TEST_F(DovEditTest, EmptyDateTakesTheDefaultDateWhenLeft) {
    struct Case {
        TEditType type;
        TDataPadrao padrao;
        const char* shown;
    };
    // The default date fills an empty edit on leaving even though nothing was typed. etDataHora
    // gets the date without a time, and etGeral ignores the setting.
    const Case cases[] = {
        {etData, TDataPadrao::None, ""},
        {etData, TDataPadrao::DataAtual, "10/03/2024"},
        {etData, TDataPadrao::PrimeiroDiaDoMes, "01/03/2024"},
        {etData, TDataPadrao::UltimoDiaDoMes, "31/03/2024"},
        {etDataHora, TDataPadrao::UltimoDiaDoMes, "31/03/2024"},
        {etGeral, TDataPadrao::DataAtual, ""},
    };
    for (const Case& c : cases) {
        Edit->SetEditType(c.type);
        Edit->SetDataPadrao(c.padrao);
        Edit->SetTexto("");
        Enter();
        Leave();
        EXPECT_EQ(Text(), c.shown) << int(c.padrao);
    }
}

TEST_F(DovEditTest, OnPesquisaForZeroAndOnValidateDecideTheExit) {
    bool pesquisaAnswer = false;
    std::vector<bool> pesquisaCalls;
    // Records just the force flag, since the name does not matter here; the answer is changed
    // between the steps below.
    Edit->OnPesquisa = [&](TDovCustomEdit*, const std::string&, bool force) {
        pesquisaCalls.push_back(force);
        return pesquisaAnswer;
    };
    Enter();
    Type("0");
    Leave();
    // A typed zero calls the handler once on leaving, with force false. Its answer decides whether
    // the zero stays.
    EXPECT_EQ(pesquisaCalls, std::vector<bool>{false});
    EXPECT_EQ(Text(), "");  // refused: cleared

    pesquisaAnswer = true;
    Enter();
    Type("0");
    Leave();
    EXPECT_EQ(Text(), "0");

    bool validateAnswer = false;
    Edit->OnValidate = [&](TDovCustomEdit*) { return validateAnswer; };
    Edit->SetTexto("");
    Enter();
    Type("15");
    Leave();
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(Edit->isModified());
    EXPECT_EQ(QApplication::focusWidget(), Edit);  // refused quietly: the focus stays
    EXPECT_TRUE(Errors.empty());

    validateAnswer = true;
    // No Enter is needed: the refusal left the focus in the edit, so the keys go straight there.
    Type("16");
    Leave();
    EXPECT_EQ(Text(), "16");
    EXPECT_EQ(QApplication::focusWidget(), Next);
}

TEST_F(DovEditTest, LookUpResultsAreClearedWhenLeft) {
    QLineEdit* result = new QLineEdit(Window.get());
    result->setText("old");
    // Just the target control is set, with neither a field nor a table, so the clearing cannot
    // come from a look-up.
    Edit->Pesquisa().Result1.FielTo = result;
    Enter();
    Type("1");
    Leave();
    EXPECT_EQ(result->text(), "");  // no table: nothing looked up, but the results are cleared
    EXPECT_EQ(Text(), "1");
}

// ---------------------------------------------------------------------------
// Entering

TEST_F(DovEditTest, EnterAndExitCallOnHintString) {
    std::vector<QStringList> hints;
    Edit->SetHintString({Q("Código do cliente"), Q("F2 pesquisa")});
    // Entering passes the edit's own hint and leaving passes an empty list, which lets a handler
    // clear what it showed.
    Edit->OnHintString = [&](TDovCustomEdit*, const QStringList& hint) { hints.push_back(hint); };
    Enter();
    Leave();
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0], Edit->HintString());
    EXPECT_TRUE(hints[1].isEmpty());
}

TEST_F(DovEditTest, PhoneShowsItsDigitsWhileEdited) {
    Edit->SetEditType(etFone);
    Edit->SetValue(Variant("11987654321"));
    EXPECT_EQ(Text(), "(11) 9 8765-4321");
    Enter();
    // Entering strips the punctuation, so editing works on the digits. This must not count as a
    // change; otherwise leaving would treat an untouched number as typed.
    EXPECT_EQ(Text(), "11987654321");
    EXPECT_FALSE(Edit->isModified());
    Leave();
    EXPECT_EQ(Text(), "11987654321");  // not modified: left as it is
}

TEST_F(DovEditTest, FocusedEditIsLightBlue) {
    const QColor lightBlue(187, 236, 255);
    Enter();
    EXPECT_EQ(Edit->palette().color(QPalette::Active, QPalette::Base), lightBlue);
    Leave();
    EXPECT_NE(Edit->palette().color(QPalette::Active, QPalette::Base), lightBlue);
    // The disabled text colour is black as well, and stays so after the focus colour has gone.
    EXPECT_EQ(Edit->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::black));
}

// ---------------------------------------------------------------------------
// Values

TEST_F(DovEditTest, SetValueShowsValuesByKindAndType) {
    struct Case {
        TEditType type;
        int maxLength;
        Variant value;
        const char* shown;
    };
    // The same value can look different from a typed one. An amount set by code has no thousands
    // separator, 1234,50, while typing and leaving gives 1.234,50. A zero shows as empty in
    // etStrZero and etIdentificador but as 0 in etInteiro, and the date 0.0 counts as no date.
    const Case cases[] = {
        {etGeral, 0, Variant(42), "42"},
        {etInteiro, 0, Variant(0), "0"},
        {etStrZero, 6, Variant(42), "000042"},
        {etStrZero, 6, Variant(0), ""},
        {etIdentificador, 4, Variant(7LL), "0007"},
        {etIdentificador, 4, Variant(0), ""},
        {etGeral, 0, Variant(3.14159), "3,14"},
        {etValor, 0, Variant(Currency(1234.5)), "1234,50"},
        {etData, 0, Variant(SysUtils::EncodeDate(2024, 2, 29)), "29/02/2024"},
        {etData, 0, Variant(TDateTime(0.0)), ""},
        {etCpf, 0, Variant("52998224725"), "529.982.247-25"},
        {etCnpj, 0, Variant("11222333000181"), "11.222.333/0001-81"},
        {etCep, 0, Variant("01310100"), "01.310-100"},
        {etFone, 0, Variant("1133224455"), "(11) 3322-4455"},
        {etGeral, 0, Variant("texto"), "texto"},
        {etGeral, 0, Variant(true), "before"},     // other kinds leave the text
        {etGeral, 0, Variant::Null(), "before"},
    };
    for (const Case& c : cases) {
        Edit->SetEditType(etGeral);
        Edit->SetMaxLength(0);
        Edit->SetEditType(c.type);
        if (c.maxLength > 0) {
            Edit->SetMaxLength(c.maxLength);
        }
        Edit->SetTexto("before");
        // Cleared first, so that the flag checked below comes from SetValue. It is set even for
        // the kinds that leave the text as it was.
        Edit->setModified(false);
        Edit->SetValue(c.value);
        EXPECT_EQ(Text(), c.shown) << c.type;
        EXPECT_TRUE(Edit->isModified());
        Edit->SetEditType(etGeral);
    }
}

TEST_F(DovEditTest, AsIntegerReadsTheTrimmedText) {
    struct Case {
        const char* text;
        int value;
    };
    // Text that is not a whole number gives 0 without an error; "1,5" is not cut down to 1.
    const Case cases[] = {{" 12 ", 12}, {"-7", -7}, {"abc", 0}, {"", 0}, {"1,5", 0}};
    for (const Case& c : cases) {
        Edit->SetTexto(c.text);
        EXPECT_EQ(Edit->AsInteger(), c.value) << c.text;
    }
}

// ---------------------------------------------------------------------------
// Label

TEST_F(DovEditTest, LabelIsPlacedByPosition) {
    Edit->SetLabelCaption(Q("Código"));
    Edit->SetLabelSpacing(3);
    TDovBoundLabel* label = Edit->BoundLabel();
    // The label is measured after its caption is set, because its size is compared with the
    // positions below.
    const QRect e = Edit->geometry();
    const int w = label->width();
    const int h = label->height();
    struct Case {
        TLabelPosition position;
        QPoint at;
    };
    // The edit stands at 200,100 and measures 120 by 24, so with spacing 3 the label below starts
    // at y 127 and the one on the right at x 323. lpLeftLeft ignores the spacing and starts the
    // default label width of 100 before the edit; lpLeftRight ends 3 before it.
    const Case cases[] = {
        {lpAbove, {e.left(), e.top() - h - 3}},
        {lpBelow, {e.left(), e.top() + e.height() + 3}},
        {lpLeftLeft, {e.left() - 100, e.top() + (e.height() - h) / 2}},
        {lpLeftRight, {e.left() - w - 3, e.top() + (e.height() - h) / 2}},
        {lpRight, {e.left() + e.width() + 3, e.top() + (e.height() - h) / 2}},
    };
    for (const Case& c : cases) {
        Edit->SetLabelPosition(c.position);
        EXPECT_EQ(label->pos(), c.at) << c.position;
        EXPECT_TRUE(label->isVisible());
    }
}

TEST_F(DovEditTest, LeftLeftLabelStartsAtTheLabelWidthWhateverItsCaption) {
    Edit->SetLabelPosition(lpLeftLeft);
    Edit->SetLabelWidth(80);
    // The captions differ widely in length, yet both labels start at 200 - 80 = 120.
    for (const char* caption : {"Id", "Código do cliente principal"}) {
        Edit->SetLabelCaption(Q(caption));
        EXPECT_EQ(Edit->BoundLabel()->x(), Edit->x() - 80) << caption;
    }
}

TEST_F(DovEditTest, LabelFollowsTheEdit) {
    Edit->SetLabelCaption(Q("Nome"));
    TDovBoundLabel* label = Edit->BoundLabel();
    Edit->move(50, 60);
    // The default position is above the edit with a spacing of 3, and moving the edit alone
    // carries the label along.
    EXPECT_EQ(label->pos(), QPoint(50, 60 - label->height() - 3));
    Edit->hide();
    EXPECT_FALSE(label->isVisible());
    Edit->show();
    EXPECT_TRUE(label->isVisible());
    Edit->SetLabelVisible(false);
    EXPECT_FALSE(label->isVisible());
    Edit->SetLabelVisible(true);

    QWidget* other = new QWidget(Window.get());
    other->setGeometry(0, 0, 400, 250);
    other->show();
    Edit->setParent(other);
    // setParent hides a widget in Qt, so the edit must be shown again. The label has to follow to
    // the new parent, being a sibling and not a child.
    Edit->show();
    EXPECT_EQ(label->parentWidget(), other);
    EXPECT_TRUE(label->isVisible());
}

TEST_F(DovEditTest, LabelDeletedElsewhereIsForgotten) {
    // The window may delete the label before the edit, so the edit must notice and drop its
    // pointer. The calls below then do nothing to a label, and the caption reads as empty.
    delete Edit->BoundLabel();
    EXPECT_EQ(Edit->BoundLabel(), nullptr);
    Edit->SetLabelCaption(Q("Nada"));
    Edit->SetObrigatorio(true);
    Edit->move(10, 10);
    EXPECT_EQ(Edit->LabelCaption(), "");
}

TEST_F(DovEditTest, RequiredFieldHasABoldLabel) {
    Edit->SetLabelCaption(Q("Nome"));
    Edit->SetObrigatorio(true);
    EXPECT_TRUE(Edit->BoundLabel()->font().bold());
    Edit->SetObrigatorio(false);
    EXPECT_FALSE(Edit->BoundLabel()->font().bold());
}

TEST_F(DovEditTest, EditWithoutParentKeepsItsLabelHidden) {
    // With no parent there is nothing to place the label on; shown anyway, it would open as a
    // window of its own.
    TDovEdit alone;
    alone.show();
    EXPECT_FALSE(alone.BoundLabel()->isVisible());
}

// ---------------------------------------------------------------------------
// Currency edit and combo box

TEST_F(DovEditTest, CurrencyEditShowsTheAmountRightAligned) {
    TDovCustomCurrencyEdit* currency = new TDovCustomCurrencyEdit(Window.get());
    currency->setGeometry(10, 10, 100, 24);
    // The window is already visible, and Qt keeps a child added later hidden until it is shown.
    currency->show();
    EXPECT_TRUE(currency->alignment() & Qt::AlignRight);
    EXPECT_EQ(currency->text(), "0,00");
    currency->SetValue(-1234.5);
    EXPECT_EQ(currency->text(), "-1.234,50");
    currency->setFocus(Qt::TabFocusReason);
    // Selected so that the typed amount replaces the old one instead of being added to it.
    currency->selectAll();
    QTest::keyClicks(currency, Q("98765,4"));
    Leave();
    // After leaving, the value and the text agree: "98765,4" is read as 98765.4 and shown again
    // with its thousands separator and two decimals.
    EXPECT_DOUBLE_EQ(currency->Value(), 98765.4);
    EXPECT_EQ(currency->text(), "98.765,40");
}

TEST_F(DovEditTest, ComboClearEmptiesItemsAndValues) {
    // A local object with a parent: it is destroyed at the end of the test and leaves the window's
    // children, so the window does not delete it again.
    TDovCustomComboBox combo(Window.get());
    combo.AddItem(Q("Física"), Variant("F"));
    combo.AddItem(Q("Jurídica"), Variant("J"));
    combo.setCurrentIndex(1);
    // Value answers what was stored with the current item, not its caption. Captions and values
    // are matched by position, so Clear has to empty both; with no current item the value is
    // empty.
    EXPECT_EQ(combo.Value().AsString(), "J");
    combo.Clear();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(combo.Values().empty());
    EXPECT_TRUE(combo.Value().IsEmpty());
}

}  // namespace
