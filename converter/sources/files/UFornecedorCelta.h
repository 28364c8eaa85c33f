#pragma once
// The supplier reader of the Celta system: one row of FORNECEDORES with the
// IBGE code of its city. The house number is the digits of the street.

#include "converter/engine/UFornecedorVorn.h"

class TMemDataSet;

class TFornecedorCelta : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorCelta, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
