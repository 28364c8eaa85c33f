#pragma once
// The purchase-invoice reader of the ZazCentauro system: the product of a
// row of TEstProdutoGeral whose last purchase the purchase-invoice import
// rebuilds. The product's id is the source code, by which the source's
// entries are read; its source code, by which the import finds the
// target's product (the id it took there), is the same.

#include "converter/engine/UProdutoVorn.h"

class TMemDataSet;

class TNotaEntradaZazCentauro : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TNotaEntradaZazCentauro, UProdutoVorn::TProduto)
public:
    // The inherited hook, then id, description and sale unit.
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
