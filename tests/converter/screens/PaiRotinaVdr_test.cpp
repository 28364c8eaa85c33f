/*
 * Drives TFPaiRotinaVdr through a small descendant with two edits, using key events, button clicks
 * and direct calls. The fixture shows a new form for each test and holds it in a QPointer, because
 * a closed form posts its own deletion and the pointer turns null once that is delivered. A
 * message dialog blocks the call that opens it, so the test queues the answer first and the
 * dialog's event loop runs it. Deletions are delivered by hand through sendPostedEvents where a
 * test or the teardown needs them to have happened.
 */
#include "converter/screens/PaiRotinaVdr.h"

#include "converter/screens/UMensagemVdr.h"
#include "foundation/controls/DovEdit.h"
#include "foundation/controls/RinBox.h"
#include "tests/support/QtTestSupport.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// A screen with its own Sair handling and a count of the keys it saw.
class TelaTeste : public TFPaiRotinaVdr {
public:
    TelaTeste() {
        setObjectName(QStringLiteral("FTelaTeste"));
        Codigo = new TDovEdit(PanelPrincipal);
        Codigo->setObjectName(QStringLiteral("Codigo"));
        Codigo->setGeometry(10, 30, 100, 24);
        // The integer type is what lets ValidaEndsThePendingEdit type "007" and read back "7".
        Codigo->SetEditType(etInteiro);
        Nome = new QLineEdit(PanelPrincipal);
        Nome->setGeometry(10, 80, 200, 24);
        resize(400, 300);
    }
    // Counts the call and then runs the base handling, so a test can tell whether Sair came
    // through this override or went around it.
    void btSairClick() override {
        ++OwnSairCalls;
        TFPaiRotinaVdr::btSairClick();
    }
    bool FormKeyDown(QKeyEvent* event) override {
        ++KeysSeen;
        return TFPaiRotinaVdr::FormKeyDown(event);
    }

    TDovEdit* Codigo;
    QLineEdit* Nome;
    int OwnSairCalls = 0;
    int KeysSeen = 0;
};

// Answers the next message dialog with the button named and remembers what
// it said.
struct Answer {
    std::string text;
    std::string caption;
    // Stays false when no message dialog was found, so a test can tell a missing question from an
    // empty text.
    bool asked = false;
};

// Call this before the code that opens the dialog, since that code blocks until the queued answer
// runs. The answer is held by reference and must outlive the dialog.
void AnswerNextMessage(const char* button, Answer& answer) {
    QTimer::singleShot(0, [button, &answer] {
        auto* dialog = qobject_cast<TFrmMensagem*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no message dialog";
            return;
        }
        answer.asked = true;
        // Text and caption are read before the click, which ends the dialog.
        answer.text = dialog->Texto();
        answer.caption = dialog->windowTitle().toStdString();
        dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
}

class PaiRotinaVdrTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::GuiApplication(); }

    void SetUp() override {
        Tela = new TelaTeste;
        ASSERT_TRUE(TestSupport::ShowActive(*Tela));
    }
    void TearDown() override {
        // The pointer is already null when the form was freed during the test, and deleting null
        // does nothing. A form that was closed but not yet freed is deleted here, and Qt drops its
        // pending deletion with it.
        delete Tela.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPointer<TelaTeste> Tela;
};

TEST_F(PaiRotinaVdrTest, ShownWithOnlySairOnAndTheFocusOnTheFirstControl) {
    EXPECT_EQ(Tela->windowTitle(), "Titulo");
    EXPECT_EQ(Tela->LTitulo->text(), QStringLiteral("<Titulo do formulário>"));
    EXPECT_EQ(Tela->btConfirmar->text(), "&Confirmar");
    EXPECT_EQ(Tela->btCancelar->text(), "C&ancelar");
    EXPECT_EQ(Tela->btSair->text(), "Sai&r");
    EXPECT_FALSE(Tela->btConfirmar->isEnabled());
    EXPECT_FALSE(Tela->btCancelar->isEnabled());
    EXPECT_TRUE(Tela->btSair->isEnabled());
    EXPECT_EQ(Tela->focusWidget(), Tela->Codigo);
}

