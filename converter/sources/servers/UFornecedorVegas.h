#pragma once
// The supplier reader of the Vegas system: one registration flagged as a
// supplier, in the city found as the client's is.

#include "converter/engine/UFornecedorVorn.h"

#include <cstdint>
#include <memory>
#include <string_view>

class TCidade;
class TMemDataSet;

// The supplier's city, found as CidadeDoCliente finds a client's.
std::unique_ptr<TCidade> CidadeDoFornecedor(int32_t codigoIBGE, std::string_view cep);

class TFornecedorVegas : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorVegas, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // A document of fewer than 12 characters.
    bool EhPessoaFisica() const { return TFornecedorBase::EhPessoaFisica(); }
    // Active unless deleted or marked "INATIVO" (any case, blanks around).
    static bool EstaAtivo(bool excluido, std::string_view ativo);
};
