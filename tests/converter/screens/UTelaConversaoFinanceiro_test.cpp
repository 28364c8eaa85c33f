// The receivables, payables and cheques routines through the conversion
// screen: rows in, a refused row that leaves nothing and is listed, and
// "Limpar registros", after which the ids a clean-up resets start again.
#include "converter/engine/UChequeVorn.h"
#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UImportCheque.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportReceber.h"
#include "converter/screens/UTelaConversao.h"
#include "domain/finance/UCentroCusto.h"
#include "domain/finance/ULancamentoCentroCusto.h"
#include "platform/DataSet.h"
#include "tests/converter/screens/TelaConversaoRotina.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

using namespace EngineTest;

namespace {

// Three instalments of 30 each for client ID. The row named FALHA (ID 3)
// names a client the target lacks, and is refused before anything of it is
// written (its cost-centre share with it).
class TContaReceberTela : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberTela, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& ds) override {
        IdCliente = ds.FieldByName("ID").AsInteger();
        Documento = ds.FieldByName("NOME").AsString();
        Valor = 90;
        for (int i = 1; i <= 3; ++i) {
            AdicionaParcela(TParcelaReceber::CreateVencimentoValor(Emissao + 30.0 * i, 30));
        }
        if (Documento == "FALHA") {
            auto centro = TCentroCusto::Create();
            centro->IdCentroCusto = 1;
            GetRateioCentroCusto().Adiciona(TLancamentoCentroCusto::CreateCentroCusto(std::move(centro), 90, 0));
        }
    }
};

// Two instalments of supplier 1; the row named FALHA names a supplier the
// target lacks.
class TContaPagarTela : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarTela, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& ds) override {
        Documento = ds.FieldByName("NOME").AsString();
        IdFornecedor = Documento == "FALHA" ? 424242 : 1;
        Valor = 50;
        AdicionaParcela(TParcelaAPagar::CreateVencimentoValor(Emissao + 30, 25));
        AdicionaParcela(TParcelaAPagar::CreateVencimentoValor(Emissao + 60, 25));
    }
};

// The holder is the row's name and client ID; this source's FALHA cheque
// has no holder's document and its reader does not take it.
class TChequeTela : public UChequeVorn::TCheque {
    DOV_ACTIVE_RECORD(TChequeTela, UChequeVorn::TCheque)
public:
    void LoadFromDataSet(TMemDataSet& ds) override {
        Numero = std::to_string(ds.FieldByName("ID").AsInteger());
        Valor = 10;
        Origem = "IMP";
        TitularCheque.IdCliente = ds.FieldByName("ID").AsInteger();
        TitularCheque.Titular = ds.FieldByName("NOME").AsString();
        TitularCheque.CpfCnpj = TitularCheque.Titular == "FALHA" ? "" : "52998224725";
    }
    bool Save() override {
        if (TitularCheque.CpfCnpj.empty()) {
            throw EValidationError("Titular sem CPF/CNPJ");
        }
        return inherited::Save();
    }
};

using TDriverFinanceiro = TDriverOrigemRotina<TRotinaLeitor<TImportReceber, TContaReceberTela>,
                                              TRotinaLeitor<TImportPagar, TContaPagarTela>,
                                              TRotinaLeitor<TImportCheque, TChequeTela>>;

struct TCaso {
    size_t Implementacao;
    const char* Nome;
    // Rows each written table holds after five rows, one refused.
    std::vector<std::pair<std::string, int>> Tabelas;
    const char* Recusa;
    // The smallest key after the clean-up and a second import; none: the
    // clean-up resets no key.
    const char* ConsultaChave;
    // What a second import without the clean-up asks about; none: it does
    // not ask.
    const char* Reimportacao;
};

const TCaso Casos[] = {
    {0, "Contas a Receber", {{"TRecDocumento", 4}, {"TRecParcela", 12}},
     "Cliente: 3 Mensagem: Cliente 3 não encontrado!",
     "SELECT MIN(D.IdDocumento) + MIN(P.IdParcela) FROM TRecDocumento D, TRecParcela P",
     "O banco de destino já tem 4 contas a receber (TRECDOCUMENTO) de uma importação de Contas a Receber."},
    {1, "Contas a Pagar", {{"TPagDocumento", 4}, {"TPagParcela", 8}},
     "Lancamento: 3 Mensagem: Não foi possível gravar a Conta a Pagar!!!",
     "SELECT MIN(D.IdDocumento) + MIN(P.IdParcela) FROM TPagDocumento D, TPagParcela P",
     "O banco de destino já tem 4 contas a pagar (TPAGDOCUMENTO) de uma importação de Contas a Pagar."},
    {2, "Cheque", {{"TRecCheque", 4}}, "Cheque: FALHA Mensagem: Titular sem CPF/CNPJ", nullptr, nullptr},
};

