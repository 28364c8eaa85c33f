#pragma once
// The receivable reader of the Vedas system: an open row of its Receber
// table is one document with one instalment, of the client whose code plus
// one is its id.

#include "converter/engine/UContaReceberVorn.h"

#include <string>

class TMemDataSet;

class TReceberVedas : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TReceberVedas, UContaReceberVorn::TContaReceber)
public:
    // Fills the document itself: the ERP document's own column reading does
    // not apply to a source row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The document's single instalment.
    void AdicionaParcela(TMemDataSet& dataSet);
    // The client's name in the target; empty when it is not there.
    static std::string NomeCliente(int idCliente);
};
