/*
 * Fills a supplier from one source row through the column map of ULeitoresAthenasCelta, then
 * completes it.
 */
#include "converter/sources/files/UFornecedorAthenas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

const TMapaLeitura<UFornecedorVorn::TFornecedor>& mapa() {
    static const TMapaLeitura<UFornecedorVorn::TFornecedor> m(ULeitoresAthenasCelta::CamposFornecedor());
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TFornecedorAthenas::ClassInfo(), mapa());

}  // namespace

void TFornecedorAthenas::CarregaOrigem(TMemDataSet& ds) {
    mapa().Aplica(*this, ds);
    // Comes after the map because it is given the supplier alone, not the row.
    ULeitoresAthenasCelta::CompletaFornecedor(*this);
}
