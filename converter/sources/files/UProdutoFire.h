#pragma once
// The product reader of the Fire Sistemas system: a row of its ITENS table
// with its first barcode (BARRAS) and its stock and price (ITENS_ESTOQUE).
// The source code is the product's id.

#include "converter/engine/UProdutoVorn.h"
#include "platform/Currency.h"

#include <string>
#include <string_view>

class TMemDataSet;

class TProdutoFire : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoFire, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The row's quantity.
    Currency GetEstoque() override { return Estoque; }

    // Upper case, trimmed, its first two characters.
    static std::string Unidade(std::string_view unidade);
    // The source barcode when longer than 12 characters, else the internal
    // code of the product's id.
    std::string CodigoDeBarras(std::string_view codigo) const;
    // The internal EAN-13 of the product's id.
    std::string CodigoInterno() const;

    // The opening stock the row gives.
    Currency Estoque;
};
