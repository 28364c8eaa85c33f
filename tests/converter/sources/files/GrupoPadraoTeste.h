#pragma once
// The target the product drivers' tests import into: the cities the
// conformance suite seeds, and the ERP's group 1 with its sub-group 1
// ("GERAL"), where product readers leave their products and which the
// schema fixture does not hold.

#include "tests/converter/sources/ConformidadeDrivers.h"

#include <string>

namespace GrupoPadraoTeste {

inline std::string Semente() {
    return Conformidade::CidadesPadrao() +
           "INSERT INTO TEstGrupo (IdGrupo, Descricao, IdTipo, Tipo) VALUES (1, 'GERAL', 1, 'REV');\n"
           "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'GERAL');\n";
}

}  // namespace GrupoPadraoTeste
