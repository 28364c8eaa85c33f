#pragma once
// The supplier reader of the Bling contacts export filtered to suppliers:
// every one a legal person, its city found by the CEP.

#include "converter/engine/UFornecedorVorn.h"

class TMemDataSet;

class TFornecedorBling : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorBling, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
