#pragma once
// The client reader of the Puma Sistemas system: one row of its person
// table FCFO of kind "C", with its city's IBGE code, and its main, delivery
// and payment addresses. Clients get new ids; their source code is kept as
// the registration number. Its columns are declared once, in the client's
// and the addresses' column maps, which an import checks when it is opened.

#include "converter/engine/UClienteVorn.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TEndereco;
class TMemDataSet;

class TClientePuma : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClientePuma, UClienteVorn::TCliente)
public:
    // Code, names, documents, kind, the natural person's details, contact,
    // then the three addresses.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The address of that kind from the columns ending in the suffix
    // ("" main, "ENTREGA" delivery, "PGTO" payment): the city by the CEP,
    // else by the IBGE code (none: 5100250).
    std::unique_ptr<TEndereco> Endereco(uint8_t tipo, std::string_view sufixo, TMemDataSet& dataSet);
    using UClienteVorn::TCliente::Endereco;
    // "CASADO" for "C" (trimmed), else "SOLTEIRO".
    static std::string EstadoCivil(std::string_view estadoCivil);
    // "J" (trimmed) is a legal person; anything else a natural one.
    static bool EhPessoaFisica(std::string_view pessoa);
};
