#pragma once
// What the rest of the program sees of an order without knowing its class:
// the order kind and the order-item interface.
//
// The orders model proper sits above master data, but the tax rules of the
// fiscal operations and the stock movement of master data read these codes
// and this interface, so the unit lives here, where both layers reach it.
//
// The order kind (TipoVenda of an order) is the same coding as the
// operation kind (TipoOperacao) of a fiscal operation: applying an
// operation to an order sets the order's kind to the operation's.

#include "platform/Currency.h"

#include <array>
#include <cstdint>
#include <string>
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

// One item of an order, as the fiscal document and the stock movement read
// it. Not counted: handing the interface out neither keeps the item alive
// nor frees it (it cannot be deleted through), the item's owner frees it.
class IItemPedido {
public:
    // The owning order's id; 0 for an item that belongs to no order.
    virtual int32_t GetIdPedido() = 0;
    // IdMovimento of the item's stock-movement row (TEstProdutoMovimento).
    virtual int32_t GetIdMovimento() = 0;
    // The owning order's company code.
    virtual int32_t GetEmpresa() = 0;
    virtual int32_t GetIdProduto() = 0;
    virtual std::string GetDescricao() = 0;
    virtual double GetQuantidade() = 0;
    virtual double GetValorUnitario() = 0;
    // The purpose of the product's group (UGrupoProduto's purpose index).
    virtual uint8_t GetFinalidadeGrupo() = 0;
    // The product kind of the product's group (1 = service).
    virtual uint8_t GetTipoSubGrupo() = 0;
    virtual Currency GetValorDesconto() = 0;
    virtual Currency GetValorAcrescimo() = 0;

protected:
    ~IItemPedido() = default;
};
