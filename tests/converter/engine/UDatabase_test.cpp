/*
 * Checks the functions that build source connections and connection strings, mostly without a
 * server. The factories must return a closed connection whose settings hold the values given, and
 * the strings are parsed back to show that awkward values survive the quoting. A dBase folder is
 * different: it is opened while the connection is built, so its failures come out of the factory
 * itself. One test opens real PostgreSQL and MariaDB servers and is skipped unless the environment
 * describes both.
 */
#include "converter/engine/UDatabase.h"

#include "foundation/DovDatabaseConfig.h"
#include "platform/ConnectionString.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using ConnectionString::Find;
using ConnectionString::Parse;

TEST(UDatabaseTest, FactoriesSetProtocolAndSettingsAndLeaveTheConnectionClosed) {
    TDatabaseConfig config("servidor", "loja", "sa", "s3nha");
    struct Case {
        std::unique_ptr<TSourceConnection> Conexao;
        const char* Protocolo;
        const char* Host;
        const char* Banco;
    };
    // The Firebird factory takes no host, so HostName must be empty and the colon of the drive
    // letter must stay in the path.
    Case cases[] = {
        {ConexaoFirebird("C:\\Dados\\LOJA.FDB", "SYSDBA", "masterkey"), "firebird-2.5", "", "C:\\Dados\\LOJA.FDB"},
        {ConexaoPorProtocolo("postgresql", config), "postgresql", "servidor", "loja"},
        {ConexaoPorProtocolo("mysql-5", config), "mysql-5", "servidor", "loja"},
        {ConexaoMySQL(config), "mysql-5", "servidor", "loja"},
    };
    for (auto& c : cases) {
        const TSourceSettings& s = c.Conexao->Settings();
        EXPECT_EQ(s.Protocol, c.Protocolo);
        EXPECT_EQ(s.HostName, c.Host);
        EXPECT_EQ(s.Database, c.Banco);
        EXPECT_FALSE(s.LoginPrompt);
        EXPECT_FALSE(c.Conexao->Connected());
    }
    EXPECT_EQ(cases[0].Conexao->Settings().User, "SYSDBA");
    EXPECT_EQ(cases[1].Conexao->Settings().Password, "s3nha");
    // Only PostgreSQL gets the encoding properties, and they ask for UTF-8.
    EXPECT_EQ(cases[1].Conexao->Settings().Property("codepage"), "UTF8");
    EXPECT_EQ(cases[1].Conexao->Settings().Property("client_encoding"), "UTF8");
    EXPECT_TRUE(cases[2].Conexao->Settings().Properties.empty());
    EXPECT_TRUE(cases[3].Conexao->Settings().Properties.empty());
}

TEST(UDatabaseTest, ConnectionStringsKeepEveryValueWhole) {
    // These values hold characters with a meaning in a connection string. Written bare, "a;b=c" as
    // User ID would be read back as the user "a" and an extra key b.
    const char* awkward[] = {"plain", "a;b=c", "it's", "\"q\"", "{x}", ""};
    for (const char* v : awkward) {
        TDatabaseConfig config(v, v, v, v);
        auto sql = Parse(StringConexaoSQLServer(config));
        EXPECT_EQ(Find(sql, "Provider"), "SQLNCLI11");
        EXPECT_EQ(Find(sql, "Persist Security Info"), "False");
        EXPECT_EQ(Find(sql, "User ID"), v);
        EXPECT_EQ(Find(sql, "Password"), v);
        EXPECT_EQ(Find(sql, "Initial Catalog"), v);
        EXPECT_EQ(Find(sql, "Data Source"), v);
        auto access = Parse(StringConexaoAccess(v, v, v));
        EXPECT_EQ(Find(access, "User ID"), v);
        EXPECT_EQ(Find(access, "Data Source"), v);
        EXPECT_EQ(Find(access, "Jet OLEDB:Database Password"), v);
        auto odbc = Parse(StringConexaoODBC(v, v, v));
        EXPECT_EQ(Find(odbc, "DSN"), v);
        EXPECT_EQ(Find(odbc, "Uid"), v);
        EXPECT_EQ(Find(odbc, "Pwd"), v);
    }
    EXPECT_EQ(StringConexaoAccess("C:\\x.mdb", "Admin", ""),
              "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=C:\\x.mdb;Persist Security Info=False;"
              "Jet OLEDB:Database Password=\"\"");
    EXPECT_EQ(StringConexaoODBC("cmm", "sa", "x"), "DSN=cmm;Uid=sa;Pwd=x");
    auto ado = ConexaoADO("Provider=MSDASQL.1;Persist Security Info=False;Data Source=ProdutoCSV;");
    EXPECT_EQ(ado->Settings().Protocol, "ado");
    EXPECT_EQ(ado->Settings().Database, "Provider=MSDASQL.1;Persist Security Info=False;Data Source=ProdutoCSV;");
    // The host isn't part of an ODBC string: localhost is dropped and the data source name stands
    // alone.
    EXPECT_EQ(ConexaoODBC("cmm", TDatabaseConfig("localhost", "cmm", "sa", "x"))->Settings().Database,
              "DSN=cmm;Uid=sa;Pwd=x");
    EXPECT_EQ(ConexaoSQLServer(TDatabaseConfig("h", "d", "u", "p"))->Settings().Protocol, "ado");
}

