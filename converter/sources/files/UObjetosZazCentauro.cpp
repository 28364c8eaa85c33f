/*
 * Copies a source row into a served object column by column through a single map, with no step
 * before or after it; the conversions and the fallback client are part of the map itself.
 */
#include "converter/sources/files/UObjetosZazCentauro.h"

#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"
#include "platform/Variant.h"

using namespace UMapaLeitura;

namespace {

// Only the exact text "S" gives true; "s", "N" and an empty text give false.
bool flag(std::string_view texto) { return texto == "S"; }

// Built on the first call and then kept, so the registration below can use it while globals are
// still being initialised.
const TMapaLeitura<TObjetoOSVorn>& mapa() {
    using O = TObjetoOSVorn;
    static const TMapaLeitura<O> m{
        Campo("CODIGO", &O::IdObjeto),
        Campo("IDMODELO", &O::IdModelo, Inteiro),
        Campo("IDCLIENTE", &O::IdCliente, Inteiro).Opcional(Variant(TObjetosZazCentauro::ClienteConsumidor)),
        Campo("DESCRICAO", &O::Descricao),
        Campo("ANOMODE", &O::AnoMode),
        Campo("NUMSERIE", &O::NumSerie),
        Campo("COR", &O::Cor),
        Campo("OBS", &O::Obs),
        Campo("TIPO", &O::Tipo),
        Campo("ED", &O::ED),
        Campo("CAPACIDADE", &O::Capacidade),
        Campo("GENERICO", &O::Generico, flag),
        Campo("ANOFABR", &O::AnoFabr),
        Campo("CAPPOTCIL", &O::CapPotCil),
        Campo("VEI_PLACA", &O::Placa),
        Campo("VEI_COMBUTIVEL", &O::Combustivel, Inteiro),
        Campo("VEI_CHASSI", &O::Chassi),
        Campo("NUMINMETRO", &O::NumInMetro),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TObjetosZazCentauro::ClassInfo(), mapa());

}  // namespace

void TObjetosZazCentauro::LoadFromDataSet(TMemDataSet& ds) { mapa().Aplica(*this, ds); }
