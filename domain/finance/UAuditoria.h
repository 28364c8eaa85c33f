#pragma once
// The audit trail: one line of text per audited action in TGerAuditoria,
// with the acting user, the terminal, the program's version and the
// company of the station.

#include "platform/Variant.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace UAuditoria {

// Inserts one audit row; every value is bound, so the text is stored as it
// stands.
void RegistraAuditoria(const std::string& descricao);
// Formats the text (SysUtils::Format) first.
void RegistraAuditoriaFmt(std::string_view formato, std::initializer_list<Variant> argumentos);

}  // namespace UAuditoria
