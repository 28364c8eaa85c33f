#pragma once
// The code of the program's current company: the value of the Empresa key
// column of every multi-company table. Every unit asks this one function
// rather than reading EmpresaAtual itself, so all of them agree.

#include <cstdint>

// EmpresaAtual's code. With no company set (before start-up has located
// it, after shutdown has freed it, or in code run on its own) the answer is
// 1: start-up always makes company 1 the current company, so 1 is the
// company every row would have been written for.
int32_t CodigoEmpresaAtual();
