#pragma once
// The sale of a vehicle asset (table TCCUVEICULO_VENDA, one row per vehicle
// under its IdPatrimonio): the purchase's fields with the client in place of
// the supplier.

#include "domain/finance/UVeiculoCompra.h"

#include <cstdint>
#include <string>

class TVeiculoVenda : public TDadoDoVeiculo<TVeiculoVenda> {
    DOV_ACTIVE_RECORD(TVeiculoVenda, TDadoDoVeiculo<TVeiculoVenda>)
public:
    int IdCliente = 0;
    int IdPatrimonio = 0;
    int Odometro = 0;
    uint8_t Tipo_pgto = 0;
    bool Zero_km = false;
    double Valor = 0;  // read as money
    TDateTime Garantia;
    std::string Observacao;
    TDateTime Data;

    static const TRecordSchema<TVeiculoVenda>& Schema();
};
