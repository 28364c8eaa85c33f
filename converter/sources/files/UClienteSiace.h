#pragma once
// The client reader of the Siace system: one row of its client table,
// whose city is a target city id. Its columns are declared once, in the
// client's and the address's column maps, which an import checks when it
// is opened.

#include "converter/engine/UClienteVorn.h"

class TMemDataSet;

class TClienteSiace : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteSiace, UClienteVorn::TCliente)
public:
    // Id, names, document and the person kind it gives (at most 12 digits:
    // a natural person), identity document or state registration, dates,
    // contact, then the main address. A city id the target lacks fails the
    // row with the city's message.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
