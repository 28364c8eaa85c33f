#pragma once
// The supplier reader of ZazCentauro Easy: a supplier of its table
// Fornecedor, with a new id and its source code in Matricula; its city
// found by its CEP.

#include "converter/engine/UFornecedorVorn.h"

#include <string_view>

class TMemDataSet;

class TFornecedorZazCentauroEasy : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorZazCentauroEasy, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // Fewer than 12 digits: a natural person.
    static bool EhPessoaFisica(std::string_view documento);
    // The city of the CEP as the row writes it, whose id and CEP the
    // address takes (0 and empty when none has it).
    void CarregaEndereco(TMemDataSet& dataSet);
};
