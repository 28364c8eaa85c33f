#pragma once
// The product reader of the NewStandard system: one row of its product
// table with its stock and price rows. A replacement cost above the sale
// price is dropped (0).

#include "converter/engine/UProdutoVorn.h"

class TMemDataSet;

class TProdutoNewStandard : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoNewStandard, UProdutoVorn::TProduto)
public:
    // The inherited hook, then the product's columns.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The physical stock (cpe_vlr_estfisico) of the row read last.
    Currency GetEstoque() override;
};
