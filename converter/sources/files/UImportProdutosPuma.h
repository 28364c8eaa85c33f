#pragma once
// The products import of the Puma Sistemas system: the products import,
// then each saved product's shelf (PRATELEIRA) as its storage address in
// stock place 1.

#include "converter/engine/UImportProdutos.h"

class TImportProdutosPuma : public TImportProdutos {
    ROTINA_IMPORTACAO(TImportProdutosPuma)
public:
    using TImportProdutos::TImportProdutos;

    // The first ten characters of the shelf, trimmed; a blank one writes
    // nothing.
    void DepoisDeGravar(UProdutoVorn::TProduto& produto, TMemDataSet& dataSet) override;
};
