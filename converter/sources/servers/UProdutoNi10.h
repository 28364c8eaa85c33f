#pragma once
// The product reader of the Ni10 family: the product under its own code,
// its three costs, unit, barcode (the internal one for a short EAN) and
// supplier, the values the system has no column for fixed, and its stock
// as opening stock.

#include "converter/engine/UProdutoVorn.h"

#include <string>
#include <string_view>

class TMemDataSet;

class TProdutoNi10 : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoNi10, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The row's stock; above 9999999 (a column filled with a code) 0.
    Currency GetEstoque() override { return Estoque; }

    // Upper case, trimmed, its first two characters; empty, "1" and "81"
    // are "UN".
    static std::string Unidade(std::string_view unidade);
    // An EAN longer than 12 characters as it is; any other the product's
    // internal code.
    std::string CodigoBarras(std::string_view ean) const;

    Currency Estoque;
};
