/*
 * Reads one Conectiva row into a client with a contact and one main address. The client map sets
 * the person kind from the document, uses it to decide where the shared identity column goes, and
 * looks up the city. That city is held in FCidade until CarregaEndereco uses it, so the client map
 * has to run before the address is built.
 */
#include "converter/sources/files/UClienteConectiva.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <string>

using namespace UMapaLeitura;

namespace {

// The one column holds either document: a natural person's identity
// number (no issuing body, issued now) or a company's state registration.
void identidadeOuIE(TClienteConectiva& cliente, std::string_view texto) {
    // Pessoa must already be set from this row, which is why CNPJ_CPF stands before IE_RG in the
    // map.
    if (cliente.Pessoa == 1) {
        cliente.RG = ::RG(texto, "", SysUtils::Now());
    } else {
        cliente.SetRGIE(texto);
    }
}

// The text is tested before it is moved into CPFCNPJ, since a moved-from string could give the
// wrong kind.
void documento(TClienteConectiva& cliente, std::string texto) {
    cliente.Pessoa = TClienteConectiva::EhPessoaFisica(texto) ? 1 : 0;
    cliente.CPFCNPJ = std::move(texto);
}

// The reader keeps the city of the row for its address.
void cidade(TClienteConectiva& cliente, int codigoIBGE) { cliente.Cidade(codigoIBGE); }

void foneContato(TClienteConectiva& cliente, std::string fone) { cliente.Contato.FoneResidencial = std::move(fone); }

const TMapaLeitura<TClienteConectiva>& mapaCliente() {
    // TELEFONE appears here for the contact and again in the address map. NFE_CIDADE_COD writes no
    // client field: its setter only stores the city for the address step.
    static const TMapaLeitura<TClienteConectiva> mapa{
        Campo("CODIGO", &::TCliente::IdCliente),
        Campo("CNPJ_CPF", &documento, Texto),  // the save keeps the digits
        Campo("IE_RG", &identidadeOuIE, Texto),
        Campo("NOME", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        Campo("TELEFONE", &foneContato, SoDigitos),
        Campo("NFE_CIDADE_COD", &cidade, InteiroOuZero),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("ENDERECO", &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("COMPLEMENTO", &TEndereco::Complemento, Texto),
        Campo("BAIRRO", &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("CEP", &TEndereco::CEP, Texto),
        Campo("TELEFONE", &TEndereco::Telefone, SoDigitos),
        Campo("EMAIL", &TEndereco::Email, Texto),
        Campo("ENDERECO_NUMERO", &TEndereco::Numero, Texto),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaCliente = Registra(TClienteConectiva::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaEndereco = Registra(TClienteConectiva::ClassInfo(), mapaEndereco());

}  // namespace

TClienteConectiva::~TClienteConectiva() = default;

void TClienteConectiva::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    // Has to follow the client map, which is what looks up this row's city.
    CarregaEndereco(ds);
}

void TClienteConectiva::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    // The city first: the row's CEP, set after it, stands.
    if (FCidade) {
        endereco->AtribuiCidade(*FCidade);
    }
    mapaEndereco().Aplica(*endereco, ds);
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}

// Characters are counted here, not digits as in the Clipp reader, so punctuation uses up the limit
// of 12. A bare CPF of 11 is a natural person, a bare CNPJ of 14 is not.
bool TClienteConectiva::EhPessoaFisica(std::string_view documento) {
    return URegrasLeitura::EhPessoaFisica(documento, 12, URegrasLeitura::TContagemDocumento::Caracteres);
}

// The reader keeps ownership of the city. The reference returned is good only until the next call
// replaces FCidade.
TCidade& TClienteConectiva::Cidade(int codigoIBGE) {
    FCidade = CidadePorCodigoIBGE(codigoIBGE);
    return *FCidade;
}
