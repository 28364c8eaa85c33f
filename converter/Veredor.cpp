// Veredor: moves a shop's data from another shop system into the Vorn ERP.
#include "converter/engine/UDataModule.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UTelaConexao.h"
#include "converter/engine/UTelaPrincipalVdr.h"
#include "converter/sources/files/UDriverSolution.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// Every source driver, in the order of the source chooser.
void RegistraDrivers() { Drivers().Registra("Solution", ClasseDriver<TDriverSolution>()); }

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veredor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veredor"));
    RegistraDrivers();
    try {
        auto dataModule = std::make_unique<TMainDM>();
        if (!SelecionaSistemaOrigem()) {
            UDataModule::SolicitaTerminacao();
            return 0;
        }
        TFTelaPrincipalVdr principal;
        principal.show();
        return QApplication::exec();
    } catch (const EEncerraPrograma& e) {
        return e.Codigo;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
