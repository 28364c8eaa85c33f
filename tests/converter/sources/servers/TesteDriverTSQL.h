#pragma once
// A SQL Server driver of class D started on a fresh target over the
// stand-in's answers (OrigemTSQL), its data sources written in the test's
// own odbc.ini; the test starts it with the dialog's answer it chooses and
// runs its imports one by one.

#include "converter/engine/UDriver.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UPerguntasOrigem.h"
#include "foundation/DovDatabaseConfig.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/servers/ExportacaoCSV.h"
#include "tests/converter/sources/servers/OrigemTSQL.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

template <class D>
class TTesteDriverTSQL : public ::testing::Test {
protected:
    TTesteDriverTSQL(std::string nome, const std::string& semente, std::vector<OrigemTSQL::TResposta> respostas)
        : Destino(semente), FNome(std::move(nome)), FRespostas(std::move(respostas)) {}

    void SetUp() override {
        ExportacaoCSV::OdbcIniEm(Dir.Path().string());
        OrigemTSQL::Responde(FRespostas);
        Registro.Registra(FNome, ClasseDriver<D>());
    }
    void TearDown() override {
        if (DriverAtual != nullptr) {
            for (auto& implementacao : DriverAtual->Implementacoes) {
                implementacao->Fecha();
            }
        }
    }
    // Starts the driver with the dialog's answer.
    void Inicia(TInterfacePtr<IDatabaseConfig> dialogo) {
        Respostas.Servidor = std::move(dialogo);
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
    }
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
        auto leitura = Destino.OpenSecondConnection();
        auto linhas = EngineTest::Linhas(*leitura, sql);
        return linhas.empty() ? std::string() : linhas.front().front();
    }
    // The open receivables and payables, to the cent.
    std::string AbertoReceber() {
        return Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecParcela");
    }
    std::string AbertoPagar() {
        return Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TPagParcela");
    }

    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Destino;
    TestSupport::StartupServices Servicos;
    TRespostasOrigem Respostas;
    TDrivers Registro;

private:
    std::string FNome;
    std::vector<OrigemTSQL::TResposta> FRespostas;
};
