#pragma once
// The client reader of the Celta system: one row of CLIENTES with the IBGE
// code of its city and its e-mail. The person kind follows PESSOA: "F"
// a natural person, anything else a legal one.
// Every client also gets the natural-person detail (marital state "OUTROS",
// the birth date).

#include "converter/engine/UClienteVorn.h"

class TMemDataSet;

class TClienteCelta : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteCelta, UClienteVorn::TCliente)
public:
    // The inherited hook, the client's columns, then the main address.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
