#pragma once
// The client reader of the Totvs clients export: the export's code is the
// client's id when it is free; a natural person's state registration
// column holds its identity document, a legal person's registration is
// kept only when it is valid for the client's state. Two addresses, the
// main one and the billing one, share the city found by its name.

#include "converter/engine/UClienteVorn.h"

class TMemDataSet;

class TClienteTotvs : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteTotvs, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address (kind 1) and the billing address (kind 4).
    void CarregaEndereco(TMemDataSet& dataSet);
    // A document of at most 12 digits (none: a natural person too).
    bool EhPessoaFisica() const;
};
