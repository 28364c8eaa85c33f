// The data module's side in the windows: the error box that ends the
// program, its messages in Veredor's dialog, its handler of failures raised
// in event handlers, and the chooser closing at once after a failed start.
#include "converter/screens/UDataModuleTela.h"

#include "converter/screens/UTelaConexao.h"
#include "foundation/DovFirebird.h"
#include "foundation/controls/DovApplication.h"
#include "platform/SqlExpr.h"
#include "tests/converter/screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

using namespace EngineTest;

namespace {

class DataModuleTelaTest : public ::testing::Test {
protected:
    void SetUp() override { App(); }
    void TearDown() override { UDataModule::LimpaTerminacao(); }
    std::string Log() { return ReadFile(Tmp.Dir.File("veredor.log")); }
    InTempDir Tmp;
    ModalWatcher Watcher;
};

}  // namespace

TEST_F(DataModuleTelaTest, WithoutAnIniTheErrorBoxIsShownAndTheProgramEnds) {
    EXPECT_THROW(TMainDM(Tmp.Dir.File("veredor"), Tmp.Dir.File("sistema.ini")), EEncerraPrograma);
    EXPECT_TRUE(Watcher.Saw("Não foi possível localizar o arquivo Vorn.ini na pasta atual!")) << Watcher.All();
}

TEST_F(DataModuleTelaTest, AnUnreachableTargetIsShownAndTheChooserClosesAtOnce) {
    WriteIni(Tmp.Dir.File("veredor.ini"), "127.0.0.1/1:/nada/vorn.fdb");
    TMainDM dm(Tmp.Dir.File("veredor"), Tmp.Dir.File("sistema.ini"));
    EXPECT_TRUE(Watcher.Saw("Erro ao conectar no banco de dados destino")) << Watcher.All();
    EXPECT_FALSE(SelecionaSistemaOrigem());
}

TEST_F(DataModuleTelaTest, FailuresInEventHandlersAreLoggedAndShownWhileTheDataModuleLives) {
    std::string target = Tmp.Dir.File("vorn.fdb");
    CreateTarget(target, "");
    WriteIni(Tmp.Dir.File("veredor.ini"), target);
    {
        TMainDM dm(Tmp.Dir.File("veredor"), Tmp.Dir.File("sistema.ini"));
        DovApplication::HandleException(Exception("falha no clique"));
        EXPECT_TRUE(Watcher.Saw("falha no clique")) << Watcher.All();
        BeginWaitCursor();
        EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
                  Qt::WaitCursor);
        EndWaitCursor();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_NE(Log().find(" -> falha no clique"), std::string::npos) << Log();
}

TEST_F(DataModuleTelaTest, AnEmptyFirebirdDatabaseEndsTheStartAsAFailedConnectionNamingTheIni) {
    std::string target = Tmp.Dir.File("vazio.fdb");
    CreateSource(target, 0);  // a Firebird database, but not the ERP's
    WriteIni(Tmp.Dir.File("veredor.ini"), target);
    TMainDM dm(Tmp.Dir.File("veredor"), Tmp.Dir.File("sistema.ini"));
    EXPECT_TRUE(Watcher.Saw("Erro ao conectar no banco de dados destino (" + target + "): ")) << Watcher.All();
    EXPECT_TRUE(Watcher.Saw(Tmp.Dir.File("veredor.ini"))) << Watcher.All();
    EXPECT_EQ(Watcher.Texts.size(), 1u) << Watcher.All();  // one message, not one per later step
    EXPECT_FALSE(dm.DstConnection()->Connected());
    // No chooser and so no main window: the program ends.
    EXPECT_FALSE(SelecionaSistemaOrigem());
    EXPECT_EQ(Watcher.Texts.size(), 1u) << Watcher.All();
}
