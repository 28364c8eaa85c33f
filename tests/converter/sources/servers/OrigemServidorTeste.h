#pragma once
// What the tests of the server drivers share: the test servers that
// scripts/test-servers starts (VEREDOR_TEST_PG, VEREDOR_TEST_MARIADB: "host=...
// port=... user=... password=... database=..."), a driver's fixture made on
// one of them from the system's script, and the answer the driver's server
// question gets.
//
// The test user may make no database, so every fixture lives in the one test
// database, under the tables' own names: a process takes the lock all the
// server fixtures share before it makes its first one and keeps it until it
// ends, so two tests never rebuild tables under each other.

#include "converter/engine/UDriver.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UPerguntasOrigem.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/SourceConnection.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/TesteDriverServidor.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace OrigemServidorTeste {

enum class TServidor { PostgreSQL, MariaDB };

inline const char* Variavel(TServidor servidor) {
    return servidor == TServidor::PostgreSQL ? "VEREDOR_TEST_PG" : "VEREDOR_TEST_MARIADB";
}

// The server's settings, writable (for the fixture); nothing when the
// environment does not name it.
inline std::optional<TSourceSettings> Configuracao(TServidor servidor) {
    std::map<std::string, std::string> valores = TestSupport::ServerEnvironment(Variavel(servidor));
    if (valores.empty()) {
        return std::nullopt;
    }
    TSourceSettings s;
    s.Protocol = servidor == TServidor::PostgreSQL ? "postgresql" : "mysql-5";
    s.HostName = valores["host"];
    s.Port = std::atoi(valores["port"].c_str());
    s.User = valores["user"];
    s.Password = valores["password"];
    s.Database = valores["database"];
    s.WritableTransactions = true;
    return s;
}

// Why a test skips when the server is not there ("" when it is).
inline std::string SemServidor(TServidor servidor) {
    if (Configuracao(servidor)) {
        return "";
    }
    return std::string(Variavel(servidor)) + " not set (scripts/test-servers starts the server)";
}

// The statements of a script, each ending in ";" at the end of a line;
// lines beginning with "--" are comments.
inline std::vector<std::string> Comandos(const std::string& script) {
    std::vector<std::string> comandos;
    std::istringstream in(script);
    std::string linha, atual;
    while (std::getline(in, linha)) {
        if (linha.rfind("--", 0) == 0) {
            continue;
        }
        atual += linha + "\n";
        size_t fim = linha.find_last_not_of(" \t\r");
        if (fim != std::string::npos && linha[fim] == ';') {
            atual.erase(atual.find_last_of(';'));
            comandos.push_back(atual);
            atual.clear();
        }
    }
    return comandos;
}

// The lock every server fixture of the process shares, taken once and held
// on a connection of its own until the process ends.
inline void TravaFixtures(TServidor servidor) {
    static std::map<TServidor, std::unique_ptr<TSourceConnection>> travas;
    if (travas.count(servidor)) {
        return;
    }
    auto conexao = std::make_unique<TSourceConnection>(*Configuracao(servidor));
    if (servidor == TServidor::PostgreSQL) {
        conexao->Execute("SELECT pg_advisory_lock(7301032)");
    } else {
        conexao->Execute("SELECT GET_LOCK('veredor_fixtures_servidor', 600)");
    }
    travas[servidor] = std::move(conexao);
}

// Makes the fixture from the script of tests/fixtures (its tables dropped
// first by the script itself), then runs each change.
inline void CriaOrigem(TServidor servidor, const std::string& script, const std::vector<std::string>& alteracoes = {}) {
    TravaFixtures(servidor);
    std::ifstream arquivo(TestSupport::FixturePath(script));
    std::stringstream texto;
    texto << arquivo.rdbuf();
    TSourceConnection conexao(*Configuracao(servidor));
    for (const std::string& comando : Comandos(texto.str())) {
        conexao.Execute(comando);
    }
    for (const std::string& alteracao : alteracoes) {
        conexao.Execute(alteracao);
    }
}

// The answer to the driver's server question: the test server.
inline TInterfacePtr<IDatabaseConfig> Resposta(TServidor servidor) {
    TSourceSettings s = *Configuracao(servidor);
    return TDatabaseConfig::Create(s.HostName + ":" + std::to_string(s.Port), s.Database, s.User, s.Password);
}

// The first cell of a query of the fixture, as text ("" without rows).
inline std::string Valor(TServidor servidor, const std::string& sql) {
    TSourceConnection conexao(*Configuracao(servidor));
    TMemDataSet dados;
    conexao.Open(sql, dados);
    return dados.RecordCount() == 0 || dados.Fields(0).IsNull() ? std::string() : dados.Fields(0).AsString();
}

// The conformance context of a server driver: its fixture made from the
// script of tests/fixtures on the test server, with what every server
// driver's context shares.
class TContextoServidor : public TesteDriverServidor::TContextoImportacoes {
public:
    TContextoServidor(TServidor servidor, std::string script) : FServidor(servidor), FScript(std::move(script)) {}

    std::string SemOrigem() const override { return SemServidor(FServidor); }
    void PreparaOrigem(const std::string&, TRespostasOrigem& respostas) const override {
        CriaOrigem(FServidor, FScript);
        respostas.Servidor = Resposta(FServidor);
    }

private:
    TServidor FServidor;
    std::string FScript;
};

// A driver of class D started over its fixture (the script of
// tests/fixtures) on the test server; skips when the server is not there.
template <class D>
class TTesteDriver : public TesteDriverServidor::TTesteDriver<D> {
protected:
    TTesteDriver(std::string nome, TServidor servidor, std::string script)
        : TesteDriverServidor::TTesteDriver<D>(std::move(nome)), FServidor(servidor), FScript(std::move(script)) {}

    std::string SemOrigem() const override { return SemServidor(FServidor); }
    void PreparaOrigem(TRespostasOrigem& respostas) override {
        CriaOrigem(FServidor, FScript);
        respostas.Servidor = Resposta(FServidor);
    }
    // A connection of the test's own on the fixture, that may write.
    TSourceConnection Fixture() { return TSourceConnection(*Configuracao(FServidor)); }

private:
    TServidor FServidor;
    std::string FScript;
};

}  // namespace OrigemServidorTeste
