// Purchase requests against the target: read, written, served by an order
// and deleted or cancelled, each within its own company.
#include "domain/orders/USolicitacaoCompra.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TestSupport::Executa;

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

class SolicitacaoCompraTest : public ::testing::Test {
protected:
    // Request 7 of company 1 and request 7 of company 2, both open.
    void SetUp() override {
        // Both companies hold the same id, so a statement that forgot the company would read or
        // change the other row too, and the checks on company 2 would show it.
        for (int empresa : {1, 2}) {
            Executa("INSERT INTO TEstSolicitacao (Empresa, IdSolicitacao, IdProduto, IdVendedor, Quantidade, "
                    "DataAtendimento, Descricao, Observacao, Status, IdPedido) "
                    "VALUES (?, 7, 55, 4, 2.5, '2026-03-10', 'PARAFUSO', 'URGENTE', 'A', NULL)",
                    {empresa});
        }
    }
    // The row's columns joined by "|" (NULL as "-", decimals with the
    // process separator); "none" without one.
    std::string Linha(int empresa, int id) {
        IQueryPtr q = NewQuery();
        q->SQL().SetText("SELECT IdProduto, IdVendedor, Quantidade, DataAtendimento, IdPedido, Descricao, "
                         "Observacao, Status FROM TEstSolicitacao WHERE Empresa = :Empresa AND IdSolicitacao = :Id");
        q->ParamByName("Empresa").SetAsInteger(empresa);
        q->ParamByName("Id").SetAsInteger(id);
        q->Open();
        // A missing row is answered before the loop, so it can't be confused with a row whose
        // columns are all NULL, which would give "-|-|-" and so on.
        if (q->Eof()) {
            return "none";
        }
        std::string linha;
        for (int c = 0; c < q->FieldCount(); ++c) {
            linha += (c > 0 ? "|" : "") + (q->Fields(c).IsNull() ? std::string("-") : q->Fields(c).AsString());
        }
        return linha;
    }

    // Members are built in this order and destroyed in reverse, so the services start after the
    // database and end before it. Both exist by the time SetUp inserts its rows.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(SolicitacaoCompraTest, ANewRequestIsOpenOfOneAndTakesTheNextId) {
    auto nova = TSolicitacaoCompra::Create();
    EXPECT_EQ(nova->Status, "A");
    EXPECT_DOUBLE_EQ(nova->Quantidade, 1);
    EXPECT_EQ(nova->Empresa, 1);
    nova->IdProduto = 56;
    nova->Descricao = "PORCA";
    nova->Save();
    // Save hands the new id back on the object: 8, one above the 7 seeded for this company.
    EXPECT_EQ(nova->IdSolicitacao, 8);
    // Salesman, service day, order and note were not set and come back as "-", so they are stored
    // as NULL and not as 0 or empty text.
    EXPECT_EQ(Linha(1, 8), "56|-|1|-|-|PORCA|-|A");
}

TEST_F(SolicitacaoCompraTest, LoadingReadsTheCurrentCompanysRequestOrRefuses) {
    auto solicitacao = TSolicitacaoCompra::Create();
    solicitacao->Load(7);
    EXPECT_EQ(solicitacao->IdSolicitacao, 7);
    EXPECT_EQ(solicitacao->IdProduto, 55);
    EXPECT_EQ(solicitacao->IdVendedor, 4);
    EXPECT_DOUBLE_EQ(solicitacao->Quantidade, 2.5);
    EXPECT_EQ(solicitacao->Descricao, "PARAFUSO");
    EXPECT_EQ(solicitacao->Observacao, "URGENTE");
    EXPECT_EQ(solicitacao->Status, "A");
    try {
        solicitacao->Load(99);
        // Reached only if Load returns. FAIL leaves the test by returning, not by throwing, so the
        // catch below can't swallow it.
        FAIL() << "no request 99";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Solicitação 99 não encontrado !!!");
    }
    // The refused load left the object on the request it already held.
    EXPECT_EQ(solicitacao->IdSolicitacao, 7);
}

// A loaded request written again keeps what it did not change, the day it
// was served included, and the other company's request of the same id is
// left alone.
TEST_F(SolicitacaoCompraTest, AnUpdateKeepsTheRestAndTouchesOnlyItsCompany) {
    auto solicitacao = TSolicitacaoCompra::Create();
    solicitacao->Load(7);
    solicitacao->Quantidade = 4;
    solicitacao->Save();
    // Only the quantity differs from the seeded row. The day is not set here, so a save that
    // dropped it would show "-" in the fourth place.
    EXPECT_EQ(Linha(1, 7), "55|4|4|10/03/2026|-|PARAFUSO|URGENTE|A");
    EXPECT_EQ(Linha(2, 7), "55|4|2,5|10/03/2026|-|PARAFUSO|URGENTE|A");
}

TEST_F(SolicitacaoCompraTest, DeletingCancelsUnderTheAutomaticParameterElseDeletes) {
    // With the parameter on, the row stays and only its status goes from A to C; with it off, the
    // row goes. The cancelling case has to run first, since the other leaves no row for the next
    // round to reopen.
    struct Caso {
        bool Automatica;
        std::string Esperado;
    } casos[] = {
        {true, "55|4|2,5|10/03/2026|-|PARAFUSO|URGENTE|C"},
        {false, "none"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Automatica);
        GravaParametro(TParametroEnum::EstSolicitacaoCompraAutomatica, caso.Automatica);
        // Undoes the C left by the previous round, so that each case starts from an open request.
        Executa("UPDATE TEstSolicitacao SET Status = 'A' WHERE Empresa = 1 AND IdSolicitacao = 7");
        auto solicitacao = TSolicitacaoCompra::Create();
        solicitacao->Load(7);
        // Deletion is asked for through the state and carried out by Save.
        solicitacao->State = rsDeleting;
        solicitacao->Save();
        EXPECT_EQ(Linha(1, 7), caso.Esperado);
        EXPECT_EQ(Linha(2, 7), "55|4|2,5|10/03/2026|-|PARAFUSO|URGENTE|A");
    }
}

TEST_F(SolicitacaoCompraTest, AnOrderServesTheRequestOfItsCompanyAndProduct) {
    auto solicitacao = TSolicitacaoCompra::Create();
    solicitacao->Load(7);
    // Writes the row at once: the checks below find order and status in the table without a Save.
    solicitacao->VinculaPedido(31);
    EXPECT_EQ(solicitacao->Status, "B");
    EXPECT_EQ(solicitacao->IdPedido, 31);
    EXPECT_EQ(Linha(1, 7), "55|4|2,5|10/03/2026|31|PARAFUSO|URGENTE|B");
    EXPECT_EQ(Linha(2, 7), "55|4|2,5|10/03/2026|-|PARAFUSO|URGENTE|A");
    // Of another product, the row is not the request's: nothing is written.
    solicitacao->IdProduto = 56;
    // The object now says product 56 while the row still has 55, so order 32 finds no row to serve
    // and the stored order stays 31.
    solicitacao->VinculaPedido(32);
    EXPECT_EQ(Valor("SELECT IdPedido FROM TEstSolicitacao WHERE Empresa = 1 AND IdSolicitacao = 7").AsInteger(), 31);
}
