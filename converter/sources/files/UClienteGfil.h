#pragma once
// The client reader of the GFIL system: one row of its CLIENTES table. The
// city is found by the row's IBGE code and kept by the reader for the main
// address; the natural person's details (identity document, birth, sex,
// spouse, parents) are taken only for a natural person, the state
// registration only for a legal one.

#include "converter/engine/UClienteVorn.h"

#include <memory>
#include <string>
#include <string_view>

class TCidade;
class TMemDataSet;

class TClienteGfil : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteGfil, UClienteVorn::TCliente)
public:
    ~TClienteGfil() override;

    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address of the row, in the row's city.
    void CarregaEndereco(TMemDataSet& dataSet);

    // A natural person's document: at most 12 digits (an empty one too).
    static bool EhPessoaFisica(std::string_view documento);
    // The city of the IBGE code (an empty city when none has it).
    static std::unique_ptr<TCidade> Cidade(std::string_view codigoIBGE);
    // The CPF, or the CNPJ when the CPF is empty; digits only.
    static std::string Documento(std::string_view cpf, std::string_view cnpj);

private:
    // The city of the current row, kept until the reader goes.
    std::unique_ptr<TCidade> FCidade;
};
