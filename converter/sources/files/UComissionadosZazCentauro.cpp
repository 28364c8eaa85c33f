/*
 * Reads a seller row through one registered map, which covers names, phone and percentages and
 * turns the seller's type into a speciality on the way.
 */
#include "converter/sources/files/UComissionadosZazCentauro.h"

#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

// Lets the map use the public TipoDe, so the rule stays in one place.
int32_t tipo(std::string_view texto) { return TComissionadosZazCentauro::TipoDe(texto); }

const TMapaLeitura<TComissionadoVorn>& mapa() {
    using C = TComissionadoVorn;
    static const TMapaLeitura<C> m{
        Campo("CODIGO", &C::IdComissionado),
        Campo("NOME", &C::Nome),
        Campo("FONE", &C::Fone),
        Campo("TIPO", &C::SetIdComissionadoTipo, tipo),
        Campo("PERCVISTA", &C::Produto1),
        Campo("PERCPRAZO", &C::Produto2),
        Campo("PERCVISTASERVICO", &C::Servico1),
        Campo("PERCPRAZOSERVICO", &C::Servico2),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TComissionadosZazCentauro::ClassInfo(), mapa());

}  // namespace

// An exact comparison: "ME" gives 3, while "me" or an empty type gives 1.
int32_t TComissionadosZazCentauro::TipoDe(std::string_view tipo) { return tipo == "ME" ? 3 : 1; }

void TComissionadosZazCentauro::LoadFromDataSet(TMemDataSet& ds) { mapa().Aplica(*this, ds); }
