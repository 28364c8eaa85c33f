#pragma once
// The order kind (TipoVenda of an order, TVdaPedido.TipoVenda) and its
// names.
//
// The orders model sits above master data, but the fiscal operation of
// master data codes its operation kind (TipoOperacao) the same way and the
// stock movement kind is derived from it, so the coding lives here, where
// both layers reach it. Applying an operation to an order sets the order's
// kind to the operation's.

#include <array>
#include <cstdint>
#include <string_view>

// Stored as one unsigned byte (TVdaPedido.TipoVenda, TEstNatureza.TipoOperacao);
// a stored number above 20 is no kind of this list.
enum TipoVenda : uint8_t {
    tvIndefinido = 0,
    tvVenda = 1,
    tvOrcamento = 2,
    tvCondicional = 3,
    tvEntregaFutura = 4,
    tvOrdemServico = 5,
    tvDevolucaoVenda = 6,
    tvTransferencia = 7,
    tvDevolucaoCompra = 8,
    tvRemessa = 9,
    tvRetornoRemessa = 10,
    tvCompra = 11,
    tvVendaPortaAPorta = 12,
    tvCompraInsumo = 13,
    tvNotaEstorno = 14,
    tvExpedicao = 15,
    tvVendaCozia = 16,
    tvNotaComplementar = 17,
    tvDevolucaoCondicional = 18,
    tvExpedicaoBalanca = 19,
    tvFaturamentoCondicional = 20,
};

constexpr int TipoVendaCount = 21;

// Display names, by kind: the caption of an order begins with them.
inline constexpr std::array<std::string_view, TipoVendaCount> NomesTipoVenda{
    "Indefinido",
    "Venda",
    "Orçamento",
    "Condicional",
    "Entrega Futura",
    "Ordem de Serviço",
    "Devolução de Venda",
    "Transferência",
    "Devolução de Compra",
    "Remessa",
    "Retorno de Remessa",
    "Compra",
    "Venda Porta a Porta",
    "Compra de Insumo",
    "Nota de Estorno",
    "Expedição",
    "Venda Cozia",
    "Nota Complementar",
    "Devolução de Condicional",
    "Expedição em Balança",
    "Faturamento de Condicional",
};

// The name of a kind; "" for a number outside the list.
std::string_view NomeTipoVenda(int tipo);
