#include "converter/sources/files/UContaReceberAthenas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;
using ULeitoresAthenasCelta::TTitulo;

namespace {

const TMapaLeitura<TTitulo>& mapa() {
    static const TMapaLeitura<TTitulo> m(ULeitoresAthenasCelta::CamposReceber());
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TContaReceberAthenas::ClassInfo(), mapa());

}  // namespace

void TContaReceberAthenas::LoadFromDataSet(TMemDataSet& ds) {
    TTitulo titulo;
    mapa().Aplica(titulo, ds);
    ULeitoresAthenasCelta::PreencheReceber(*this, titulo);
}
