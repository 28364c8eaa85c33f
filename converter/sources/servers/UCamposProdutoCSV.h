#pragma once
// How the product readers of the CSV exports fill the product fields they
// share, each a target of a reader's column map.

#include "converter/engine/UProdutoVorn.h"

#include <string>

namespace UCamposProdutoCSV {

// One cost is every cost of the product: factory, invoice and replacement.
void Custos(UProdutoVorn::TProduto& produto, double custo);
// The NCM and CEST codes (their digits, as the column map gives them).
void CodigoNCM(UProdutoVorn::TProduto& produto, std::string codigo);
void CodigoCEST(UProdutoVorn::TProduto& produto, std::string codigo);

}  // namespace UCamposProdutoCSV
