#pragma once
// The client reader of the Safe System: a row of its CLIENTES table
// (Brazilian clients only) with the IBGE code of its city. The CPF column
// is the only document; one holding a CNPJ makes a legal person, whose RG
// column is then its state registration.

#include "converter/engine/UClienteVorn.h"
#include "domain/masterdata/UCidade.h"

#include <memory>

class TMemDataSet;

class TClienteSafe : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteSafe, UClienteVorn::TCliente)
public:
    // The IBGE code that stands for a city the row does not name.
    static constexpr int CodigoIBGEPadrao = 5100250;

    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address, in the row's city.
    void CarregaEndereco(TMemDataSet& dataSet);
    // A document of fewer than 13 digits.
    bool EhPessoaFisica() const;
    // The row's city, found when the row is read (an empty city when the
    // target has none); held until the reader goes.
    TCidade& Cidade();

private:
    std::unique_ptr<TCidade> FCidade;
};
