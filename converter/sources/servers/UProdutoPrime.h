#pragma once
// The product reader of the PrimeSistemas system: one active row of its
// Produtos table. The source code is the product's id whatever the
// screen's option says; its barcode is the source's only when it is long
// enough to be an EAN-13.

#include "converter/engine/UProdutoVorn.h"
#include "platform/Currency.h"

#include <string>
#include <string_view>

class TProdutoPrime : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoPrime, UProdutoVorn::TProduto)
public:
    // The largest quantity taken as stock: a larger one is a code typed
    // into the column.
    static constexpr double EstoqueMaximo = 9999999;

    void CarregaOrigem(TMemDataSet& dataSet) override;
    // Estoque; 0 above EstoqueMaximo.
    Currency GetEstoque() override;

    // Upper case, trimmed, its first two characters; empty, "1" and "81"
    // give "UN".
    static std::string Unidade(std::string_view unidade);
    // The source barcode when longer than 12 characters, else the internal
    // code of the product's id.
    std::string CodigoBarras(std::string_view ean) const;

    Currency Estoque;
};
