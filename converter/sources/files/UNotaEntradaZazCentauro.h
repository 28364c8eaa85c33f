#pragma once
// The purchase-invoice reader of the ZazCentauro system: the product of a
// row of TEstProdutoGeral whose last purchase the purchase-invoice import
// rebuilds. The source code is always the product's id (the target holds
// the product under it), whatever the option for new ids says.

#include "converter/engine/UProdutoVorn.h"

class TMemDataSet;

class TNotaEntradaZazCentauro : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TNotaEntradaZazCentauro, UProdutoVorn::TProduto)
public:
    // The inherited hook, then id, description and sale unit.
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
