/*
 * Maps the instalment columns of a financial row onto a plain record, through one shared map built
 * on first use. The balance has its own converter because its field can be left without a value,
 * which differs from a balance of zero.
 */
#include "converter/sources/servers/UTituloUniplus.h"

#include "converter/engine/UContaReceberVorn.h"

using namespace UMapaLeitura;

namespace UTituloUniplus {

const TMapaLeitura<TTitulo>& Mapa() {
    static const TMapaLeitura<TTitulo> mapa{
        Campo("parcela", &TTitulo::Parcela, Inteiro),
        Campo("total_parcelas", &TTitulo::TotalParcelas, Inteiro),
        Campo("vencimento_atual", &TTitulo::Vencimento, Data),
        Campo("data_pagamento", &TTitulo::Pagamento, Data),
        Campo("saldo_restante", &TTitulo::Saldo, UContaReceberVorn::Saldo),
        Campo("valor_pago", &TTitulo::ValorPago, Decimal),
        Campo("juros", &TTitulo::Juros, Decimal),
        Campo("multa", &TTitulo::Multa, Decimal),
    };
    return mapa;
}

}  // namespace UTituloUniplus