// Reads words such as "host=h port=5432" into a map. The cut is at the first equals sign, so
// "password=a=b" gives "a=b". Words without one are skipped, values can't contain blanks, and an
// unset variable gives an empty map.
std::map<std::string, std::string> serverEnv(const char* name) {
    std::map<std::string, std::string> values;
    const char* text = std::getenv(name);
    if (!text) return values;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        size_t eq = word.find('=');
        if (eq != std::string::npos) values[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return values;
}

TEST(UDatabaseTest, ServerFactoriesOpenRealServers) {
    auto pg = serverEnv("VEREDOR_TEST_PG");
    auto my = serverEnv("VEREDOR_TEST_MARIADB");
    if (pg.empty() || my.empty()) GTEST_SKIP() << "VEREDOR_TEST_PG / VEREDOR_TEST_MARIADB not set";
    TDatabaseConfig pgConfig(pg["host"] + ":" + pg["port"], pg["database"], pg["user"], pg["password"]);
    TDatabaseConfig myConfig(my["host"] + ":" + my["port"], my["database"], my["user"], my["password"]);
    // The elements of an initializer list are const, so a unique_ptr couldn't be moved out of it.
    // Raw pointers are passed instead and owned again as the first step of the loop.
    for (auto conexao : {ConexaoPorProtocolo("postgresql", pgConfig).release(), ConexaoMySQL(myConfig).release()}) {
        std::unique_ptr<TSourceConnection> owned(conexao);
        TMemDataSet data;
        // The accented letters come back unchanged only if client and server agree on the
        // encoding.
        owned->Open("SELECT 'ação' AS t", data);
        EXPECT_EQ(data.Fields(0).AsString(), "ação");
    }
}

TEST(UDatabaseTest, SqlServerWithNothingListeningFailsAtOpen) {
    // The port follows a comma here, and the password has a semicolon in it, so a message that
    // quoted the connection string would show up below.
    auto conexao = ConexaoSQLServer(TDatabaseConfig("127.0.0.1,1", "loja", "sa", "p;w"));
    try {
        conexao->Connect();
        FAIL();
    } catch (const ESourceDatabaseError& e) {
        EXPECT_EQ(e.Message().find("p;w"), std::string::npos);
        // The message must stay on one line.
        EXPECT_EQ(e.Message().find('\n'), std::string::npos);
    }
}

}  // namespace

namespace {

TEST(UDatabaseTest, ADbaseFolderOpensAtOnce) {
    TestSupport::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "clipper");
    std::string pasta = dir.File("clipper");
    std::unique_ptr<TConexaoDBF> conexao = ConexaoDBF(pasta);
    EXPECT_TRUE(conexao->Connected());
    EXPECT_EQ(conexao->Pasta(), pasta);
    EXPECT_EQ(conexao->StringConexao(),
              "Provider=Microsoft.JET.OLEDB.4.0;Data Source=" + pasta + ";Extended Properties=dBase IV;");
    // A path that would end its pair early stays one value.
    EXPECT_EQ(Find(Parse(StringConexaoDBF("C:\\dados;Extended Properties=Excel")), "Data Source"),
              "C:\\dados;Extended Properties=Excel");
    // The quoted path contains text that looks like this key, yet the real pair must still be the
    // one found.
    EXPECT_EQ(Find(Parse(StringConexaoDBF("C:\\dados;Extended Properties=Excel")), "Extended Properties"),
              "dBase IV");
}

TEST(UDatabaseTest, ADbaseFolderThatCannotBeOpenedFailsAtOnce) {
    TestSupport::TempDir dir;
    std::ofstream(dir.File("arquivo.dbf")).close();
    // Two ways to fail: a folder that doesn't exist and a path that is a file.
    for (const std::string& pasta : {dir.File("nenhuma"), dir.File("arquivo.dbf")}) {
        try {
            ConexaoDBF(pasta);
            // Unlike FAIL, this doesn't leave the test, so the second path is still tried.
            ADD_FAILURE() << pasta;
        } catch (const ESourceDatabaseError& e) {
            EXPECT_NE(e.Message().find(pasta), std::string::npos) << e.Message();
        }
    }
}

}  // namespace
