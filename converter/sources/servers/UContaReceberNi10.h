#pragma once
// The receivable reader of the Ni10 family: every receivable row, settled or
// not, is one document with one instalment; a settled row ("B") is settled
// in full on its payment date.

#include "converter/engine/UContaReceberVorn.h"

#include <cstdint>
#include <string>

class TMemDataSet;

class TContaReceberNi10 : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberNi10, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The document's one instalment (none when its value is 0).
    void AdicionaParcela(TMemDataSet& dataSet);
    // The target's name of the client; empty when it has none.
    static std::string NomeCliente(int32_t idCliente);
};
