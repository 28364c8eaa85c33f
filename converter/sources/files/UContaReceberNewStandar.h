#pragma once
// The receivable reader of the NewStandard system: one open document of
// contaspagarreceber becomes one document with one instalment; a document
// whose client is not in the target is refused ("Cliente <id> não
// encontrado!").

#include "converter/engine/UContaReceberVorn.h"

class TMemDataSet;

class TContaReceberNewStandar : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberNewStandar, UContaReceberVorn::TContaReceber)
public:
    // In place of the ERP's own reading of the row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
