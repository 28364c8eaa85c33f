#pragma once
// The product reader of the Athenas system: one row of PRODUTOS of source
// company 1. Its products pay commission; the opening stock is ESTOQUE.

#include "converter/engine/UProdutoVorn.h"

class TMemDataSet;

class TProdutoAthenas : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoAthenas, UProdutoVorn::TProduto)
public:
    // The inherited hook, then the product's columns.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // ESTOQUE of the row read last.
    Currency GetEstoque() override;
};
