/*
 * Fills a cheque from a source row through the same shared template as the Athenas reader, bound
 * to TChequeCelta.
 */
#include "converter/sources/files/UChequeCelta.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "platform/DataSet.h"

namespace {

using TLeitor = ULeitoresAthenasCelta::TLeitorGemeo<TChequeCelta, ULeitoresAthenasCelta::TChequeRecebido,
                                                     ULeitoresAthenasCelta::CamposCheque>;

// The initialiser registers the map under this class's own ClassInfo.
[[maybe_unused]] const bool kMapa = UMapaLeitura::Registra(TChequeCelta::ClassInfo(), TLeitor::Mapa());

}  // namespace

void TChequeCelta::LoadFromDataSet(TMemDataSet& ds) { TLeitor::Le(*this, ds, ULeitoresAthenasCelta::PreencheCheque); }
