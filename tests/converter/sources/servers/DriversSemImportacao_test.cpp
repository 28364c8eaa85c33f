// The systems the chooser lists without any import: six start and leave an
// empty "Cadastros" tab, five cannot start and fail with "Abstract Error",
// which the chooser reports and logs before it offers the list again.
#include "converter/engine/UDataModule.h"
#include "converter/engine/UDriver.h"
#include "converter/screens/UTelaConexao.h"
#include "converter/screens/UTelaPrincipalVdr.h"
#include "converter/sources/URegistroDrivers.h"
#include "tests/converter/screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <memory>
#include <string>

using namespace EngineTest;

namespace {

// One expected outcome per listed system. Inicia picks the branch of the loop in the first test;
// Classe is compared only for systems that start, so in the other rows it is not checked.
struct TMarcador {
    const char* Nome;    // as the chooser lists it
    const char* Classe;  // as the main window shows it after "Veredor - "
    bool Inicia;
};

// Nome must match the registered name exactly, suffix and accents included, because Indice
// compares whole strings. The row "Nex (.csv) (revisar)" with class "Nex", for example, expects
// the window label "Veredor - Nex".
const TMarcador Marcadores[] = {
    {"Agiss Sistemas", "Agiss", true},
    {"Compufour", "Compufour", false},
    {"Emissor Gratuito SEFAZ", "EmissorGratuitoSefaz", true},
    {"Farma Fácil", "FarmaFacil", true},
    {"Nex (.csv) (revisar)", "Nex", true},
    {"Objetiva (revisar)", "Objetiva", true},
    {"SGF (não testado)", "SGF", false},
    {"SGVidros", "SGVidros", false},
    {"Vector Solution", "VectorSolution", false},
    {"Viasoft (revisar)", "Viasoft", true},
    {"Zanthus", "Zanthus", false},
};

class DriversSemImportacaoTest : public ::testing::Test {
protected:
    // The ini file is written before TMainDM is built on the same folder and base name. The target
    // path goes into that ini, so the three steps keep this order.
    void SetUp() override {
        App();
        std::string destino = Tmp.Dir.File("vorn.fdb");
        CreateTarget(destino, "");
        WriteIni(Tmp.Dir.File("veredor.ini"), destino);
        DM = std::make_unique<TMainDM>(Tmp.Dir.File("veredor"), Tmp.Dir.File("nenhum.ini"));
        URegistroDrivers::RegistraDrivers(Drivers());
        // The second test runs the chooser itself with exec, so the watcher has to leave that
        // dialog to the test and deal only with the others.
        Watcher.Ignore = {"TelaConexao"};
    }
    // The driver list outlives the fixture and SetUp registers into it again, so it is emptied
    // here. The data module is destroyed explicitly so that it is gone before the termination
    // state is cleared.
    void TearDown() override {
        Drivers().Limpa();
        DM.reset();
        UDataModule::LimpaTerminacao();
    }
    // Gives the position of the first exact match, or -1 when the name is not registered; check it
    // before passing it to GetClasse.
    int Indice(const std::string& nome) {
        for (int i = 0; i < Drivers().Count(); ++i) {
            if (Drivers().GetNome(i) == nome) {
                return i;
            }
        }
        return -1;
    }
    std::string Log() { return ReadFile(Tmp.Dir.File("veredor.log")); }

    InTempDir Tmp;
    ModalWatcher Watcher;
    std::unique_ptr<TMainDM> DM;
};

}  // namespace

TEST_F(DriversSemImportacaoTest, EachStartsWithoutImportsOrFailsWithTheAbstractError) {
    for (const TMarcador& m : Marcadores) {
        SCOPED_TRACE(m.Nome);
        int indice = Indice(m.Nome);
        ASSERT_GE(indice, 0) << "not in the chooser";
        if (!m.Inicia) {
            // Only EAbstractError is caught: another exception type leaves the test body and fails
            // the whole test, not just this row.
            try {
                Drivers().Ativa(Drivers().GetClasse(indice));
                ADD_FAILURE() << "started";
            } catch (const EAbstractError& e) {
                EXPECT_EQ(e.Message(), "Abstract Error");
            }
            continue;
        }
        Drivers().Ativa(Drivers().GetClasse(indice));
        ASSERT_NE(DriverAtual, nullptr);
        EXPECT_EQ(DriverAtual->GetNome(), m.Classe);
        EXPECT_TRUE(DriverAtual->Implementacoes.empty());
        EXPECT_EQ(DriverAtual->Conexao, nullptr);
        TFTelaPrincipalVdr janela;
        EXPECT_EQ(janela.Label1->text().toStdString(), std::string("Veredor - ") + m.Classe);
        // A fatal check, since tabText(0) below needs that tab to exist.
        ASSERT_EQ(janela.FRibbon->count(), 1);
        EXPECT_EQ(janela.FRibbon->tabText(0).toStdString(), "Cadastros");
        EXPECT_TRUE(janela.Botoes().empty());
    }
}

TEST_F(DriversSemImportacaoTest, ZanthusIsReportedAndLoggedAndTheChooserStaysOpenForAnotherChoice) {
    TTelaConexao tela;
    bool abertaDepoisDoErro = false;
    // Queued before exec, which blocks, so the clicks run inside the dialog's own event loop.
    QTimer::singleShot(0, &tela, [&] {
        tela.LBSistemas->setCurrentRow(Indice("Zanthus"));
        tela.BTConectar->click();
        // Read between the two clicks, because a successful second choice closes the dialog.
        abertaDepoisDoErro = tela.isVisible();
        tela.LBSistemas->setCurrentRow(Indice("Viasoft (revisar)"));
        tela.BTConectar->click();
        // If the second choice failed too, this closes the dialog so that exec returns Rejected
        // and the test fails instead of hanging.
        if (tela.isVisible()) {
            tela.done(QDialog::Rejected);
        }
    });
    EXPECT_EQ(tela.exec(), QDialog::Accepted);
    EXPECT_TRUE(abertaDepoisDoErro);
    EXPECT_TRUE(Watcher.Saw("Abstract Error")) << Watcher.All();
    EXPECT_NE(Log().find(" -> Abstract Error"), std::string::npos) << Log();
    ASSERT_NE(DriverAtual, nullptr);
    EXPECT_EQ(DriverAtual->GetNome(), "Viasoft");
}
