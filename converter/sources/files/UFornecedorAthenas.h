#pragma once
// The supplier reader of the Athenas system: one row of FORNECEDORES with the
// IBGE code of its city. The house number is the digits of the street.

#include "converter/engine/UFornecedorVorn.h"

class TMemDataSet;

class TFornecedorAthenas : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorAthenas, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
