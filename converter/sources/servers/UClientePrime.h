#pragma once
// The client reader of the PrimeSistemas system: one active row of its
// Clientes table, its address the client's main address (a city found by
// its CEP).

#include "converter/engine/UClienteVorn.h"

#include <cstdint>
#include <string_view>

class TClientePrime : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClientePrime, UClienteVorn::TCliente)
public:
    // The E-mail of a main address PrimeSistemas does not have.
    static constexpr std::string_view EmailNaoInformado = "naoinformado@naoinformado.com.br";

    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The row's address, with no complement, the number "S/N" and the
    // placeholder e-mail, added as the client's main address.
    void CarregaEndereco(TMemDataSet& dataSet);
    // The first target city of that CEP, bound as a parameter; Cuiabá
    // (3998) when none.
    static int32_t IdCidadePorCEP(std::string_view cep);
};
