#pragma once
// The sale of a vehicle asset (table TCCUVEICULO_VENDA, one row per vehicle
// under its IdPatrimonio): the purchase's fields with the client in place of
// the supplier.

#include "domain/finance/UVeiculoCompra.h"

#include <cstdint>
#include <string>

class TVeiculoVenda : public TTransacaoVeiculo<TVeiculoVenda> {
    DOV_ACTIVE_RECORD(TVeiculoVenda, TTransacaoVeiculo<TVeiculoVenda>)
public:
    int IdCliente = 0;

    static const TRecordSchema<TVeiculoVenda>& Schema();
};
