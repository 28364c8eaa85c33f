#pragma once
// The supplier reader of the Vedas system: a row of its Clientes table
// flagged as supplier, its id the source code plus one.

#include "converter/engine/UFornecedorVorn.h"

#include <string_view>

class TFornecedorVedas : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorVedas, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // A natural person's document: fewer than 12 digits.
    static bool EhPessoaFisica(std::string_view documento);
};
