// The check of a source at "Conectar": each kind of source the tests can
// reach, given wrong (no file, a file that is no database, a database of
// another system, a closed port, a refused password, a missing database)
// and right, with the Portuguese text the technician reads.
#include "converter/engine/UVerificacaoOrigem.h"

#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(TabelaDaConsulta, TheFirstTableOfTheOuterQueryAsWritten) {
    // A FROM counts only where it opens the outer query's table list. Those inside EXTRACT,
    // SUBSTRING, a subselect in the column list, a string or a comment are passed over. When the
    // outer FROM opens a derived table, the search goes into it, hence "produtos". Quotes,
    // brackets and owner prefixes stay as written, and aliases are dropped. Of several tables, the
    // first is taken.
    struct Caso {
        const char* SQL;
        // Empty when no table can be named: a query starting with WITH, one without FROM, an empty
        // text, or a FROM followed by a number.
        const char* Tabela;
    } casos[] = {
        {"SELECT Cli.IDCLIENTE FROM TBLCDSCLI0 Cli LEFT JOIN TBLCDSCID0 Cid ON (Cli.ID = Cid.ID)", "TBLCDSCLI0"},
        {"select * from dbo.Clientes where x = 'FROM y'", "dbo.Clientes"},
        {"SELECT EXTRACT(YEAR FROM DATA), (SELECT MAX(ID) FROM OUTRA) FROM PRINCIPAL", "PRINCIPAL"},
        {"SELECT SUBSTRING(NOME FROM 1 FOR 3) FROM\n  \"Pessoa Física\" P", "\"Pessoa Física\""},
        {"SELECT * FROM [clientes.csv]", "[clientes.csv]"},
        {"SELECT * FROM clientes.csv", "clientes.csv"},
        {"SELECT a.x FROM (SELECT x FROM produtos UNION SELECT x FROM servicos) a", "produtos"},
        {"SELECT 1 -- FROM comentario\n FROM `tb_item`", "`tb_item`"},
        {"SELECT /* FROM x */ id FROM tb_part, tb_cid", "tb_part"},
        {"with contas as (select * from pagar) select * from contas", ""},
        {"SELECT 1", ""},
        {"", ""},
        {"SELECT * FROM 123", ""},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(UVerificacaoOrigem::TabelaDaConsulta(caso.SQL), caso.Tabela) << caso.SQL;
    }
}

TEST(TabelaDaConsulta, ANameThatIsNoTableIsNotRunAsSQL) {
    TSourceSettings s;
    s.Protocol = "firebird-2.5";
    s.Database = "/nenhum/lugar.fdb";
    TSourceConnection conexao(s);
    // The name carries a second statement after a semicolon. Verifica must throw and must not
    // leave the connection open.
    EXPECT_THROW(UVerificacaoOrigem::Verifica(conexao, "Loja", "CLIENTES; DROP TABLE X"), Exception);
    EXPECT_FALSE(conexao.Connected());
}

// Settings of a test server described by the environment, or nothing when it is not configured, in
// which case the caller leaves out that server's cases.
std::optional<TSourceSettings> servidor(const char* variavel, const char* protocolo) {
    std::map<std::string, std::string> valores = TestSupport::ServerEnvironment(variavel);
    if (valores.empty()) {
        return std::nullopt;
    }
    TSourceSettings s;
    s.Protocol = protocolo;
    s.HostName = valores["host"];
    // A key missing from the map reads as an empty string, and atoi turns an empty or non-numeric
    // port into 0.
    s.Port = std::atoi(valores["port"].c_str());
    s.User = valores["user"];
    s.Password = valores["password"];
    s.Database = valores["database"];
    return s;
}

// One source to check. The settings are held by value, so each case keeps its own copy and the
// original can be altered for the next.
struct TCaso {
    std::string Nome;
    TSourceSettings Origem;
    std::string Tabela;
    std::string Mensagem;  // empty: the source passes
};

// The expected texts are compared whole, so a change of wording in Verifica has to be repeated
// here. The argument brings its own quotes around file or database names.
std::string naoAlcanca(const std::string& onde) {
    return "Não foi possível alcançar a origem: " + onde +
           ". Confira o endereço e a porta do servidor e se ele está em funcionamento.";
}
std::string recusado(const std::string& usuario, const std::string& onde) {
    return "O usuário \"" + usuario + "\" ou a senha foram recusados: " + onde + ". Confira o usuário e a senha.";
}
// The system name is fixed in this text and must match the one verificaCasos passes to Verifica.
std::string outroSistema(const std::string& onde, const std::string& tabela) {
    return "A origem não é um banco de dados do sistema Loja: " + onde + ". Falta a tabela \"" + tabela + "\".";
}

