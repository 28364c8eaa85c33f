/*
 * Reads a product through the shared column list extended with four columns of its own, then marks
 * its price as free. The inherited step runs first, so the row's values are applied over it. The
 * stock is not kept in the product: GetEstoque reads it from DataSetOrigem when asked.
 */
#include "converter/sources/files/UProdutoCelta.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "platform/DataSet.h"

#include <string_view>

using namespace UMapaLeitura;
using ULeitoresAthenasCelta::TEstoqueLido;

namespace {

void cest(UProdutoVorn::TProduto& produto, std::string_view codigo) { produto.GetCEST().SetCodigo(codigo); }

// Products sold by the kilogram go on the scale: fractional, class 2.
void balanca(UProdutoVorn::TProduto& produto, std::string_view unidade) {
    // The comparison is exact: "KG" gives class 2, while "kg" gives class 1. Both fields are set
    // either way, so no earlier value remains.
    const bool quilo = unidade == "KG";
    produto.Fracionado = quilo;
    produto.IdClasse = quilo ? 2 : 1;
}

const TMapaLeitura<UProdutoVorn::TProduto>& mapaProduto() {
    // The lambda runs once, on the first call, because the shared list has to be extended before
    // the map is built from it.
    static const TMapaLeitura<UProdutoVorn::TProduto> mapa = [] {
        using P = UProdutoVorn::TProduto;
        ULeitoresAthenasCelta::TCampos<P> campos = ULeitoresAthenasCelta::CamposProduto();
        campos.push_back(Campo("CST_IPI", &cest, Texto));
        campos.push_back(Campo("MAR_CODIGO", &P::IdMarca));
        campos.push_back(Campo("FOR_CODIGO", &P::IdFornecedor));
        campos.push_back(Campo("UNIDADE", &balanca, Texto));
        return TMapaLeitura<P>(campos);
    }();
    return mapa;
}

const TMapaLeitura<TEstoqueLido>& mapaEstoque() {
    static const TMapaLeitura<TEstoqueLido> mapa{Campo("ESTOQUE_DISPONIVEL", &TEstoqueLido::Quantidade)};
    return mapa;
}

[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoCelta::ClassInfo(), mapaProduto());
[[maybe_unused]] const bool kMapaEstoque = Registra(TProdutoCelta::ClassInfo(), mapaEstoque());

}  // namespace

void TProdutoCelta::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    PrecoLivre = true;
}

Currency TProdutoCelta::GetEstoque() {
    TEstoqueLido estoque;
    mapaEstoque().Aplica(estoque, *DataSetOrigem);
    return estoque.Quantidade;
}
