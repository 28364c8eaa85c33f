#include "converter/engine/UContaReceberVorn.h"

#include "converter/engine/UChequeVorn.h"
#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/UImportReceber.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class ContaReceberVornTest : public ::testing::Test {
protected:
    int Valor(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }
    void Executa(const std::string& sql) { Db.Connection().ExecuteDirect(sql); }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

// Every table holds a row that refers to the ones emptied after it; the
// settlement triggers run on the way.
TEST_F(ContaReceberVornTest, TheCleanUpEmptiesEveryTableInItsOrderAndRestartsBothIds) {
    Executa("INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (900, 'ADQUIRENTE')");
    Executa("INSERT INTO TRecDocumento (Empresa, IdDocumento, IdCliente, Valor) VALUES (1, 40, 900, 10)");
    Executa("INSERT INTO TRecParcela (Empresa, IdParcela, IdDocumento, Parcela, Valor) VALUES (1, 70, 40, 1, 10)");
    Executa("INSERT INTO TRecBaixa (Empresa, IdBaixa, ValorBaixado) VALUES (1, 5, 4)");
    Executa("INSERT INTO TRecBaixaParcela (Empresa, IdBaixa, IdParcela, ValorBaixado) VALUES (1, 5, 70, 4)");
    Executa("INSERT INTO TRecDebitoCliente (Empresa, IdDebito, IdCliente, IdParcela, Valor) VALUES (1, 1, 900, 70, 4)");
    Executa("INSERT INTO TFinAdquirente (Empresa, IdAdquirente) VALUES (1, 900)");
    Executa("INSERT INTO TFinBandeira_Adquirente (Empresa, IdBandeiraAdquirente, IdAdquirente, IdBandeira) "
            "VALUES (1, 1, 900, 1)");
    Executa("SET GENERATOR TRecDocumento_Gen TO 40");
    Executa("SET GENERATOR TRecParcela_Gen TO 70");

    auto rotina = TImportReceber::ClassInfo()->Cria(nullptr, UContaReceberVorn::TContaReceber::ClassInfo(),
                                                    &Db.Connection());
    rotina->Limpar();

    for (const char* tabela : {"TRecDebitoCliente", "TRecBaixaParcela", "TRecBaixa", "TRecParcela", "TRecDocumento",
                               "TFinAdquirente", "TFinBandeira_Adquirente"}) {
        EXPECT_EQ(Valor(std::string("SELECT COUNT(*) FROM ") + tabela), 0) << tabela;
    }
    EXPECT_EQ(Valor("SELECT GEN_ID(TRecDocumento_Gen, 1) FROM RDB$DATABASE"), 1);
    EXPECT_EQ(Valor("SELECT GEN_ID(TRecParcela_Gen, 1) FROM RDB$DATABASE"), 1);
}

// A class that is not the routine's record is refused by name, for each of
// the three records made through their own construction.
TEST_F(ContaReceberVornTest, AReaderOfAnotherRecordIsRefusedByName) {
    struct Caso {
        std::function<void()> Cria;
        const char* Mensagem;
    };
    const Caso casos[] = {
        {[] { UContaReceberVorn::TContaReceber::Cria(UChequeVorn::TCheque::ClassInfo(), nullptr); },
         "A classe TCheque não é um leitor de contas a receber"},
        {[] { UChequeVorn::TCheque::Cria(::TCheque::ClassInfo(), nullptr); },
         "A classe TCheque não é um leitor de cheques"},
        {[] { TContaPagarVorn::CreateOrigem(nullptr, nullptr); }, "A classe (nenhuma) não é um leitor de contas a pagar"},
    };
    for (const Caso& caso : casos) {
        try {
            caso.Cria();
            ADD_FAILURE() << "no failure for " << caso.Mensagem;
        } catch (const DovException& e) {
            EXPECT_EQ(std::string(e.what()), caso.Mensagem);
        }
    }
}

TEST_F(ContaReceberVornTest, APayableMadeForAReaderHasOriginPagAndKeepsTheSourceConnection) {
    auto* origem = reinterpret_cast<TSourceConnection*>(0x1);  // only kept, never used here
    auto conta = TContaPagarVorn::CreateOrigem(TContaPagarVorn::ClassInfo(), origem);
    EXPECT_EQ(conta->Origem, TContaPagar::TOrigem::Pagar);
    EXPECT_EQ(conta->ConexaoOrigem, origem);
}
