/*
 * Looks up an order kind's display name, checking the range before indexing.
 */
#include "domain/masterdata/UTipoVenda.h"

std::string_view NomeTipoVenda(int tipo) {
    if (tipo < 0 || tipo >= TipoVendaCount) {
        return {};
    }
    return NomesTipoVenda[size_t(tipo)];
}
