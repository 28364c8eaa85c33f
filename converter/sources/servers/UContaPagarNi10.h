#pragma once
// The payable reader of the Ni10 family: every payable row is one document
// with one instalment; a settled row ("B") carries its paid amount.

#include "converter/engine/UContaPagarVorn.h"

class TMemDataSet;

class TContaPagarNi10 : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarNi10, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