TEST_F(PaiRotinaVdrTest, EditingTurnsConfirmarAndCancelarOn) {
    // While suppressed, ConfereEdicao must leave the buttons as they are; the same call after the
    // release turns them round.
    Tela->SetSuprimeConfereEdicao(true);
    Tela->ConfereEdicao();
    EXPECT_FALSE(Tela->btCancelar->isEnabled());
    Tela->SetSuprimeConfereEdicao(false);
    Tela->ConfereEdicao();
    EXPECT_TRUE(Tela->btConfirmar->isEnabled());
    EXPECT_TRUE(Tela->btCancelar->isEnabled());
    EXPECT_FALSE(Tela->btSair->isEnabled());

    for (QPushButton* button : {Tela->btConfirmar, Tela->btCancelar}) {
        Tela->ConfereEdicao();
        // Moves the focus away from Codigo, so finding it there after the click proves that the
        // button brought it back.
        Tela->Nome->setFocus();
        button->click();
        EXPECT_FALSE(Tela->btConfirmar->isEnabled());
        EXPECT_FALSE(Tela->btCancelar->isEnabled());
        EXPECT_TRUE(Tela->btSair->isEnabled());
        EXPECT_EQ(Tela->focusWidget(), Tela->Codigo);
    }
}

TEST_F(PaiRotinaVdrTest, SairClosesAtOnceWithoutAnEdit) {
    Tela->btSair->click();
    EXPECT_FALSE(Tela->isVisible());
    EXPECT_EQ(Tela->OwnSairCalls, 1);
}

TEST_F(PaiRotinaVdrTest, SairDuringAnEditAsksFirst) {
    Tela->ConfereEdicao();
    Tela->btSair->setEnabled(true);
    Answer no;
    AnswerNextMessage("BtNao", no);
    // Blocks in the question until the queued answer presses BtNao. The form stays open with its
    // edit pending, which lets the second call ask again.
    Tela->btSairClick();
    ASSERT_TRUE(no.asked);
    EXPECT_EQ(no.text, "Deseja abandonar os dados digitados ?");
    EXPECT_EQ(no.caption, "Ação");
    EXPECT_TRUE(Tela->isVisible());

    Answer yes;
    AnswerNextMessage("BtSim", yes);
    Tela->btSairClick();
    EXPECT_TRUE(yes.asked);
    EXPECT_FALSE(Tela->isVisible());
}

TEST_F(PaiRotinaVdrTest, HiddenCancelarClosesWithoutAsking) {
    Tela->ConfereEdicao();
    Tela->btCancelar->hide();
    Tela->btSairClick();
    EXPECT_FALSE(Tela->isVisible());
}

TEST_F(PaiRotinaVdrTest, EscIsTheBaseFormsSairBeforeTheControlSeesIt) {
    Tela->Codigo->setFocus();
    QTest::keyClicks(Tela->Codigo, QStringLiteral("12"));
    QTest::keyClick(Tela->Codigo, Qt::Key_Escape);
    EXPECT_FALSE(Tela->isVisible());
    EXPECT_EQ(Tela->OwnSairCalls, 0);  // the descendant's own Sair is not called
    EXPECT_EQ(Tela->Codigo->Texto(), "12");  // the edit did not undo: it never saw the Esc
}

TEST_F(PaiRotinaVdrTest, FormSeesEachKeyOnce) {
    Tela->Nome->setFocus();
    // Starts the count from zero so that only the two keys below are in it. An F5 counted again on
    // its way up through the parents would make it 3.
    Tela->KeysSeen = 0;
    QTest::keyClick(Tela->Nome, Qt::Key_A);
    QTest::keyClick(Tela->Nome, Qt::Key_F5);  // the edit ignores it and it travels to the parents
    EXPECT_EQ(Tela->KeysSeen, 2);
}

TEST_F(PaiRotinaVdrTest, ValidaEndsThePendingEdit) {
    Tela->Codigo->setFocus();
    QTest::keyClicks(Tela->Codigo, QStringLiteral("007"));
    // Valida takes the focus off the edit, and the pending "007" is settled as "7"; no control
    // holds the focus afterwards.
    EXPECT_TRUE(Tela->Valida());
    EXPECT_EQ(Tela->Codigo->Texto(), "7");
    EXPECT_EQ(Tela->focusWidget(), nullptr);
}

TEST_F(PaiRotinaVdrTest, ClosedFormIsFreedOnceTheEventIsHandled) {
    Tela->close();
    EXPECT_FALSE(Tela.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Tela.isNull());
}

TEST_F(PaiRotinaVdrTest, FormFreedRightAfterItsModalRunIsFreedOnce) {
    TelaTeste* modal = new TelaTeste;
    QPointer<TelaTeste> watch(modal);
    // Fires inside the loop of exec, where the click on Sair ends the modal run with Rejected.
    QTimer::singleShot(0, [modal] { modal->btSair->click(); });
    EXPECT_EQ(modal->exec(), QDialog::Rejected);
    // Deleting the form removes any deletion still posted for it, so the delivery on the next line
    // finds nothing to free a second time.
    delete modal;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

}  // namespace
