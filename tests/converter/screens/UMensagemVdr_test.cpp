/*
 * Checks the message dialog behind ExibeMensagem, and the plain message box of CaixaMensagem,
 * while they are really open. Both calls block, so each test first queues a check with a zero
 * timer; the check runs inside the dialog's loop and the dialog is closed at the end of it. Tables
 * of cases tie the kind number to caption, picture, buttons, first focus and answer. The later
 * tests compare the size with font metrics and the screen at run time, so they hold for different
 * fonts and screens.
 */
#include "converter/screens/UMensagemVdr.h"

#include "tests/support/QtTestSupport.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs check on the message dialog once it is up, then closes it if check
// left it open, so a failing check cannot hang the test.
void WhenShown(std::function<void(TFrmMensagem&)> check) {
    QTimer::singleShot(0, [check] {
        auto* dialog = qobject_cast<TFrmMensagem*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no message dialog";
            return;
        }
        check(*dialog);
        // Rejecting an open dialog makes ExibeMensagem return false, which the table tests count
        // on when the check presses nothing.
        if (dialog->isVisible()) {
            dialog->done(QDialog::Rejected);
        }
    });
}

// Gives the names in the order of the widgets passed, so an expected list must follow that order:
// Sim before Não, as in {"BtSim", "BtNao"}. isVisibleTo leaves out widgets that are hidden within
// the dialog.
std::vector<std::string> ShownNames(TFrmMensagem& dialog, std::initializer_list<QWidget*> widgets) {
    std::vector<std::string> names;
    for (QWidget* widget : widgets) {
        if (widget->isVisibleTo(&dialog)) {
            names.push_back(widget->objectName().toStdString());
        }
    }
    return names;
}

class ExibeMensagemTest : public ::testing::Test {
protected:
    // Widgets need the application object, so it is made before the first test of the suite.
    static void SetUpTestSuite() { TestSupport::GuiApplication(); }
};

