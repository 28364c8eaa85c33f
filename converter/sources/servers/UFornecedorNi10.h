#pragma once
// The supplier reader of the Ni10 family: names and documents normalised,
// the person kind from the document's length, and the address's city found
// by its CEP (an empty or unknown CEP: the city of CEP 78580000).

#include "converter/engine/UFornecedorVorn.h"

#include <string>
#include <string_view>

class TMemDataSet;

class TFornecedorNi10 : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorNi10, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;

    // Fewer than 12 digits: a natural person.
    static bool EhPessoaFisica(std::string_view documento);
    // The CEP's digits when a target city has them, else "78580000".
    static std::string CEPValido(std::string_view cep);
};
