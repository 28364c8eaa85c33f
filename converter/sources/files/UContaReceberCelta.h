#pragma once
// The receivable reader of the Celta system: one open title of
// CONTAS_RECEBER becomes one document with one instalment; a title whose
// client is not in the target is refused ("Cliente <id> não encontrado!").

#include "converter/engine/UContaReceberVorn.h"

class TMemDataSet;

class TContaReceberCelta : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberCelta, UContaReceberVorn::TContaReceber)
public:
    // In place of the ERP's own reading of the row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
