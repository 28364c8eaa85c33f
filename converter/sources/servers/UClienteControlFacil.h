#pragma once
// The ControlFacil client reader: the source id is the client's, a document
// of fewer than 12 letters and digits makes a natural person (with birth,
// spouse, sex, parents and municipal registration), and the main address's
// city is the target's city of the IBGE code (city 1 when none).

#include "converter/engine/UClienteVorn.h"

#include <cstdint>

class TMemDataSet;

class TClienteControlFacil : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteControlFacil, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    void CarregaEndereco(TMemDataSet& dataSet);
    // The target's city of the IBGE code; 1 when it has none.
    static int32_t IdCidadePorIBGE(int32_t codigoIBGE);
};
