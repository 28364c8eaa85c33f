#pragma once
// The receivable reader of the Athenas system: one open title of
// CONTAS_RECEBER becomes one document with one instalment; a title whose
// client is not in the target is refused ("Cliente <id> não encontrado!").

#include "converter/engine/UContaReceberVorn.h"

class TMemDataSet;

class TContaReceberAthenas : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberAthenas, UContaReceberVorn::TContaReceber)
public:
    // In place of the ERP's own reading of the row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
