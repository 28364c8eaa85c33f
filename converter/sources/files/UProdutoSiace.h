#pragma once
// The product reader of the Siace system: one row of its product table.
// The source barcode is kept as the reference code and the product gets
// the internal code of its id. Its columns are declared once, in the
// product's column map, which an import checks when it is opened.

#include "converter/engine/UProdutoVorn.h"
#include "platform/Currency.h"

class TMemDataSet;

class TProdutoSiace : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoSiace, UProdutoVorn::TProduto)
public:
    // Always the source code as the id; brand and sub-group 1.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The ESTOQUE column.
    Currency GetEstoque() override;

private:
    Currency FEstoque;  // of the row read last
};
