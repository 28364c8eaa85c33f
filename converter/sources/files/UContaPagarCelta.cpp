#include "converter/sources/files/UContaPagarCelta.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;
using ULeitoresAthenasCelta::TLancamento;

namespace {

const TMapaLeitura<TLancamento>& mapa() {
    static const TMapaLeitura<TLancamento> m(ULeitoresAthenasCelta::CamposPagar());
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TContaPagarCelta::ClassInfo(), mapa());

}  // namespace

void TContaPagarCelta::LoadFromDataSet(TMemDataSet& ds) {
    TLancamento lancamento;
    mapa().Aplica(lancamento, ds);
    ULeitoresAthenasCelta::PreenchePagar(*this, lancamento);
}
