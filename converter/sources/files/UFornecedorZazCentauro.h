#pragma once
// The supplier reader of the ZazCentauro system: one row of TPagFornecedor.
// The city is the one of the CEP (none when no city has it); the house
// number is the digits of the street; a supplier without trade name gets
// its name as one.

#include "converter/engine/UFornecedorVorn.h"

class TMemDataSet;

class TFornecedorZazCentauro : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorZazCentauro, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
