/*
 * Checks the ODBC data sources that the CriaDSN functions write, against a private odbc.ini in a
 * temporary folder. Most tests create a source, then look at it twice: through OdbcIni for the
 * values a reader would get, and as raw file text for what a lookup cannot show, such as duplicate
 * sections or a leftover password. The last test goes further and reads a CSV file through the
 * source it has just created.
 */
#include "converter/engine/DovODBC.h"

#include "converter/engine/UDatabase.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/OdbcIni.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// unixODBC's user file is the one named by ODBCINI: a file of the test's own.
class DovODBCTest : public ::testing::Test {
protected:
    // The file must exist and ODBCINI must name it before a test touches a data source; otherwise
    // the calls would work on the settings of whoever runs the tests. The variable outlives the
    // test, but each SetUp points it at its own file again.
    void SetUp() override {
        std::ofstream(FDir.File("odbc.ini")).close();
        setenv("ODBCINI", FDir.File("odbc.ini").c_str(), 1);
    }
    std::string arquivo() {
        std::ifstream in(FDir.File("odbc.ini"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The search resumes one character after each hit, so what must not be empty.
    static size_t vezes(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
        return n;
    }
    TestSupport::TempDir FDir;
};

TEST_F(DovODBCTest, TextSourceWrittenTwiceKeepsOneEntryWithTheSecondFolder) {
    CriaDSNTexto("ProdutoCSV", "/tmp/primeira");
    CriaDSNTexto("ProdutoCSV", "/tmp/segunda");
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("ProdutoCSV", "DefaultDir"), "/tmp/segunda");
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("ProdutoCSV", "DriverId"), "27");
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("ProdutoCSV", "FIL"), "text;");
    EXPECT_EQ(OdbcIni::UserDataSourceDriver("ProdutoCSV"), "Microsoft Text Driver (*.txt; *.csv)");
    std::string text = arquivo();
    // A lookup by key returns a single value even if the section were there twice, so the entries
    // are counted in the raw text.
    EXPECT_EQ(vezes(text, "[ProdutoCSV]"), 1u) << text;
    EXPECT_EQ(vezes(text, "primeira"), 0u) << text;
}

TEST_F(DovODBCTest, SqlServerSourceKeepsTheUserButNoPassword) {
    CriaDSNSQLServer("Lotus VornVdr", TDatabaseConfig("srv\\SQLEXPRESS", "lotus", "sa", "segredo-123"));
    // Driver inside the section names the ODBC driver to load, while UserDataSourceDriver, checked
    // below, answers the description listed for the source.
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("Lotus VornVdr", "Driver"), "FreeTDS");
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("Lotus VornVdr", "Server"), "srv\\SQLEXPRESS");
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("Lotus VornVdr", "Database"), "lotus");
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("Lotus VornVdr", "LastUser"), "sa");
    EXPECT_EQ(OdbcIni::UserDataSourceDriver("Lotus VornVdr"), "SQL Server");
    EXPECT_EQ(arquivo().find("segredo-123"), std::string::npos);
}

// Lotus and Sicnet write their data source over the one an earlier run (or
// the user) left: none of its old keys survives, as FreeTDS would follow a
// stale port and a password would stay in the file.
TEST_F(DovODBCTest, SqlServerSourceWrittenAgainKeepsNoneOfTheOldKeys) {
    for (const char* nome : {"Lotus VornVdr", "sicnet"}) {
        SCOPED_TRACE(nome);
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before CriaDSNSQLServer reads it. Opening it also discards the file of the previous
        // round.
        std::ofstream(FDir.File("odbc.ini"))
            << "[ODBC Data Sources]\n" << nome << "=SQL Server\n\n[" << nome
            << "]\nDriver=FreeTDS\nServer=antigo\nPort=1499\nPassword=segredo-velho\nDatabase=velha\n\n"
               "[Outra]\nDriver=FreeTDS\nPort=2000\n";
        CriaDSNSQLServer(nome, TDatabaseConfig("srv", "loja", "sa", "segredo-novo"));
        std::string text = arquivo();
        size_t inicio = text.find(std::string("[") + nome + "]");
        ASSERT_NE(inicio, std::string::npos) << text;
        // Cuts out this one section, up to the next line that starts with a bracket. Port has to
        // be searched for in here alone, because [Outra] rightly keeps its own.
        size_t fim = text.find("\n[", inicio + 1);
        std::string secao = text.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
        EXPECT_EQ(secao.find("Port"), std::string::npos) << secao;
        EXPECT_EQ(secao.find("Password"), std::string::npos) << secao;
        // The word is common to the old and the new password, so one search over the whole file
        // covers both.
        EXPECT_EQ(text.find("segredo"), std::string::npos) << text;
        EXPECT_EQ(vezes(text, std::string("[") + nome + "]"), 1u) << text;
        EXPECT_EQ(OdbcIni::ReadUserDataSourceValue(nome, "Server"), "srv");
        EXPECT_EQ(OdbcIni::ReadUserDataSourceValue(nome, "Database"), "loja");
        // The other data sources stay as they were.
        EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("Outra", "Port"), "2000");
    }
}

