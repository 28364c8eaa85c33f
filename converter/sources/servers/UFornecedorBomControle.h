#pragma once
// The supplier reader of the Bom Controle exports: one row of
// fornecedores.csv as the driver's query names its columns.

#include "converter/engine/UFornecedorVorn.h"

class TMemDataSet;

class TFornecedorBomControle : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorBomControle, UFornecedorVorn::TFornecedor)
public:
    // A new supplier (the id is drawn on save) of the row: state and city,
    // document and kind, names, registration, status, contact, address.
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
