#pragma once
// The client reader of the Ultra Sistemas system: a row of its PARCEIROS
// table flagged as client, employee or seller (and partner 138, whatever
// its flags), with the IBGE code of its city.

#include "converter/engine/UClienteVorn.h"

#include <string_view>

class TMemDataSet;

class TClienteUltraSistemas : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteUltraSistemas, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address of the row, its city found by the IBGE code.
    void CarregaEndereco(TMemDataSet& dataSet);
    // A natural person's document: at most 12 digits (an empty one too).
    static bool EhPessoaFisica(std::string_view documento);
};
