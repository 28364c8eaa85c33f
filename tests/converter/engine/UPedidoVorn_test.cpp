/*
 * Saves a past order with two items and checks the rows this leaves in the stock movement, stock
 * and financial tables. One test body serves both kinds of order, since each case hands its object
 * over as a TPedido and the rest works through that base. The order's date flows into the undated
 * item and into the financial record, while a dated item keeps its own. Results are read back as
 * text, one string per row.
 */
#include "converter/engine/UPedidoVorn.h"

#include "converter/engine/UMovimentoProdutoVorn.h"
#include "converter/engine/UOrdemServicoVorn.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using UMovimentoProdutoVorn::TMovimentoProduto;

namespace {

class PedidoVornTest : public ::testing::Test {
protected:
    // Only the first column of each row is kept, so a query that checks several values must join
    // them into one expression. Rows come in the order of the query, which therefore needs an
    // ORDER BY when more than one is expected.
    std::vector<std::string> Linhas(const std::string& sql) {
        TSQLQuery q(&Db.Connection());
        q.SQL().SetText(sql);
        q.Open();
        std::vector<std::string> linhas;
        for (q.First(); !q.Eof(); q.Next()) {
            linhas.push_back(q.Fields(0).AsString());
        }
        return linhas;
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

// An imported order is of the past: its items moved the stock on its day
// and left the shop, so an item its reader did not date is of the order's
// day and nothing stays reserved; its financial record is of the order's
// day and time, not of the import's. Sales and service orders alike.
TEST_F(PedidoVornTest, APastOrdersItemsAreOfItsDayReserveNothingAndItsRecordIsOfItsDayToo) {
    struct TCaso {
        const char* Nome;
        std::function<std::unique_ptr<UPedidoVorn::TPedido>()> Cria;
    };
    const TCaso casos[] = {
        {"sales order",
         [] {
             auto pedido = UPedidoVorn::TPedido::Create();
             pedido->IdPedido = 31;
             return std::unique_ptr<UPedidoVorn::TPedido>(std::move(pedido));
         }},
        {"service order",
         [] {
             auto ordem = UOrdemServicoVorn::TOrdemServico::Create();
             ordem->IdOrdem = 31;
             return std::unique_ptr<UPedidoVorn::TPedido>(std::move(ordem));
         }},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        for (const char* tabela : {"TOrdemServico", "TVdaProdutoComissionado", "TEstProdutoMovimento",
                                   "TRegRegistroForma", "TRegRegistro", "TVdaPedido", "TEstProdutoEstoque"}) {
            // Both cases use order id 31 and products 7 and 8, so rows left by the first would mix
            // with those of the second.
            Db.Connection().ExecuteDirect(std::string("DELETE FROM ") + tabela);
        }
        std::unique_ptr<UPedidoVorn::TPedido> pedido = caso.Cria();
        pedido->Data = SysUtils::EncodeDateTime(2024, 6, 1, 8, 15, 0, 0);
        pedido->TotalLiquido = Currency(45);
        auto semData = TMovimentoProduto::Create(nullptr);
        semData->IdProduto = 7;
        semData->Qtde = 2;
        // The list takes ownership and leaves semData empty, so its fields must be set before
        // this.
        pedido->Itens.push_back(std::move(semData));
        auto datado = TMovimentoProduto::Create(nullptr);
        datado->IdProduto = 8;
        datado->Qtde = 1;
        datado->Data = SysUtils::EncodeDateTime(2024, 5, 30, 17, 0, 0, 0);
        pedido->Itens.push_back(std::move(datado));
        pedido->Save();

        // Selling 2 of product 7 gives an available change of -2, and 1 of product 8 gives -1. A
        // null reservation would show as -1, so the final 0 proves that a zero was really written.
        EXPECT_EQ(Linhas("SELECT IdProduto || ' ' || CAST(Data AS VARCHAR(24)) || ' ' || "
                         "CAST(EstDisponivel AS INTEGER) || ' ' || COALESCE(CAST(EstReservado AS INTEGER), -1) "
                         "FROM TEstProdutoMovimento ORDER BY IdProduto"),
                  (std::vector<std::string>{"7 2024-06-01 08:15:00.0000 -2 0", "8 2024-05-30 17:00:00.0000 -1 0"}));
        EXPECT_EQ(Linhas("SELECT IdProduto || ' ' || CAST(EstReservado AS INTEGER) FROM TEstProdutoEstoque "
                         "ORDER BY IdProduto"),
                  (std::vector<std::string>{"7 0", "8 0"}));
        // Date and time sit in separate columns; 08:15 from the order's Data must arrive in Hora.
        EXPECT_EQ(Linhas("SELECT IdPedido || ' ' || CAST(Data AS VARCHAR(10)) || ' ' || CAST(Hora AS VARCHAR(13)) "
                         "FROM TRegRegistro"),
                  (std::vector<std::string>{"31 2024-06-01 08:15:00.0000"}));
    }
}
