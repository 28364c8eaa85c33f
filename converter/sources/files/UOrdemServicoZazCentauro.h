#pragma once
// The service-order reader of the ZazCentauro system: one order of
// operation 27 of TVENPEDIDO, renumbered from the option IniciarIdOS (each
// row takes the option's number and raises it by one, a row that fails
// too), with its items: a stock movement each, over the target's product
// that keeps the item's product code (UCodigoOrigem: whatever id the
// product took; a code the target lacks refuses the order, an item of no
// product has none), carrying the commission of the item's seller when
// the target holds that seller.

#include "converter/engine/UOrdemServicoVorn.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMemDataSet;

// What a service item's movement needs of the item.
struct TItemOrdemZaz {
    // The source's code of the item's product; "" for none.
    std::string Produto;
    // The edited description when it is not blank, else the product's.
    std::string Descricao;
    double Qtde = 0;
    double PrVendido = 0;
    double VlrDesc = 0;
    int32_t IdVendedor = 0;
};
using TItensOrdemZaz = std::vector<TItemOrdemZaz>;

class TOrdemServicoZazCentauro : public UOrdemServicoVorn::TOrdemServico {
    DOV_ACTIVE_RECORD(TOrdemServicoZazCentauro, UOrdemServicoVorn::TOrdemServico)
public:
    // The next number, the order's columns, then its items.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The items of the source order of the company, in their order.
    TItensOrdemZaz LeItens(int32_t empresa, int32_t pedido);

    // The target situation of a source one: 1 and 2 "ABERTA", 3
    // "EXECUTANDO", 4 "CONCLUIDA", 5 "ENCERRADA", any other empty.
    static std::string SituacaoDe(int idSituacao);

    // The items of an order: its company and number are the parameters.
    static const char* const SQLItens;
};
