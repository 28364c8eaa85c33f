#pragma once
// What the tests of the SQL Server drivers share besides the stand-in
// (OrigemTSQL): the driver started on a fresh target over the stand-in's
// answers, its data sources written in the test's own odbc.ini, with the
// dialog's answer the test chooses; and the conformance context whose quirks
// are the ERP records' own.

#include "converter/engine/UPerguntasOrigem.h"
#include "foundation/DovDatabaseConfig.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/ExportacaoCSV.h"
#include "tests/converter/sources/servers/OrigemTSQL.h"
#include "tests/converter/sources/servers/TesteDriverAccess.h"

#include <string>
#include <utility>
#include <vector>

namespace TesteDriverTSQL {

class TTesteDriver : public FixturaAccess::TTesteDriver {
protected:
    TTesteDriver(std::string nome, TClasseDriver classe, const std::string& semente,
                 std::vector<OrigemTSQL::TResposta> respostas)
        : FixturaAccess::TTesteDriver(std::move(nome), std::move(classe), semente),
          FRespostas(std::move(respostas)) {}

    void SetUp() override {
        FixturaAccess::TTesteDriver::SetUp();
        ExportacaoCSV::OdbcIniEm(Dir.Path().string());
        OrigemTSQL::Responde(FRespostas);
    }
    void TearDown() override {
        if (DriverAtual != nullptr) {
            for (auto& implementacao : DriverAtual->Implementacoes) {
                implementacao->Fecha();
            }
        }
        FixturaAccess::TTesteDriver::TearDown();
    }
    // Starts the driver with the dialog's answer.
    void Inicia(TInterfacePtr<IDatabaseConfig> dialogo) {
        Respostas.Servidor = std::move(dialogo);
        Ativa();
    }
    // The open receivables and payables, to the cent.
    std::string AbertoReceber() { return aberto("TRecParcela"); }
    std::string AbertoPagar() { return aberto("TPagParcela"); }

private:
    std::string aberto(const std::string& tabela) {
        TSQLQuery q(Leitura.get());
        q.SQL().SetText("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM " + tabela);
        q.Open();
        return q.Fields(0).AsString();
    }

    std::vector<OrigemTSQL::TResposta> FRespostas;
};

// The conformance context of a SQL Server driver: the stand-in answers its
// statements, the dialog's answer is the context's, and the quirks are what
// the ERP's records do with the imports these drivers share.
class TContexto : public Conformidade::TContextoDriver {
public:
    virtual std::vector<OrigemTSQL::TResposta> Respostas() const = 0;
    virtual TInterfacePtr<IDatabaseConfig> Dialogo() const = 0;

    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        ExportacaoCSV::OdbcIniEm(pasta);
        OrigemTSQL::Responde(Respostas());
        respostas.Servidor = Dialogo();
    }
    std::string SementeDestino() const override { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores") {
            return {true, "suppliers keep their source code: written again over themselves (update or insert)"};
        }
        if (importacao == "Contas a Receber" || importacao == "Contas a Pagar") {
            return {true, "the titles carry no key of the source: each import adds them again"};
        }
        return {};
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

}  // namespace TesteDriverTSQL
