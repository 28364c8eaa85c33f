#pragma once
// The product reader of the Lion product export: the export's id is the
// product's, with its name, codes, price, cost, NCM, CEST and barcode. Its
// stock is not taken.

#include "converter/engine/UProdutoVorn.h"

class TMemDataSet;

class TProdutoLion : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoLion, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // Always 0: no opening stock is written.
    Currency GetEstoque() override { return Currency(0); }
};
