#include "platform/CMC7.h"

namespace CMC7 {
int Modulo10(std::string_view) { return -1; }
TCMC7 Decodifica(std::string_view, std::string_view, std::string_view) { return {}; }
TCMC7 DecodificaLinha(std::string_view) { return {}; }
}  // namespace CMC7
