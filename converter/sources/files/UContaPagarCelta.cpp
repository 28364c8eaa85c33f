/*
 * Loads a payable row through the shared TLeitorGemeo reader, which takes its columns from
 * CamposPagar and fills the document with PreenchePagar. The same column map is registered for
 * this class during static initialization.
 */
#include "converter/sources/files/UContaPagarCelta.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "platform/DataSet.h"

namespace {

using TLeitor = ULeitoresAthenasCelta::TLeitorGemeo<TContaPagarCelta, ULeitoresAthenasCelta::TLancamento,
                                                     ULeitoresAthenasCelta::CamposPagar>;

[[maybe_unused]] const bool kMapa = UMapaLeitura::Registra(TContaPagarCelta::ClassInfo(), TLeitor::Mapa());

}  // namespace

void TContaPagarCelta::LoadFromDataSet(TMemDataSet& ds) {
    TLeitor::Le(*this, ds, ULeitoresAthenasCelta::PreenchePagar);
}
