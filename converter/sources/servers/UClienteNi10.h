#pragma once
// The client reader of the Ni10 family: names, documents and phones
// normalised, the person kind from the document's length, and the main
// address from the same row, its city found by its CEP.

#include "converter/engine/UClienteVorn.h"

#include <cstdint>
#include <string_view>

class TMemDataSet;

class TClienteNi10 : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteNi10, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    // Fewer than 12 digits: a natural person.
    static bool EhPessoaFisica(std::string_view documento);
    // The main address (kind 1) of the row the reader keeps.
    void CarregaEndereco();
    // The first target city of that CEP; 3998 when none has it.
    static int32_t IdCidadePorCEP(std::string_view cep);

    // What the address's e-mail says: none was informed.
    static const char* const EmailNaoInformado;
};
