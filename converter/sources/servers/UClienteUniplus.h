#pragma once
// The client reader of the Uniplus system (its entidade rows marked as
// clients).

#include "converter/engine/UClienteVorn.h"

class TMemDataSet;

class TClienteUniplus : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteUniplus, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
