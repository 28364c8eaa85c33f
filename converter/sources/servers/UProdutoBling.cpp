/*
 * Reads a product from a row of text columns through two maps. CarregaOrigem applies the product
 * map while the record is loaded, and GetEstoque applies the stock map later to the row that
 * DataSetOrigem stands on. The data set must therefore not move on between the two calls.
 */
#include "converter/sources/servers/UProdutoBling.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/servers/UCamposProdutoCSV.h"
#include "converter/sources/servers/UValoresCSV.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;
using TProdutoVorn = UProdutoVorn::TProduto;

namespace {

// A blank barcode leaves it to the product save, which gives the internal
// code.
void codigoDeBarras(TProdutoVorn& produto, std::string codigo) {
    if (!SysUtils::Trim(codigo).empty()) {
        produto.SetCodBarras(codigo);
    }
}


// One unit text serves both the sales unit and the taxed unit. The factor is fixed at 1, as the
// row's unit column gives a name and no quantity.
void unidade(TProdutoVorn& produto, std::string texto) {
    produto.UnidadeMedida = MontaUndMedida(texto, 1);
    TUndMedidaRec tributada = MontaUndMedida(texto, 1);
    produto.UnidadeTributada = tributada.Nome;
    produto.UndTributadaQtde = tributada.Fator;
}

// Targets are either members of the product or free functions that take it; the functions serve
// columns that set several fields or need a check first.
const TMapaLeitura<TProdutoBling>& mapaProduto() {
    static const TMapaLeitura<TProdutoBling> mapa{
        Campo("Descricao", &TProdutoVorn::SetDescricao, Texto),
        Campo("Codnofornecedor", &TProdutoVorn::CodReferencia, Texto),
        Campo("Codigo", &TProdutoVorn::Matricula, Texto),
        Campo("Precodecompra", &UCamposProdutoCSV::Custos, UValoresCSV::Numero),
        Campo("Preco", &TProdutoVorn::SetPrecoVenda, UValoresCSV::Numero),
        Campo("GTIN/EAN", &codigoDeBarras, Texto),
        Campo("CEST", &UCamposProdutoCSV::CodigoCEST, SoDigitos),
        Campo("NCM", &UCamposProdutoCSV::CodigoNCM, SoDigitos),
        Campo("Unidade", &unidade, Texto),
    };
    return mapa;
}

// Keeps the stock apart from the product, so that reading the other columns does not touch the
// stock text.
struct TEstoqueLido {
    Currency Quantidade;
};

const TMapaLeitura<TEstoqueLido>& mapaEstoque() {
    static const TMapaLeitura<TEstoqueLido> mapa{Campo("Estoque", &TEstoqueLido::Quantidade, UValoresCSV::Moeda)};
    return mapa;
}

[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoBling::ClassInfo(), mapaProduto());
[[maybe_unused]] const bool kMapaEstoque = Registra(TProdutoBling::ClassInfo(), mapaEstoque());

}  // namespace

void TProdutoBling::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    // No mapped column gives a registration date, so the product gets the moment of reading.
    DataCadastro = SysUtils::Now();
    mapaProduto().Aplica(*this, ds);
}

Currency TProdutoBling::GetEstoque() {
    TEstoqueLido lido;
    mapaEstoque().Aplica(lido, *DataSetOrigem);
    return lido.Quantidade;
}
