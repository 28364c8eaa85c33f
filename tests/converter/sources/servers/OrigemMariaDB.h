#pragma once
// What the tests of the MySQL and MariaDB server drivers share: the test
// server that scripts/test-servers starts (VEREDOR_TEST_MARIADB, "host=...
// port=... user=... password=... database=..."; without it the tests
// skip), the connection data its dialog would answer, and a source made on
// it from the system's script in tests/fixtures.
//
// Every such test makes its tables in the one test database, so the tests
// that do take the ctest lock "veredor_mariadb" (tests/.../CMakeLists.txt)
// and never run at the same time.

#include "foundation/DovDatabaseConfig.h"
#include "platform/SourceConnection.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace OrigemMariaDB {

struct TServidor {
    std::string Host;
    std::string Porta;
    std::string Usuario;
    std::string Senha;
    std::string Banco;
    // "host:port", as the connection dialog takes it.
    std::string Endereco() const { return Host + ":" + Porta; }
};

// The test server, or nothing when its environment is not set.
inline std::optional<TServidor> Servidor() {
    std::map<std::string, std::string> valores = TestSupport::ServerEnvironment("VEREDOR_TEST_MARIADB");
    if (valores.empty()) {
        return std::nullopt;
    }
    return TServidor{valores["host"], valores["port"], valores["user"], valores["password"], valores["database"]};
}

inline const char* const MotivoSemServidor =
    "VEREDOR_TEST_MARIADB not set (scripts/test-servers starts the MariaDB test server)";

// Why a source on the server cannot be made here; empty when it can.
inline std::string SemServidor() { return Servidor() ? std::string() : std::string(MotivoSemServidor); }

// What the connection dialog answers for the test server, with another
// database or password when given.
inline TInterfacePtr<IDatabaseConfig> Configuracao(const TServidor& servidor,
                                                   std::optional<std::string> banco = std::nullopt,
                                                   std::optional<std::string> senha = std::nullopt) {
    return TDatabaseConfig::Create(servidor.Endereco(), banco.value_or(servidor.Banco), servidor.Usuario,
                                   senha.value_or(servidor.Senha));
}

inline TSourceSettings Conexao(const TServidor& servidor) {
    TSourceSettings s;
    s.Protocol = "mysql-5";
    s.HostName = servidor.Host;
    s.Port = std::stoi(servidor.Porta);
    s.User = servidor.Usuario;
    s.Password = servidor.Senha;
    s.Database = servidor.Banco;
    // The tests make their fixtures through it; the drivers' own
    // connections stay read-only.
    s.WritableTransactions = true;
    return s;
}

// The statements of a script, each ending in ";" at the end of a line;
// lines starting "--" are comments.
inline std::vector<std::string> Comandos(const std::string& script) {
    std::vector<std::string> comandos;
    std::istringstream in(script);
    std::string linha;
    std::string atual;
    while (std::getline(in, linha)) {
        if (linha.rfind("--", 0) == 0) {
            continue;
        }
        atual += linha + "\n";
        size_t fim = linha.find_last_not_of(" \t\r");
        if (fim != std::string::npos && linha[fim] == ';') {
            comandos.push_back(atual.substr(0, atual.rfind(';')));
            atual.clear();
        }
    }
    return comandos;
}

// Runs the fixture script (a file of tests/fixtures) on the test database,
// then each further statement.
inline void CriaOrigem(const TServidor& servidor, const std::string& script,
                       const std::vector<std::string>& alteracoes = {}) {
    std::ifstream arquivo(TestSupport::FixturePath(script));
    std::stringstream texto;
    texto << arquivo.rdbuf();
    TSourceConnection conexao(Conexao(servidor));
    for (const std::string& comando : Comandos(texto.str())) {
        conexao.Execute(comando);
    }
    for (const std::string& alteracao : alteracoes) {
        conexao.Execute(alteracao);
    }
}

}  // namespace OrigemMariaDB
