#pragma once
// The product reader of the Conectiva system: one row of CAD_PRODUTOS with
// the quantity of its stock row (CAD_PRODUTOS_ESTOQUE). The product's code
// is its barcode; a short code is the product's own id, and a code too
// short for an EAN is replaced by the internal code.

#include "converter/engine/UProdutoVorn.h"

#include <string>
#include <string_view>

class TMemDataSet;

class TProdutoConectiva : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoConectiva, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The quantity of the row's stock, 0 when negative or missing.
    Currency GetEstoque() override;

    // Upper case, trimmed, its first two characters.
    static std::string Unidade(std::string_view unidade);
    // A code of more than 12 characters is kept; any other is replaced by
    // the internal code of the product's current id.
    std::string CodigoDeBarras(std::string_view codigo) const;
    // The internal EAN-13 of the id.
    static std::string CodigoInterno(int idProduto);

    // Filled by the column map.
    double Quantidade = 0;
};
