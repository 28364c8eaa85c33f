/*
 * Builds a supplier from one row: a single map fills the supplier and, through small functions,
 * its address, and CarregaOrigem then sets what the row does not give. The Cep column is not
 * copied as it stands: CEPValido settles which CEP to use, and the address takes the id and CEP of
 * the city found with it.
 */
#include "converter/sources/servers/UFornecedorNi10.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;

namespace {

// Stands in for a CEP that is empty or that no target city has.
constexpr const char* kCEPPadrao = "78580000";

using F = UFornecedorVorn::TFornecedorBase;

// The city of the valid CEP, whose CEP the address takes; none: no city and
// no CEP.
void cidade(F& f, std::string cep) {
    // CEPValido has already replaced an empty or unknown CEP by the default, so an id of 0 here
    // means that the target has no city for the default either.
    std::unique_ptr<TCidade> cidade = CidadePorCEP(TFornecedorNi10::CEPValido(cep));
    f.Endereco->SetIdCidade(cidade->IdCidade);
    // The CEP written is the city's, not the row's, reduced to digits.
    f.Endereco->CEP = cidade->IdCidade == 0 ? std::string() : OnlyNumbers(cidade->CEP);
}
void endereco(F& f, std::string texto) { f.Endereco->Endereco = std::move(texto); }
void bairro(F& f, std::string texto) { f.Endereco->Bairro = std::move(texto); }
void fone(F& f, std::string_view texto) { f.Endereco->SetTelefone(texto); }
void fax(F& f, std::string texto) { f.Endereco->Fax = std::move(texto); }
void homePage(F& f, std::string texto) { f.Endereco->HomePage = std::move(texto); }
void email(F& f, std::string texto) { f.Endereco->Email = std::move(texto); }

const TMapaLeitura<TFornecedorNi10>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorNi10> mapa{
        Campo("codigo", &F::IdFornecedor, Inteiro),
        Campo("Descricao", &F::Nome, MaiusculaSemAcentoAparado),
        Campo("Fantasia", &F::Fantasia, MaiusculaSemAcentoAparado),
        Campo("cpfcnpj", &F::CPFCNPJ, SoDigitos),
        Campo("Rg", &F::RGIE, SoDigitos),
        Campo("Contato", &F::Contato, Maiuscula),
        Campo("Cep", &cidade, Texto),
        Campo("Endereco", &endereco, Maiuscula),
        Campo("Bairro", &bairro, Maiuscula),
        Campo("Fone", &fone, Texto),
        Campo("Fax", &fax, Texto),
        Campo("Internet", &homePage, Texto),
        Campo("Email", &email, Texto),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaFornecedor = Registra(TFornecedorNi10::ClassInfo(), mapaFornecedor());

}  // namespace

bool TFornecedorNi10::EhPessoaFisica(std::string_view documento) {
    return URegrasLeitura::EhPessoaFisica(documento);
}

std::string TFornecedorNi10::CEPValido(std::string_view cep) {
    std::string digitos = OnlyNumbers(cep);
    // The empty test comes first, so no lookup is made without digits. A CEP such as "12345-678"
    // becomes "12345678" and is kept if a city has it; otherwise the default is returned.
    if (digitos.empty() || IdCidadePorCEP(digitos) == 0) {
        return kCEPPadrao;
    }
    return digitos;
}

void TFornecedorNi10::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    NumeroDaOrigem = true;
    // Needs the CPFCNPJ that the map has just reduced to digits: an 11-digit CPF gives 1, a
    // 14-digit CNPJ gives 0.
    Pessoa = EhPessoaFisica(CPFCNPJ) ? 1 : 0;
    // These fields have no column in the map. Clearing them keeps out anything the object held
    // before the load.
    OrgaoExpedidor.clear();
    ContatoFone.clear();
    // An empty number: the supplier's save writes "S/N".
    Endereco->Numero.clear();
    Endereco->Complemento.clear();
    Endereco->CaixaPostal.clear();
    Usuario = "IMPLANTACAO";
    // The map reads no date column, so the registration date is the moment of the load.
    DataCadastro = SysUtils::Now();
}
