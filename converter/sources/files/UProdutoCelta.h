#pragma once
// The product reader of the Celta system: one row of PRODUTOS of the
// source company the import options name. Besides what the Athenas reader
// reads it takes the CEST (CST_IPI), the brand and the supplier; a product
// sold by the kilogram ("KG") is fractional and of the scale class 2, any
// other is whole and of class 1; prices are free. The opening stock is
// ESTOQUE_DISPONIVEL.

#include "converter/engine/UProdutoVorn.h"

class TMemDataSet;

class TProdutoCelta : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoCelta, UProdutoVorn::TProduto)
public:
    // The inherited hook, then the product's columns.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // ESTOQUE_DISPONIVEL of the row read last.
    Currency GetEstoque() override;
};
