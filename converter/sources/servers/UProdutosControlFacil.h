#pragma once
// The ControlFacil product reader: the source code is always the product's
// id, the description plain, upper case and at most 50 characters, brand
// and sub-group 1, and a barcode of 12 digits or fewer replaced by the
// internal code of the id. Price and stock come as texts with "." as the
// decimal point.

#include "converter/engine/UProdutoVorn.h"

#include <string>
#include <string_view>

class TMemDataSet;

class TProdutoControlFacil : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoControlFacil, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The stock text as a quantity; 0 when it is no number or above
    // 9999999.
    Currency GetEstoque() override;

    // Upper case, trimmed: empty and "UND" give "UN", "PCT" gives "PT", any
    // other its first two characters.
    static std::string Unidade(std::string_view unidade);
    // The EAN when longer than 12 characters, else the internal code of the
    // product's id.
    std::string CodigoBarras(std::string_view ean) const;

    Currency Estoque;
};