// Runs each case on a new connection, so no case inherits an open one. Failures inside are not
// fatal: the remaining cases still run, and the trace names the one that failed.
void verificaCasos(const std::vector<TCaso>& casos) {
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TSourceConnection conexao(caso.Origem);
        if (caso.Mensagem.empty()) {
            EXPECT_NO_THROW(UVerificacaoOrigem::Verifica(conexao, "Loja", caso.Tabela));
            // A source that passes is left connected, ready for the caller to use.
            EXPECT_TRUE(conexao.Connected());
            continue;
        }
        try {
            // Only EOrigemRecusada is caught below; an exception of another type leaves the loop
            // and fails the test.
            UVerificacaoOrigem::Verifica(conexao, "Loja", caso.Tabela);
            ADD_FAILURE() << "the source passed";
        } catch (const EOrigemRecusada& e) {
            EXPECT_EQ(e.Message(), caso.Mensagem);
            // (A test password may be a word of the path the text names.)
            if (!caso.Origem.Password.empty() && caso.Mensagem.find(caso.Origem.Password) == std::string::npos) {
                // The text comparison above does not stop the test, so this still reports a
                // password shown in a message whose wording has changed. An empty password is left
                // out because find would match it at position 0.
                EXPECT_EQ(e.Message().find(caso.Origem.Password), std::string::npos);
            }
        }
    }
}

// Database files of the embedded engine, and what a technician may pick
// by mistake instead of the system's file.
class VerificacaoArquivoTest : public ::testing::Test {
protected:
    // Prepares a real database whose only user table is CLIENTES, and a text file that merely has
    // the extension of one. The same database can thus play the right system or another one,
    // depending on the table asked for.
    void SetUp() override {
        FBanco = FPasta.File("LOJA.FDB");
        TSQLConnection db;
        db.Params().SetValue("DataBase", FBanco);
        db.Params().SetValue("User_Name", "SYSDBA");
        db.CreateDatabase("UTF8");
        db.ExecuteDirect("CREATE TABLE CLIENTES (ID INTEGER)");
        // Closed so that the cases open the file through their own connections.
        db.Close();
        FTexto = FPasta.File("LEIAME.FDB");
        // The temporary stream is destroyed at the end of the statement, which writes the text out
        // and closes the file before a case reads it.
        std::ofstream(FTexto) << "Isto não é um banco de dados.\n";
    }
    // No host is set, and the messages expected for these settings accordingly speak of a file,
    // not of a server.
    TSourceSettings arquivo(const std::string& caminho) const {
        TSourceSettings s;
        s.Protocol = "firebird-2.5";
        s.Database = caminho;
        s.User = "SYSDBA";
        s.Password = "masterkey";
        return s;
    }
    // For this protocol the Database field holds a whole connection string. The messages are
    // expected to name only the folder from its Data Source, not the string itself.
    TSourceSettings pastaDbf(const std::string& pasta) const {
        TSourceSettings s;
        s.Protocol = "ado";
        s.Database = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + pasta + ";Extended Properties=dBase IV;";
        return s;
    }
    TestSupport::TempDir FPasta;
    std::string FBanco;
    std::string FTexto;
};

TEST_F(VerificacaoArquivoTest, AFileOrFolderThatIsNotTheSystemsIsToldWithWhatWasExpected) {
    // Only the paths are formed here; neither the file nor the folder is created, which is what
    // two of the cases depend on.
    const std::string nada = FPasta.File("NADA.FDB");
    const std::string semPasta = FPasta.File("sem_pasta");
    // FBanco appears twice: refused when TBLCDSCLI0 is asked for, accepted for CLIENTES. The last
    // case uses the fixture's folder, which exists and holds files, but none for a table CLIENTES.
    verificaCasos({
        {"no such file", arquivo(nada), "CLIENTES",
         "Não foi possível abrir a origem: arquivo \"" + nada +
             "\". Confira se ela existe e se o caminho está correto."},
        {"a text file", arquivo(FTexto), "CLIENTES",
         "A origem não é um banco de dados: arquivo \"" + FTexto + "\". Escolha o banco de dados do sistema Loja."},
        {"another system's database", arquivo(FBanco), "TBLCDSCLI0",
         outroSistema("arquivo \"" + FBanco + "\"", "TBLCDSCLI0")},
        {"the system's database", arquivo(FBanco), "CLIENTES", ""},
        {"no such folder", pastaDbf(semPasta), "CLIENTES",
         "Não foi possível abrir a origem: pasta \"" + semPasta +
             "\". Confira se ela existe e se o caminho está correto."},
        {"a folder without the system's files", pastaDbf(FPasta.Path().string()), "CLIENTES",
         outroSistema("pasta \"" + FPasta.Path().string() + "\"", "CLIENTES")},
    });
}

