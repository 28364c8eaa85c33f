#pragma once
// The supplier reader of the WebMais exports: one row of Fornecedor.csv,
// a legal person kept with its own code and its texts as read.

#include "converter/engine/UFornecedorVorn.h"

class TMemDataSet;

class TFornecedorWebMais : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorWebMais, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
