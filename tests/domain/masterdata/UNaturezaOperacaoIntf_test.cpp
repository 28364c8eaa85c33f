/*
 * Checks the conversions between the codes an operation holds and the letters or stock movements
 * that go with them. Each test passes fixed inputs through one or two plain functions, mostly from
 * a table, and prints the failing input. No database or startup service takes part, so a failure
 * here points at the mapping itself. The inputs also fix what an unknown number or text falls back
 * to.
 */
#include "domain/masterdata/UNaturezaOperacaoIntf.h"

#include <gtest/gtest.h>

#include <set>

// Order kinds may share a movement: tvRemessa and tvRetornoRemessa both give tmRemessa. The
// argument is a plain int here, so the table also passes 21, 255 and -1, which must give
// tmNaoIdentificado.
TEST(TipoMovimentoEstoque, EachOrderKindMovesItsStockKind) {
    struct Caso {
        int tipoVenda;
        TTipoMovimentoProduto movimento;
    } casos[] = {
        {tvIndefinido, tmNaoIdentificado},
        {tvVenda, tmVenda},
        {tvOrcamento, tmOrcamento},
        {tvCondicional, tmCondicional},
        {tvEntregaFutura, tmEntregaFutura},
        {tvOrdemServico, tmOrdemServico},
        {tvDevolucaoVenda, tmDevolucaoVenda},
        {tvTransferencia, tmTransferencia},
        {tvDevolucaoCompra, tmDevolucaoCompra},
        {tvRemessa, tmRemessa},
        {tvRetornoRemessa, tmRemessa},
        {tvCompra, tmCompra},
        {tvVendaPortaAPorta, tmNaoIdentificado},
        {tvCompraInsumo, tmCompra},
        {tvNotaEstorno, tmNaoIdentificado},
        {tvExpedicao, tmEntregaFuturaExpedicao},
        {tvVendaCozia, tmNaoIdentificado},
        {tvNotaComplementar, tmNaoIdentificado},
        {tvDevolucaoCondicional, tmDevolucaoCondicional},
        {tvExpedicaoBalanca, tmVenda},
        {tvFaturamentoCondicional, tmFaturamentoCondicional},
        {21, tmNaoIdentificado},
        {255, tmNaoIdentificado},
        {-1, tmNaoIdentificado},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TipoMovimentoEstoque(c.tipoVenda), c.movimento) << c.tipoVenda;
    }
}

TEST(ChecaEstoqueNegativo, OnlyTheMovementsThatTakeStockOutAreChecked) {
    // The stored number of each kind is what the stock movement keeps in
    // IdTipoMovimento.
    const std::set<int> checados{1, 3, 6, 7, 8, 10, 12, 16, 18};
    // Ties bare numbers of the set to their enumerators: renumbering one of those named here stops
    // the build instead of quietly testing another movement.
    static_assert(tmVenda == 1 && tmInventario == 6 && tmTransfAlmoxarifado == 10 &&
                  tmEntregaFuturaExpedicao == 16 && tmFaturamentoCondicional == 18 && tmDevolucaoCondicional == 20);
    for (int tipo = 0; tipo < TipoMovimentoProdutoCount; ++tipo) {
        EXPECT_EQ(ChecaEstoqueNegativo(TTipoMovimentoProduto(tipo)), checados.count(tipo) == 1) << tipo;
    }
    EXPECT_FALSE(ChecaEstoqueNegativo(TTipoMovimentoProduto(21)));
    EXPECT_FALSE(ChecaEstoqueNegativo(TTipoMovimentoProduto(255)));
}

TEST(EntradaSaida, TheFirstLetterDecides) {
    struct Caso {
        const char* texto;
        uint8_t valor;
    } casos[] = {
        {"E", 1}, {"S", 2}, {"Entrada", 1}, {"Saida", 2}, {"-", 0}, {"X", 0}, {"e", 0}, {"", 0}, {" E", 0},
    };
    // Only the first character counts, with its case and without trimming: "Saida" gives 2, while
    // "e" and " E" give 0.
    for (const auto& c : casos) {
        EXPECT_EQ(StrToEntradaSaida(c.texto), c.valor) << '"' << c.texto << '"';
    }
    EXPECT_EQ(EntradaSaidaToStr(0), "-");
    EXPECT_EQ(EntradaSaidaToStr(1), "E");
    EXPECT_EQ(EntradaSaidaToStr(2), "S");
    EXPECT_EQ(EntradaSaidaToStr(3), "-");
}

TEST(PrecoUtilizado, LettersBothWays) {
    struct Caso {
        int codigo;
        const char* letras;
    } casos[] = {
        {0, "PP"}, {1, "CF"}, {2, "CN"}, {3, "CR"}, {4, "PM"}, {5, "PE"}, {6, "PV"}, {7, "AT"}, {8, "PL"}, {9, "VR"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(PrecoUtilizadoToStr(c.codigo), c.letras) << c.codigo;
        EXPECT_EQ(StrToPrecoUtilizado(c.letras), c.codigo) << c.letras;
    }
    // Codes past 9 fall back to the letters of code 6, the same default the reverse direction
    // uses.
    EXPECT_EQ(PrecoUtilizadoToStr(10), "PV");
    EXPECT_EQ(PrecoUtilizadoToStr(255), "PV");
    // Letters are matched exactly; anything else is the sale price.
    EXPECT_EQ(StrToPrecoUtilizado("pl"), 6);
    EXPECT_EQ(StrToPrecoUtilizado("PL "), 6);
    EXPECT_EQ(StrToPrecoUtilizado(""), 6);
    EXPECT_EQ(PrecosUtilizados[8].Nome, "Preco do Catalogo");
    EXPECT_EQ(NomesDestinatarioOperacao[2], "Interestadual");
}
