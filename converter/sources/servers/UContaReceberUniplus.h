#pragma once
// The receivable reader of the Uniplus system: each financeiro row of kind
// "R" is one document with its one instalment; a client the target lacks
// refuses it.

#include "converter/engine/UContaReceberVorn.h"

class TMemDataSet;

class TContaReceberUniplus : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberUniplus, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
