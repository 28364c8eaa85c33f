#pragma once
// The client reader of the Athenas system: one row of CLIENTES with the IBGE
// code of its city and its e-mail. The person kind follows the document:
// fewer than 12 digits make a natural person, more a legal one.
// Every client also gets the natural-person detail (marital state "OUTROS",
// the birth date).

#include "converter/engine/UClienteVorn.h"

class TMemDataSet;

class TClienteAthenas : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteAthenas, UClienteVorn::TCliente)
public:
    // The inherited hook, the client's columns, then the main address.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
