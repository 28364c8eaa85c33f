#pragma once
// The receivable reader of the GFIL system: one row of its CONTASRECEBER
// table (branch '1') is one document with one instalment, what was received
// of it being the invoice total less what remains.

#include "converter/engine/UContaReceberVorn.h"

#include <string>

class TMemDataSet;

class TContaReceberGfil : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberGfil, UContaReceberVorn::TContaReceber)
public:
    // Fills the document itself: the ERP document's own column reading does
    // not apply to a source row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The row's instalment, added to the document's.
    void AdicionaParcela(TMemDataSet& dataSet);
    // The client's name in the target; empty when it is not there.
    static std::string NomeCliente(int idCliente);
};
