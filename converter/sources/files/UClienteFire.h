#pragma once
// The client reader of the Fire Sistemas system: a row of its PESSOAS table
// flagged ECLIENTE, with the street, district and IBGE code of its main
// address from LOGRADOUROS, BAIRROS and CIDADES. A natural person brings
// its identity document and family; a legal person its state registration.

#include "converter/engine/UClienteVorn.h"
#include "domain/masterdata/UCidade.h"

#include <memory>
#include <string>

class TMemDataSet;

class TClienteFire : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteFire, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address, in the city of the row's IBGE code.
    void CarregaEndereco(TMemDataSet& dataSet);
    // A document of at most 12 digits.
    bool EhPessoaFisica() const;
    // The city of the row's IBGE code (an empty city when the target has
    // none), held until the main address takes it.
    TCidade& Cidade(TMemDataSet& dataSet);
    // The CPF's digits, or the CNPJ's when the CPF has none.
    std::string Documento(TMemDataSet& dataSet);

private:
    std::unique_ptr<TCidade> FCidade;
};
