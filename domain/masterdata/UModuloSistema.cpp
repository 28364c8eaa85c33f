#include "domain/masterdata/UModuloSistema.h"

namespace {

// The activation flags live for the whole run; nothing sets them.
std::array<bool, ModuloCount> ModulosAtivos{};

}  // namespace

std::string_view NomeModulo(TModulo modulo) {
    auto index = size_t(modulo);
    return index < NomesModulos.size() ? NomesModulos[index] : std::string_view();
}

bool ModuloAtivo(TModulo modulo) { return ModuloAtivo(int(modulo)); }

bool ModuloAtivo(int modulo) {
    if (modulo < 0 || modulo >= ModuloCount) {
        return false;
    }
    return ModulosAtivos[size_t(modulo)];
}
