#include "converter/sources/servers/UClienteWebMais.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/SysUtils.h"

#include <memory>
#include <string>

using namespace UMapaLeitura;

namespace {

// The identity document: its number, no issuing body, issued now.
TRG identidade(std::string_view numero) { return ::RG(numero, "", SysUtils::Now()); }

// The first character of the tax regime: "1" a contributor, "2" exempt,
// "9" no contributor; anything else a contributor.
uint8_t contribuinte(std::string_view regime) {
    std::string texto = SysUtils::Trim(regime);
    char primeiro = texto.empty() ? '\0' : texto.front();
    return primeiro == '2' ? 1 : primeiro == '9' ? 2 : 0;
}

// The city of the CEP's digits, which also gives the address its CEP; an
// empty city when none has it.
void cidadePorCEP(TEndereco& endereco, std::string_view cep) { endereco.SetCidade(CidadePorCEP(OnlyNumbers(cep))); }

const TMapaLeitura<TClienteWebMais>& mapaCliente() {
    using C = ::TCliente;
    static const TMapaLeitura<TClienteWebMais> mapa{
        Campo("ID", &C::IdCliente),
        Campo("RazaoSocial", &C::Nome, MaiusculaSemAcentoAparado),
        Campo("CNPJ/CPF", &C::CPFCNPJ, SoDigitos),
        Campo("NomeFantasia", &C::Fantasia, MaiusculaSemAcentoAparado),
        // A date that cannot be read leaves the client's own (now).
        Campo("Datacadastro", &C::DataCadastro, Data),
        Campo("RG", &C::RG, identidade),
        Campo("InscricaoEstadual", &C::SetRGIE),
        Campo("Inscricaoprodutorrural", &C::InscProdutor),
        Campo("InscricaoMunicipal", &C::InscMunicipal),
        Campo("RegimeTributario", &C::indIEDest, contribuinte),
    };
    return mapa;
}

// The contact's phone.
const TMapaLeitura<TContato>& mapaContato() {
    static const TMapaLeitura<TContato> mapa{Campo("Telefone", &TContato::FoneResidencial, SoDigitos)};
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("Cep", &cidadePorCEP, Texto),
        Campo("Endereco", &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("Complemento", &TEndereco::Complemento),
        Campo("Bairro", &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("Telefone2", &TEndereco::SetTelefone, SoDigitos),
        Campo("Telefone3", &TEndereco::Celular),
        Campo("E-mail", &TEndereco::Email),
        Campo("Numero", &TEndereco::Numero),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaCliente = Registra(TClienteWebMais::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaContato = Registra(TClienteWebMais::ClassInfo(), mapaContato());
[[maybe_unused]] const bool kMapaEndereco = Registra(TClienteWebMais::ClassInfo(), mapaEndereco());

}  // namespace

bool TClienteWebMais::EhPessoaFisica() const { return URegrasLeitura::EhPessoaFisica(CPFCNPJ, 11); }

void TClienteWebMais::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    Pessoa = EhPessoaFisica() ? 1 : 0;
    if (Pessoa == 1) {
        // The export gives no birth date.
        Detalhe<TPessoaFisica>().Nascimento = SysUtils::Now();
    }
    mapaContato().Aplica(Contato, ds);
    CarregaEndereco(ds);
}

void TClienteWebMais::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
