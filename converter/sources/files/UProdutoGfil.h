#pragma once
// The product reader of the GFIL system: one row of its PRODUTOS table with
// the prices of its price tables (sale, instalment, cost) and the stock of
// PRODS_ESTOQ_IMP_OUTR. The source code is the product's id whatever the
// screen's option says.

#include "converter/engine/UProdutoVorn.h"
#include "platform/Currency.h"

#include <string>
#include <string_view>

class TProdutoGfil : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoGfil, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The stock of the row.
    Currency GetEstoque() override { return Estoque; }

    // Upper case, trimmed, the first two characters.
    static std::string Unidade(std::string_view unidade);
    // The source barcode when longer than 12 characters, else the internal
    // code of the product's id.
    std::string CodigoDeBarras(std::string_view codigo) const;
    // The internal EAN-13 of the product's id.
    std::string CodigoInterno() const;

    Currency Estoque;
};
