/*
 * Reads a client row into a plain struct, then copies it to the client under rules that depend on
 * the person's kind. The struct is needed because the same column is an identity document for one
 * kind and a state registration for the other, and the document that decides it comes from the
 * same map. The address has its own map, applied straight to a new address once the client's
 * fields are set.
 */
#include "converter/sources/files/UClienteSiace.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <memory>
#include <optional>
#include <string>

using namespace UMapaLeitura;

namespace {

// What the client row gives, before the rules that depend on the kind.
struct TLinhaClienteSiace {
    int IdCliente = 0;
    std::string Nome;
    std::string Fantasia;
    std::string CPFCNPJ;
    std::string RGIE;
    std::string OrgaoEmissor;
    // Optional, so that a missing date can be told from a real one and does not overwrite the
    // client's own.
    std::optional<TDateTime> DataCadastro;
    std::optional<TDateTime> Nascimento;
    std::string Email;
    std::string Telefone;
    std::string Celular;
};

using L = TLinhaClienteSiace;

const TMapaLeitura<L>& mapaCliente() {
    static const TMapaLeitura<L> mapa{
        Campo("CODIGO", &L::IdCliente),
        Campo("NOME_RS", &L::Nome, MaiusculaSemAcentoAparado),
        Campo("APELIDO", &L::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CPF_CNPJ", &L::CPFCNPJ, SoDigitos),
        Campo("RG_IE", &L::RGIE),
        Campo("ORGAO_EMISSOR", &L::OrgaoEmissor),
        Campo("DATACAD", &L::DataCadastro, Data),
        Campo("NASCIMENTO_IA", &L::Nascimento, Data),
        Campo("EMAIL", &L::Email),
        Campo("TELEFONE", &L::Telefone, SoDigitos),
        Campo("CELULAR", &L::Celular, SoDigitos),
    };
    return mapa;
}

// The target city of that id; one the target lacks raises the city's
// "Cidade não localizada !!!", which fails the row. Id 0: no city.
void defineCidade(TEndereco& endereco, int idCidade) {
    if (idCidade == 0) {
        endereco.IdCidade = 0;
        return;
    }
    endereco.SetIdCidade(idCidade);
}
void defineTelefone(TEndereco& endereco, std::string telefone) { endereco.SetTelefone(telefone); }

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("ENDERECO", &TEndereco::Endereco),
        Campo("COMPLEMENTO", &TEndereco::Complemento),
        Campo("BAIRRO", &TEndereco::Bairro),
        Campo("CEP", &TEndereco::CEP),
        Campo("EMAIL", &TEndereco::Email),
        Campo("NUMERO", &TEndereco::Numero),
        Campo("IDCIDADE", &defineCidade, Inteiro),
        Campo("TELEFONE", &defineTelefone, Texto),
    };
    return mapa;
}

// Registering calls the map functions, so both maps are built during static initialization, before
// any row is read.
[[maybe_unused]] const bool kMapaCliente = Registra(TClienteSiace::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaEndereco = Registra(TClienteSiace::ClassInfo(), mapaEndereco());

// A document of at most 12 digits is a natural person's.
constexpr size_t kMaximoPessoaFisica = 12;

}  // namespace

void TClienteSiace::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    L linha;
    mapaCliente().Aplica(linha, ds);
    IdCliente = linha.IdCliente;
    Nome = linha.Nome;
    Fantasia = linha.Fantasia;
    CPFCNPJ = linha.CPFCNPJ;
    // The limit is inclusive: 11 digits are a natural person's, 14 a legal one's, and an empty
    // document counts as natural.
    const bool fisica = URegrasLeitura::EhPessoaFisica(CPFCNPJ, kMaximoPessoaFisica);
    Pessoa = fisica ? 1 : 0;
    if (fisica) {
        // The row has no issue date, so the current time stands in. The "::" is needed because the
        // member RG hides the function of that name here.
        RG = ::RG(linha.RGIE, linha.OrgaoEmissor, SysUtils::Now());
    } else {
        SetRGIE(linha.RGIE);
    }
    if (linha.DataCadastro) {
        DataCadastro = *linha.DataCadastro;
    }
    // A legal person's date in this column is dropped, as only the natural person's detail has a
    // place for it.
    if (fisica && linha.Nascimento) {
        Detalhe<TPessoaFisica>().Nascimento = *linha.Nascimento;
    }
    Contato.Email = linha.Email;
    Contato.FoneResidencial = linha.Telefone;
    Contato.FoneCelular = linha.Celular;
    auto endereco = TEndereco::CreateDoTipo(1);
    // May raise for an unknown city; the address is then freed by its pointer and never joins the
    // client's list.
    mapaEndereco().Aplica(*endereco, ds);
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
