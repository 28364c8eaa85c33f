#include "domain/orders/UPedidoIntf.h"

#include <gtest/gtest.h>

#include <type_traits>

// Handing out an order's or an item's interface never frees it: nothing can
// delete the object through it.
static_assert(!std::is_destructible_v<IItemPedido>);
static_assert(std::is_abstract_v<IItemPedido>);
static_assert(!std::is_destructible_v<IPedido>);
static_assert(!std::is_destructible_v<IPedidoVenda>);
static_assert(std::is_base_of_v<IPedido, IPedidoVenda>);
static_assert(sizeof(TStatusPedido) == 1);

TEST(StatusPedido, NamesFollowTheStoredCodes) {
    const char* nomes[] = {"Indefinido", "Pendente", "Aguardando registro", "Registrada",
                           "Cancelada",  "Baixada",  "Bloqueado"};
    static_assert(std::size(nomes) == StatusPedidoCount);
    for (int codigo = 0; codigo < StatusPedidoCount; ++codigo) {
        EXPECT_EQ(NomeStatusPedido(codigo), nomes[codigo]) << codigo;
    }
    EXPECT_EQ(int(spRegistrada), 3);
    EXPECT_EQ(int(spBloqueado), 6);
    EXPECT_EQ(NomeStatusPedido(7), "");
    EXPECT_EQ(NomeStatusPedido(-1), "");
}

TEST(FormaPagamento, TextsMapBothWaysAndAnythingElseIsCash) {
    struct Caso {
        const char* texto;
        TFormaPagamento forma;
    } deTexto[] = {
        {"DINHEIRO", fpDinheiro}, {"CREDIARIO", fpCrediario}, {"CARTAO", fpCartao}, {"CHEQUE", fpCheque},
        {"CONVENIO", fpConvenio}, {"PIX", fpPix},
        // Compared exactly: case and blanks count.
        {"pix", fpDinheiro}, {"Cartao", fpDinheiro}, {" PIX", fpDinheiro}, {"", fpDinheiro},
        {"BOLETO", fpDinheiro},
    };
    for (const auto& c : deTexto) {
        EXPECT_EQ(FormaPagamentoDeTexto(c.texto), c.forma) << c.texto;
    }
    struct Volta {
        int forma;
        const char* texto;
    } paraTexto[] = {{0, "DINHEIRO"}, {1, "CREDIARIO"}, {2, "CARTAO"}, {3, "CHEQUE"}, {4, "CONVENIO"},
                     {5, "PIX"},      {6, "DINHEIRO"},  {9, "DINHEIRO"}, {-1, "DINHEIRO"}};
    for (const auto& c : paraTexto) {
        EXPECT_EQ(FormaPagamentoParaTexto(c.forma), c.texto) << c.forma;
    }
}

TEST(TipoVendaRegistravel, OnlyTheKindsPaidAtACashRegister) {
    const bool registravel[TipoVendaCount] = {
        false,  // 0 Indefinido
        true,   // 1 Venda
        false,  // 2 Orçamento
        false,  // 3 Condicional
        true,   // 4 Entrega Futura
        true,   // 5 Ordem de Serviço
        true,   // 6 Devolução de Venda
        true,   // 7 Transferência
        false,  // 8 Devolução de Compra
        false,  // 9 Remessa
        false,  // 10 Retorno de Remessa
        true,   // 11 Compra
        false,  // 12 Venda Porta a Porta
        true,   // 13 Compra de Insumo
        false,  // 14 Nota de Estorno
        true,   // 15 Expedição
        true,   // 16 Venda Cozia
        false,  // 17 Nota Complementar
        false,  // 18 Devolução de Condicional
        true,   // 19 Expedição em Balança
        true,   // 20 Faturamento de Condicional
    };
    for (int tipo = 0; tipo < TipoVendaCount; ++tipo) {
        EXPECT_EQ(TipoVendaRegistravel(tipo), registravel[tipo]) << NomeTipoVenda(tipo);
    }
    EXPECT_FALSE(TipoVendaRegistravel(21));
}

TEST(LegendaPedido, TheKindThenTheIdWhenThereIsOne) {
    struct Caso {
        int tipo;
        int32_t id;
        const char* legenda;
    } casos[] = {
        {tvVenda, 0, "Venda"},
        {tvVenda, 125, "Venda #125"},
        {tvVendaCozia, 0, "Venda Cozia"},
        {tvOrdemServico, 57, "Ordem de Serviço #57"},
        {tvVenda, -3, "Venda"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(LegendaPedido(c.tipo, c.id), c.legenda);
    }
}
