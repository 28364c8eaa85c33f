#pragma once
// What the tests of the drivers whose source is a database server share,
// whatever answers for the server (a test server, the SQL Server
// stand-in): the conformance context with what the ERP's records do with
// the imports every server driver shares, and a started driver whose
// imports a test runs one by one.

#include "converter/engine/UDriver.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UPerguntasOrigem.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace TesteDriverServidor {

// The conformance suite's cities and general group on the target, and the
// quirks of the ERP's records every server driver's imports share. A
// driver's context answers its own peculiarities first and asks these
// after.
class TContextoImportacoes : public Conformidade::TContextoDriver {
public:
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
};

// A driver of class D, registered under its chooser name, started over the
// source PreparaOrigem makes on a fresh target with the conformance suite's
// cities and the general group; the test runs its imports one by one.
// Skips with SemOrigem when the source cannot be made here.
template <class D>
class TTesteDriver : public ::testing::Test {
protected:
    explicit TTesteDriver(std::string nome) : FNome(std::move(nome)) {}

    // Why the source cannot be made here; empty when it can.
    virtual std::string SemOrigem() const { return {}; }
    // Makes the source and the answers the driver's questions get.
    virtual void PreparaOrigem(TRespostasOrigem& respostas) = 0;

    void SetUp() override {
        if (std::string motivo = SemOrigem(); !motivo.empty()) {
            GTEST_SKIP() << motivo;
        }
        PreparaOrigem(Respostas);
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
    // The import of the name.
    TImplementacao& Implementacao(const std::string& nome) {
        for (auto& implementacao : DriverAtual->Implementacoes) {
            if (implementacao->Nome == nome) {
                return *implementacao;
            }
        }
        throw Exception("O driver não oferece \"" + nome + "\"");
    }
    // Opens the import of the name and runs it over every row.
    TResultadoImportacao Executa(const std::string& nome) {
        TImplementacao& implementacao = Implementacao(nome);
        TMemDataSet& dados = implementacao.Abre();
        auto rotina = implementacao.ClasseRotina->Cria(implementacao.GetConexao(), implementacao.ClasseLeitor,
                                                       &Destino.Connection());
        TImportador importador(*rotina, Destino.Connection());
        importador.ArquivoLog = Dir.File("importacao.log");
        return importador.Executa(dados);
    }
    // The first cell of a query of the target.
    std::string Alvo(const std::string& sql) {
        auto linhas = EngineTest::Linhas(*Leitura, sql);
        return linhas.empty() ? std::string() : linhas.front().front();
    }

    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Destino{Conformidade::CidadesPadrao() + Conformidade::GrupoGeral()};
    TestSupport::StartupServices Servicos;
    TRespostasOrigem Respostas;
    TDrivers Registro;
    std::unique_ptr<TSQLConnection> Leitura;

private:
    std::string FNome;
};

}  // namespace TesteDriverServidor
