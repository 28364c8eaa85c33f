// "Sistema Genérico Clipper *.dbf": the chosen folder is opened as a dBase
// database and no import is offered; a folder that cannot be opened fails
// with the connection's error, not as an orderly start failure. The driver
// also passes the conformance suite (with no import to run).
#include "converter/sources/servers/UDriverGenericoDBF.h"

#include "converter/engine/UPerguntasOrigem.h"
#include "platform/SourceConnection.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// No server is involved: an existing folder, even an empty one, is all the source this driver
// needs to start.
class TContextoDBF : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "GenericoDBF"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverGenericoDBF>(); }
    // The folder has to exist before the start, since opening a missing one fails. Pasta is an
    // optional value; left unset, it stands for a dialog closed without a choice.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Pasta = pasta + "/clipper";
        fs::create_directories(*respostas.Pasta);
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override { return {}; }
};

const TContextoDBF Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(GenericoDBF, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

class DriverGenericoDBFTest : public ::testing::Test {
protected:
    // The answer is set before Ativa because the driver asks for the folder while starting.
    // Whatever the start throws passes through to the test.
    void Inicia(const std::string& pasta) {
        Respostas.Pasta = pasta;
        Registro.Registra("Sistema Genérico Clipper *.dbf", ClasseDriver<TDriverGenericoDBF>());
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
    }
    TestSupport::TempDir Dir;
    TRespostasOrigem Respostas;
    TDrivers Registro;
};

}  // namespace

TEST_F(DriverGenericoDBFTest, AFolderOfDbfFilesStartsTheDriverWithoutImports) {
    fs::create_directories(Dir.Path() / "dados");
    // The file is created with no bytes in it, so the start cannot depend on reading a table's
    // header.
    std::ofstream(Dir.File("dados/CLIENTES.DBF")).close();
    Inicia(Dir.File("dados"));
    EXPECT_EQ(Respostas.Perguntas, 1);
    // A fatal check, because the lines below dereference DriverAtual.
    ASSERT_NE(DriverAtual, nullptr);
    EXPECT_EQ(DriverAtual->GetNome(), "GenericoDBF");
    EXPECT_TRUE(DriverAtual->Implementacoes.empty());
    EXPECT_EQ(DriverAtual->Conexao, nullptr);
}

TEST_F(DriverGenericoDBFTest, AFolderThatCannotBeOpenedFailsWithTheConnectionsError) {
    // Nothing creates this folder inside the fresh temporary one, so the path is sure to be
    // missing.
    std::string pasta = Dir.File("sumiu");
    // The two exception types are told apart on purpose: an orderly start failure counts as a test
    // failure here, and the connection's error must contain the folder's path.
    try {
        Inicia(pasta);
        ADD_FAILURE() << "started";
    } catch (const EDriverInitializationError& e) {
        ADD_FAILURE() << "an orderly start failure: " << e.Message();
    } catch (const ESourceDatabaseError& e) {
        EXPECT_NE(e.Message().find(pasta), std::string::npos) << e.Message();
    }
}

TEST_F(DriverGenericoDBFTest, WithoutAFolderTheStartStopsInAnOrderlyWay) {
    // Inicia is not used because it would fill in Pasta, which has to stay unset here.
    Registro.Registra("Sistema Genérico Clipper *.dbf", ClasseDriver<TDriverGenericoDBF>());
    try {
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
        ADD_FAILURE() << "started";
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "Não foi selecionada nenhuma pasta!");
    }
}
