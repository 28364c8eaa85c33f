/*
 * Fills a client and its main address from one row, using one map for each. The document decides
 * the person kind, so the client map has to be applied before EhPessoaFisica is asked. The address
 * map looks the city up from the CEP, and CarregaEndereco then completes the address from that
 * city before the client takes ownership of it.
 */
#include "converter/sources/files/UClienteNewStandar.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <memory>
#include <string>
#include <string_view>

using namespace UMapaLeitura;

namespace {

// The identity document: its digits, no issuing body, issued now.
TRG identidade(std::string_view numero) { return ::RG(numero, "", SysUtils::Now()); }

void contato(::TCliente& cliente, std::string nome) { cliente.Contato.Nome = std::move(nome); }
void contatoFone(::TCliente& cliente, std::string fone) { cliente.Contato.FoneResidencial = std::move(fone); }

// The city of the CEP's digits, kept by the address.
void cidadePorCEP(TEndereco& endereco, std::string_view cep) { endereco.SetCidade(CidadePorCEP(OnlyNumbers(cep))); }

// The target is the base ::TCliente, which the reader derives from, so the map applies to the
// reader unchanged.
const TMapaLeitura<::TCliente>& mapaCliente() {
    static const TMapaLeitura<::TCliente> mapa{
        Campo("pes_pk_codpes", &::TCliente::IdCliente),
        Campo("pes_str_nomerazao", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("pes_str_cpfcnpj", &::TCliente::CPFCNPJ, SoDigitos),
        Campo("pes_str_apelidofantasia", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        Campo("pes_str_rgie", &::TCliente::RG, identidade),
        Campo("pes_str_inscricaomunicipal", &::TCliente::InscMunicipal),
        Campo("pete_str_contato", &contato, Texto),
        Campo("pete_str_numero", &contatoFone, Texto),
    };
    return mapa;
}

// The city first: the CEP and the complement follow it.
const TMapaLeitura<TEndereco>& mapaEndereco() {
    // Two columns differ by one letter: pete_str_numero is the telephone, also used for the
    // contact, and pese_str_numero is the address number.
    static const TMapaLeitura<TEndereco> mapa{
        Campo("pese_str_cep", &cidadePorCEP, Texto),
        Campo("pese_str_endereco", &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("pese_str_complemento", &TEndereco::Complemento),
        Campo("pese_str_bairro", &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("pete_str_numero", &TEndereco::SetTelefone, Texto),
        Campo("pese_str_numero", &TEndereco::Numero),
    };
    return mapa;
}

// Registered under this reader's class although the maps' targets are general types.
[[maybe_unused]] const bool kMapaCliente = Registra(TClienteNewStandar::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaEndereco = Registra(TClienteNewStandar::ClassInfo(), mapaEndereco());

}  // namespace

void TClienteNewStandar::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    // The limit here is 11, so a CPF's 11 digits give 1 and a CNPJ's 14 give 0.
    Pessoa = EhPessoaFisica() ? 1 : 0;
    if (Pessoa == 1) {
        Detalhe<TPessoaFisica>().Nascimento = SysUtils::Now();
    }
    CarregaEndereco(ds);
}

void TClienteNewStandar::CarregaEndereco(TMemDataSet& ds) {
    std::unique_ptr<TEndereco> endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    const TCidade& cidade = endereco->CidadeAtual();
    // The stored CEP is the city's, not the text of the row.
    endereco->CEP = OnlyNumbers(cidade.CEP);
    // Has to follow the map, which assigns the complement: "CASA" in a city of UF "MT" becomes
    // "CASA MT", and an empty one becomes " MT".
    endereco->Complemento += " " + cidade.UF;
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}

bool TClienteNewStandar::EhPessoaFisica() const { return URegrasLeitura::EhPessoaFisica(CPFCNPJ, 11); }