void PrintTo(const TCaso& caso, std::ostream* os) { *os << caso.Nome; }

class TelaConversaoFinanceiroTest : public TelaConversaoRotina<TDriverFinanceiro, ::testing::TestWithParam<TCaso>> {
protected:
    TelaConversaoFinanceiroTest() : TelaConversaoRotina("Financeiro") {}

    // The clients of the rows that are written, and supplier 1: the target
    // must hold what a receivable, payable or cheque names.
    void SetUp() override {
        TelaConversaoRotina::SetUp();
        for (int id : {1, 2, 4, 5}) {
            Second->ExecuteDirect("INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (" + std::to_string(id) +
                                  ", 'CLIENTE " + std::to_string(id) + "')");
        }
        Second->ExecuteDirect("INSERT INTO TPagFornecedor (IdFornecedor, Nome, IdCidade) VALUES (1, 'ALFA', 3998)");
    }

    // The screen over the case's routine.
    void Run(const std::function<void(TFTelaConversao&)>& body) {
        TelaConversaoRotina::Run(body, GetParam().Implementacao);
    }
    std::string Importa() {
        std::string memo;
        Run([&](TFTelaConversao& tela) {
            tela.BTAbrirClick();
            tela.BTImportarClick();
            memo = tela.MError->toPlainText().toStdString();
        });
        return memo;
    }
};

}  // namespace

TEST_P(TelaConversaoFinanceiroTest, ImportsListsTheRefusedRowAndCleansUp) {
    const TCaso& caso = GetParam();
    std::string memo = Importa();
    for (const auto& [tabela, linhas] : caso.Tabelas) {
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + tabela), linhas) << tabela;
    }
    EXPECT_NE(memo.find(caso.Recusa), std::string::npos) << memo;

    Watcher.Accept = {std::string("Deseja remover todos os registros de ") + caso.Nome + " do banco de destino ?"};
    Run([&](TFTelaConversao& tela) { tela.BLimparClick(); });
    for (const auto& [tabela, linhas] : caso.Tabelas) {
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + tabela), 0) << tabela;
    }
    EXPECT_TRUE(Watcher.Saw("Registros removidos com sucesso!")) << Watcher.All();

    if (caso.ConsultaChave) {
        Importa();
        EXPECT_EQ(Rows(caso.ConsultaChave), 2) << "the first document and instalment get id 1 again";
    }
}

// The user answers the question No, then Yes.
TEST_P(TelaConversaoFinanceiroTest, ASecondImportWithoutTheCleanUpAsksFirstWithTheCount) {
    const TCaso& caso = GetParam();
    Importa();
    // How many imports ended (the source's third row is refused in each).
    auto terminadas = [&] {
        return std::count_if(Watcher.Texts.begin(), Watcher.Texts.end(), [](const std::string& t) {
            return t.find("Houve erro na importação dos dados") != std::string::npos ||
                   t.find("Importação concluída com exito !") != std::string::npos;
        });
    };
    ASSERT_EQ(terminadas(), 1) << Watcher.All();
    Importa();
    if (!caso.Reimportacao) {
        EXPECT_FALSE(Watcher.Saw("O banco de destino já tem")) << Watcher.All();
        return;
    }
    EXPECT_TRUE(Watcher.Saw(caso.Reimportacao)) << Watcher.All();
    EXPECT_EQ(terminadas(), 1) << "No: no import ran to an end\n" << Watcher.All();
    for (const auto& [tabela, linhas] : caso.Tabelas) {
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + tabela), linhas) << tabela;
    }

    Watcher.Accept = {caso.Reimportacao};
    Importa();
    for (const auto& [tabela, linhas] : caso.Tabelas) {
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + tabela), 2 * linhas) << tabela;
    }
}

INSTANTIATE_TEST_SUITE_P(Rotinas, TelaConversaoFinanceiroTest, ::testing::ValuesIn(Casos),
                         [](const ::testing::TestParamInfo<TCaso>& info) {
                             return std::string(info.param.Implementacao == 0   ? "Receber"
                                                : info.param.Implementacao == 1 ? "Pagar"
                                                                                : "Cheque");
                         });
