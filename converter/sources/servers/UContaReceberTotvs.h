#pragma once
// The receivable reader of the Totvs receivables export: one open document
// of one instalment per row, issued a month before it is due, the
// instalment carrying the name of the client as the target has it.

#include "converter/engine/UContaReceberVorn.h"

#include <cstdint>
#include <string>

class TMemDataSet;

class TContaReceberTotvs : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberTotvs, UContaReceberVorn::TContaReceber)
public:
    // A date or amount that cannot be read fails the row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The target's name of the client (TRecCliente); empty when there is
    // none.
    static std::string BuscaCliente(int32_t idCliente);
};
