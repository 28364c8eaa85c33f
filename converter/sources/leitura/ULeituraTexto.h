#pragma once
// Two readings of a source text that the readers of several source
// systems share: a memo as a record's list of lines, and a flag column
// that holds "S" for yes.

#include <string>
#include <string_view>
#include <vector>

namespace ULeituraTexto {

// The lines of the text (split at line breaks, a CR before the LF
// dropped); an empty text has none.
std::vector<std::string> Linhas(std::string_view texto);

// True only when the text is exactly "S".
bool MarcadoComS(std::string_view texto);

}  // namespace ULeituraTexto
