/*
 * Fills a brand from one source row: the inherited loading runs first, then the map writes
 * APRESENTACAO into the description, so the map has the last word.
 */
#include "converter/sources/files/UMarcaSafe.h"

#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;
using UMarcaVorn::TMarca;

namespace {

const TMapaLeitura<TMarcaSafe>& mapaMarca() {
    static const TMapaLeitura<TMarcaSafe> mapa{Campo("APRESENTACAO", &TMarca::Descricao)};
    return mapa;
}

[[maybe_unused]] const bool kMapaMarca = Registra(TMarcaSafe::ClassInfo(), mapaMarca());

}  // namespace

void TMarcaSafe::CarregaOrigem(TMemDataSet& ds) {
    TMarca::CarregaOrigem(ds);
    mapaMarca().Aplica(*this, ds);
}
