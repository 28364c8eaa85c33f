/*
 * Reads a product through the column list it shares with the Celta reader, and its stock through a
 * separate map. CarregaOrigem runs the inherited step first, so the row's columns and the
 * commission flag are applied over it. GetEstoque reads DataSetOrigem at each call, so its answer
 * follows the row the data set stands on.
 */
#include "converter/sources/files/UProdutoAthenas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;
using ULeitoresAthenasCelta::TEstoqueLido;

namespace {

const TMapaLeitura<UProdutoVorn::TProduto>& mapaProduto() {
    static const TMapaLeitura<UProdutoVorn::TProduto> mapa(ULeitoresAthenasCelta::CamposProduto());
    return mapa;
}

const TMapaLeitura<TEstoqueLido>& mapaEstoque() {
    static const TMapaLeitura<TEstoqueLido> mapa{Campo("ESTOQUE", &TEstoqueLido::Quantidade)};
    return mapa;
}

[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoAthenas::ClassInfo(), mapaProduto());
[[maybe_unused]] const bool kMapaEstoque = Registra(TProdutoAthenas::ClassInfo(), mapaEstoque());

}  // namespace

void TProdutoAthenas::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    Comissao().PagaComissao = true;
}

Currency TProdutoAthenas::GetEstoque() {
    TEstoqueLido estoque;
    mapaEstoque().Aplica(estoque, *DataSetOrigem);
    return estoque.Quantidade;
}
