#pragma once
// The payable reader of the Totvs payables export: one document of one
// instalment per row, issued a month before it is due.

#include "converter/engine/UContaPagarVorn.h"

class TMemDataSet;

class TContaPagarTotvs : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarTotvs, TContaPagarVorn)
public:
    // A date or amount that cannot be read fails the row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
