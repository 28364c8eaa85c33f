/*
 * Pins the sale type enum to its numeric codes and display names. The table pairs each enumerator
 * with both, and the loop compares them, so renumbering or renaming a type fails here.
 */
#include "domain/masterdata/UTipoVenda.h"

#include <gtest/gtest.h>

#include <iterator>

// Holds the enum to a single byte; a wider underlying type stops the build.
static_assert(sizeof(TipoVenda) == 1);

TEST(TipoVenda, NamesFollowTheStoredCodes) {
    // The code is what TVdaPedido.TipoVenda and TEstNatureza.TipoOperacao
    // hold, so each name must stay at its number.
    struct Caso {
        TipoVenda tipo;
        int codigo;
        const char* nome;
    } casos[] = {
        {tvIndefinido, 0, "Indefinido"},
        {tvVenda, 1, "Venda"},
        {tvOrcamento, 2, "Orçamento"},
        {tvCondicional, 3, "Condicional"},
        {tvEntregaFutura, 4, "Entrega Futura"},
        {tvOrdemServico, 5, "Ordem de Serviço"},
        {tvDevolucaoVenda, 6, "Devolução de Venda"},
        {tvTransferencia, 7, "Transferência"},
        {tvDevolucaoCompra, 8, "Devolução de Compra"},
        {tvRemessa, 9, "Remessa"},
        {tvRetornoRemessa, 10, "Retorno de Remessa"},
        {tvCompra, 11, "Compra"},
        {tvVendaPortaAPorta, 12, "Venda Porta a Porta"},
        {tvCompraInsumo, 13, "Compra de Insumo"},
        {tvNotaEstorno, 14, "Nota de Estorno"},
        {tvExpedicao, 15, "Expedição"},
        {tvVendaCozia, 16, "Venda Cozia"},
        {tvNotaComplementar, 17, "Nota Complementar"},
        {tvDevolucaoCondicional, 18, "Devolução de Condicional"},
        {tvExpedicaoBalanca, 19, "Expedição em Balança"},
        {tvFaturamentoCondicional, 20, "Faturamento de Condicional"},
    };
    // Adding a type and raising the count without a row above fails to compile, so no code goes
    // untested.
    static_assert(std::size(casos) == TipoVendaCount);
    for (const auto& c : casos) {
        EXPECT_EQ(int(c.tipo), c.codigo) << c.nome;
        EXPECT_EQ(NomeTipoVenda(c.codigo), c.nome) << c.codigo;
    }
    // Codes outside 0 to 20 give an empty text instead of an error: 21 is the first past the end,
    // and -1 checks the lower bound.
    EXPECT_EQ(NomeTipoVenda(21), "");
    EXPECT_EQ(NomeTipoVenda(255), "");
    EXPECT_EQ(NomeTipoVenda(-1), "");
}
