/*
 * Builds a client with contact and one main address from a single source row. Static column maps
 * tie each column to a field and a conversion; they are registered for the reader class at
 * start-up and applied when a row is loaded. Columns that depend on one another go first into a
 * plain row struct. From it LoadFromDataSet picks the document number, derives the person kind
 * from that number, and then fills either the identity document or the state registration before
 * it adds the address.
 */
#include "converter/sources/servers/UClienteMaestro.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

// What the row gives that other columns decide.
struct TLinhaClienteMaestro {
    std::string TipoPessoa;
    std::string CPF;
    std::string CNPJ;
    std::string RG;
    std::string InscEst;
    std::string EstadoCivil;
    // Optional: the person's birth date is written only when this holds a value.
    std::optional<TDateTime> Nascimento;
    std::string Cidade;
    std::string Estado;
};
using L = TLinhaClienteMaestro;

// The map is a function-local static, so it is built on first use and is ready for the
// registration below, which runs during static initialisation.
const TMapaLeitura<L>& mapaLinha() {
    static const TMapaLeitura<L> mapa{
        Campo("TipoPessoa", &L::TipoPessoa),
        Campo("CPF", &L::CPF),
        Campo("CNPJ", &L::CNPJ),
        Campo("RG", &L::RG),
        Campo("INSCEST", &L::InscEst),
        Campo("EstadoCivil", &L::EstadoCivil),
        Campo("DataNasc", &L::Nascimento, Data),
        Campo("CIDADE", &L::Cidade),
        Campo("ESTADO", &L::Estado),
    };
    return mapa;
}

const TMapaLeitura<TClienteMaestro>& mapaCliente() {
    static const TMapaLeitura<TClienteMaestro> mapa{
        Campo("CODIGO", &::TCliente::Matricula),
        Campo("NOME", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("RazaoSocial", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        Campo("DataCadastro", &::TCliente::DataCadastro, Data),
    };
    return mapa;
}

const TMapaLeitura<TContato>& mapaContato() {
    static const TMapaLeitura<TContato> mapa{
        Campo("TELEFONE", &TContato::FoneResidencial, SoDigitos),
        Campo("email", &TContato::Email),
        Campo("CELULAR", &TContato::FoneCelular, SoDigitos),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("RUA", &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("BAIRRO", &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("CEP", &TEndereco::CEP, SoDigitos),
        Campo("NUMERO", &TEndereco::Numero),
    };
    return mapa;
}

const TClasseLeitor kLeitor = TClienteMaestro::ClassInfo();
// Exists for the effect of its initialiser. The && stops at the first Registra that returns false,
// and the maps after it are then not registered.
[[maybe_unused]] const bool kMapas = Registra(kLeitor, mapaLinha()) && Registra(kLeitor, mapaCliente()) &&
                                     Registra(kLeitor, mapaContato()) && Registra(kLeitor, mapaEndereco());

L linhaDe(TMemDataSet& ds) {
    L linha;
    mapaLinha().Aplica(linha, ds);
    return linha;
}

}  // namespace

// The kind is compared exactly, accent and case included: "Pessoa Física" takes the CPF, and any
// other text, even an empty one, takes the CNPJ.
std::string TClienteMaestro::Documento(std::string_view tipoPessoa, std::string_view cpf, std::string_view cnpj) {
    return OnlyNumbers(tipoPessoa == "Pessoa Física" ? cpf : cnpj);
}

bool TClienteMaestro::EhPessoaFisica(std::string_view documento) { return URegrasLeitura::EhPessoaFisica(documento); }

TEstadoCivil TClienteMaestro::EstadoCivil(std::string_view texto) {
    return {texto.empty() ? std::string("OUTROS") : std::string(texto), ""};
}

int TClienteMaestro::IdCidadePorNome(std::string_view cidade, std::string_view estado) {
    // The global lookup takes the state first, the reverse of this method. The :: is needed:
    // without it the name would find this method, which would call itself.
    int id = ::IdCidadePorNome(estado, cidade);
    return id == 0 ? 4077 : id;
}

void TClienteMaestro::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    const L linha = linhaDe(ds);
    // Must come before Pessoa, which is worked out from this number: an 11-digit CPF gives 1, a
    // 14-digit CNPJ gives 0.
    CPFCNPJ = Documento(linha.TipoPessoa, linha.CPF, linha.CNPJ);
    Pessoa = EhPessoaFisica(CPFCNPJ) ? 1 : 0;
    if (Pessoa == 1) {
        // The number as the source writes it; no issuing body or date.
        RG = TRG{linha.RG, "", TDateTime()};
        TPessoaFisica& pf = Detalhe<TPessoaFisica>();
        if (linha.Nascimento) {
            pf.Nascimento = *linha.Nascimento;
        }
        pf.EstadoCivil = EstadoCivil(linha.EstadoCivil);
    } else {
        SetRGIE(linha.InscEst);
    }
    mapaContato().Aplica(Contato, ds);
    CarregaEndereco(ds);
}

void TClienteMaestro::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    const L linha = linhaDe(ds);
    endereco->IdCidade = IdCidadePorNome(linha.Cidade, linha.Estado);
    // No column is mapped to these two, so they are emptied here whatever the new address starts
    // with.
    endereco->Complemento.clear();
    endereco->Email.clear();
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
