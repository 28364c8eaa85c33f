/*
 * One parameterised query per call turns a client's id into its name as text.
 */
#include "converter/sources/files/UClienteDoReceber.h"

#include "foundation/DovFirebird.h"

namespace UClienteDoReceber {

std::string Nome(int idCliente) {
    return SelectValueParams("SELECT Nome FROM TRecCliente WHERE IdCliente = ?", {idCliente}).AsString();
}

}  // namespace UClienteDoReceber
