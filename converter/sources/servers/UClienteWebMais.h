#pragma once
// The client reader of the WebMais exports: one row of Cliente.csv.

#include "converter/engine/UClienteVorn.h"

class TMemDataSet;

class TClienteWebMais : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteWebMais, UClienteVorn::TCliente)
public:
    // The client (its id kept when free), its registrations and contributor
    // kind, a natural person's birth date (today), then the main address.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address in the city of its CEP.
    void CarregaEndereco(TMemDataSet& dataSet);
    // Fewer than 12 digits.
    bool EhPessoaFisica() const;
};
