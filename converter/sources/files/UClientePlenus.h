#pragma once
// The client reader of the Plenus system: one active row of its client
// and supplier table with its district's name and its city's IBGE code.
// Its columns are declared once, in the client's and the address's column
// maps, which an import checks when it is opened.

#include "converter/engine/UClienteVorn.h"

#include <string_view>

class TMemDataSet;

class TClientePlenus : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClientePlenus, UClienteVorn::TCliente)
public:
    // Id, names, documents (the registration's digits as the state
    // registration of every client), the person kind, the natural person's
    // details for every client, the contact, then the address.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address, its city found by the IBGE code (none: no city).
    void CarregaEndereco(TMemDataSet& dataSet);
    // "F" is a natural person; anything else a legal one.
    static bool EhPessoaFisica(std::string_view pessoa);
};
