#pragma once
// The supplier reader of the Totvs suppliers export: the export's code is
// the supplier's id; the house number is taken from the street's digits and
// the city from its name.

#include "converter/engine/UFornecedorVorn.h"

class TMemDataSet;

class TFornecedorTotvs : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorTotvs, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
