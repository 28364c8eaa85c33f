/*
 * Fills a cheque from a source row through the reader template shared with Celta, here bound to
 * TChequeAthenas.
 */
#include "converter/sources/files/UChequeAthenas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "platform/DataSet.h"

namespace {

using TLeitor = ULeitoresAthenasCelta::TLeitorGemeo<TChequeAthenas, ULeitoresAthenasCelta::TChequeRecebido,
                                                     ULeitoresAthenasCelta::CamposCheque>;

// Registration is the initialiser's side effect; the value itself is not needed.
[[maybe_unused]] const bool kMapa = UMapaLeitura::Registra(TChequeAthenas::ClassInfo(), TLeitor::Mapa());

}  // namespace

void TChequeAthenas::LoadFromDataSet(TMemDataSet& ds) { TLeitor::Le(*this, ds, ULeitoresAthenasCelta::PreencheCheque); }
