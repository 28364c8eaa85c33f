/*
 * Turns one Clipp row into a client with a contact and one main address. Two field maps do the
 * work, one for the client and one for the address, each column going through a converter and then
 * into a member or a small setter function. The client map runs first and its order matters, since
 * the person kind is derived from the document. Both maps are also registered under the client
 * class.
 */
#include "converter/sources/files/UClienteClipp.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <string>

using namespace UMapaLeitura;

namespace {

// The city a Clipp client without a usable city code is taken to be in.
constexpr int kIBGEPadrao = 5107925;

// Source client 0 becomes 1 and 41 becomes 42. Anything that refers to a client by its Clipp
// number needs the same shift.
void numero(TClienteClipp& cliente, int id) { cliente.IdCliente = id + 1; }

// One source column fills both names. The copy must come before the move, which leaves texto
// without a dependable value.
void nome(TClienteClipp& cliente, std::string texto) {
    cliente.Fantasia = texto;
    cliente.Nome = std::move(texto);
}

// The kind is worked out before the digits are moved away; in the other order the test would look
// at a moved-from string.
void documento(TClienteClipp& cliente, std::string digitos) {
    cliente.Pessoa = TClienteClipp::EhPessoaFisica(digitos) ? 1 : 0;
    cliente.CPFCNPJ = std::move(digitos);
}

// A natural person's identity number, with no issuing body, issued now.
void identidade(TClienteClipp& cliente, std::string_view texto) {
    cliente.RG = ::RG(texto, "", SysUtils::Now());
}

// Goes through the setter instead of a field, and relies on the person kind already set from
// CPFCNPJ.
void inscricaoEstadual(TClienteClipp& cliente, std::string_view digitos) { cliente.SetRGIE(digitos); }

void emailContato(TClienteClipp& cliente, std::string texto) { cliente.Contato.Email = std::move(texto); }
void foneContato(TClienteClipp& cliente, std::string fone) { cliente.Contato.FoneResidencial = std::move(fone); }
void celularContato(TClienteClipp& cliente, std::string fone) { cliente.Contato.FoneCelular = std::move(fone); }

const TMapaLeitura<TClienteClipp>& mapaCliente() {
    static const TMapaLeitura<TClienteClipp> mapa{
        Campo("ID_CLIENTE", &numero, Inteiro),
        Campo("NOME", &nome, MaiusculaSemAcentoAparado),
        // The kind follows the document, before the identity and the IE
        // that depend on it.
        Campo("CPFCNPJ", &documento, SoDigitos),
        Campo("IDENTIDADE", &identidade, Texto),
        Campo("DT_CADASTRO", &::TCliente::DataCadastro),
        Campo("OBSERVACAO", &::TCliente::Obs, Texto),
        Campo("INSC_ESTAD", &inscricaoEstadual, SoDigitos),
        Campo("EMAIL_NFE", &emailContato, Texto),
        Campo("FONE_COMER", &foneContato, SoDigitos),
        Campo("FONE_CELUL", &celularContato, SoDigitos),
    };
    return mapa;
}

// Only the id is kept; the city object is freed on return. A code that is not a number falls back
// to kIBGEPadrao.
void cidade(TEndereco& endereco, std::string_view codigo) {
    std::unique_ptr<TCidade> cidade = URegrasLeitura::CidadePorIBGE(codigo, kIBGEPadrao);
    endereco.IdCidade = cidade->IdCidade;
}

void telefone(TEndereco& endereco, std::string_view fone) { endereco.SetTelefone(fone); }

const TMapaLeitura<TEndereco>& mapaEndereco() {
    // FONE_CELUL is read by both maps, so the contact and the address each receive the mobile
    // number. The residential phone goes to the address alone.
    static const TMapaLeitura<TEndereco> mapa{
        Campo("ID_CIDADE", &cidade, Texto),
        Campo("END_LOGRAD", &TEndereco::Endereco, MaiusculaSemAcento),
        Campo("END_NUMERO", &TEndereco::Numero, Aparado),
        Campo("END_COMPLE", &TEndereco::Complemento, MaiusculaSemAcento),
        Campo("END_BAIRRO", &TEndereco::Bairro, MaiusculaSemAcento),
        Campo("END_CEP", &TEndereco::CEP, SoDigitos),
        Campo("FONE_RESID", &telefone, SoDigitos),
        Campo("FONE_CELUL", &TEndereco::Celular, SoDigitos),
        Campo("FONE_FAX", &TEndereco::Fax, SoDigitos),
        Campo("EMAIL_CONT", &TEndereco::Email, Texto),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaCliente = Registra(TClienteClipp::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaEndereco = Registra(TClienteClipp::ClassInfo(), mapaEndereco());

}  // namespace

// Inherited loading first, then the client's own columns over it, and the address last.
void TClienteClipp::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    CarregaEndereco(ds);
}

void TClienteClipp::CarregaEndereco(TMemDataSet& ds) {
    // The address is filled while this function still owns it; after the move the client's list
    // does, and endereco must not be used.
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}

// Punctuation does not count: "123.456.789-01" has 11 digits and is a natural person, while a
// 14-digit CNPJ is not. An empty document also counts as natural.
bool TClienteClipp::EhPessoaFisica(std::string_view documento) {
    return URegrasLeitura::EhPessoaFisica(documento, 12, URegrasLeitura::TContagemDocumento::Digitos);
}
