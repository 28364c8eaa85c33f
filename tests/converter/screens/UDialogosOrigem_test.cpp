// The dialogs that answer a driver's questions, and a Solution database
// migrated through the windows: the driver chosen, its file picked in the
// open-file dialog, the clients imported on the conversion screen.
#include "converter/screens/UDialogosOrigem.h"

#include "converter/engine/UDataModule.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/screens/UTelaConversao.h"
#include "converter/sources/files/UDriverSolution.h"
#include "foundation/DovSqlScript.h"
#include "platform/SqlExpr.h"
#include "tests/converter/screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTimer>

#include <string>

using namespace EngineTest;

namespace {

// Answers the next open-file dialog with the file, noting its title and
// the folder it showed.
class RespondeArquivo {
public:
    // Create it before the call that opens the dialog and keep it alive until that call returns,
    // as the timer runs inside the dialog's loop. An empty file name means cancel.
    explicit RespondeArquivo(std::string arquivo) : FArquivo(std::move(arquivo)) {
        // Polls every 5 ms, so a tick that comes before the dialog is visible just waits for the
        // next one.
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialogo == nullptr || !dialogo->isVisible()) {
                return;
            }
            // Title, folder and filters are copied before the dialog is answered, so the test can
            // check them after it is gone.
            Titulo = dialogo->windowTitle().toStdString();
            Pasta = dialogo->directory().absolutePath().toStdString();
            Filtros = dialogo->nameFilters().join(";;").toStdString();
            if (FArquivo.empty()) {
                dialogo->reject();
            } else {
                dialogo->selectFile(QString::fromStdString(FArquivo));
                // QFileDialog makes accept protected, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialogo, "accept");
            }
            // One instance answers one dialog; a later dialog is left to whoever watches next.
            FTimer.stop();
        });
        FTimer.start();
    }
    std::string Titulo;
    std::string Pasta;
    std::string Filtros;

private:
    std::string FArquivo;
    QTimer FTimer;
};

// Builds the source database from the fixture script and closes the connection before the driver
// opens the file on its own.
void CriaOrigem(const std::string& caminho) {
    TSQLConnection conexao;
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    conexao.Params().SetValue("ForcedWrites", "False");
    conexao.CreateDatabase("UTF8");
    DovSqlScript::RunScriptFile(conexao, TestSupport::FixturePath("solution_source.sql").string());
    conexao.Close();
}

}  // namespace

// The input is read as description and pattern in turn: "Firebird|*.fdb;*.gdb" becomes "Firebird
// (*.fdb *.gdb)", with a blank for the semicolon, and ";;" joins it to the next pair. A
// description that already names its pattern still gets it appended.
TEST(DialogosOrigem, PairsOfDescriptionAndPatternBecomeTheDialogsFilter) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Firebird|*.fdb;*.gdb|Todos|*.*", "Firebird (*.fdb *.gdb);;Todos (*.*)"},
        {"Access (*.mdb)|*.mdb", "Access (*.mdb) (*.mdb)"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UDialogosOrigem::FiltroDialogo(c.in), c.out) << c.in;
    }
}

