#pragma once
// The payable reader of the Celta system: one row of CONTAS_PAGAR, paid ones
// included, becomes one document; a paid row is written as paid, an open
// one with one instalment.

#include "converter/engine/UContaPagarVorn.h"

class TMemDataSet;

class TContaPagarCelta : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarCelta, TContaPagarVorn)
public:
    // In place of the ERP's own reading of the row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
