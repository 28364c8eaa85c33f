/*
 * Gives the process-wide pointer to the current company its single definition.
 */
#include "foundation/DovGlobals.h"

IEmpresa* EmpresaAtual = nullptr;
