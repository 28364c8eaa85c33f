/*
 * Reads a Bom Controle client row into a struct of plain texts and derives the client from it: the
 * map just copies columns, while cleaning, defaults and checks are done in the methods.
 * LoadFromDataSet settles the city first, because whether it was found decides how the state
 * registration is treated. The data set is remembered in FLinha, from which
 * DefineInscricaoEstadual and CarregaEndereco read the row again, so it must still be alive and on
 * the same row when they run.
 */
#include "converter/sources/servers/UClienteBomControle.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UPadroesLeitura.h"
#include "converter/sources/servers/UBomControleComum.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/DocumentosBR.h"
#include "platform/SysUtils.h"

#include <memory>

using namespace UMapaLeitura;

namespace {

// The row's columns, as the driver's query names them.
struct TLinhaCliente {
    std::string Documento, RazaoSocial, Fantasia, Logradouro, Numero, Bairro, Complemento, CEP, Cidade, CodIBGE, UF,
        Contato, Telefone, Email, InscEstadual, Nascimento, InscMunicipal;
};

const TMapaLeitura<TLinhaCliente>& mapa() {
    using L = TLinhaCliente;
    static const TMapaLeitura<L> m{
        Campo("Documento", &L::Documento),     Campo("RazaoSocial", &L::RazaoSocial),
        Campo("Fantasia", &L::Fantasia),       Campo("Logradouro", &L::Logradouro),
        Campo("Numero", &L::Numero),           Campo("Bairro", &L::Bairro),
        Campo("Complemento", &L::Complemento), Campo("CEP", &L::CEP),
        Campo("Cidade", &L::Cidade),           Campo("CodIBGE", &L::CodIBGE),
        Campo("UF", &L::UF),                   Campo("Contato", &L::Contato),
        Campo("Telefone", &L::Telefone),       Campo("Email", &L::Email),
        Campo("InscEstadual", &L::InscEstadual), Campo("Nascimento", &L::Nascimento),
        Campo("InscMunicipal", &L::InscMunicipal),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TClienteBomControle::ClassInfo(), mapa());

// Applies the map afresh at each call, to the row the data set is on at that moment.
TLinhaCliente leLinha(TMemDataSet& dataSet) {
    TLinhaCliente linha;
    mapa().Aplica(linha, dataSet);
    return linha;
}

std::string emailDe(std::string_view texto) { return SysUtils::LowerCase(SysUtils::Trim(texto)); }

}  // namespace

void TClienteBomControle::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    // A borrowed pointer, to be set before the two methods below are called; without it they work
    // as if the row were blank.
    FLinha = &ds;
    const TLinhaCliente linha = leLinha(ds);
    // The same two-letter state serves the search of the city by name and the check of the state
    // registration.
    const std::string uf = SiglaUF(linha.UF);
    bool cidadePadrao = false;
    const int idCidade = IdCidadeBomControle(linha.CodIBGE, uf, linha.Cidade, cidadePadrao);
    CPFCNPJ = OnlyNumbers(linha.Documento);
    // Each name has the other as its default, so a row with just one of them fills both fields.
    Nome = NomeOuPadrao(linha.RazaoSocial, linha.Fantasia);
    Fantasia = NomeOuPadrao(linha.Fantasia, linha.RazaoSocial);
    Pessoa = EhCPF(CPFCNPJ) ? 1 : 0;
    Ativo = true;
    DataCadastro = SysUtils::Date();
    InscMunicipal = SysUtils::Trim(linha.InscMunicipal);
    // True when neither the IBGE code nor the name gave a city. A client whose own city is 3998
    // still goes through the check.
    if (cidadePadrao) {
        // Without the client's own city its registration cannot be checked.
        SetRGIE("");
        indIEDest = 2;
    } else {
        DefineInscricaoEstadual(uf);
    }
    Contato.Nome = UMapaLeitura::MaiusculaSemAcentoAparado(linha.Contato);
    Contato.FoneResidencial = OnlyNumbers(linha.Telefone);
    Contato.Email = emailDe(linha.Email);
    if (Pessoa == 1) {
        RG = ::RG("", "", SysUtils::Now());
        // An empty or unreadable birth date becomes the current moment.
        Detalhe<TPessoaFisica>().Nascimento = DataBomControle(linha.Nascimento, SysUtils::Now());
    }
    CarregaEndereco(idCidade);
}

void TClienteBomControle::DefineInscricaoEstadual(std::string_view uf) {
    std::string ie = FLinha ? SysUtils::Trim(leLinha(*FLinha).InscEstadual) : std::string();
    if (SysUtils::SameText(ie, "ISENTO")) {
        ie.clear();
    }
    // ValidaIE answers with something empty when it accepts the number. A blank, "ISENTO" or
    // refused registration falls through to an empty one with indIEDest 2.
    if (!ie.empty() && DocumentosBR::ValidaIE(ie, uf).empty()) {
        SetRGIE(ie);
        indIEDest = 0;
        return;
    }
    SetRGIE("");
    indIEDest = 2;
}

void TClienteBomControle::CarregaEndereco(int idCidade) {
    // With no row kept, the address is still added, made of the given city and what the helpers
    // yield for empty texts.
    const TLinhaCliente linha = FLinha ? leLinha(*FLinha) : TLinhaCliente{};
    auto endereco = TEndereco::CreateDoTipo(1);
    endereco->SetIdCidade(idCidade);
    endereco->Endereco = TextoOuNaoInformado(linha.Logradouro);
    endereco->Numero = NumeroOuSN(linha.Numero);
    endereco->Complemento = TextoOuNaoInformado(linha.Complemento);
    endereco->Bairro = UMapaLeitura::MaiusculaSemAcentoAparado(linha.Bairro);
    endereco->CEP = OnlyNumbers(linha.CEP);
    endereco->SetTelefone(OnlyNumbers(linha.Telefone));
    endereco->Email = emailDe(linha.Email);
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
