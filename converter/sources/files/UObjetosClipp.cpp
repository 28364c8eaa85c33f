/*
 * Fills a served object from a source row: the map gives id and description, then model, client
 * and the generic mark are set to the same values for every object.
 */
#include "converter/sources/files/UObjetosClipp.h"

#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

const TMapaLeitura<TObjetosClipp>& mapa() {
    static const TMapaLeitura<TObjetosClipp> m{
        Campo("ID_OBJETO", &TObjetoOSVorn::IdObjeto, Inteiro),
        Campo("DESCRICAO", &TObjetoOSVorn::Descricao, Texto),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TObjetosClipp::ClassInfo(), mapa());

}  // namespace

void TObjetosClipp::LoadFromDataSet(TMemDataSet& ds) {
    mapa().Aplica(*this, ds);
    IdModelo = 1;
    IdCliente = 1;
    Generico = true;
}
