/*
 * Fills a brand from a source row through one static map of two columns, which is also registered
 * for the class.
 */
#include "converter/sources/servers/UMarcasLotus.h"

#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

using M = UMarcaVorn::TMarca;

const TMapaLeitura<M>& mapaMarca() {
    static const TMapaLeitura<M> mapa{
        Campo("CodMarca", &M::IdMarca),
        Campo("Nome", &M::Descricao),
    };
    return mapa;
}

// The constant exists for the call in its initializer; nothing reads it, hence maybe_unused.
[[maybe_unused]] const bool kMapaMarca = Registra(TMarcaLotus::ClassInfo(), mapaMarca());

}  // namespace

void TMarcaLotus::CarregaOrigem(TMemDataSet& ds) { mapaMarca().Aplica(*this, ds); }
