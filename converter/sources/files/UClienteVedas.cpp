/*
 * Builds a client from one row in two passes: the first map writes straight to the client, the
 * second to a struct holding the values whose use depends on the person's kind. The document from
 * the first pass decides the kind, and only then are the struct's values moved into the client.
 * The main address follows through a map of its own, which reads the phone columns again for the
 * address.
 */
#include "converter/sources/files/UClienteVedas.h"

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

// What the row gives that depends on the person's kind.
struct TLinhaClienteVedas {
    std::string RGIE;
    // Left empty when there is no date to use, so the load can leave the detail's birth date
    // alone.
    std::optional<TDateTime> Nascimento;
    std::string Conjuge;
    std::string Pai;
    std::string Mae;
};

// Source code 0 becomes id 1, and 41 becomes 42. Any reader that refers to these clients must add
// the same one.
int maisUm(const Variant& valor) { return Inteiro(valor) + 1; }

// The monthly limit becomes the client's single credit limit record, under the name "UNICO", with
// id 0 and a default date.
void limite(TClienteVedas& c, double valor) { c.LimiteCredito = ::LimiteCredito("UNICO", 0, valor, TDateTime()); }
void email(TClienteVedas& c, std::string texto) { c.Contato.Email = std::move(texto); }
void contatoFone(TClienteVedas& c, std::string texto) { c.Contato.FoneResidencial = std::move(texto); }
void contatoCelular(TClienteVedas& c, std::string texto) { c.Contato.FoneCelular = std::move(texto); }

// Must run before the CEP column, since setting the city can replace the address's CEP.
void cidade(TEndereco& e, std::string codigoIBGE) { e.SetCidade(URegrasLeitura::CidadePorIBGE(codigoIBGE)); }

const TMapaLeitura<TClienteVedas>& mapaCliente() {
    static const TMapaLeitura<TClienteVedas> mapa{
        Campo("Cod_Cliente", &::TCliente::IdCliente, maisUm),
        Campo("Nome_Razao", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("Fantasia", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        Campo("Cpf_Cnpj", &::TCliente::CPFCNPJ, SoDigitos),
        Campo("DT_CADASTRO", &::TCliente::DataCadastro, Data),
        Campo("CLI_VL_LIMITE_MENSAL", &limite, Real),
        Campo("OBSERVACAO", &::TCliente::Obs),
        Campo("EMAIL", &email, Texto),
        Campo("Telefone_Residencial", &contatoFone, SoDigitos),
        Campo("Celular", &contatoCelular, SoDigitos),
    };
    return mapa;
}

// Kept apart from the client's map because RG_IE has two possible targets, and the kind is known
// only after Cpf_Cnpj is read.
const TMapaLeitura<TLinhaClienteVedas>& mapaLinha() {
    static const TMapaLeitura<TLinhaClienteVedas> mapa{
        Campo("RG_IE", &TLinhaClienteVedas::RGIE),
        Campo("Dt_Nascimento", &TLinhaClienteVedas::Nascimento, Data),
        Campo("Cli_Conjugue", &TLinhaClienteVedas::Conjuge),
        Campo("Cli_Nome_Pai", &TLinhaClienteVedas::Pai),
        Campo("Cli_Nome_Mae", &TLinhaClienteVedas::Mae),
    };
    return mapa;
}

// The city first: the row's own CEP comes after it.
const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("Cod_IBGE", &cidade, Texto),
        Campo("Endereco_Residencial", &TEndereco::Endereco, MaiusculaSemAcento),
        Campo("Referencia_Residencial", &TEndereco::Complemento, MaiusculaSemAcento),
        Campo("Bairro_Residencial", &TEndereco::Bairro, MaiusculaSemAcento),
        Campo("Cep_Residencial", &TEndereco::CEP, SoDigitos),
        Campo("Telefone_Residencial", &TEndereco::Telefone, SoDigitos),
        Campo("Celular", &TEndereco::Celular, SoDigitos),
        Campo("Email", &TEndereco::Email),
        Campo("NR_RESIDENCIAL", &TEndereco::Numero, Aparado),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaCliente = Registra(TClienteVedas::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaLinha = Registra(TClienteVedas::ClassInfo(), mapaLinha());
[[maybe_unused]] const bool kMapaEndereco = Registra(TClienteVedas::ClassInfo(), mapaEndereco());

}  // namespace

bool TClienteVedas::EhPessoaFisica(std::string_view documento) {
    return URegrasLeitura::EhPessoaFisica(documento, 12);
}

void TClienteVedas::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    TLinhaClienteVedas linha;
    mapaLinha().Aplica(linha, ds);
    // Counts the digits the first map left in CPFCNPJ: 11 or none give 1, 14 give 0.
    Pessoa = EhPessoaFisica(CPFCNPJ) ? 1 : 0;
    if (Pessoa == 0) {
        // For a legal person only the registration is taken from the struct; birth date, spouse
        // and parents are dropped.
        SetRGIE(linha.RGIE);
    } else {
        // No issuing body is read, and the issue date is the moment of the import.
        RG = ::RG(linha.RGIE, "", SysUtils::Now());
        TPessoaFisica& fisica = Detalhe<TPessoaFisica>();
        if (linha.Nascimento) {
            fisica.Nascimento = *linha.Nascimento;
        }
        // Sex and marital status are constants here, not values of the row: every natural person
        // gets "M" and "OUTROS".
        fisica.Sexo.assign(1, 'M');
        fisica.EstadoCivil = ::EstadoCivil("OUTROS", "");
        // The spouse is known by name only, hence the id 0.
        fisica.Conjuge = ::Conjuge(0, linha.Conjuge);
        fisica.Filiacao = ::Filiacao(linha.Pai, linha.Mae);
    }
    CarregaEndereco(ds);
}

void TClienteVedas::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
