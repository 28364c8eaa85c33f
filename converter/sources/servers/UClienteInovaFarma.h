#pragma once
// The client reader of the Inova Farma system: a client with its
// registration, main address and contacts; a natural person's birth, sex,
// spouse and parents. The target gives it its id.

#include "converter/engine/UClienteVorn.h"

#include <cstdint>
#include <string>
#include <string_view>

class TMemDataSet;

class TClienteInovaFarma : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteInovaFarma, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address of the kept row.
    void CarregaEndereco();

    // The target city of the IBGE code; 3998 (Cuiabá) for an empty code,
    // one that is no number or one the target does not know.
    static int32_t IdCidadePorIBGE(std::string_view codigo);
    // "F" stays "F"; anything else is "M".
    static std::string SexoNormalizado(std::string_view sexo);
};