TEST_F(ExibeMensagemTest, EachKindShowsItsCaptionPictureAndButtons) {
    struct Case {
        int kind;
        const char* caption;
        std::vector<std::string> pictures;
        std::vector<std::string> buttons;
        const char* focused;  // nullptr: none
    };
    // Kinds 0 to 9 have their own look. 10 and -1 stand on either side of that range and must fall
    // back to "Atenção" with no picture, button or checked focus.
    const Case cases[] = {
        {0, "Ação", {"BitMapConfirm"}, {"BtSim", "BtNao"}, "BtSim"},
        {1, "Ação", {"BitMapInterrog"}, {"BtSim", "BtNao"}, "BtNao"},
        {2, "Aviso", {"BitmapAlerta"}, {"BtOK"}, "BtOK"},
        {3, "Aviso", {"BitMapError"}, {"BtOK"}, "BtOK"},
        {4, "Sucesso", {"BitMapConfirm"}, {"BtOK"}, "BtOK"},
        {5, "Ação", {"BitMapInterrog"}, {"BtSim", "BtNao"}, "BtSim"},
        {6, "Ação", {"BitMapCancel"}, {"BtSim", "BtNao"}, "BtSim"},
        {7, "Cancelamento", {"BitMapCancel"}, {"BtSim", "BtNao"}, "BtNao"},
        {8, "Aviso", {"BitMapError"}, {"BtEsc"}, "BtEsc"},
        {9, "Aviso de bloqueio", {"BitMapBloqueioCliente"}, {"BtOK"}, "BtOK"},
        {10, "Atenção", {}, {}, nullptr},
        {-1, "Atenção", {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        WhenShown([&](TFrmMensagem& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption) << c.kind;
            EXPECT_EQ(dialog.cxLabel1->text(), QStringLiteral("Mensagem de teste")) << c.kind;
            EXPECT_EQ(ShownNames(dialog, {dialog.BitMapError, dialog.BitMapInterrog, dialog.BitmapAlerta,
                                          dialog.BitMapConfirm, dialog.BitMapCancel, dialog.BitMapBloqueioCliente}),
                      c.pictures)
                << c.kind;
            EXPECT_EQ(ShownNames(dialog, {dialog.BtSim, dialog.BtNao, dialog.BtOK, dialog.BtEsc}), c.buttons)
                << c.kind;
            if (c.focused) {
                // A fatal assertion leaves this lambda only, so WhenShown still closes the dialog
                // and the loop goes on.
                ASSERT_NE(dialog.focusWidget(), nullptr) << c.kind;
                EXPECT_EQ(dialog.focusWidget()->objectName().toStdString(), c.focused) << c.kind;
            }
        });
        // No button was pressed and WhenShown rejected the dialog, so the answer is no for every
        // kind, including those whose focus starts on Sim.
        EXPECT_FALSE(ExibeMensagem("Mensagem de teste", c.kind)) << c.kind;
    }
}

TEST_F(ExibeMensagemTest, OnlySimAnswersYes) {
    struct Case {
        int kind;
        const char* press;  // a button's name, or "Esc"
        bool answer;
    };
    // Sim is the one press that gives true; Não, OK and Esc give false. Kind 12 has no button at
    // all, yet Esc must still close it.
    const Case cases[] = {
        {0, "BtSim", true},  {0, "BtNao", false}, {0, "Esc", false},  {1, "BtSim", true}, {1, "BtNao", false},
        {1, "Esc", false},   {5, "BtSim", true},  {5, "BtNao", false}, {5, "Esc", false}, {6, "BtSim", true},
        {6, "Esc", false},   {7, "BtSim", true},  {7, "BtNao", false}, {7, "Esc", false}, {2, "BtOK", false},
        {3, "BtOK", false},  {4, "BtOK", false},  {4, "Esc", false},  {9, "BtOK", false}, {8, "Esc", false},
        {12, "Esc", false},
    };
    for (const Case& c : cases) {
        bool closed = false;
        WhenShown([&](TFrmMensagem& dialog) {
            if (std::string(c.press) == "Esc") {
                // A kind without buttons may have no focused widget; the key then goes to the
                // dialog itself.
                QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
                QTest::keyClick(target, Qt::Key_Escape);
            } else {
                dialog.findChild<QPushButton*>(QString::fromLatin1(c.press))->click();
            }
            // Noted before WhenShown does its own closing, so true means that the press itself
            // closed the dialog.
            closed = !dialog.isVisible();
        });
        EXPECT_EQ(ExibeMensagem("Pergunta", c.kind), c.answer) << c.kind << " " << c.press;
        EXPECT_TRUE(closed) << c.kind << " " << c.press;
    }
}

TEST_F(ExibeMensagemTest, PressioneEscHasNoActionOfItsOwn) {
    // A click and Return on BtEsc must leave the dialog open; the Esc key is what closes it.
    WhenShown([](TFrmMensagem& dialog) {
        dialog.BtEsc->click();
        QTest::keyClick(dialog.BtEsc, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClick(dialog.BtEsc, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_FALSE(ExibeMensagem("Bloqueado", 8));
}

TEST_F(ExibeMensagemTest, TextDecidesTheSize) {
    const std::string shortText = "Ok";
    // A line longer than the design, yet inside two thirds of the screen.
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    const int letter = QFontMetrics(QApplication::font()).horizontalAdvance(QLatin1Char('W'));
    // Example: on a screen 1920 wide, two thirds are 1280; taking off the picture's width and 10
    // leaves the room that is divided by the width of one W. The floor of 1 keeps a negative
    // result from turning into a huge size_t.
    const std::string longText(size_t(std::max(1, (screenWidth * 2 / 3 - TFrmMensagem::PictureWidth - 10) / letter)), 'W');
    // Makes sure that the long text really exceeds the design width; otherwise both passes would
    // test the same size.
    ASSERT_GT(longText.size() * size_t(letter), size_t(TFrmMensagem::DesignWidth));
    for (const std::string& text : {shortText, longText}) {
        WhenShown([&](TFrmMensagem& dialog) {
            const int textWidth = dialog.cxLabel1->fontMetrics().horizontalAdvance(QString::fromStdString(text));
            // The wider of the design and text plus picture wins, and 10 is added to it. "Ok" is
            // expected to give DesignWidth + 10, and the long text more.
            const int expected = std::max(TFrmMensagem::DesignWidth, textWidth + TFrmMensagem::PictureWidth) + 10;
            EXPECT_EQ(dialog.width(), expected) << text.size();
            EXPECT_EQ(dialog.height(), TFrmMensagem::DesignHeight + dialog.fontMetrics().height()) << text.size();
            EXPECT_GE(dialog.cxLabel1->width(), textWidth);
            // Sim keeps its left edge's proportion, Não its right edge's.
            EXPECT_EQ(dialog.BtSim->x(), 85 * dialog.width() / TFrmMensagem::DesignWidth);
            // QRect::right is one less than x plus width, hence the + 1. In a dialog twice the
            // design width, Sim would start at 170 and Não would end at 550.
            EXPECT_EQ(dialog.BtNao->geometry().right() + 1, 275 * dialog.width() / TFrmMensagem::DesignWidth);
        });
        ExibeMensagem(text, 0);
    }
    // The long text made the dialog wider than its design.
    WhenShown([&](TFrmMensagem& dialog) { EXPECT_GT(dialog.width(), TFrmMensagem::DesignWidth + 10); });
    ExibeMensagem(longText, 2);
}

TEST_F(ExibeMensagemTest, ALongPathWrapsInsideTheScreen) {
    // 11 characters of prefix and 389 of filling make the 400, with no blank where a line could
    // break between words.
    const std::string folder = "/home/loja/" + std::string(389, 'p');  // 400 characters, no blank
    ASSERT_EQ(folder.size(), 400u);
    // The path stands alone, inside a sentence and on a line of its own, so wrapping is tried with
    // and without other break points around it.
    const std::string texts[] = {
        folder,
        "Erro ao conectar no banco de dados destino: verifique o arquivo " + folder + "/veredor.ini",
        "Arquivo:\n" + folder + "\nVerifique o caminho.",
    };
    for (const std::string& text : texts) {
        WhenShown([&](TFrmMensagem& dialog) {
            const QRect area = dialog.screen()->availableGeometry();
            // The frame includes the window's borders, so it is checked as well as the dialog's
            // own width.
            EXPECT_LE(dialog.frameGeometry().width(), area.width()) << text;
            EXPECT_LE(dialog.width(), area.width()) << text;
            EXPECT_EQ(dialog.cxLabel1->text().toStdString(), text);
            // The text stays inside the dialog, its lines one under another.
            EXPECT_LE(dialog.cxLabel1->geometry().right(), dialog.rect().right()) << text;
            const QFontMetrics metrics(dialog.cxLabel1->font());
            EXPECT_GE(dialog.cxLabel1->height(), 2 * metrics.height()) << text;
            // The label must be at least as high as its text needs at the width it was given, or
            // the last lines would be cut off.
            EXPECT_GE(dialog.cxLabel1->height(), dialog.cxLabel1->heightForWidth(dialog.cxLabel1->width())) << text;
            // Every character of the path is laid on some line: the lines
            // together are as wide as the unwrapped path.
            const int pathWidth = metrics.horizontalAdvance(QString::fromStdString(folder));
            // Full lines times the label's width must cover the path. A path 3000 wide in a label
            // 900 wide needs 4 lines, as 3 would cover only 2700.
            const int lines = dialog.cxLabel1->heightForWidth(dialog.cxLabel1->width()) / metrics.height();
            EXPECT_GE(lines * dialog.cxLabel1->width(), pathWidth) << text;
        });
        ExibeMensagem(text, 3);
    }
}

TEST_F(ExibeMensagemTest, LinesOfTheTextAddToTheHeight) {
    WhenShown([](TFrmMensagem& dialog) {
        const int textHeight = dialog.cxLabel1->sizeHint().height();
        // The dialog grows by the height of the whole text, which for these three lines is at
        // least three times the font's height.
        EXPECT_EQ(dialog.height(), TFrmMensagem::DesignHeight + textHeight);
        EXPECT_GE(textHeight, 3 * dialog.fontMetrics().height());
    });
    ExibeMensagem("um\ndois\ntrês", 3);
}

}  // namespace

TEST_F(ExibeMensagemTest, SourceAndServerTextsAreShownAsPlainText) {
    // Holds tags and an entity that rich text would interpret; shown as plain text, they appear as
    // written.
    const std::string markup = "<b>Cliente</b> <img src=x> &amp;";
    std::string shown;
    // Starts as RichText, so PlainText at the end can only have been read from the box.
    Qt::TextFormat format = Qt::RichText;
    // Has its own timer because CaixaMensagem opens a QMessageBox, which WhenShown would report as
    // a missing message dialog.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        shown = box->text().toStdString();
        format = box->textFormat();
        box->done(QMessageBox::Ok);
    });
    CaixaMensagem(nullptr, QMessageBox::Warning, "Veredor Vorn", markup);
    EXPECT_EQ(shown, markup);
    // text() returns the string as it was set in either format, so the format is what proves that
    // the markup is not interpreted.
    EXPECT_EQ(format, Qt::PlainText);

    WhenShown([&](TFrmMensagem& dialog) {
        EXPECT_EQ(dialog.cxLabel1->textFormat(), Qt::PlainText);
        EXPECT_EQ(dialog.cxLabel1->text().toStdString(), markup);
    });
    ExibeMensagem(markup, 3);
}
