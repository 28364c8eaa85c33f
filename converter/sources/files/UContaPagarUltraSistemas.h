#pragma once
// The payable reader of the Ultra Sistemas system: each instalment row of
// FATURAS_PAGAR_PARCELAS, with its invoice, is one document with one
// instalment; one with a balance is open for its whole value, one without
// is paid.

#include "converter/engine/UContaPagarVorn.h"

class TContaPagarUltraSistemas : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarUltraSistemas, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
