#include "domain/finance/UAuditoria.h"

namespace UAuditoria {
void RegistraAuditoria(const std::string&) {}
void RegistraAuditoriaFmt(std::string_view, std::initializer_list<Variant>) {}
}  // namespace UAuditoria
