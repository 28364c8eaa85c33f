/*
 * Reads product groups and sub-groups, one row each, by applying a column map to the object being
 * loaded. Nothing is derived after the maps, so a change to what is read belongs in them.
 */
#include "converter/sources/servers/UGruposLotus.h"

#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

using G = UGrupoProdutoVorn::TGrupo;
using S = UGrupoProdutoVorn::TSubGrupo;

const TMapaLeitura<G>& mapaGrupo() {
    static const TMapaLeitura<G> mapa{
        Campo("CodGrupoProduto", &G::IdGrupo),
        Campo("NomeGrupo", &G::Descricao, Aparado),
    };
    return mapa;
}

// CodGrupoProduto ties the sub-group to its group: it is the same column that mapaGrupo reads as
// the group's id.
const TMapaLeitura<S>& mapaSubGrupo() {
    static const TMapaLeitura<S> mapa{
        Campo("CodSubGrupoProduto", &S::IdSubGrupo),
        Campo("CodGrupoProduto", &S::IdGrupo),
        Campo("Nome", &S::Descricao, Aparado),
    };
    return mapa;
}

// The sub-group's map is registered just when the group's registration returns true.
[[maybe_unused]] const bool kMapas =
    Registra(TGrupoLotus::ClassInfo(), mapaGrupo()) && Registra(TSubGrupoLotus::ClassInfo(), mapaSubGrupo());

}  // namespace

void TGrupoLotus::CarregaOrigem(TMemDataSet& ds) { mapaGrupo().Aplica(*this, ds); }

void TSubGrupoLotus::CarregaOrigem(TMemDataSet& ds) { mapaSubGrupo().Aplica(*this, ds); }
