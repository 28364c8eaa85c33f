#pragma once
// The product reader of the Bling products export: description, codes,
// prices and costs, barcode, NCM, CEST and unit; the opening stock is the
// export's stock.

#include "converter/engine/UProdutoVorn.h"

class TMemDataSet;

class TProdutoBling : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoBling, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The column Estoque (0 when empty), read when the product routine asks
    // for it: a text that is no number fails there, and the routine refuses
    // the row under the product's id.
    Currency GetEstoque() override;
};
