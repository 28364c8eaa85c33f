#pragma once
// The client reader of the ZazCentauro system: one client of
// TRecClienteGeral that belongs to the source company, with its main
// address and, unless its billing street is "...", a billing address. The
// person kind is not read: every client is a natural person, as the record
// makes it.

#include "converter/engine/UClienteVorn.h"

class TMemDataSet;

class TClienteZazCentauro : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteZazCentauro, UClienteVorn::TCliente)
public:
    // The inherited hook, the client's columns, then the addresses.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
