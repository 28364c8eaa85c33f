#pragma once
// The ERP's product record: one product of the catalogue (TEstProduto),
// every packaging and grid variant a row of its own sharing the main
// product's IdProdutoPrincipal.

#include <cstdint>

class TProduto {
public:
    // Whether the product is the main product of a grid: it has variant
    // rows in TEstProdutoGrade.
    static bool PossuiGrade(int32_t idProduto);
};