TEST(DialogosOrigem, TheFileDialogShowsWhatTheDriverAskedAndCancelIsAnOrderlyFailure) {
    App();
    InTempDir tmp;
    std::string arquivo = tmp.Dir.File("LOJA.FDB");
    std::ofstream(arquivo) << "x";
    TDialogosOrigem dialogos;
    {
        RespondeArquivo resposta(arquivo);
        std::optional<std::string> escolhido =
            dialogos.PedeArquivo({"Abrir banco de Origem", tmp.Dir.Path().string(), "Firebird|*.FDB"});
        // A cancelled dialog gives an empty optional, which shows here as a mismatch with the
        // path.
        EXPECT_EQ(escolhido.value_or(""), arquivo);
        EXPECT_EQ(resposta.Titulo, "Abrir banco de Origem");
        EXPECT_EQ(resposta.Pasta, std::filesystem::canonical(tmp.Dir.Path()).string());
        EXPECT_EQ(resposta.Filtros, "Firebird (*.FDB)");
    }
    {
        // A start folder that does not exist: the current folder.
        RespondeArquivo resposta("");
        EXPECT_FALSE(dialogos.PedeArquivo({"Abrir banco de Origem", "C:\\Vorn\\Dados", "Firebird|*.FDB"}));
        EXPECT_EQ(resposta.Pasta, std::filesystem::current_path().string());
    }
    // Started only after both RespondeArquivo objects are gone, because it would reject the
    // dialogs they are meant to answer.
    ModalWatcher watcher;  // answers each dialog with cancel
    TDriverSolution driver;
    // The driver is handed a pointer; dialogos is declared before the driver and so outlives it.
    driver.SetPerguntas(&dialogos);
    try {
        // The cancelled file question has to surface as an initialization error with its own
        // message.
        driver.Inicializar();
        FAIL();
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "Arquivo de base de dados não informado");
    }
    EXPECT_FALSE(dialogos.PedePasta("Pasta do sistema"));
}

TEST(DialogosOrigem, ASolutionDatabaseMigratedThroughTheWindows) {
    App();
    UParametrosVdr::Reinicia();
    InTempDir tmp;
    std::string destino = tmp.Dir.File("vorn.fdb");
    std::string origem = tmp.Dir.File("solution.fdb");
    CreateTarget(destino, "");
    CriaOrigem(origem);
    WriteIni(tmp.Dir.File("veredor.ini"), destino);
    // Declared outside the block because the screen and the data module are gone when the texts
    // are checked.
    std::string erros;
    std::string mensagens;
    {
        TMainDM dm(tmp.Dir.File("veredor"), tmp.Dir.File("nenhum.ini"));
        ASSERT_TRUE(dm.DstConnection()->Connected());
        Drivers().Registra("Solution", ClasseDriver<TDriverSolution>());
        {
            RespondeArquivo resposta(origem);
            // Activation opens the file dialog, so resposta must already be polling. Its block
            // ends before the ModalWatcher starts, which would otherwise cancel the file question.
            Drivers().Ativa(Drivers().GetClasse(0));  // the program's dialogs answer
        }
        ModalWatcher watcher;
        // The conversion screen is itself a modal dialog; without this entry the watcher would
        // reject it in the middle of the import.
        watcher.Ignore = {"FTelaConversao"};
        {
            TFTelaConversao tela;
            // Queued before Executar, which blocks, and run once the screen's loop is going. The
            // errors are read before done closes the screen.
            QTimer::singleShot(0, &tela, [&] {
                tela.BTAbrirClick();
                tela.BTImportarClick();
                erros = tela.MError->toPlainText().toStdString();
                static_cast<QDialog&>(tela).done(QDialog::Rejected);
            });
            tela.Executar(DriverAtual->Implementacoes.front().get());
        }
        mensagens = watcher.All();
        // Clears the drivers while the data module still exists, the same order as in the
        // conversion fixture's TearDown.
        Drivers().Limpa();
    }
    EXPECT_NE(erros.find("Cliente: 7 Mensagem: Cliente já cadastrado !!!"), std::string::npos) << erros;
    EXPECT_NE(erros.find("Cliente: 24 Mensagem: Cliente já cadastrado !!!"), std::string::npos) << erros;
    EXPECT_NE(mensagens.find("Houve erro na importação"), std::string::npos) << mensagens;
    EXPECT_NE(erros.find("Cliente: 20 Mensagem: coluna CPFCNPJ com 30 caracteres"), std::string::npos) << erros;
    // Counts over a new connection after the data module is gone, so the 27 rows are ones that
    // were committed.
    EXPECT_EQ(Count(*OpenConnection(destino), "SELECT COUNT(*) FROM TGerPessoa"), 27);
    std::string log = ReadFile(tmp.Dir.File(UDataModule::ArquivoLogImportacao));
    // The log carries the same error as the screen, with the routine's name, Clientes, put before
    // it.
    EXPECT_NE(log.find(" -> Clientes: Cliente: 7 Mensagem: "), std::string::npos) << log;
}