TEST_F(DovODBCTest, FirebirdSourceIsRewrittenOnlyWhenDatabaseOrUserChange) {
    CriaDSNFirebird("VornReport", "/dados/vorn.fdb", "SYSDBA", "segredo", "");
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("VornReport", "Dbname"), "/dados/vorn.fdb");
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("VornReport", "CharacterSet"), "NONE");
    EXPECT_EQ(arquivo().find("segredo"), std::string::npos);
    // A change made by hand survives a call with the same database and user.
    std::string text = arquivo();
    // Dialect serves as the marker: the written value 3 is changed to 1 by hand, so a later 1
    // means the entry was left alone and a 3 means it was written again.
    size_t pos = text.find("Dialect");
    ASSERT_NE(pos, std::string::npos);
    text.replace(text.find('3', pos), 1, "1");
    std::ofstream(FDir.File("odbc.ini")) << text;
    // Only the password differs from the first call, and that must not cause a rewrite.
    CriaDSNFirebird("VornReport", "/dados/vorn.fdb", "SYSDBA", "outra", "");
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("VornReport", "Dialect"), "1");
    // The new user forces the rewrite, which also puts Dialect back to 3.
    CriaDSNFirebird("VornReport", "/dados/vorn.fdb", "OUTRO", "outra", "");
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("VornReport", "Dialect"), "3");
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("VornReport", "User"), "OUTRO");
}

TEST_F(DovODBCTest, LineBreaksCannotAddSectionsOrKeys) {
    // Written as they are, these line breaks would end the value and open a section of their own.
    // The next call tries the same through the source name.
    EXPECT_THROW(CriaDSNTexto("CSV", "/tmp/x\n[Invasor]\nDriver=evil"), EOdbcIniError);
    EXPECT_THROW(CriaDSNTexto("CSV]\n[Outro", "/tmp/x"), EOdbcIniError);
    EXPECT_EQ(arquivo().find("Invasor"), std::string::npos);
    // An empty driver means no entry was made, so the refusal came before anything was listed for
    // CSV.
    EXPECT_EQ(OdbcIni::UserDataSourceDriver("CSV"), "");
}

// What the CSV drivers do: a text data source over the folder, then the
// bridge connection that names it, which reads the folder's files.
TEST_F(DovODBCTest, ATextDataSourceIsReadThroughTheBridgeConnection) {
    std::filesystem::create_directories(FDir.Path() / "lion");
    // The header setting keeps "id;name" from being counted as a record, and the OEM character set
    // decides how the accented bytes below are read.
    std::ofstream(FDir.File("lion/schema.ini"))
        << "[Produto.csv]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\nMaxScanRows=10\r\nCharacterSet=OEM\r\n"
           "Col1=id Integer\r\nCol2=name Char Width 255\r\n";
    // In the OEM code page the bytes 90, 80 and E9 are É, Ç and Ú. The literal is split after E9
    // because the C and A that follow are hex digits and would be taken into the escape. The
    // quotes keep the semicolon inside the second name from ending the field.
    std::ofstream(FDir.File("lion/Produto.csv")) << "id;name\r\n7;CAF\x90 PILAO\r\n8;\"A\x80\xE9" "CAR; 1KG\"\r\n";
    CriaDSNTexto("ProdutoCSV", FDir.File("lion") + "/");
    // Data Source is the sole link to the folder: the connection text carries no path, so the
    // files are found through the entry created above.
    std::unique_ptr<TSourceConnection> conexao =
        ConexaoADO("Provider=MSDASQL.1;Persist Security Info=False;Data Source=ProdutoCSV;");
    TMemDataSet dados;
    // The order is fixed by id because the checks below rely on record 7 coming before record 8.
    conexao->Open("SELECT * FROM Produto.csv ORDER BY id", dados);
    ASSERT_EQ(dados.RecordCount(), 2);
    EXPECT_EQ(dados.FieldByName("id").AsInteger(), 7);
    EXPECT_EQ(dados.FieldByName("name").AsString(), "CAFÉ PILAO");
    dados.Next();
    EXPECT_EQ(dados.FieldByName("name").AsString(), "AÇÚCAR; 1KG");
    conexao->Disconnect();
}

}  // namespace
