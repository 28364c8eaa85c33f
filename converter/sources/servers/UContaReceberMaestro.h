#pragma once
// The receivable reader of the Maestro system: each row of ContasAReceber
// is one document with one instalment. Its client is the target's client
// that keeps the row's client code in Matricula (the clients take new ids).

#include "converter/engine/UContaReceberVorn.h"

#include <memory>

class TMemDataSet;

class TContaReceberMaestro : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberMaestro, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    std::unique_ptr<TParcelaReceber> CriaParcela(TMemDataSet& dataSet);
};
