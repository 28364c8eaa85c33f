/*
 * Loads a payable by handing the row to a reader template shared through ULeitoresAthenasCelta,
 * with this class as its target.
 */
#include "converter/sources/files/UContaPagarAthenas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "platform/DataSet.h"

namespace {

using TLeitor = ULeitoresAthenasCelta::TLeitorGemeo<TContaPagarAthenas, ULeitoresAthenasCelta::TLancamento,
                                                     ULeitoresAthenasCelta::CamposPagar>;

[[maybe_unused]] const bool kMapa = UMapaLeitura::Registra(TContaPagarAthenas::ClassInfo(), TLeitor::Mapa());

}  // namespace

// PreenchePagar is the step that fills the payable; the map registered above belongs to the same
// template.
void TContaPagarAthenas::LoadFromDataSet(TMemDataSet& ds) {
    TLeitor::Le(*this, ds, ULeitoresAthenasCelta::PreenchePagar);
}
