#pragma once
// The test fixture the Access and SQL Server drivers' tests share: a fresh
// target made from a seed, the driver started over the answers a test gives (its file,
// or its folder), its imports run into the target by name and the target's
// figures read back.

#include "converter/engine/UDriver.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/UPerguntasOrigem.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace FixturaAccess {

class TTesteDriver : public ::testing::Test {
protected:
    TTesteDriver(std::string nome, TClasseDriver classe, const std::string& semente)
        : Destino(semente), FNome(std::move(nome)), FClasse(std::move(classe)) {}

    void SetUp() override {
        UParametrosVdr::Reinicia();
        Leitura = Destino.OpenSecondConnection();
    }
    void TearDown() override { UParametrosVdr::Reinicia(); }

    // Starts the driver over the answers as they stand.
    void Ativa() {
        Registro.Registra(FNome, FClasse);
        Registro.Ativa(Registro.GetClasse(Registro.Count() - 1), &Respostas);
    }
    // Starts the driver over the file.
    void Inicia(const std::string& arquivo) {
        Respostas.Arquivo = arquivo;
        Ativa();
    }
    // The started driver's import of the name.
    TImplementacao& Implementacao(const std::string& nome) {
        for (auto& implementacao : DriverAtual->Implementacoes) {
            if (implementacao->Nome == nome) {
                return *implementacao;
            }
        }
        throw Exception("O driver não oferece \"" + nome + "\"");
    }
    // Opens the import, runs it over every row into the target and closes
    // it; what the run did.
    TResultadoImportacao Importa(const std::string& nome) {
        TImplementacao& implementacao = Implementacao(nome);
        TMemDataSet& dados = implementacao.Abre();
        auto rotina = implementacao.ClasseRotina->Cria(implementacao.GetConexao(), implementacao.ClasseLeitor,
                                                       &Destino.Connection());
        TImportador importador(*rotina, Destino.Connection());
        importador.ArquivoLog = Dir.File("importacao.log");
        TResultadoImportacao resultado = importador.Executa(dados);
        implementacao.Fecha();
        return resultado;
    }
    // The first cell of a query of the target, as a number.
    double Soma(const std::string& sql) {
        TSQLQuery q(Leitura.get());
        q.SQL().SetText(sql);
        q.Open();
        return q.Fields(0).AsFloat();
    }

    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Destino;
    TestSupport::StartupServices Servicos;
    TRespostasOrigem Respostas;
    TDrivers Registro;
    std::unique_ptr<TSQLConnection> Leitura;

private:
    std::string FNome;
    TClasseDriver FClasse;
};

}  // namespace FixturaAccess
