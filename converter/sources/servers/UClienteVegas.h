#pragma once
// The client reader of the Vegas system: one registration flagged as a
// consumer or a partner. Its main address lies in the city of its IBGE
// code, else of its CEP, else in Sorriso (IBGE 5107925).

#include "converter/engine/UClienteVorn.h"

#include <cstdint>
#include <memory>
#include <string_view>

class TCidade;
class TEndereco;
class TMemDataSet;

namespace UMapaLeitura {
class TMapaLeituraBase;
}

// The city of a Vegas registration, the caller's: the IBGE code's when it
// is above 0 and known, else the CEP's (its digits) when it has any and is
// known, else the city of IBGE 5107925 (an empty city when even that one
// is missing).
std::unique_ptr<TCidade> CidadeDoCliente(int32_t codigoIBGE, std::string_view cep);

// The address columns a client and a supplier registration share, each
// reader's map of them.
void PreencheEnderecoVegas(TEndereco& endereco, TMemDataSet& dataSet);
const UMapaLeitura::TMapaLeituraBase& MapaEnderecoVegas();

class TClienteVegas : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteVegas, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address of the kept row.
    void CarregaEndereco();

    // A natural person: TIPODOC 1, or TIPODOC other than 2 and a document
    // of fewer than 12 characters.
    static bool EhPessoaFisica(int tipoDocumento, std::string_view documento);
};
