/*
 * Fills a product group and its sub-group from source rows, each class through its own registered
 * column map.
 */
#include "converter/sources/files/UGruposPuma.h"

#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

using G = UGrupoProdutoVorn::TGrupo;
using S = UGrupoProdutoVorn::TSubGrupo;

const TMapaLeitura<G>& mapaGrupo() {
    static const TMapaLeitura<G> mapa{
        Campo("CODGRUPO", &G::IdGrupo),
        Campo("DESCRICAO", &G::Descricao),
    };
    return mapa;
}

const TMapaLeitura<S>& mapaSubGrupo() {
    // CODGRUPO is listed twice, so code 7 gives sub-group 7 inside group 7.
    static const TMapaLeitura<S> mapa{
        Campo("CODGRUPO", &S::IdSubGrupo),
        Campo("CODGRUPO", &S::IdGrupo),
        Campo("DESCRICAO", &S::Descricao),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaGrupo = Registra(TGrupoProdutoPuma::ClassInfo(), mapaGrupo());
[[maybe_unused]] const bool kMapaSubGrupo = Registra(TSubGrupoProdutoPuma::ClassInfo(), mapaSubGrupo());

}  // namespace

void TGrupoProdutoPuma::CarregaOrigem(TMemDataSet& ds) {
    mapaGrupo().Aplica(*this, ds);
    // Fixed for every group, since the map has no column for it.
    IdTipo = 1;
}

void TSubGrupoProdutoPuma::CarregaOrigem(TMemDataSet& ds) { mapaSubGrupo().Aplica(*this, ds); }
