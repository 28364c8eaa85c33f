/*
 * Turns one row into a client by applying column maps in a fixed order: the city code, the columns
 * common to both kinds, then the map set that fits the person's kind, the contact and the address.
 * The kind comes from the document just read, so the common map has to run before the choice.
 * FCidade links the steps: the load finds the city, and the address step takes it through
 * Cidade(). Each map is built once, on first use, and registered for the reader's class during
 * static initialization.
 */
#include "converter/sources/files/UClienteSafe.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"

#include <string>
#include <string_view>
#include <utility>

using namespace UMapaLeitura;
using namespace ULeitoresComuns;

namespace {

// Carries the code from the map to the city lookup; the client itself keeps the city, not the
// code.
struct TCodigoCidade {
    std::string Codigo;
};
const TMapaLeitura<TCodigoCidade>& mapaCidade() {
    static const TMapaLeitura<TCodigoCidade> mapa{Campo("CODMUN_IBGE", &TCodigoCidade::Codigo)};
    return mapa;
}

const TMapaLeitura<TClienteSafe>& mapaCliente() {
    static const TMapaLeitura<TClienteSafe> mapa{
        Campo("CODIGO", &::TCliente::IdCliente),
        Campo("CPF", &::TCliente::CPFCNPJ, SoDigitos),
        Campo("NOME", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        Campo("DATA", &::TCliente::DataCadastro),
        Campo("OBS", &::TCliente::Obs),
    };
    return mapa;
}

const TMapaLeitura<TContato>& mapaContato() {
    static const TMapaLeitura<TContato> mapa{
        Campo("EMAIL", &TContato::Email),
        Campo("TELEFONE", &TContato::FoneResidencial, SoDigitos),
        Campo("CELULAR", &TContato::FoneCelular, SoDigitos),
    };
    return mapa;
}

// The RG column: a natural person's identity document, a legal person's
// state registration.
const TMapaLeitura<TClienteSafe>& mapaPessoaFisica() {
    static const TMapaLeitura<TClienteSafe> mapa{Campo("RG", &::TCliente::RG, Identidade)};
    return mapa;
}
const TMapaLeitura<TClienteSafe>& mapaPessoaJuridica() {
    static const TMapaLeitura<TClienteSafe> mapa{Campo("RG", &::TCliente::SetRGIE, Texto)};
    return mapa;
}
const TMapaLeitura<TPessoaFisica>& mapaDetalhe() {
    static const TMapaLeitura<TPessoaFisica> mapa{
        Campo("DATA_NASCTIT", &TPessoaFisica::Nascimento),
        Campo("SEXO", &TPessoaFisica::Sexo),
        Campo("CONJUGE", &NomeConjuge, Texto),
        Campo("PAI", &NomePai, Texto),
        Campo("MAE", &NomeMae, Texto),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("LOGRADOURO", &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("BAIRRO", &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("TELEFONE", &TEndereco::Telefone, SoDigitos),
        Campo("CELULAR", &TEndereco::Celular, SoDigitos),
        Campo("EMAIL", &TEndereco::Email),
        Campo("NUMCASA", &TEndereco::Numero),
        Campo("EMAIL1", &TEndereco::HomePage),
    };
    return mapa;
}

// Must stay above kMapas: variables in one file are initialized in the order they are declared,
// and the registrations use it.
const TClasseLeitor kLeitor = TClienteSafe::ClassInfo();
[[maybe_unused]] const bool kMapas = Registra(kLeitor, mapaCidade()) && Registra(kLeitor, mapaCliente()) &&
                                     Registra(kLeitor, mapaContato()) && Registra(kLeitor, mapaPessoaFisica()) &&
                                     Registra(kLeitor, mapaPessoaJuridica()) && Registra(kLeitor, mapaDetalhe()) &&
                                     Registra(kLeitor, mapaEndereco());

}  // namespace

void TClienteSafe::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    TCodigoCidade codigo;
    mapaCidade().Aplica(codigo, ds);
    // Replaces the city of an earlier load, so a reader used again does not carry it into the next
    // row.
    FCidade = URegrasLeitura::CidadePorIBGE(codigo.Codigo, CodigoIBGEPadrao);
    mapaCliente().Aplica(*this, ds);
    // Needs CPFCNPJ filled by the map above: 11 digits give 1, 14 digits give 0.
    Pessoa = EhPessoaFisica() ? 1 : 0;
    if (Pessoa == 1) {
        mapaPessoaFisica().Aplica(*this, ds);
        mapaDetalhe().Aplica(Detalhe<TPessoaFisica>(), ds);
    } else {
        mapaPessoaJuridica().Aplica(*this, ds);
    }
    mapaContato().Aplica(Contato, ds);
    CarregaEndereco(ds);
}

// Relies on FCidade from the load; called without it, the address gets the empty city that
// Cidade() creates.
void TClienteSafe::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    endereco->AtribuiCidade(Cidade());
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}

bool TClienteSafe::EhPessoaFisica() const { return URegrasLeitura::EhPessoaFisica(CPFCNPJ, 12); }

// Creates the empty city once and returns the same object on later calls. The reference ends with
// the next load, which replaces FCidade.
TCidade& TClienteSafe::Cidade() {
    if (!FCidade) {
        FCidade = TCidade::Create();
    }
    return *FCidade;
}
