#pragma once
// The client reader of the NewStandard system: one row of its client table
// with its address and telephone. The registration number goes into the
// identity document, so only a natural person keeps it; the city is the
// one of the address's CEP.

#include "converter/engine/UClienteVorn.h"

class TMemDataSet;

class TClienteNewStandar : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteNewStandar, UClienteVorn::TCliente)
public:
    // The inherited hook, the client's columns, the person kind (a natural
    // person's birth date is now), then the address.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // A new main address in the city of the CEP; its complement ends with
    // the city's UF.
    void CarregaEndereco(TMemDataSet& dataSet);
    // Fewer than 12 digits in the document.
    bool EhPessoaFisica() const;
};
