/*
 * Loads a receivable row through the shared TLeitorGemeo reader, gathering the CamposReceber
 * columns in a TTitulo that PreencheReceber turns into the document. The reader's map is also
 * registered for this class during static initialization.
 */
#include "converter/sources/files/UContaReceberAthenas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "platform/DataSet.h"

namespace {

using TLeitor = ULeitoresAthenasCelta::TLeitorGemeo<TContaReceberAthenas, ULeitoresAthenasCelta::TTitulo,
                                                     ULeitoresAthenasCelta::CamposReceber>;

[[maybe_unused]] const bool kMapa = UMapaLeitura::Registra(TContaReceberAthenas::ClassInfo(), TLeitor::Mapa());

}  // namespace

void TContaReceberAthenas::LoadFromDataSet(TMemDataSet& ds) {
    TLeitor::Le(*this, ds, ULeitoresAthenasCelta::PreencheReceber);
}
