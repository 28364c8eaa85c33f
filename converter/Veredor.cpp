// Veredor: moves a shop's data from another shop system into the Vorn ERP.
#include "converter/engine/UDataModule.h"
#include "converter/engine/UDriver.h"
#include "converter/screens/UAplicacao.h"
#include "converter/screens/UDataModuleTela.h"
#include "converter/screens/UDialogosOrigem.h"
#include "converter/screens/UTelaConexao.h"
#include "converter/screens/UTelaPrincipalVdr.h"
#include "converter/sources/URegistroDrivers.h"
#include "platform/SafeFile.h"
#include "platform/SourceStaging.h"
#include "platform/UserFolders.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    UAplicacao::Prepara(application);
    // What a run that was killed left in the cache folder: its staged
    // copies of a customer's data and the ini writer's unfinished files.
    TStagingDatabase::RemoveStale();
    SafeFile::RemoveStale(UserFolders::UserTempFolder());
    URegistroDrivers::RegistraDrivers(Drivers());
    // The windows answer what the data module shows and what drivers ask.
    TDataModuleTela::InstalaNoDataModule();
    TDialogosOrigem::Instala();
    try {
        auto dataModule = std::make_unique<TMainDM>();
        if (!SelecionaSistemaOrigem()) {
            UDataModule::SolicitaTerminacao();
            return 0;
        }
        // Maximised as the desktop gives it, frame and panels included.
        TFTelaPrincipalVdr principal;
        principal.showMaximized();
        return QApplication::exec();
    } catch (const EEncerraPrograma& e) {
        return e.Codigo;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
