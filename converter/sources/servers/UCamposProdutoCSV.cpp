/*
 * Small setters for the column maps: one cost is copied into three fields, and each code goes
 * through the product's own NCM or CEST object.
 */
#include "converter/sources/servers/UCamposProdutoCSV.h"

namespace UCamposProdutoCSV {

void Custos(UProdutoVorn::TProduto& produto, double custo) {
    produto.CustoFabrica = custo;
    produto.CustoNota = custo;
    produto.CustoReposicao = custo;
}

void CodigoNCM(UProdutoVorn::TProduto& produto, std::string codigo) { produto.GetNCM().SetCodigo(codigo); }

void CodigoCEST(UProdutoVorn::TProduto& produto, std::string codigo) { produto.GetCEST().SetCodigo(codigo); }

}  // namespace UCamposProdutoCSV
