#pragma once
// What the tests of the drivers that read an ODBC data source share: the
// data sources of the test process, and a source on SQLite through Debian's
// SQLite ODBC driver (package libsqliteodbc; without it the tests skip)
// made from the system's script in tests/fixtures.
//
// unixODBC's driver manager remembers for 20 seconds what it read of the
// data sources, whatever is written to them meanwhile: a data source looked
// up before it was written stays missing, and one written anew keeps its
// old values. So the process has one odbc.ini (ODBCINI) and each data
// source in it is written once, before its first look-up, and never
// changed; each source is made anew in the same file instead.

#include "platform/OdbcIni.h"
#include "platform/SourceConnection.h"
#include "tests/support/TestSupport.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace OrigemODBC {

// The driver's name as the package declares it in odbcinst.ini.
inline const char* const Driver = "SQLite3";

// The process's folder of data sources, its odbc.ini named by ODBCINI.
inline const std::string& PastaDSN() {
    static const std::string pasta = [] {
        static TestSupport::TempDir dir;
        std::string ini = dir.File("odbc.ini");
        std::ofstream(ini, std::ios::app).close();
        setenv("ODBCINI", ini.c_str(), 1);
        return dir.Path().string();
    }();
    return pasta;
}

// The data source nome with its values, written on the first call.
inline void DSN(const std::string& nome, const std::string& driver, const OdbcIni::TValores& valores) {
    static std::set<std::string> escritos;
    PastaDSN();
    if (escritos.insert(nome).second) {
        OdbcIni::WriteUserDataSource(nome, driver, valores);
    }
}

// The folder of the SQLite databases the data sources name.
inline std::string PastaBancos() { return PastaDSN() + "/bancos"; }

// Why no SQLite database can be opened through ODBC here; empty when it can.
inline std::string SemDriver() {
    TSourceSettings s;
    s.Protocol = "ado";
    s.Database = std::string("Driver={") + Driver + "};Database=:memory:";
    try {
        TSourceConnection conexao(s);
        conexao.Connect();
        return {};
    } catch (const std::exception& e) {
        return std::string("the SQLite ODBC driver \"") + Driver + "\" cannot be used (package libsqliteodbc): " +
               e.what();
    }
}

// The user data source nome on the database PastaBancos()/<nome>.sqlite.
inline std::string DSNSQLite(const std::string& nome) {
    std::string arquivo = PastaBancos() + "/" + nome + ".sqlite";
    DSN(nome, Driver, {{"Driver", Driver}, {"Database", arquivo}});
    return arquivo;
}

// The data source nome over a database made anew from the fixture script;
// answers the file's path. The script runs through SQLite itself: unixODBC
// hands statement text to the SQLite driver (an ANSI one) in Latin-1, which
// would store the fixture's accented capitals as bytes no reader takes for
// UTF-8.
inline std::string CriaOrigem(const std::string& nome, const std::string& script) {
    std::string arquivo = DSNSQLite(nome);
    std::filesystem::create_directories(PastaBancos());
    std::filesystem::remove(arquivo);
    std::ifstream entrada(TestSupport::FixturePath(script));
    std::stringstream texto;
    texto << entrada.rdbuf();
    sqlite3* banco = nullptr;
    if (sqlite3_open(arquivo.c_str(), &banco) != SQLITE_OK) {
        std::string erro = sqlite3_errmsg(banco);
        sqlite3_close(banco);
        throw std::runtime_error("SQLite " + arquivo + ": " + erro);
    }
    char* erro = nullptr;
    int rc = sqlite3_exec(banco, texto.str().c_str(), nullptr, nullptr, &erro);
    std::string mensagem = erro != nullptr ? erro : "";
    sqlite3_free(erro);
    sqlite3_close(banco);
    if (rc != SQLITE_OK) {
        throw std::runtime_error("SQLite " + script + ": " + mensagem);
    }
    return arquivo;
}

}  // namespace OrigemODBC
