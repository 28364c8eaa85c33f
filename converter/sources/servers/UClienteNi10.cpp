/*
 * Loads a client whose fields, contact, document and main address all come from one row. The first
 * map writes straight into the client; two others fill small row structs, because their values
 * need a lookup, a combination or a test before they are stored. LoadFromDataSet applies the
 * client map first, since the person kind depends on the document it reads, then adds the natural
 * person's detail when the kind calls for it. The address step comes last and reads the data set
 * the reader keeps, not the one passed in.
 */
#include "converter/sources/servers/UClienteNi10.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/Variant.h"

#include <memory>
#include <optional>
#include <string>

using namespace UMapaLeitura;

const char* const TClienteNi10::EmailNaoInformado = "naoinformado@naoinformado.com.br";

namespace {

// The city an address whose CEP no target city has gets.
constexpr int32_t kCidadePadrao = 3998;

using C = ::TCliente;

// A pointer to member cannot reach a field inside Contato, so the map is given these functions as
// setters instead.
void fone(C& c, std::string digitos) { c.Contato.FoneResidencial = std::move(digitos); }
void email(C& c, std::string texto) { c.Contato.Email = std::move(texto); }
void celular(C& c, std::string digitos) { c.Contato.FoneCelular = std::move(digitos); }

const TMapaLeitura<TClienteNi10>& mapaCliente() {
    static const TMapaLeitura<TClienteNi10> mapa{
        Campo("codigo", &C::IdCliente, Inteiro),
        Campo("DESCRICAO", &C::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &C::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CPF OU CGC", &C::CPFCNPJ, SoDigitos),
        Campo("RG OU INSCRICAO ESTADUAL", &C::RG, UValoresServidor::Identidade),
        Campo("OBSERVACAO", &C::Obs, Texto),
        Campo("DATACAD", &C::DataCadastro, Data),
        Campo("FONE", &fone, SoDigitos),
        Campo("EMAIL", &email, Texto),
        Campo("CELULAR", &celular, SoDigitos),
    };
    return mapa;
}

// What a natural person's detail takes of the row.
struct TLinhaPessoaFisicaNi10 {
    std::optional<TDateTime> Nascimento;
    // Kept as text: the load turns the marital status and the two parents' names into composite
    // values.
    std::string Sexo, EstadoCivil, Pai, Mae;
};

using F = TLinhaPessoaFisicaNi10;

const TMapaLeitura<F>& mapaPessoaFisica() {
    static const TMapaLeitura<F> mapa{
        Campo("DATA NASCIMENTO", &F::Nascimento, Data),
        Campo("SEXO", &F::Sexo, Texto),
        Campo("ESTADO CIVIL", &F::EstadoCivil, Texto),
        Campo("FILIACAO PAI", &F::Pai, Texto),
        Campo("FILIACAO MAE", &F::Mae, Texto),
    };
    return mapa;
}

// The main address's columns.
struct TLinhaEnderecoNi10 {
    std::string Endereco, Bairro, CEP, Fone, Celular;
};

using E = TLinhaEnderecoNi10;

// FONE and CELULAR are also in the client map: the same columns fill both the contact and the
// address.
const TMapaLeitura<E>& mapaEndereco() {
    static const TMapaLeitura<E> mapa{
        Campo("ENDERECO", &E::Endereco, MaiusculaSemAcentoAparado),
        Campo("BAIRRO", &E::Bairro, MaiusculaSemAcentoAparado),
        Campo("CEP", &E::CEP, SoDigitos),
        Campo("FONE", &E::Fone, SoDigitos),
        Campo("CELULAR", &E::Celular, SoDigitos),
    };
    return mapa;
}

// Runs during static initialisation; each map function builds its map on that first call, so no
// order among globals has to be kept.
[[maybe_unused]] const bool kMapas = Registra(TClienteNi10::ClassInfo(), mapaCliente()) &&
                                     Registra(TClienteNi10::ClassInfo(), mapaPessoaFisica()) &&
                                     Registra(TClienteNi10::ClassInfo(), mapaEndereco());

}  // namespace

bool TClienteNi10::EhPessoaFisica(std::string_view documento) { return URegrasLeitura::EhPessoaFisica(documento); }

// The CEP is bound as a parameter and not joined to the SQL text. When several cities share it,
// ORDER BY with FIRST 1 picks the lowest id, so repeated imports choose the same city.
int32_t TClienteNi10::IdCidadePorCEP(std::string_view cep) {
    // No row reads as 0, which no city has.
    int32_t id = int32_t(SelectValueParams("SELECT FIRST 1 IdCidade FROM TGerCidade WHERE CEP = ? ORDER BY IdCidade",
                                           {Variant(std::string(cep))})
                             .AsInteger());
    return id == 0 ? kCidadePadrao : id;
}

void TClienteNi10::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    // CPFCNPJ already holds digits only, so punctuation does not count towards the length:
    // "123.456.789-00" is measured as 11.
    Pessoa = EhPessoaFisica(CPFCNPJ) ? 1 : 0;
    if (Pessoa == 1) {
        F linha;
        mapaPessoaFisica().Aplica(linha, ds);
        // A reference, so that the values set below land in the client's own detail and not in a
        // copy.
        auto& fisica = Detalhe<TPessoaFisica>();
        if (linha.Nascimento) {
            fisica.Nascimento = *linha.Nascimento;
        }
        fisica.Sexo = linha.Sexo;
        // The :: calls the free function that builds the value and not the client's own members;
        // the second argument, left empty, is the regime.
        fisica.EstadoCivil = ::EstadoCivil(linha.EstadoCivil, "");
        fisica.Filiacao = ::Filiacao(linha.Pai, linha.Mae);
    }
    CarregaEndereco();
}

void TClienteNi10::CarregaEndereco() {
    E linha;
    // DataSetOrigem is dereferenced without a test, so it must point at the current row before
    // this method is called.
    mapaEndereco().Aplica(linha, *DataSetOrigem);
    auto endereco = TEndereco::CreateDoTipo(1);
    endereco->Endereco = linha.Endereco;
    endereco->Complemento.clear();
    endereco->Bairro = linha.Bairro;
    endereco->CEP = linha.CEP;
    // Uses the same digits that are stored as the address's CEP: "78000-000" is looked up as
    // "78000000".
    endereco->SetIdCidade(IdCidadePorCEP(linha.CEP));
    endereco->SetTelefone(linha.Fone);
    endereco->Celular = linha.Celular;
    endereco->Email = EmailNaoInformado;
    // The map reads no number column, so the address gets this fixed text.
    endereco->Numero = "S/N";
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
