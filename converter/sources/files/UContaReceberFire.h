#pragma once
// The receivable reader of the Fire Sistemas system: one row of its
// RECEBER_PAGAR table (operation 115) becomes one document with one
// instalment, settled in full when the source's balance is zero.

#include "converter/engine/UContaReceberVorn.h"

#include <memory>
#include <string>

class TMemDataSet;

class TContaReceberFire : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberFire, UContaReceberVorn::TContaReceber)
public:
    // The document from the row (the ERP document's own column reading does
    // not apply to it), then its instalment.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The single instalment: open, or settled in full (its value received on
    // the issue date) when the balance is 0 and the document is worth more.
    void AdicionaParcela(TMemDataSet& dataSet);
    // The target's name of the client; empty when it has none.
    std::string NomeCliente();
};
