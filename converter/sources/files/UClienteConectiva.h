#pragma once
// The client reader of the Conectiva system: a row of CAD_CLIENTES flagged
// as client, with the IBGE code of its city (the query gives Sinop's for a
// row without one).

#include "converter/engine/UClienteVorn.h"
#include "domain/masterdata/UCidade.h"

#include <memory>
#include <string_view>

class TMemDataSet;

class TClienteConectiva : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteConectiva, UClienteVorn::TCliente)
public:
    ~TClienteConectiva() override;

    // Id, document, person kind, identity or state registration, names and
    // contact phone; then the main address.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address, in the city of the row's IBGE code.
    void CarregaEndereco(TMemDataSet& dataSet);
    // A document of at most 12 characters as the source holds it.
    static bool EhPessoaFisica(std::string_view documento);
    // The city of the IBGE code, kept by the reader (an empty city when the
    // target has none of that code).
    TCidade& Cidade(int codigoIBGE);

private:
    std::unique_ptr<TCidade> FCidade;
};
