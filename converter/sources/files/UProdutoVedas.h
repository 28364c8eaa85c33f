#pragma once
// The product reader of the Vedas system: an active row of its Produtos
// table, in the sub-group of its group code plus one, with its stock and its
// fiscal stock.

#include "converter/engine/UProdutoVorn.h"
#include "platform/Currency.h"

#include <string>
#include <string_view>

class TProdutoVedas : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoVedas, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The stock: 0 when negative or above 9999999.
    Currency GetEstoque() override;
    // The fiscal stock's absolute value: 0 when above 9999999.
    Currency GetEstoqueFiscal() override;

    // Its digits left-padded to eight; "99999999" and a code whose number is
    // 0 (or that has no digits) are no code.
    static std::string NCM(std::string_view ncm);
    // Upper case, trimmed, two characters; empty, "1" and "81" are "UN".
    static std::string Unidade(std::string_view unidade);
    // The source barcode when longer than 7 characters, else the internal
    // code of the product's id.
    std::string CodigoDeBarras(std::string_view codigo) const;
    // The internal EAN-13 of the product's id.
    std::string CodigoInterno() const;

    double Estoque = 0;
    double EstoqueFiscal = 0;
};
