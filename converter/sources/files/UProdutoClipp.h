#pragma once
// The product reader of the Clipp system: a row of TB_ESTOQUE with the
// quantity of its stock row (TB_EST_PRODUTO). The groups and sub-groups
// keep their source numbers (the driver copies them first), so the
// product's sub-group is the source's.

#include "converter/engine/UProdutoVorn.h"

class TMemDataSet;

class TProdutoClipp : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoClipp, UProdutoVorn::TProduto)
public:
    // The source number, kept whatever the product's id (UCodigoOrigem),
    // and its id only when the screen keeps the ids; description,
    // unit, registration date, sub-group, prices (a cost above the sale
    // price becomes 0) and the quantity.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The row's quantity (0 when it has no stock row).
    Currency GetEstoque() override;

    // Filled by the column map.
    Currency Quantidade;
};
