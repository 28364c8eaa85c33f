/*
 * Fills one client from the current row in several passes, each static map copying its columns
 * into one target. Values whose use depends on the kind of person, and the city's name and state,
 * go first to a scratch record. The client map has to run before the person test, which reads the
 * document number it stores. The contact and the address follow, the address being built apart and
 * then handed to the client's list.
 */
#include "converter/sources/servers/UClienteZazCentauroEasy.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;

namespace {

// What the row gives that the person's kind decides.
struct TLinhaClienteZaz {
    std::string Identidade;
    std::string InscEstadual;
    std::string Sexo;
    std::string Cidade;
    std::string UF;
};
using L = TLinhaClienteZaz;

const TMapaLeitura<L>& mapaLinha() {
    static const TMapaLeitura<L> mapa{
        Campo("CIDENTIDADE_CPROF", &L::Identidade, SoDigitos),
        Campo("INSC_ESTADUAL", &L::InscEstadual),
        Campo("SEXO", &L::Sexo),
        Campo("CIDADE", &L::Cidade),
        Campo("UF", &L::UF),
    };
    return mapa;
}

const TMapaLeitura<TClienteZazCentauroEasy>& mapaCliente() {
    static const TMapaLeitura<TClienteZazCentauroEasy> mapa{
        Campo("CLIENTE", &::TCliente::Matricula, Aparado),
        Campo("CGC_CPF", &::TCliente::CPFCNPJ, SoDigitos),
        Campo("NOME", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        Campo("DT_CADASTRO", &::TCliente::DataCadastro, Data),
    };
    return mapa;
}

const TMapaLeitura<TContato>& mapaContato() {
    static const TMapaLeitura<TContato> mapa{
        Campo("TELEFONE", &TContato::FoneResidencial, SoDigitos),
        Campo("CELULAR", &TContato::FoneCelular, SoDigitos),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("ENDEREÇO", &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("COMPLEMENTO", &TEndereco::Complemento),
        Campo("BAIRRO", &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("CEP", &TEndereco::CEP, SoDigitos),
        Campo("NUMERO", &TEndereco::Numero),
    };
    return mapa;
}

const TClasseLeitor kLeitor = TClienteZazCentauroEasy::ClassInfo();
// Namespace constants of one file are initialised from top to bottom, so kLeitor must stay above
// this line. The && chain stops at the first registration that returns false.
[[maybe_unused]] const bool kMapas = Registra(kLeitor, mapaLinha()) && Registra(kLeitor, mapaCliente()) &&
                                     Registra(kLeitor, mapaContato()) && Registra(kLeitor, mapaEndereco());

}  // namespace

bool TClienteZazCentauroEasy::EhPessoaFisica(std::string_view documento) {
    return URegrasLeitura::EhPessoaFisica(documento);
}

int TClienteZazCentauroEasy::IdCidadePorNome(std::string_view cidade, std::string_view uf) {
    // The global function takes the state first, the reverse of this method's order. Both are
    // text, so a swap would compile unnoticed. Its 0 means no match and becomes the default city.
    int id = ::IdCidadePorNome(uf, cidade);
    return id == 0 ? IdCidadePadrao : id;
}

void TClienteZazCentauroEasy::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    L linha;
    mapaLinha().Aplica(linha, ds);
    // CPFCNPJ holds digits alone by now: "123.456.789-09" became 11 digits and gives 1, while the
    // 14 digits of a company give 0.
    Pessoa = EhPessoaFisica(CPFCNPJ) ? 1 : 0;
    if (Pessoa == 1) {
        RG = ::RG(linha.Identidade, "", SysUtils::Now());
        TPessoaFisica& pf = Detalhe<TPessoaFisica>();
        // The source keeps no birth date: the moment of the import.
        pf.Nascimento = SysUtils::Now();
        pf.Sexo = linha.Sexo;
        pf.EstadoCivil = ::EstadoCivil("OUTROS", "");
    } else {
        // The state registration is taken in this branch alone, and the identity number in the
        // other.
        SetRGIE(linha.InscEstadual);
    }
    mapaContato().Aplica(Contato, ds);
    CarregaEndereco(ds);
}

void TClienteZazCentauroEasy::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    // The scratch record of LoadFromDataSet is local to it, so the row is read again here; the
    // data set must still stand on the client's row.
    L linha;
    mapaLinha().Aplica(linha, ds);
    endereco->IdCidade = IdCidadePorNome(linha.Cidade, linha.UF);
    endereco->Email.clear();
    // The address is moved into the list, so every field has to be set before this line.
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
