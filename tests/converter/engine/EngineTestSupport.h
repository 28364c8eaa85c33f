#pragma once
// What the engine's tests share: a target database file made from the
// schema fixture, a Firebird source file with numbered rows, an ini
// pointing at the target, the current folder in a temporary one. Scratch
// databases are made with forced writes off.

#include "foundation/DovCrypt.h"
#include "foundation/DovIniConfig.h"
#include "foundation/DovSqlScript.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace EngineTest {

// Texts a fake of the user's side was shown, with the two questions tests
// ask of them.
struct TTextosVistos {
    std::vector<std::string> Texts;

    bool Saw(const std::string& part) const {
        for (const auto& t : Texts) {
            if (t.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::string All() const {
        std::string all;
        for (const auto& t : Texts) {
            all += t + " | ";
        }
        return all;
    }
};

// A new target database file: a copy of the schema fixture's template, then
// the statements.
inline void CreateTarget(const std::string& path, const std::string& extraDdl) {
    TestSupport::CopyTargetTemplate(path);
    if (!extraDdl.empty()) {
        TSQLConnection connection;
        connection.Params().SetValue("DataBase", path);
        connection.Params().SetValue("User_Name", "SYSDBA");
        connection.Params().SetValue("Password", "masterkey");
        connection.Open();
        DovSqlScript::RunScript(connection, extraDdl);
        connection.Close();
    }
}

// A source file with ORIGEM (ID, NOME): rows 1..count, NOME "NOME <id>",
// and "FALHA" for the ids in failing.
inline void CreateSource(const std::string& path, int count, const std::vector<int>& failing = {}) {
    TSQLConnection connection;
    connection.Params().SetValue("DataBase", path);
    connection.Params().SetValue("User_Name", "SYSDBA");
    connection.Params().SetValue("Password", "masterkey");
    connection.Params().SetValue("ForcedWrites", "False");
    connection.CreateDatabase("UTF8");
    connection.ExecuteDirect("CREATE TABLE ORIGEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60))");
    connection.ExecuteDirect(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + std::to_string(count) +
        ") DO BEGIN INSERT INTO ORIGEM (ID, NOME) VALUES (:i, 'NOME ' || :i); i = i + 1; END END");
    for (int id : failing) {
        connection.ExecuteDirect("UPDATE ORIGEM SET NOME = 'FALHA' WHERE ID = " + std::to_string(id));
    }
    connection.Close();
}

// The ini naming the target and its login: the ERP's default login as it
// stands, any other scrambled as the ERP writes it.
inline void WriteIni(const std::string& path, const std::string& database, const std::string& user = "sysdba",
                     const std::string& password = "pinecrest") {
    std::ofstream ini(path, std::ios::binary);
    bool plain = user == "sysdba" || password == IniConfigSettings.DefaultPassword;
    ini << "[Dados]\r\nDatabase=" << database << "\r\nUserName="
        << (plain ? user : StrToHex(Encrypt(user, IniConfigSettings.Key))) << "\r\nPassword="
        << (plain ? password : StrToHex(Encrypt(password, IniConfigSettings.Key))) << "\r\n";
}

inline std::unique_ptr<TSQLConnection> OpenConnection(const std::string& path) {
    auto connection = std::make_unique<TSQLConnection>();
    connection->Params().SetValue("DataBase", path);
    connection->Params().SetValue("User_Name", "SYSDBA");
    connection->Params().SetValue("Password", "masterkey");
    connection->Open();
    return connection;
}

inline int Count(TSQLConnection& connection, const std::string& sql) {
    TSQLQuery query(&connection);
    query.SQL().SetText(sql);
    query.Open();
    return query.Fields(0).AsInteger();
}

// Every row of the query, each cell as its text.
inline std::vector<std::vector<std::string>> Linhas(TSQLConnection& conexao, const std::string& sql) {
    TSQLQuery consulta(&conexao);
    consulta.SQL().SetText(sql);
    consulta.Open();
    std::vector<std::vector<std::string>> linhas;
    for (consulta.First(); !consulta.Eof(); consulta.Next()) {
        std::vector<std::string> linha;
        for (int i = 0; i < consulta.FieldCount(); ++i) {
            linha.push_back(consulta.Fields(i).AsString());
        }
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

// Keeps the current folder in a temporary one (the logs go there).
class InTempDir {
public:
    InTempDir() : FOld(std::filesystem::current_path()) { std::filesystem::current_path(Dir.Path()); }
    ~InTempDir() { std::filesystem::current_path(FOld); }
    TestSupport::TempDir Dir;

private:
    std::filesystem::path FOld;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace EngineTest
