#pragma once
// The payable reader of the Athenas system: one row of CONTAS_PAGAR, paid ones
// included, becomes one document; a paid row is written as paid, an open
// one with one instalment.

#include "converter/engine/UContaPagarVorn.h"

class TMemDataSet;

class TContaPagarAthenas : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarAthenas, TContaPagarVorn)
public:
    // In place of the ERP's own reading of the row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
