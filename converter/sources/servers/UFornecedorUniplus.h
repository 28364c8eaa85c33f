#pragma once
// The supplier reader of the Uniplus system (its entidade rows marked as
// suppliers).

#include "converter/engine/UFornecedorVorn.h"

class TMemDataSet;

class TFornecedorUniplus : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorUniplus, UFornecedorVorn::TFornecedor)
public:
    // The IBGE code that stands for a missing one (0): Sinop.
    static constexpr int CodigoIBGEPadrao = 5107909;

    void CarregaOrigem(TMemDataSet& dataSet) override;
};
