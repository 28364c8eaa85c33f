#pragma once
// The client reader of the Bom Controle exports: one row of clientes.csv
// as the driver's query names its columns (Documento, RazaoSocial, ...).

#include "converter/engine/UClienteVorn.h"

#include <string>
#include <string_view>

class TMemDataSet;

class TClienteBomControle : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteBomControle, UClienteVorn::TCliente)
public:
    // The state and the city (IBGE code, else name), the document, the
    // names, the registrations, the contact, a natural person's birth
    // date, then the main address.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The state registration of the row (empty or "ISENTO": none) when the
    // validator accepts it for the state, as a contributor; else none and
    // a non-contributor.
    void DefineInscricaoEstadual(std::string_view uf);
    // The main address in that city.
    void CarregaEndereco(int idCidade);

private:
    TMemDataSet* FLinha = nullptr;
};
