// "Arquivo *.csv": the chosen file's folder gets the fixed schema.ini and the
// user data source "ArquivoCSV"; no import is offered. The driver also
// passes the conformance suite (with no import to run).
#include "converter/sources/servers/UDriverCSV.h"

#include "converter/engine/UPerguntasOrigem.h"
#include "platform/LeitorCSV.h"
#include "platform/OdbcIni.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using EngineTest::ReadFile;

namespace {

// The user's ODBC data sources in a file of the test's own.
void OdbcIniEm(const std::string& pasta) {
    // The file is created empty, so no data source exists until the driver declares one. The
    // variable holds for the whole process, and a later call with another folder replaces it.
    std::string ini = pasta + "/odbc.ini";
    std::ofstream(ini).close();
    setenv("ODBCINI", ini.c_str(), 1);
}

class TContextoCSV : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "ArquivoCSV"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverCSV>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        OdbcIniEm(pasta);
        // The answer is the path the driver receives as the chosen file. The content has two
        // columns while the schema written beside it always has six, since the schema does not
        // depend on the file.
        respostas.Arquivo = pasta + "/clientes.csv";
        std::ofstream(*respostas.Arquivo) << "NOME;CPF/CNPJ\r\nJOSE;123\r\n";
    }
    // With an empty list the suite has no import to run and checks only the driver's start and its
    // other general rules.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override { return {}; }
};

const TContextoCSV Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(ArquivoCSV, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// The file as it must be, byte for byte.
const std::string SchemaEsperado =
    "[clientes_tuvim.csv]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\nMaxScanRows=1556\r\nCharacterSet=OEM\r\n"
    "Col1=NOME Char Width 255\r\nCol2=CPF/CNPJ Char Width 255\r\nCol3=TELEFONE Char Width 255\r\n"
    "Col4=LOGRADOURO Char Width 255\r\nCol5=NUMERO Char Width 255\r\nCol6=BAIRRO Char Width 255\r\n"
    "[schema.ini]\r\nColNameHeader=False\r\nFormat=CSVDelimited\r\nMaxScanRows=1556\r\nCharacterSet=OEM\r\n";

// Each test gets a new fixture, hence its own folder, answers and driver registry. SetUp redirects
// the ODBC settings before the test body, so a start never touches the data sources of the user
// running the tests.
class DriverCSVTest : public ::testing::Test {
protected:
    void SetUp() override { OdbcIniEm(Dir.Path().string()); }
    // Starts the driver with the file as the answer.
    void Inicia(const std::string& arquivo) {
        Respostas.Arquivo = arquivo;
        // Every call registers the class again, so the entry to activate is the last one, Count()
        // - 1. On the second call within one test that is index 1.
        Registro.Registra("Arquivo *.csv", ClasseDriver<TDriverCSV>());
        Registro.Ativa(Registro.GetClasse(Registro.Count() - 1), &Respostas);
    }
    std::string Pasta(const std::string& nome) {
        fs::create_directories(Dir.Path() / nome);
        return (Dir.Path() / nome).string();
    }
    TestSupport::TempDir Dir;
    TRespostasOrigem Respostas;
    TDrivers Registro;
};

}  // namespace

TEST_F(DriverCSVTest, AnyChosenFileGetsTheSameSchemaInItsFolderAndTheDataSourcePointsThere) {
    std::string pasta = Pasta("vendas");
    // A schema with another section is already there. The exact comparison below shows that it is
    // replaced whole and not merged.
    std::ofstream(pasta + "/schema.ini") << "[antigo.csv]\r\nFormat=TabDelimited\r\n";
    Inicia(pasta + "/Exportação Março.CSV");
    // Stops the test when no file was asked for, because the optional is dereferenced next.
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "Arquivo .csv|*.csv");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, fs::current_path().string());
    EXPECT_EQ(ReadFile(pasta + "/schema.ini"), SchemaEsperado);
    // The folder is stored with its closing slash.
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("ArquivoCSV", "DefaultDir"), pasta + "/");
    EXPECT_EQ(OdbcIni::UserDataSourceDriver("ArquivoCSV"), "Microsoft Text Driver (*.txt; *.csv)");
    EXPECT_TRUE(DriverAtual->Implementacoes.empty());
    EXPECT_EQ(DriverAtual->GetNome(), "CSV");

    // A later run on another folder points the data source at that one.
    std::string outra = Pasta("outra");
    Inicia(outra + "/x.csv");
    EXPECT_EQ(ReadFile(outra + "/schema.ini"), SchemaEsperado);
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("ArquivoCSV", "DefaultDir"), outra + "/");
}

TEST_F(DriverCSVTest, TheSchemaReadsAsTheTextDriverReadsIt) {
    std::string pasta = Pasta("tuvim");
    Inicia(pasta + "/qualquer.csv");
    // Neither clientes_tuvim.csv nor the chosen qualquer.csv exists here. The reader takes the
    // layout from the schema.ini in the same folder, by the section bearing the file's name.
    LeitorCSV::TLayout layout = LeitorCSV::LeLayout(pasta + "/clientes_tuvim.csv");
    EXPECT_TRUE(layout.Cabecalho);
    EXPECT_EQ(layout.Delimitador, ';');
    EXPECT_EQ(layout.CodigoPagina, LeitorCSV::TCodigoPagina::OEM850);
    EXPECT_EQ(layout.MaxScanRows, 1556);
    ASSERT_EQ(layout.Colunas.size(), 6u);
    // The list counts from zero, so index 1 is Col2 of the schema and index 5 is Col6.
    EXPECT_EQ(layout.Colunas[1].Nome, "CPF/CNPJ");
    EXPECT_EQ(layout.Colunas[5].Nome, "BAIRRO");
    // The schema has a section for itself too, with no header and CSVDelimited, which must read as
    // a comma.
    LeitorCSV::TLayout propria = LeitorCSV::LeLayout(pasta + "/schema.ini");
    EXPECT_FALSE(propria.Cabecalho);
    EXPECT_EQ(propria.Delimitador, ',');
}

TEST_F(DriverCSVTest, WithoutAFileNothingIsWritten) {
    Registro.Registra("Arquivo *.csv", ClasseDriver<TDriverCSV>());
    try {
        // Respostas.Arquivo was never set, which stands for a dialog closed without a choice.
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
        ADD_FAILURE() << "started";
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "Arquivo não informado");
    }
    EXPECT_EQ(OdbcIni::UserDataSourceDriver("ArquivoCSV"), "");
}

TEST_F(DriverCSVTest, ASchemaThatCannotBeWrittenEndsTheStartBeforeTheDataSource) {
    // schema.ini is a folder here: nothing can replace it.
    std::string pasta = Pasta("bloqueada");
    fs::create_directories(pasta + "/schema.ini");
    EXPECT_THROW(Inicia(pasta + "/clientes.csv"), EInOutError);
    EXPECT_TRUE(fs::is_directory(pasta + "/schema.ini"));
    // An empty driver name means the data source was not declared: the schema must be written
    // first, and its failure ends the start.
    EXPECT_EQ(OdbcIni::UserDataSourceDriver("ArquivoCSV"), "");
    // Nothing is left beside it.
    int arquivos = 0;
    for ([[maybe_unused]] const auto& entrada : fs::directory_iterator(pasta)) {
        ++arquivos;
    }
    // The one entry is the schema.ini folder itself; a leftover temporary file would make it two.
    EXPECT_EQ(arquivos, 1);
    // A folder that does not exist gives the same error, and the start does not create it.
    EXPECT_THROW(Inicia(Dir.File("nenhuma/clientes.csv")), EInOutError);
}
