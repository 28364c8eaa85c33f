/*
 * Loads a client and its main address from one row, taking the person kind and the active state
 * from flag columns and not from the document's length. The client map writes straight into the
 * client; a second map collects the values that need a decision first, and a third fills the new
 * address directly. The city is the one part of the address the map does not set: it is looked up
 * by its IBGE code and put in before the address is handed to the client.
 */
#include "converter/sources/servers/UClienteUniplus.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;

namespace {

// What the row gives besides the client's own fields.
struct TLinhaClienteUniplus {
    // With neither flag read, the defaults of 0 lead to an active natural person.
    int TipoPessoa = 0;
    int Inativo = 0;
    // RgIe is one column for two documents; the person kind decides which of them it becomes.
    std::string RgIe, CodigoIBGE;
    std::optional<TDateTime> Nascimento;
};

// Accents are removed before lowering the case, so the e-mail is stored in plain lower-case
// letters.
std::string emailMinusculo(std::string_view texto) { return SysUtils::LowerCase(RemoveAccents(texto)); }

const TMapaLeitura<TClienteUniplus>& mapaCliente() {
    using C = ::TCliente;
    static const TMapaLeitura<TClienteUniplus> mapa{
        Campo("cliente_id", &C::IdCliente, Inteiro),
        Campo("cnpjcpf", &C::CPFCNPJ, SoDigitos),
        Campo("nome", &C::Nome, MaiusculaSemAcentoAparado),
        Campo("razaosocial", &C::Fantasia, MaiusculaSemAcentoAparado),
        Campo("observacao", &C::Obs, Texto),
        Campo("data_cadastro", &C::DataCadastro, Data),
    };
    return mapa;
}

const TMapaLeitura<TLinhaClienteUniplus>& mapaLinha() {
    using L = TLinhaClienteUniplus;
    static const TMapaLeitura<TLinhaClienteUniplus> mapa{
        Campo("tipopessoa", &L::TipoPessoa, Inteiro),
        Campo("inativo", &L::Inativo, Inteiro),
        Campo("rg_ie", &L::RgIe, Texto),
        Campo("data_nascimento", &L::Nascimento, Data),
        Campo("cidade_ibge", &L::CodigoIBGE, Texto),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("endereco", &TEndereco::Endereco, Texto),
        Campo("endereco_numero", &TEndereco::Numero, Texto),
        Campo("endereco_complemento", &TEndereco::Complemento, Texto),
        Campo("bairro", &TEndereco::Bairro, Texto),
        Campo("cep", &TEndereco::CEP, SoDigitos),
        Campo("telefone", &TEndereco::SetTelefone, Texto),
        Campo("celular", &TEndereco::Celular, SoDigitos),
        Campo("email", &TEndereco::Email, emailMinusculo),
    };
    return mapa;
}

// Defined above kMapas on purpose: globals of one source file are initialised in the order they
// are written, and the registration uses this value.
const TClasseLeitor kLeitor = TClienteUniplus::ClassInfo();
[[maybe_unused]] const bool kMapas =
    Registra(kLeitor, mapaCliente()) && Registra(kLeitor, mapaLinha()) && Registra(kLeitor, mapaEndereco());

}  // namespace

void TClienteUniplus::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    // Set before the map is applied, so that a date from the row replaces it. In the other order
    // today's date would overwrite the one just read.
    DataCadastro = SysUtils::Date();
    mapaCliente().Aplica(*this, ds);
    TLinhaClienteUniplus linha;
    mapaLinha().Aplica(linha, ds);
    // The two codes run opposite ways: 1 in the source is a legal person and becomes 0 here; any
    // other value, such as 0 or 2, becomes 1.
    Pessoa = linha.TipoPessoa == 1 ? 0 : 1;
    Ativo = linha.Inativo == 0;
    if (Pessoa == 1) {
        // The row gives no issuing body or issue date, so the first is empty and the second is the
        // current moment.
        RG = ::RG(linha.RgIe, "", SysUtils::Now());
        if (linha.Nascimento) {
            Detalhe<TPessoaFisica>().Nascimento = *linha.Nascimento;
        }
    } else {
        // Only the digits are kept: "12.345.678-9" is passed on as "123456789", and a text without
        // digits as an empty one.
        SetRGIE(OnlyNumbers(linha.RgIe));
    }
    // An unknown code gives an empty city (id 0), and says so.
    std::unique_ptr<TCidade> cidade = URegrasLeitura::CidadePorIBGEOuNenhuma(linha.CodigoIBGE);
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    // Read without a null test: the lookup is relied on to give a city object even for an unknown
    // code.
    endereco->SetIdCidade(cidade->IdCidade);
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
