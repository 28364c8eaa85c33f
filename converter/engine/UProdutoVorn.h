#pragma once
// Veredor's own product record over the ERP's product tables. So far the
// unit holds what the classification routines need of it: the clean-up of
// the product tables, which the groups and sub-groups clean-ups run first.

#include <string>
#include <vector>

class TSQLConnection;

namespace UProdutoVorn {

// What the products' "Limpar registros" deletes, in order.
const std::vector<std::string>& ComandosLimpaProdutos();
void LimpaProdutos(TSQLConnection& conexao);

}  // namespace UProdutoVorn
