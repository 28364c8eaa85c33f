#include "domain/masterdata/UEmpresaAtual.h"

#include "foundation/DovGlobals.h"

namespace {

// The company start-up always makes current.
constexpr int32_t EmpresaDaPartida = 1;

}  // namespace

int32_t CodigoEmpresaAtual() { return EmpresaAtual != nullptr ? EmpresaAtual->GetCodigo() : EmpresaDaPartida; }
