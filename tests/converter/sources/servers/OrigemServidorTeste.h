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
    const char* texto = std::getenv(Variavel(servidor));
    if (!texto || !*texto) {
        return std::nullopt;
    }
    std::map<std::string, std::string> valores;
    std::istringstream in(texto);
    std::string palavra;
    while (in >> palavra) {
        size_t igual = palavra.find('=');
        if (igual != std::string::npos) {
            valores[palavra.substr(0, igual)] = palavra.substr(igual + 1);
        }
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
// script of tests/fixtures on the test server, the conformance suite's
// cities and general group on the target, and what the ERP's records do
// with the imports every server driver shares. A driver's context answers
// its own peculiarities first and asks these after.
class TContextoServidor : public Conformidade::TContextoDriver {
public:
    TContextoServidor(TServidor servidor, std::string script) : FServidor(servidor), FScript(std::move(script)) {}

    std::string SemOrigem() const override { return SemServidor(FServidor); }
    void PreparaOrigem(const std::string&, TRespostasOrigem& respostas) const override {
        CriaOrigem(FServidor, FScript);
        respostas.Servidor = Resposta(FServidor);
    }
    std::string SementeDestino() const override {
        return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral();
    }
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Fornecedores") {
            return {true, "suppliers keep their source code: written again over themselves (update or insert)"};
        }
        if (importacao == "Produtos") {
            return {true, "a product without a barcode has nothing to be found by: it is written again"};
        }
        return {true, "open titles carry no key of the source: each import adds them again"};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the persons, not their natural-person rows"};
        }
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        return {};
    }

private:
    TServidor FServidor;
    std::string FScript;
};

// A driver of class D started over its fixture (the script of
// tests/fixtures) on a fresh target with the conformance suite's cities and
// the general group; the test runs its imports one by one. Skips when the
// server is not there.
template <class D>
class TTesteDriver : public ::testing::Test {
protected:
    TTesteDriver(std::string nome, TServidor servidor, std::string script)
        : FNome(std::move(nome)), FServidor(servidor), FScript(std::move(script)) {}

    void SetUp() override {
        if (std::string motivo = SemServidor(FServidor); !motivo.empty()) {
            GTEST_SKIP() << motivo;
        }
        CriaOrigem(FServidor, FScript);
        Respostas.Servidor = Resposta(FServidor);
        Registro.Registra(FNome, ClasseDriver<D>());
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
        Leitura = Destino.OpenSecondConnection();
    }
    void TearDown() override {
        if (DriverAtual != nullptr) {
            for (auto& implementacao : DriverAtual->Implementacoes) {
                implementacao->Fecha();
            }
        }
    }
    // Opens the import of the name and runs it over every row.
    TResultadoImportacao Executa(const std::string& nome) {
        for (auto& implementacao : DriverAtual->Implementacoes) {
            if (implementacao->Nome == nome) {
                TMemDataSet& dados = implementacao->Abre();
                auto rotina = implementacao->ClasseRotina->Cria(implementacao->GetConexao(),
                                                                implementacao->ClasseLeitor, &Destino.Connection());
                TImportador importador(*rotina, Destino.Connection());
                importador.ArquivoLog = Dir.File("importacao.log");
                return importador.Executa(dados);
            }
        }
        throw Exception("O driver não oferece \"" + nome + "\"");
    }
    // The first cell of a query of the target.
    std::string Alvo(const std::string& sql) {
        auto linhas = EngineTest::Linhas(*Leitura, sql);
        return linhas.empty() ? std::string() : linhas.front().front();
    }
    // A connection of the test's own on the fixture, that may write.
    TSourceConnection Fixture() { return TSourceConnection(*Configuracao(FServidor)); }

    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Destino{Conformidade::CidadesPadrao() + Conformidade::GrupoGeral()};
    TestSupport::StartupServices Servicos;
    TRespostasOrigem Respostas;
    TDrivers Registro;
    std::unique_ptr<TSQLConnection> Leitura;

private:
    std::string FNome;
    TServidor FServidor;
    std::string FScript;
};

}  // namespace OrigemServidorTeste
