#pragma once
// The client reader of the Solution system: one row of its client table
// TBLCDSCLI0 with the IBGE code of its city (TBLCDSCID0). Its columns are
// declared once, in the client's and the address's column maps, whose
// positions an import finds when it is opened (UMapaLeitura::Prepara).

#include "converter/engine/UClienteVorn.h"

class TMemDataSet;

class TClienteSolution : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteSolution, UClienteVorn::TCliente)
public:
    // Id, CNPJ (the CPF column is not read), RG, CEI as the state
    // registration, names, registration date (one that cannot be read
    // leaves the client's own), then the address.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address, its city found by the IBGE code.
    void CarregaEndereco(TMemDataSet& dataSet);
};