// Each configured server adds its cases to one list, which is run at the end. The variants are
// copies of the working settings with a single field changed, so each expected message has one
// cause.
TEST(VerificacaoServidorTest, EachServerToldUnreachableRefusedOrOfAnotherSystem) {
    std::vector<TCaso> casos;
    if (auto pg = servidor("VEREDOR_TEST_PG", "postgresql")) {
        const std::string onde = "servidor PostgreSQL " + pg->HostName + ":" + std::to_string(pg->Port) +
                                 ", banco \"" + pg->Database + "\"";
        TSourceSettings fechado = *pg;
        // Nothing is expected to listen on port 1, so the connection fails before user or database
        // matter.
        fechado.Port = 1;
        TSourceSettings senha = *pg;
        senha.Password = "nao-e-a-senha";
        casos.push_back({"PostgreSQL, closed port", fechado, "pg_catalog.pg_class",
                         naoAlcanca("servidor PostgreSQL " + pg->HostName + ":1, banco \"" + pg->Database + "\"")});
        casos.push_back({"PostgreSQL, wrong password", senha, "pg_catalog.pg_class", recusado(pg->User, onde)});
        casos.push_back({"PostgreSQL, another system", *pg, "tb_nenhuma", outroSistema(onde, "tb_nenhuma")});
        // A system catalogue table is there in any PostgreSQL database, so this case needs no
        // table prepared on the server.
        casos.push_back({"PostgreSQL, the system's", *pg, "pg_catalog.pg_class", ""});
    }
    if (auto my = servidor("VEREDOR_TEST_MARIADB", "mysql-5")) {
        // From here to the end of the block this name hides the function servidor. The text is
        // kept apart from the database name because the missing-database case puts another one
        // after it.
        const std::string servidor = "servidor MariaDB/MySQL " + my->HostName + ":" + std::to_string(my->Port);
        const std::string onde = servidor + ", banco \"" + my->Database + "\"";
        TSourceSettings fechado = *my;
        fechado.Port = 1;
        TSourceSettings senha = *my;
        senha.Password = "nao-e-a-senha";
        TSourceSettings semBanco = *my;
        semBanco.Database = "banco_que_nao_existe";
        casos.push_back({"MariaDB, closed port", fechado, "information_schema.TABLES",
                         naoAlcanca("servidor MariaDB/MySQL " + my->HostName + ":1, banco \"" + my->Database + "\"")});
        casos.push_back({"MariaDB, wrong password", senha, "information_schema.TABLES", recusado(my->User, onde)});
        casos.push_back({"MariaDB, no such database", semBanco, "information_schema.TABLES",
                         "O banco de dados não existe ou o usuário não tem acesso a ele: " + servidor +
                             ", banco \"banco_que_nao_existe\". Confira o nome do banco e o usuário."});
        casos.push_back({"MariaDB, another system", *my, "tb_nenhuma", outroSistema(onde, "tb_nenhuma")});
        casos.push_back({"MariaDB, the system's", *my, "information_schema.TABLES", ""});
    }
    TestSupport::FirebirdServer fb = TestSupport::FirebirdServer::FromEnvironment();
    if (fb.Available()) {
        TSourceSettings s;
        s.Protocol = "firebird-2.5";
        s.HostName = fb.Host;
        s.Port = std::atoi(fb.Port.c_str());
        // The file is not expected to exist, yet with a wrong password the refusal must speak of
        // the login: the server checks the user before it looks for the database.
        s.Database = fb.Dir + "/nenhum.fdb";
        s.User = fb.User;
        s.Password = "nao-e-a-senha";
        casos.push_back({"Firebird server, wrong password", s, "CLIENTES",
                         recusado(fb.User, "servidor Firebird " + fb.Host + ":" + fb.Port + ", banco \"" +
                                               s.Database + "\"")});
        // Copied while the port is still right; with the real password the login succeeds and the
        // missing file becomes the reason.
        TSourceSettings semArquivo = s;
        semArquivo.Password = fb.Password;
        casos.push_back({"Firebird server, no such database", semArquivo, "CLIENTES",
                         "O banco de dados não existe ou o usuário não tem acesso a ele: servidor Firebird " +
                             fb.Host + ":" + fb.Port + ", banco \"" + s.Database +
                             "\". Confira o nome do banco e o usuário."});
        // The earlier cases hold their own copies, so changing the port now affects only the last
        // one. Its password is still wrong, but an unreachable server is told first.
        s.Port = 1;
        casos.push_back({"Firebird server, closed port", s, "CLIENTES",
                         naoAlcanca("servidor Firebird " + fb.Host + ":1, banco \"" + s.Database + "\"")});
    }
    if (casos.empty()) {
        // Leaves the test at once and marks it as skipped, so that a run without servers does not
        // count as a pass.
        GTEST_SKIP() << "no test server in the environment (scripts/test-servers starts them)";
    }
    verificaCasos(casos);
}

}  // namespace
