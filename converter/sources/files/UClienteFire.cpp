/*
 * Turns one row into a client through column maps, each pairing columns with the fields of one
 * target type. LoadFromDataSet runs the inherited hook and the plain columns, then settles the
 * document, since the person kind is worked out from it and decides which further map applies; the
 * contact and the main address come last. FCidade is shared: Cidade fills it on demand and
 * CarregaEndereco hands it over to the new address. The maps are registered during static
 * initialisation.
 */
#include "converter/sources/files/UClienteFire.h"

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

// The two documents, of which the CPF wins.
struct TDocumentos {
    std::string CPF;
    std::string CNPJ;
};

// Both values are cut to digits while they are read, so a CPF holding only punctuation counts as
// empty in Documento. As a function-local static the map is built on first call, which lets the
// registration below use it during static initialisation.
const TMapaLeitura<TDocumentos>& mapaDocumentos() {
    static const TMapaLeitura<TDocumentos> mapa{
        Campo("CPF", &TDocumentos::CPF, SoDigitos),
        Campo("CNPJ", &TDocumentos::CNPJ, SoDigitos),
    };
    return mapa;
}

const TMapaLeitura<TClienteFire>& mapaCliente() {
    static const TMapaLeitura<TClienteFire> mapa{
        Campo("COD_PESSOA", &::TCliente::IdCliente),
        Campo("NOME", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        Campo("DATA_CADASTRO", &::TCliente::DataCadastro),
        Campo("ATIVO", &::TCliente::Ativo, [](std::string_view ativo) { return ativo == "S"; }),
        Campo("OBSCLIENTE", &::TCliente::Obs),
    };
    return mapa;
}

// The contact: its name, and the main phones.
const TMapaLeitura<TContato>& mapaContato() {
    static const TMapaLeitura<TContato> mapa{
        Campo("CONTATO1", &TContato::Nome),
        Campo("FONE_PRINC", &TContato::FoneResidencial, SoDigitos),
        Campo("CEL_PRINC", &TContato::FoneCelular, SoDigitos),
    };
    return mapa;
}

// Only a natural person's.
const TMapaLeitura<TClienteFire>& mapaPessoaFisica() {
    static const TMapaLeitura<TClienteFire> mapa{
        Campo("RG", &::TCliente::RG, Identidade),
    };
    return mapa;
}
// Its target is the client's TPessoaFisica detail, so it cannot be merged with the RG map above,
// whose target is the client itself.
const TMapaLeitura<TPessoaFisica>& mapaDetalhe() {
    static const TMapaLeitura<TPessoaFisica> mapa{
        Campo("DATA_NASC", &TPessoaFisica::Nascimento),
        Campo("SEXO", &TPessoaFisica::Sexo),
        Campo("NOME_CONJUGE", &NomeConjuge, Texto),
        Campo("NOME_PAI", &NomePai, Texto),
        Campo("NOME_MAE", &NomeMae, Texto),
    };
    return mapa;
}

// Only a legal person's.
const TMapaLeitura<TClienteFire>& mapaPessoaJuridica() {
    static const TMapaLeitura<TClienteFire> mapa{
        Campo("IE", &::TCliente::SetRGIE, Texto),
    };
    return mapa;
}

// FONE_PRINC and CEL_PRINC are read a second time here: the contact map takes them too, and each
// target keeps its own copy.
const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("LOGRADOURO", &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("COMPLEMEN_PRINC", &TEndereco::Complemento),
        Campo("BAIRRO", &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("FONE_PRINC", &TEndereco::Telefone, SoDigitos),
        Campo("CEL_PRINC", &TEndereco::Celular, SoDigitos),
        Campo("EMAIL_PRINC1", &TEndereco::Email),
        Campo("NUMERO_PRINC", &TEndereco::Numero),
        Campo("HOMEPAGE_PRINC", &TEndereco::HomePage),
    };
    return mapa;
}

struct TCodigoCidade {
    std::string Codigo;
};
const TMapaLeitura<TCodigoCidade>& mapaCidade() {
    static const TMapaLeitura<TCodigoCidade> mapa{Campo("COD_IBGE", &TCodigoCidade::Codigo)};
    return mapa;
}

const TClasseLeitor kLeitor = TClienteFire::ClassInfo();
// Evaluated for its side effect only. The chain stops at the first Registra that returns false,
// leaving the later maps unregistered. kLeitor has to stay defined above it, as these objects are
// initialised in order of definition.
[[maybe_unused]] const bool kMapas = Registra(kLeitor, mapaDocumentos()) && Registra(kLeitor, mapaCliente()) &&
                                     Registra(kLeitor, mapaContato()) && Registra(kLeitor, mapaPessoaFisica()) &&
                                     Registra(kLeitor, mapaDetalhe()) && Registra(kLeitor, mapaPessoaJuridica()) &&
                                     Registra(kLeitor, mapaEndereco()) && Registra(kLeitor, mapaCidade());

}  // namespace

void TClienteFire::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    CPFCNPJ = Documento(ds);
    // Needs the CPFCNPJ set just before: an 11-digit CPF gives 1, a 14-digit CNPJ gives 0, and a
    // row with neither document gives 1.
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

void TClienteFire::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    // Called for its effect of filling FCidade. The move that follows leaves the pointer null, so
    // the next row looks up its own city instead of reusing this one.
    Cidade(ds);
    endereco->SetCidade(std::move(FCidade));
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}

bool TClienteFire::EhPessoaFisica() const { return URegrasLeitura::EhPessoaFisica(CPFCNPJ, 12); }

TCidade& TClienteFire::Cidade(TMemDataSet& ds) {
    // While a city is held the row is not read, whatever data set is passed.
    if (!FCidade) {
        TCodigoCidade codigo;
        mapaCidade().Aplica(codigo, ds);
        FCidade = URegrasLeitura::CidadePorIBGE(codigo.Codigo);
    }
    return *FCidade;
}

std::string TClienteFire::Documento(TMemDataSet& ds) {
    TDocumentos documentos;
    mapaDocumentos().Aplica(documentos, ds);
    return documentos.CPF.empty() ? documentos.CNPJ : documentos.CPF;
}
