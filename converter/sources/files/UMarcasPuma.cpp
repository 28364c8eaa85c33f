/*
 * Fills a brand's id and description from CODFAB and NOME through one map, built on first use and
 * shared by the load-time registration and each row read.
 */
#include "converter/sources/files/UMarcasPuma.h"

#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

using M = UMarcaVorn::TMarca;

const TMapaLeitura<M>& mapaMarca() {
    static const TMapaLeitura<M> mapa{
        Campo("CODFAB", &M::IdMarca),
        Campo("NOME", &M::Descricao),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaMarca = Registra(TMarcaPuma::ClassInfo(), mapaMarca());

}  // namespace

void TMarcaPuma::CarregaOrigem(TMemDataSet& ds) { mapaMarca().Aplica(*this, ds); }
