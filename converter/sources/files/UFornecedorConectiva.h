#pragma once
// The supplier reader of the Conectiva system: a row of CAD_CLIENTES
// flagged as supplier. A supplier whose document the target already holds
// is not written again.

#include "converter/engine/UFornecedorVorn.h"

#include <string_view>

class TMemDataSet;

class TFornecedorConectiva : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorConectiva, UFornecedorVorn::TFornecedor)
public:
    // The supplier of the row's document when the target has it (saved
    // unchanged), else the row copied in.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // Fewer than 12 digits.
    static bool EhPessoaFisica(std::string_view documento);
};
