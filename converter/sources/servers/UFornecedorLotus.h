#pragma once
// The supplier reader of the Lotus Sistemas system: one row per address of
// the supplier (the source joins them), so a supplier with several
// addresses is written once per address, the last one staying.

#include "converter/engine/UFornecedorVorn.h"

class TMemDataSet;

class TFornecedorLotus : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorLotus, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
