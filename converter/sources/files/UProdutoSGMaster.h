#pragma once
// The product reader of the SGMaster system: one row of its stock table
// TEstoque. The source's code is always the product's id; a barcode too
// short for an EAN is replaced by the internal code.

#include "converter/engine/UProdutoVorn.h"

#include <string>
#include <string_view>

class TMemDataSet;

class TProdutoSGMaster : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoSGMaster, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The row's quantity (a negative one too); 0 above 9999999, where the
    // column holds a code rather than a count.
    Currency GetEstoque() override;

    // Upper case, trimmed, its first two characters; empty, "1" and "81"
    // (the source's numbered unit codes) become "UN".
    static std::string Unidade(std::string_view unidade);
    // A code of more than 12 characters is kept; any other is replaced by
    // the internal code of the product's current id.
    std::string CodigoDeBarras(std::string_view codigo) const;
    // The internal EAN-13 of the id.
    static std::string CodigoInterno(int idProduto);

    // Filled by the column map.
    double Quantidade = 0;
};
