#pragma once
// The supplier reader of the Safe System: an active row of its FORNECEDOR
// table with the IBGE code of its city. The street text is also the
// address's complement.

#include "converter/engine/UFornecedorVorn.h"

class TMemDataSet;

class TFornecedorSafe : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorSafe, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // A document of fewer than 12 digits.
    bool EhPessoaFisica() const;
};
