/*
 * Fills a client from one row through two column maps, one for the client with its contact and one
 * for the main address. The person's kind is worked out between them, from the document the first
 * map has stored. Small setter functions serve the columns whose target is not a plain field of
 * the object being filled.
 */
#include "converter/sources/files/UClienteUltraSistemas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

void ie(TClienteUltraSistemas& c, std::string texto) { c.SetRGIE(texto); }
// The contact's fields lie inside a member, which a pointer to member cannot reach, so these
// columns go through functions.
void email(TClienteUltraSistemas& c, std::string texto) { c.Contato.Email = std::move(texto); }
void contatoFone(TClienteUltraSistemas& c, std::string texto) { c.Contato.FoneResidencial = std::move(texto); }
void contatoCelular(TClienteUltraSistemas& c, std::string texto) { c.Contato.FoneCelular = std::move(texto); }

// Passes no default code to the lookup, so the choice for an unknown code is left to
// CidadePorIBGE.
void cidade(TEndereco& e, std::string codigoIBGE) { e.SetCidade(URegrasLeitura::CidadePorIBGE(codigoIBGE)); }

const TMapaLeitura<TClienteUltraSistemas>& mapaCliente() {
    static const TMapaLeitura<TClienteUltraSistemas> mapa{
        Campo("PARCEIRO", &::TCliente::IdCliente),
        Campo("NOME", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CPFCNPJ", &::TCliente::CPFCNPJ, SoDigitos),
        Campo("IE", &ie, SoDigitos),
        Campo("DATA_CADASTRO", &::TCliente::DataCadastro, Data),
        Campo("ATIVO", &::TCliente::Ativo, ULeituraTexto::MarcadoComS),
        Campo("EMAIL", &email, Texto),
        Campo("TELEFONE", &contatoFone, SoDigitos),
        Campo("CELULAR", &contatoCelular, SoDigitos),
    };
    return mapa;
}

// The city first: the row's own CEP comes after it.
const TMapaLeitura<TEndereco>& mapaEndereco() {
    // Setting a city can replace the address's CEP, so CODNACIONAL has to stay above CEP or the
    // row's own value would be lost.
    static const TMapaLeitura<TEndereco> mapa{
        Campo("CODNACIONAL", &cidade, Texto),
        Campo("ENDERECO", &TEndereco::Endereco, MaiusculaSemAcento),
        Campo("BAIRRO", &TEndereco::Bairro, MaiusculaSemAcento),
        Campo("CEP", &TEndereco::CEP, SoDigitos),
        Campo("TELEFONE", &TEndereco::Telefone, SoDigitos),
        Campo("CELULAR", &TEndereco::Celular, SoDigitos),
        Campo("EMAIL", &TEndereco::Email),
        Campo("NUMERO", &TEndereco::Numero, Aparado),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaCliente = Registra(TClienteUltraSistemas::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaEndereco = Registra(TClienteUltraSistemas::ClassInfo(), mapaEndereco());

}  // namespace

bool TClienteUltraSistemas::EhPessoaFisica(std::string_view documento) {
    // The limit is inclusive: 12 digits still make a natural person, 13 a legal one.
    return URegrasLeitura::EhPessoaFisica(documento, 12);
}

void TClienteUltraSistemas::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    // Has to follow the client map, which fills CPFCNPJ; before it the document would not yet be
    // the row's.
    Pessoa = EhPessoaFisica(CPFCNPJ) ? 1 : 0;
    CarregaEndereco(ds);
}

void TClienteUltraSistemas::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    // The list takes over the address; the local pointer is empty afterwards.
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
