/*
 * Chooses the freight modality an invoice starts with from its model code.
 */
#include "domain/purchasing/UFreteNota.h"

#include "platform/SysUtils.h"

std::string FreteNotaTipoDoModelo(const std::string& modelo) {
    if (SysUtils::SameText(modelo, "01") || SysUtils::SameText(modelo, "1B")) {
        return "9";
    }
    return {};
}
