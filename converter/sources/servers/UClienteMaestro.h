#pragma once
// The client reader of the Maestro system: a row of its clients with its
// address (endereços). The client takes a new id and keeps the source code
// in Matricula, where the receivables find it.

#include "converter/engine/UClienteVorn.h"
#include "domain/masterdata/UPessoa.h"

#include <string>
#include <string_view>

class TMemDataSet;

class TClienteMaestro : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteMaestro, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The CPF's digits of a "Pessoa Física", the CNPJ's of any other kind.
    static std::string Documento(std::string_view tipoPessoa, std::string_view cpf, std::string_view cnpj);
    // Fewer than 12 digits: a natural person.
    static bool EhPessoaFisica(std::string_view documento);
    // The marital status as the source writes it; none gives "OUTROS".
    static TEstadoCivil EstadoCivil(std::string_view texto);
    void CarregaEndereco(TMemDataSet& dataSet);
    // The first target city of that name and state; 4077 when none.
    static int IdCidadePorNome(std::string_view cidade, std::string_view estado);
};
