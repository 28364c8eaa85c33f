#pragma once
// The client reader of ZazCentauro Easy: a client of its table cliente,
// with a new id and its source code in Matricula; its city found by name
// and state.

#include "converter/engine/UClienteVorn.h"

#include <string_view>

class TMemDataSet;

class TClienteZazCentauroEasy : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteZazCentauroEasy, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Fewer than 12 digits: a natural person.
    static bool EhPessoaFisica(std::string_view documento);
    void CarregaEndereco(TMemDataSet& dataSet);
    // The first target city of that name and state; 3998 when none.
    static int IdCidadePorNome(std::string_view cidade, std::string_view uf);
};
