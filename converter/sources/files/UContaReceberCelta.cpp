/*
 * Binds the shared TLeitorGemeo reader to this class: the CamposReceber columns are read into a
 * TTitulo, and PreencheReceber fills the document from it. Static initialization registers the
 * same map under the class's ClassInfo.
 */
#include "converter/sources/files/UContaReceberCelta.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "platform/DataSet.h"

namespace {

using TLeitor = ULeitoresAthenasCelta::TLeitorGemeo<TContaReceberCelta, ULeitoresAthenasCelta::TTitulo,
                                                     ULeitoresAthenasCelta::CamposReceber>;

[[maybe_unused]] const bool kMapa = UMapaLeitura::Registra(TContaReceberCelta::ClassInfo(), TLeitor::Mapa());

}  // namespace

void TContaReceberCelta::LoadFromDataSet(TMemDataSet& ds) {
    TLeitor::Le(*this, ds, ULeitoresAthenasCelta::PreencheReceber);
}
