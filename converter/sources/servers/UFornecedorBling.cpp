/*
 * Loads a supplier from one row of the export through two column maps, one filling the supplier
 * and the other its address. The Cep column serves both: its digits find the city, while its text
 * is kept in the address. Both maps are registered under the same reader class.
 */
#include "converter/sources/servers/UFornecedorBling.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/servers/UValoresCSV.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;
using UFornecedorVorn::TFornecedorBase;

namespace {

void obs(TFornecedorBase& fornecedor, std::string texto) { fornecedor.Obs = UValoresCSV::Linhas(texto); }

// The city of the CEP's digits (0 when none) and its state; the address's
// CEP is the one the row gives.
void cidadePorCEP(TFornecedorBase& fornecedor, std::string cep) {
    // The fields are read straight from the result, so the lookup has to return an object even
    // when no city matches.
    std::unique_ptr<TCidade> cidade = CidadePorCEP(cep);
    fornecedor.Endereco->IdCidade = cidade->IdCidade;
    fornecedor.UF = cidade->UF;
}

const TMapaLeitura<TFornecedorBling>& mapaFornecedor() {
    // Cep and Estado both write UF, the first from the city found and the second from the row, so
    // their places in this list matter. For a CEP written 78250-000, the lookup gets 78250000.
    static const TMapaLeitura<TFornecedorBling> mapa{
        Campo("Cep", &cidadePorCEP, SoDigitos),
        Campo("Nome", &TFornecedorBase::Nome, Texto),
        Campo("Fantasia", &TFornecedorBase::Fantasia, Texto),
        Campo("CNPJCPF", &TFornecedorBase::CPFCNPJ, Texto),
        Campo("IERG", &TFornecedorBase::RGIE, Texto),
        Campo("Observacoes", &obs, Texto),
        Campo("Contatos", &TFornecedorBase::Contato, Texto),
        // A date that cannot be read leaves the record's own.
        Campo("Clientedesde", &TFornecedorBase::DataCadastro, Data),
        Campo("Estado", &TFornecedorBase::UF, Texto),
    };
    return mapa;
}

// Lets Fone be reduced to digits before it is stored: "(11) 2222-3333" becomes 1122223333. Celular
// goes in as text, punctuation included.
void telefone(TEndereco& endereco, std::string fone) { endereco.Telefone = std::move(fone); }

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("Endereco", &TEndereco::Endereco, Texto),
        Campo("Numero", &TEndereco::Numero, Texto),
        Campo("Bairro", &TEndereco::Bairro, Texto),
        Campo("Cep", &TEndereco::CEP, Texto),
        Campo("Complemento", &TEndereco::Complemento, Texto),
        Campo("Fone", &telefone, SoDigitos),
        Campo("Celular", &TEndereco::Celular, Texto),
        Campo("E-mail", &TEndereco::Email, Texto),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaFornecedor = Registra(TFornecedorBling::ClassInfo(), mapaFornecedor());
[[maybe_unused]] const bool kMapaEndereco = Registra(TFornecedorBling::ClassInfo(), mapaEndereco());

}  // namespace

// Columns are written straight onto the record, so a field that neither map names keeps the value
// it already had.
void TFornecedorBling::CarregaOrigem(TMemDataSet& ds) {
    // Every Bling supplier is a legal person.
    Pessoa = 0;
    mapaFornecedor().Aplica(*this, ds);
    // This map has no entry for IdCidade, so the city found by the first map survives it.
    mapaEndereco().Aplica(*Endereco, ds);
}
