#pragma once
// What the screen tests share besides the engine's helpers: the
// application object (the screens' own data-module side and dialogs
// installed, as the program's entry does) and a watcher that answers every
// modal dialog, recording its texts.

#include "converter/screens/UDataModuleTela.h"
#include "converter/screens/UDialogosOrigem.h"
#include "converter/screens/UMensagemVdr.h"
#include "tests/converter/engine/EngineTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <string>
#include <vector>

namespace EngineTest {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "engine_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        TDataModuleTela::InstalaNoDataModule();
        TDialogosOrigem::Instala();
        return made;
    }();
    return *app;
}

// Answers each modal dialog as soon as it shows: with "No"/Esc, or with the
// button whose text is given. Keeps the texts of the dialogs' labels.
class ModalWatcher : public TTextosVistos {
public:
    ModalWatcher() {
        App();
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Check(); });
        FTimer.start();
    }
    // Dialogs that are not answered (the test drives them itself).
    std::vector<std::string> Ignore;
    // Message dialogs answered "Sim": those whose text holds one of these.
    std::vector<std::string> Accept;
    // The text format of each plain message box seen.
    std::vector<Qt::TextFormat> Formats;

private:
    void Check() {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        std::string name = dialog->objectName().toStdString();
        for (const auto& ignored : Ignore) {
            if (name == ignored) {
                return;
            }
        }
        std::string text;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            text = box->text().toStdString();
            Formats.push_back(box->textFormat());
        } else {
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) {
                    text += label->text().toStdString() + "\n";
                }
            }
        }
        Texts.push_back(text);
        if (auto* mensagem = qobject_cast<TFrmMensagem*>(dialog)) {
            for (const auto& part : Accept) {
                if (text.find(part) != std::string::npos) {
                    mensagem->btSimClick();
                    return;
                }
            }
        }
        dialog->reject();
    }
    QTimer FTimer;
};

}  // namespace EngineTest
