/*
 * Builds a client from one row in two passes: one map writes straight into the client, the other
 * fills a temporary TLinhaClienteGfil with values that need a choice or a conversion first.
 * LoadFromDataSet joins them: it finds the city, picks the document, derives the person kind from
 * it and then takes either the state registration or the natural person's details. CarregaEndereco
 * runs last because it reads the city that LoadFromDataSet left in FCidade.
 */
#include "converter/sources/files/UClienteGfil.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <optional>

using namespace UMapaLeitura;

namespace {

// What the row gives that depends on the person's kind.
struct TLinhaClienteGfil {
    std::string CodigoIBGE;
    // CPF and CNPJ stay as the row has them; Documento picks one and strips it to digits.
    std::string CPF;
    std::string CNPJ;
    std::string IE;
    std::string RG;
    // Without a value when the row gives no date, which LoadFromDataSet tells apart from a real
    // one.
    std::optional<TDateTime> Nascimento;
    std::string Sexo;
    std::string Conjuge;
    std::string Pai;
    std::string Mae;
};

// These setters exist because a pointer to member cannot name a field inside the nested Contato;
// the map calls them with the converted text.
void email(TClienteGfil& c, std::string texto) { c.Contato.Email = std::move(texto); }
void contatoFone(TClienteGfil& c, std::string texto) { c.Contato.FoneResidencial = std::move(texto); }
void contatoCelular(TClienteGfil& c, std::string texto) { c.Contato.FoneCelular = std::move(texto); }
void contatoNome(TClienteGfil& c, std::string texto) { c.Contato.Nome = std::move(texto); }

const TMapaLeitura<TClienteGfil>& mapaCliente() {
    static const TMapaLeitura<TClienteGfil> mapa{
        Campo("CODIGO", &::TCliente::IdCliente),
        Campo("DATACADASTRO", &::TCliente::DataCadastro, Data),
        Campo("NOME", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        Campo("ATIVO", &::TCliente::Ativo, ULeituraTexto::MarcadoComS),
        Campo("COMENTARIOS", &::TCliente::Obs),
        Campo("EMAIL", &email, Texto),
        Campo("CELULAR", &contatoFone, SoDigitos),
        Campo("FONE1", &contatoCelular, SoDigitos),
        Campo("FONE2", &contatoNome, Texto),
    };
    return mapa;
}

const TMapaLeitura<TLinhaClienteGfil>& mapaLinha() {
    static const TMapaLeitura<TLinhaClienteGfil> mapa{
        Campo("COD_MUN_IBGE", &TLinhaClienteGfil::CodigoIBGE),
        Campo("CPF", &TLinhaClienteGfil::CPF),
        Campo("CNPJ", &TLinhaClienteGfil::CNPJ),
        Campo("IE", &TLinhaClienteGfil::IE),
        Campo("RG", &TLinhaClienteGfil::RG),
        Campo("NASCIMENTO", &TLinhaClienteGfil::Nascimento, Data),
        Campo("SEXO", &TLinhaClienteGfil::Sexo),
        Campo("CONJUGE", &TLinhaClienteGfil::Conjuge),
        Campo("FILIACAO1", &TLinhaClienteGfil::Pai),
        Campo("FILIACAO2", &TLinhaClienteGfil::Mae),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("ENDERECO", &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("BAIRRO", &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("CELULAR", &TEndereco::Telefone, SoDigitos),
        Campo("FONE1", &TEndereco::Celular, SoDigitos),
        Campo("EMAIL", &TEndereco::Email),
        Campo("NUMERO_RUA", &TEndereco::Numero),
        Campo("PROXIMO", &TEndereco::Complemento),
    };
    return mapa;
}

// The three constants are there for the registration done while they are initialised. Each map is
// a function-local static, so it is complete by the time Registra receives it.
[[maybe_unused]] const bool kMapaCliente = Registra(TClienteGfil::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaLinha = Registra(TClienteGfil::ClassInfo(), mapaLinha());
[[maybe_unused]] const bool kMapaEndereco = Registra(TClienteGfil::ClassInfo(), mapaEndereco());

}  // namespace

// Defined here, where UCidade.h is included: the header only forward-declares TCidade, and
// unique_ptr needs the complete type to delete it.
TClienteGfil::~TClienteGfil() = default;

bool TClienteGfil::EhPessoaFisica(std::string_view documento) {
    return URegrasLeitura::EhPessoaFisica(documento, 12);
}

std::unique_ptr<TCidade> TClienteGfil::Cidade(std::string_view codigoIBGE) {
    return URegrasLeitura::CidadePorIBGE(codigoIBGE);
}

std::string TClienteGfil::Documento(std::string_view cpf, std::string_view cnpj) {
    // A CPF of blanks alone counts as empty and gives way to the CNPJ. With "123.456.789-01" in
    // the CPF the result is "12345678901".
    return OnlyNumbers(SysUtils::Trim(cpf).empty() ? cnpj : cpf);
}

void TClienteGfil::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    TLinhaClienteGfil linha;
    mapaLinha().Aplica(linha, ds);
    FCidade = Cidade(linha.CodigoIBGE);
    mapaCliente().Aplica(*this, ds);
    CPFCNPJ = Documento(linha.CPF, linha.CNPJ);
    // Those 11 digits are within the limit of 12 and give 1; a 14-digit CNPJ gives 0.
    Pessoa = EhPessoaFisica(CPFCNPJ) ? 1 : 0;
    if (Pessoa == 0) {
        SetRGIE(linha.IE);
    } else {
        // The global qualifier is needed, since inside the class a plain RG names the client's
        // field.
        RG = ::RG(linha.RG, "", SysUtils::Now());
        TPessoaFisica& fisica = Detalhe<TPessoaFisica>();
        if (linha.Nascimento) {
            fisica.Nascimento = *linha.Nascimento;
        }
        fisica.Sexo = linha.Sexo;
        fisica.Conjuge = ::Conjuge(0, linha.Conjuge);
        fisica.Filiacao = ::Filiacao(linha.Pai, linha.Mae);
    }
    CarregaEndereco(ds);
}

void TClienteGfil::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    // FCidade must already be set, as LoadFromDataSet does before calling here; in a new reader it
    // is null. The city is passed by reference, so the reader goes on owning it.
    endereco->AtribuiCidade(*FCidade);
    mapaEndereco().Aplica(*endereco, ds);
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
