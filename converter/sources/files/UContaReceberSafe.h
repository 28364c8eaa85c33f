#pragma once
// The receivable reader of the Safe System: one open row of its CONTASR
// table (branch 1, not settled) becomes one document with one instalment,
// open in full.

#include "converter/engine/UContaReceberVorn.h"

#include <string>

class TMemDataSet;

class TContaReceberSafe : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberSafe, UContaReceberVorn::TContaReceber)
public:
    // The document from the row (the ERP document's own column reading does
    // not apply to it), then its instalment.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    void AdicionaParcela(TMemDataSet& dataSet);
    // The target's name of the client; empty when it has none.
    std::string NomeCliente();
};
