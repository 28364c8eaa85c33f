#pragma once
// The supplier reader of the Inova Farma system: a supplier with its
// registration, main address and contacts. The target gives it its id.

#include "converter/engine/UFornecedorVorn.h"

class TMemDataSet;

class TFornecedorInovaFarma : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorInovaFarma, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
