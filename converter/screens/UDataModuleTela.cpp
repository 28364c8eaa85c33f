/*
 * Gives the data module its visible side. Its texts end in dialogs, while Instala sets two
 * handlers, for exceptions and for the busy cursor, that Remove clears.
 */
#include "converter/screens/UDataModuleTela.h"

#include "converter/screens/UMensagemVdr.h"
#include "foundation/DovFirebird.h"
#include "foundation/controls/DovApplication.h"

#include <QApplication>
#include <QString>

void TDataModuleTela::ErroFatal(const std::string& Texto) {
    CaixaMensagem(nullptr, QMessageBox::Critical, "Erro", Texto);
}

void TDataModuleTela::Mensagem(const std::string& Texto, int Tipo) { ExibeMensagem(Texto, Tipo); }

void TDataModuleTela::Instala(TMainDM& DM) {
    // The handler refers to DM itself, so Remove must run before DM is destroyed.
    DovApplication::SetExceptionHandler([&DM](const std::exception& e) { DM.AppException(e); });
    SetBusyCursorHandler([](bool ocupado) {
        if (ocupado) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            // Qt stacks override cursors, so each true needs its own false.
            QApplication::restoreOverrideCursor();
        }
    });
}

void TDataModuleTela::Remove() {
    SetBusyCursorHandler(nullptr);
    DovApplication::SetExceptionHandler(nullptr);
}

void TDataModuleTela::InstalaNoDataModule() {
    static TDataModuleTela tela;
    UDataModule::DefineInterface(&tela);
}
