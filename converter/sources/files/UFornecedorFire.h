#pragma once
// The supplier reader of the Fire Sistemas system: a row of its PESSOAS
// table flagged EFORNEC, with the street, district and IBGE code of its
// main address from LOGRADOUROS, BAIRROS and CIDADES.

#include "converter/engine/UFornecedorVorn.h"

class TMemDataSet;

class TFornecedorFire : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorFire, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // A document of fewer than 12 digits.
    bool EhPessoaFisica() const;
};
