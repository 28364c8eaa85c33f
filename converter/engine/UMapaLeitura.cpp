#include "converter/engine/UMapaLeitura.h"

namespace UMapaLeitura {

void Prepara(TClasseLeitor, const TMemDataSet&) {}

}  // namespace UMapaLeitura
