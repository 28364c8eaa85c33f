#pragma once
// The payable reader of the Uniplus system: each financeiro row of kind "P"
// is one document with its one instalment.

#include "converter/engine/UContaPagarVorn.h"

class TMemDataSet;

class TContaPagarUniplus : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarUniplus, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
