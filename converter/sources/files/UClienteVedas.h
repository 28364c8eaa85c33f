#pragma once
// The client reader of the Vedas system: a row of its Clientes table
// flagged as client. Its ids are the source codes plus one (the system
// counts from 0), as in every reader of the system, so that receivables
// point at the same clients.

#include "converter/engine/UClienteVorn.h"

#include <string_view>

class TMemDataSet;

class TClienteVedas : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteVedas, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address of the row, its city found by the IBGE code.
    void CarregaEndereco(TMemDataSet& dataSet);
    // A natural person's document: at most 12 digits (an empty one too).
    static bool EhPessoaFisica(std::string_view documento);
};
