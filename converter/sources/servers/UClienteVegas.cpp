/*
 * Loads a client, its natural-person detail and its main address, and also offers the address map
 * and the city search as free functions for use outside the class. The client map is applied
 * first; what it stores, the state registration and the document's digits, feeds the decisions
 * that follow. A second map collects the columns that need a choice or a lookup. The address step
 * takes its row from the data set the reader keeps, and tries fallbacks in turn for both the city
 * and the phone.
 */
#include "converter/sources/servers/UClienteVegas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UPadroesLeitura.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <optional>
#include <string>

using namespace UMapaLeitura;

namespace {

// The city the system falls back on: Sorriso.
constexpr int32_t kIBGEPadrao = 5107925;

// The source column marks deleted clients, the target field active ones, so the value is turned
// round.
bool ativo(const Variant& excluido) { return !UValoresServidor::Marcado(excluido); }

void contato(TClienteVegas& c, std::string texto) { c.Contato.Nome = std::move(texto); }
void contatoFone(TClienteVegas& c, std::string texto) { c.Contato.FoneResidencial = std::move(texto); }
// The identity and the registration go through functions because each needs a conversion and a
// setter or composite value, not a plain assignment.
void identidade(TClienteVegas& c, std::string_view numero) { c.RG = UValoresServidor::Identidade(numero); }
void inscricao(TClienteVegas& c, std::string_view texto) { c.SetRGIE(SysUtils::Trim(std::string(texto))); }

// What the row gives besides the client's own fields.
struct TLinhaClienteVegas {
    // 1 is a natural person and 2 a legal one; with any other value the document's length decides.
    int TipoDoc = 0;
    std::optional<TDateTime> Nascimento;
    std::string EstadoCivil;
    std::string Pai;
    std::string Mae;
    int32_t CodigoIBGE = 0;
    std::string CEP;
    // The address's first choice of phone; Fone is used only when this one leaves the phone empty.
    std::string FoneResidencial;
    std::string Fone;
};

const TMapaLeitura<TClienteVegas>& mapaCliente() {
    using C = ::TCliente;
    static const TMapaLeitura<TClienteVegas> mapa{
        Campo("CODIGO", &C::IdCliente, Inteiro),
        Campo("NOME", &C::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &C::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CPFCNPJ", &C::CPFCNPJ, SoDigitos),
        Campo("RG", &identidade, Texto),
        Campo("INSCRICAOESTADUAL", &inscricao, Texto),
        Campo("OBS", &C::Obs, Texto),
        Campo("EXCLUIDO", &C::Ativo, ativo),
        Campo("DataCadastro", &C::DataCadastro, UValoresServidor::DataOuHoje),
        Campo("CONTATO", &contato, MaiusculaSemAcentoAparado),
        Campo("FONE", &contatoFone, SoDigitos),
    };
    return mapa;
}

const TMapaLeitura<TLinhaClienteVegas>& mapaLinha() {
    using L = TLinhaClienteVegas;
    static const TMapaLeitura<TLinhaClienteVegas> mapa{
        Campo("TIPODOC", &L::TipoDoc, Inteiro),
        Campo("DataNascimento", &L::Nascimento, Data),
        Campo("ESTADOCIVIL", &L::EstadoCivil, Texto),
        Campo("PAI", &L::Pai, Texto),
        Campo("MAE", &L::Mae, Texto),
        Campo("CODIGOIBGE", &L::CodigoIBGE, Inteiro),
        Campo("CEP", &L::CEP, Texto),
        Campo("FONERESIDENCIAL", &L::FoneResidencial, Texto),
        Campo("FONE", &L::Fone, Texto),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("ENDERECO", &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("NUMERO", &TEndereco::Numero, NumeroOuSN),
        Campo("BAIRRO", &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("CEP", &TEndereco::CEP, SoDigitos),
        Campo("FONE2", &TEndereco::Celular, SoDigitos),
        Campo("EMAIL", &TEndereco::Email, UValoresServidor::Minusculo),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapas = Registra(TClienteVegas::ClassInfo(), mapaCliente()) &&
                                     Registra(TClienteVegas::ClassInfo(), mapaLinha()) &&
                                     Registra(TClienteVegas::ClassInfo(), mapaEndereco());

}  // namespace

// Fills only the mapped columns. City, complement and main phone are not among them and remain for
// the caller to set.
void PreencheEnderecoVegas(TEndereco& endereco, TMemDataSet& ds) { mapaEndereco().Aplica(endereco, ds); }

// The reference stays valid until the program ends, since the map is a function-local static.
const UMapaLeitura::TMapaLeituraBase& MapaEnderecoVegas() { return mapaEndereco(); }

std::unique_ptr<TCidade> CidadeDoCliente(int32_t codigoIBGE, std::string_view cep) {
    const std::string digitos = OnlyNumbers(cep);
    // The code, else the CEP, else the default city: each looked up once.
    std::unique_ptr<TCidade> cidade;
    if (codigoIBGE > 0) {
        cidade = CidadePorCodigoIBGE(codigoIBGE);
    }
    // Reached with a result when the code was not found and without one when the code was 0 or
    // less. A code of 0 with the CEP "78000-000" searches for "78000000"; a code that finds its
    // city skips this step and the next.
    if ((!cidade || cidade->IdCidade == 0) && !digitos.empty()) {
        cidade = CidadePorCEP(digitos);
    }
    if (!cidade || cidade->IdCidade == 0) {
        cidade = CidadePorCodigoIBGE(kIBGEPadrao);
    }
    return cidade;
}

bool TClienteVegas::EhPessoaFisica(int tipoDocumento, std::string_view documento) {
    // The kind wins over the length: 1 with 14 digits is natural, 2 with 11 is legal. With 0, 11
    // digits or none give natural and 14 give legal. The size counts every character, so the
    // document must come without punctuation.
    return tipoDocumento == 1 || (tipoDocumento != 2 && documento.size() < 12);
}

void TClienteVegas::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    // A producer's or a state registration makes a contributor, even an
    // exempt one (ISENTO).
    indIEDest = GetIE().empty() ? 2 : 0;
    // Read for the kind and the personal detail only; CarregaEndereco fills its own copy of this
    // struct.
    TLinhaClienteVegas linha;
    mapaLinha().Aplica(linha, ds);
    // The document counted by its digits, as the supplier's is.
    Pessoa = EhPessoaFisica(linha.TipoDoc, CPFCNPJ) ? 1 : 0;
    if (Pessoa == 1) {
        TPessoaFisica& fisica = Detalhe<TPessoaFisica>();
        if (linha.Nascimento) {
            fisica.Nascimento = *linha.Nascimento;
        }
        fisica.EstadoCivil = ::EstadoCivil(linha.EstadoCivil, "");
        fisica.Filiacao = ::Filiacao(linha.Pai, linha.Mae);
    }
    CarregaEndereco();
}

void TClienteVegas::CarregaEndereco() {
    TLinhaClienteVegas linha;
    mapaLinha().Aplica(linha, *DataSetOrigem);
    auto endereco = TEndereco::CreateDoTipo(1);
    // The CEP is passed as the row writes it, since the search strips it itself; the address map
    // stores its own digits-only copy.
    endereco->SetIdCidade(CidadeDoCliente(linha.CodigoIBGE, linha.CEP)->IdCidade);
    PreencheEnderecoVegas(*endereco, *DataSetOrigem);
    endereco->Complemento.clear();
    endereco->SetTelefone(linha.FoneResidencial);
    // Tests what the setter stored and not the column's text, so a first phone that SetTelefone
    // turns into nothing also gives way to FONE.
    if (endereco->Telefone.empty()) {
        endereco->SetTelefone(linha.Fone);
    }
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
