#pragma once
// The product reader of the Bom Controle exports: one row of produtos.csv
// as the driver's query names its columns. The source's own id is always
// the product's.

#include "converter/engine/UProdutoVorn.h"
#include "platform/Currency.h"

class TMemDataSet;

class TProdutoBomControle : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoBomControle, UProdutoVorn::TProduto)
public:
    // Id, codes, name, fiscal codes, cost, price, weight, flags and unit; a
    // money text that cannot be read refuses the row.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The row's stock, read when the product routine asks for it (after the
    // product is written): a text that cannot be read raises
    // EValorNumericoInvalidoBC there, and the routine refuses the row under
    // the product's id.
    Currency GetEstoque() override;
};
