#include "converter/sources/files/UChequeAthenas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;
using ULeitoresAthenasCelta::TChequeRecebido;

namespace {

const TMapaLeitura<TChequeRecebido>& mapa() {
    static const TMapaLeitura<TChequeRecebido> m(ULeitoresAthenasCelta::CamposCheque());
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TChequeAthenas::ClassInfo(), mapa());

}  // namespace

void TChequeAthenas::LoadFromDataSet(TMemDataSet& ds) {
    TChequeRecebido recebido;
    mapa().Aplica(recebido, ds);
    ULeitoresAthenasCelta::PreencheCheque(*this, recebido);
}
