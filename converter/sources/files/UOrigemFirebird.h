#pragma once
// The source of the drivers that read one Firebird (or InterBase) database
// file: the driver asks for the file, "Abrir banco de Origem" with its
// filter, and it is opened as a Firebird source with the source credentials
// of Veredor's configuration (UCredenciaisFirebird).

#include <memory>
#include <string>

class TDriver;
class TSourceConnection;

namespace UOrigemFirebird {

// Where the file question starts when that folder exists.
inline constexpr const char* PastaPadrao = "C:\\Vorn\\Dados";

// Asks the driver's question for the file (no file raises
// EDriverInitializationError "Arquivo de base de dados não informado") and
// makes its source connection. The connection is made, not yet connected:
// the first import opened connects it.
std::unique_ptr<TSourceConnection> Abre(TDriver& driver, const std::string& filtro,
                                        const std::string& pastaInicial = PastaPadrao);

}  // namespace UOrigemFirebird
