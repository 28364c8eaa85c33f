#pragma once
// The product reader of the Inova Farma system: a product with its stock
// row of company 1, in the sub-group and brand of its source group and
// manufacturer (written by the import's start).

#include "converter/engine/UProdutoVorn.h"
#include "platform/Currency.h"

#include <string>
#include <string_view>

class TMemDataSet;

class TProdutoInovaFarma : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoInovaFarma, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The row's Estoque.
    Currency GetEstoque() override { return Estoque; }

    // A code longer than 12 characters as it is; any other is replaced by
    // the internal code of the product's id.
    std::string CodigoBarras(std::string_view codigo) const;
    // "110010", the id padded with zeros to six digits, and the EAN-13
    // check digit.
    static std::string CodigoBarrasInterno(std::string_view idTexto);

    Currency Estoque;
};
