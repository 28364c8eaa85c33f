#pragma once
// The client reader of the Bling contacts export: one contact (client or
// supplier, the export holds both) with its main address, the city found
// by its CEP.

#include "converter/engine/UClienteVorn.h"

class TMemDataSet;

class TClienteBling : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteBling, UClienteVorn::TCliente)
public:
    // Names, document, registration date, identity document, notes and the
    // contact's phone; the person kind by the document; then the address.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address.
    void CarregaEndereco(TMemDataSet& dataSet);
    // A document of fewer than 12 digits (none: a natural person too).
    bool EhPessoaFisica() const;
};
