#pragma once
// The supplier reader of the Siace system: one row of its supplier table,
// kept under its own code. Its columns are declared once, in the
// supplier's and the address's column maps, which an import checks when it
// is opened.

#include "converter/engine/UFornecedorVorn.h"

#include <string_view>

class TMemDataSet;

class TFornecedorSiace : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorSiace, UFornecedorVorn::TFornecedor)
public:
    // Code, names, documents, kind, date, phone, active, then the address.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The city by its IBGE code (none: no city), street, district, phone.
    void CarregaEndereco(TMemDataSet& dataSet);
    // "J" is a legal person; anything else (also empty) a natural one.
    static bool EhPessoaJuridica(std::string_view tipo);
};
