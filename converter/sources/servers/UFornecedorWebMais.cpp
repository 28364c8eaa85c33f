/*
 * Fills a supplier and its address from one row with a single map, in which most columns go in
 * with little or no conversion. Address columns pass through small functions, as they belong to
 * the supplier's Endereco. The CEP serves two purposes: it finds the city and state, and is also
 * stored as the address's own CEP. CarregaOrigem then fixes the person kind and the registration
 * date.
 */
#include "converter/sources/servers/UFornecedorWebMais.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/SysUtils.h"

#include <string>
#include <string_view>
#include <vector>

using namespace UMapaLeitura;
using UFornecedorVorn::TFornecedorBase;

namespace {

// The city of the CEP's digits: the address's and the supplier's state.
void cidadePorCEP(TFornecedorBase& fornecedor, std::string_view cep) {
    // The search uses digits alone, so a CEP written with a hyphen finds the same city as one
    // without.
    std::unique_ptr<TCidade> cidade = CidadePorCEP(OnlyNumbers(cep));
    fornecedor.Endereco->IdCidade = cidade->IdCidade;
    // The supplier's state follows the city found, not the row's UF column, which goes to the
    // address.
    fornecedor.UF = cidade->UF;
}

// Each of these carries one column into the address, which the map, typed on the supplier, cannot
// bind by member pointer. They need an Endereco that already exists.
void endereco(TFornecedorBase& f, std::string texto) { f.Endereco->Endereco = std::move(texto); }
void numero(TFornecedorBase& f, std::string texto) { f.Endereco->Numero = std::move(texto); }
void bairro(TFornecedorBase& f, std::string texto) { f.Endereco->Bairro = std::move(texto); }
void cep(TFornecedorBase& f, std::string texto) { f.Endereco->CEP = std::move(texto); }
void complemento(TFornecedorBase& f, std::string texto) { f.Endereco->Complemento = std::move(texto); }
// Goes through SetUF rather than a plain assignment, unlike the neighbouring columns.
void uf(TFornecedorBase& f, std::string texto) { f.Endereco->SetUF(texto); }
void fone(TFornecedorBase& f, std::string texto) { f.Endereco->Telefone = std::move(texto); }
void celular(TFornecedorBase& f, std::string texto) { f.Endereco->Celular = std::move(texto); }
void email(TFornecedorBase& f, std::string texto) { f.Endereco->Email = std::move(texto); }
void site(TFornecedorBase& f, std::string texto) { f.Endereco->HomePage = std::move(texto); }

// Typed on the base class, as it binds just base fields; the reader passes itself as that base.
const TMapaLeitura<TFornecedorBase>& mapa() {
    using F = TFornecedorBase;
    // Cep is bound twice on purpose: "12345-678" is searched as "12345678" by cidadePorCEP, while
    // cep stores the column's text without reducing it to digits. Dropping either entry loses the
    // city or the CEP.
    static const TMapaLeitura<F> m{
        Campo("Cep", &cidadePorCEP, Texto),
        Campo("ID", &F::IdFornecedor),
        Campo("RazaoSocial", &F::Nome),
        Campo("NomeFantasia", &F::Fantasia),
        Campo("CNPJ/CPF", &F::CPFCNPJ),
        Campo("IE", &F::RGIE),
        Campo("IM", &F::OrgaoExpedidor),
        Campo("ObsPadrao", &F::Obs, ULeituraTexto::Linhas),
        Campo("PessoaContato", &F::Contato),
        Campo("Endereco", &endereco, Texto),
        Campo("Numero", &numero, Texto),
        Campo("Bairro", &bairro, Texto),
        Campo("Cep", &cep, Texto),
        Campo("Complemento", &complemento, Texto),
        Campo("UF", &uf, Texto),
        Campo("Telefone", &fone, SoDigitos),
        Campo("Celular", &celular, Texto),
        Campo("Email", &email, Texto),
        Campo("Site", &site, Texto),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TFornecedorWebMais::ClassInfo(), mapa());

}  // namespace

void TFornecedorWebMais::CarregaOrigem(TMemDataSet& ds) {
    mapa().Aplica(*this, ds);
    Pessoa = 0;  // always a legal person ("J")
    // The map has no date column, so the registration date is the moment of the load.
    DataCadastro = SysUtils::Now();
}
