/*
 * Converts an Inova Farma client row in two steps: columns that match a client field go straight
 * into the client, while those that must be combined or tested first wait in
 * TLinhaClienteInovaFarma. LoadFromDataSet then builds the identity document, the person kind and
 * the natural person's details from that struct. CarregaEndereco comes last and takes the row from
 * DataSetOrigem instead of a parameter. Cities are resolved by IBGE code, with a fixed default.
 */
#include "converter/sources/servers/UClienteInovaFarma.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <optional>

using namespace UMapaLeitura;

namespace {

constexpr int32_t kCidadePadrao = 3998;

void contatoFone(TClienteInovaFarma& c, std::string texto) { c.Contato.FoneResidencial = std::move(texto); }

// What the row gives besides the client's own fields.
struct TLinhaClienteInovaFarma {
    std::string Pessoa;
    std::string RG;
    std::string RGOrgao;
    std::string RGOrgaoUF;
    // Optional, so that a missing date can be told from a real one and the client's detail left
    // untouched.
    std::optional<TDateTime> Nascimento;
    std::string Sexo;
    std::string Conjuge;
    std::string Pai;
    std::string Mae;
};

const TMapaLeitura<TClienteInovaFarma>& mapaCliente() {
    using C = ::TCliente;
    static const TMapaLeitura<TClienteInovaFarma> mapa{
        Campo("Nome", &C::Nome, MaiusculaSemAcentoAparado),
        Campo("NomeFantasia", &C::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CPFCNPJ", &C::CPFCNPJ, SoDigitos),
        Campo("DataCadastro", &C::DataCadastro, Data),
        Campo("telefone", &contatoFone, SoDigitos),
        Campo("Referencia", &C::Obs, Texto),
    };
    return mapa;
}

const TMapaLeitura<TLinhaClienteInovaFarma>& mapaLinha() {
    using L = TLinhaClienteInovaFarma;
    static const TMapaLeitura<TLinhaClienteInovaFarma> mapa{
        Campo("Pessoa", &L::Pessoa, Aparado),
        Campo("RG", &L::RG, Texto),
        Campo("RGOrgao", &L::RGOrgao, Texto),
        Campo("RGOrgaoUF", &L::RGOrgaoUF, Texto),
        Campo("DataNascimento", &L::Nascimento, Data),
        Campo("Sexo", &L::Sexo, Texto),
        Campo("Conjuge", &L::Conjuge, Texto),
        Campo("NomePai", &L::Pai, Texto),
        Campo("NomeMae", &L::Mae, Texto),
    };
    return mapa;
}

// Passes the raw text on, since IdCidadePorIBGE deals itself with codes that are empty or not
// numeric.
void cidade(TEndereco& e, std::string_view codigo) { e.SetIdCidade(TClienteInovaFarma::IdCidadePorIBGE(codigo)); }

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("IBGE", &cidade, Texto),
        Campo("Endereco", &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("Complemento", &TEndereco::Complemento, MaiusculaSemAcentoAparado),
        Campo("Bairro", &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("Cep", &TEndereco::CEP, SoDigitos),
        Campo("telefone", &TEndereco::SetTelefone, Texto),
        Campo("celular", &TEndereco::Celular, SoDigitos),
        Campo("email", &TEndereco::Email, Texto),
        Campo("Numero", &TEndereco::Numero, Texto),
    };
    return mapa;
}

// The chain stops at the first registration that returns false, leaving the later maps
// unregistered.
[[maybe_unused]] const bool kMapas = Registra(TClienteInovaFarma::ClassInfo(), mapaCliente()) &&
                                     Registra(TClienteInovaFarma::ClassInfo(), mapaLinha()) &&
                                     Registra(TClienteInovaFarma::ClassInfo(), mapaEndereco());

}  // namespace

int32_t TClienteInovaFarma::IdCidadePorIBGE(std::string_view codigo) {
    // A code that is no number names no city (and is never sent to the
    // target as one).
    int numero = URegrasLeitura::CodigoIBGE(codigo, 0);
    if (numero <= 0) {
        return kCidadePadrao;
    }
    // An id of 0 means that the target has no city with this code, which leads to the same default
    // as an unreadable code.
    int32_t id = CidadePorCodigoIBGE(numero)->IdCidade;
    return id != 0 ? id : kCidadePadrao;
}

// The comparison is exact: "f", "Feminino" and an empty text all give "M".
std::string TClienteInovaFarma::SexoNormalizado(std::string_view sexo) { return sexo == "F" ? "F" : "M"; }

void TClienteInovaFarma::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    // The target draws the client's id.
    IdCliente = 0;
    // Starts out empty for this row; it is a local, so nothing carries over from one client to the
    // next.
    TLinhaClienteInovaFarma linha;
    mapaLinha().Aplica(linha, ds);
    // Issuing body and state are joined, "SSP" and "MT" giving "SSP MT". Trim removes the blank
    // left over when one of them is empty, so " MT" becomes "MT" and two empty texts give an empty
    // one.
    RG = ::RG(linha.RG, SysUtils::Trim(linha.RGOrgao + " " + linha.RGOrgaoUF), SysUtils::Now());
    // The row's own code decides, not the length of the document. Just "2" gives 0; a blank or any
    // other code makes a natural person.
    Pessoa = linha.Pessoa == "2" ? 0 : 1;
    if (Pessoa == 1) {
        TPessoaFisica& fisica = Detalhe<TPessoaFisica>();
        if (linha.Nascimento) {
            fisica.Nascimento = *linha.Nascimento;
        }
        fisica.Sexo = SexoNormalizado(linha.Sexo);
        fisica.Conjuge = ::Conjuge(0, linha.Conjuge);
        fisica.Filiacao = ::Filiacao(linha.Pai, linha.Mae);
    }
    CarregaEndereco();
}

// Needs DataSetOrigem to point at the client's row before it is called, as it is dereferenced
// directly.
void TClienteInovaFarma::CarregaEndereco() {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, *DataSetOrigem);
    // The list takes ownership, so nothing may be set through endereco after this.
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
