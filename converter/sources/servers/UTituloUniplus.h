#pragma once
// What a Uniplus financeiro row (a receivable or a payable) gives of its
// instalment, read alike by both readers.

#include "converter/engine/UMapaLeitura.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <optional>

namespace UTituloUniplus {

struct TTitulo {
    int32_t Parcela = 0;
    int32_t TotalParcelas = 0;
    TDateTime Vencimento = 0;
    std::optional<TDateTime> Pagamento;
    // None when the source's column is empty.
    std::optional<Currency> Saldo;
    Currency ValorPago;
    Currency Juros;
    Currency Multa;
};

const UMapaLeitura::TMapaLeitura<TTitulo>& Mapa();

}  // namespace UTituloUniplus
