#pragma once
// The sales-order reader of the ZazCentauro system: one effected sale of
// TVENPEDIDO with its items (TVenProduto), each a stock movement of the
// order over a product made of the item's description, barcode and price,
// under the id of the target's product that keeps the item's product code
// (UCodigoOrigem: whatever id the product took; a code the target lacks
// refuses the order). A sale without items has one item of empty values
// (the items are read with a left join): a movement of product 0 and
// quantity 0.

#include "converter/engine/UPedidoVorn.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

class TMemDataSet;

// What a sale's item movement needs of the item.
struct TItemPedidoZaz {
    // The source's code of the item's product; "" for none (a sale without
    // items).
    std::string Produto;
    // The edited description when it is not blank, else the product's.
    std::string Descricao;
    std::string CodigoBarra;
    double Qtde = 0;
    double PrVendido = 0;
    double VlrDesc = 0;
    TDateTime Data;
};
using TItensPedidoZaz = std::vector<TItemPedidoZaz>;

class TPedidoVendaZazCentauro : public UPedidoVorn::TPedido {
    DOV_ACTIVE_RECORD(TPedidoVendaZazCentauro, UPedidoVorn::TPedido)
public:
    // The order's columns, then its items.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The items of the source company's order, in their order.
    TItensPedidoZaz LeItens(int32_t empresa, int32_t pedido);

    // The items of an order: its company and number are the parameters.
    static const char* const SQLItens;
};
