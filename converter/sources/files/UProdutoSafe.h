#pragma once
// The product reader of the Safe System: a row of its PRODUTOS table of
// branch 1. The source code is the product's id, its class the class's id,
// and its presentation both its application text and, by description, its
// brand.

#include "converter/engine/UProdutoVorn.h"
#include "platform/Currency.h"

#include <string>
#include <string_view>

class TMemDataSet;

class TProdutoSafe : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoSafe, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The row's quantity.
    Currency GetEstoque() override { return Estoque; }

    // 1 for an empty text; else the brand whose description is the text as
    // it stands, 1 when there is none.
    static int IdMarcaPorDescricao(const std::string& descricao);
    // The source barcode when longer than 12 characters, else the internal
    // code of the product's id.
    std::string CodigoDeBarras(std::string_view codigo) const;
    // The internal EAN-13 of the product's id.
    std::string CodigoInterno() const;

    // The opening stock the row gives.
    Currency Estoque;
};
