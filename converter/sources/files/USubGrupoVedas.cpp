/*
 * Loads a product sub-group from a source group row: the inherited loading, then the two mapped
 * columns, then the fixed parent group.
 */
#include "converter/sources/files/USubGrupoVedas.h"

#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

using UGrupoProdutoVorn::TSubGrupo;

// Source code 0 becomes id 1; the product reader adds the same one when it refers to a sub-group.
int maisUm(const Variant& valor) { return Inteiro(valor) + 1; }

const TMapaLeitura<TSubGrupoVedas>& mapa() {
    static const TMapaLeitura<TSubGrupoVedas> m{
        Campo("Codigo_Grupo", &TSubGrupo::IdSubGrupo, maisUm),
        Campo("Grupo", &TSubGrupo::Descricao, MaiusculaSemAcento),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TSubGrupoVedas::ClassInfo(), mapa());

}  // namespace

void TSubGrupoVedas::CarregaOrigem(TMemDataSet& ds) {
    TSubGrupo::CarregaOrigem(ds);
    mapa().Aplica(*this, ds);
    IdGrupo = 1;
}
