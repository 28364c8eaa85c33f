#pragma once
// The client reader of the Lotus Sistemas system: every client a natural
// person, its identity document from the RG (or, without one, the state
// registration), its personal details, and its addresses read from the
// source's address table, the one of item 1 as the main address.

#include "converter/engine/UClienteVorn.h"
#include "domain/masterdata/UPessoa.h"

#include <cstdint>
#include <string>
#include <string_view>

class TMemDataSet;

class TClienteLotus : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteLotus, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    // The RG with its issuing body; an empty RG: the state registration,
    // without body. No issue date.
    static TRG DocumentoIdentidade(std::string_view rg, std::string_view orgaoEmissor,
                                   std::string_view inscricaoEstadual);
    // "S" SOLTEIRO, "C" CASADO, "D" DIVORCIADO, anything else empty; the
    // regime is empty.
    static TEstadoCivil EstadoCivilPorLetra(std::string_view letra);
    // Every address row of the client, in the source's order, on the
    // import's source connection.
    void CarregaEnderecos();
    // The target's city of the IBGE code; 1 when none has it.
    static int32_t IdCidadePorIBGE(int32_t codigoIBGE);

    static const char* const SQLEnderecos;
};
