#pragma once
// The supplier reader of the GFIL system: one row of its FORNECEDORES table
// (active suppliers only), its city found by the IBGE code.

#include "converter/engine/UFornecedorVorn.h"

#include <string_view>

class TFornecedorGfil : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorGfil, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // A natural person's document: fewer than 12 digits.
    static bool EhPessoaFisica(std::string_view documento);
};
