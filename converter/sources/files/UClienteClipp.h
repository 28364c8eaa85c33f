#pragma once
// The client reader of the Clipp system: a row of TB_CLIENTE with the
// document of its natural-person (TB_CLI_PF) or legal-person (TB_CLI_PJ)
// row. Clipp numbers its clients from 0, the ERP from 1: the client's
// number is the source's plus one, as every Clipp reader shifts it.

#include "converter/engine/UClienteVorn.h"

#include <string_view>

class TMemDataSet;

class TClienteClipp : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteClipp, UClienteVorn::TCliente)
public:
    // Number, names, document and person kind, identity or state
    // registration, contact; then the main address.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address, in the city of the row's IBGE code (Sorriso's when
    // the code is no number; none when the target has no city of it).
    void CarregaEndereco(TMemDataSet& dataSet);
    // A document of at most 12 digits (an empty one too).
    static bool EhPessoaFisica(std::string_view documento);
};
