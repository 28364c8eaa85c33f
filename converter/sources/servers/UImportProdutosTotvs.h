#pragma once
// The products import of the Totvs driver: after each product, its storage
// address in stock place 1.

#include "converter/engine/UImportProdutos.h"

class TImportProdutosTotvs : public TImportProdutos {
    ROTINA_IMPORTACAO(TImportProdutosTotvs)
public:
    using TImportProdutos::TImportProdutos;
    // The first 10 characters of the row's ENDERECO, trimmed; when not
    // empty, the product's stock row of company 1 and place 1 gets it
    // (made when missing).
    void DepoisDeGravar(UProdutoVorn::TProduto& produto, TMemDataSet& dataSet) override;
    // The address text the row gives (empty: none).
    static std::string EnderecoDoEstoque(std::string_view endereco);
};
