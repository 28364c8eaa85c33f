#pragma once
// The product reader of the WebMais exports: one row of Produto.csv. The
// source's product code is always the product's id; its unit code is
// looked up in the WebMais unit table.

#include "converter/engine/UProdutoVorn.h"

#include <array>
#include <string_view>

class TMemDataSet;

class TProdutoWebMais : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoWebMais, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The export has no stock to open with.
    Currency GetEstoque() override { return Currency(0); }
};

// The WebMais unit codes 0 to 22 (0, 12 and 22 have no unit).
extern const std::array<std::string_view, 23> UnidadesWebMais;
// The unit of a code; an empty text for a code without one, outside the
// table or no number.
std::string_view UnidadeWebMais(std::string_view codigo);
