#pragma once
// The supplier reader of the Puma Sistemas system: one row of its person
// table FCFO of kind "F", with its city's IBGE code. Suppliers get new ids;
// their source code is kept as the registration number. Its columns are
// declared once, in the supplier's and the address's column maps, which an
// import checks when it is opened.

#include "converter/engine/UFornecedorVorn.h"

#include <string_view>

class TMemDataSet;

class TFornecedorPuma : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorPuma, UFornecedorVorn::TFornecedor)
public:
    // Code, names, documents, kind, contact, then the address.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The city by the CEP's digits, else by the IBGE code; the city's CEP.
    void CarregaEndereco(TMemDataSet& dataSet);
    // "J" (trimmed, any case) is a legal person; anything else a natural one.
    static bool EhPessoaFisica(std::string_view pessoa);
};
