/*
 * Converts a Lotus client and its addresses, which come from a separate table. LoadFromDataSet
 * maps the client row, building the identity document and the natural person's details from a
 * helper struct, and then CarregaEnderecos queries the source by the client's id and adds one
 * address per row found. Two connections are therefore involved: the source supplies the
 * addresses, and the target is asked for the city of each. IdCliente and ConexaoOrigem must be set
 * before the addresses are read.
 */
#include "converter/sources/servers/UClienteLotus.h"

#include "converter/engine/UMapaLeitura.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/Variant.h"

#include <memory>
#include <optional>

using namespace UMapaLeitura;

// Left open at the end: the caller appends the client's id. The LEFT JOIN keeps addresses whose
// neighbourhood has no row in GLO_Bairro, with Bairro null.
const char* const TClienteLotus::SQLEnderecos =
    "SELECT [Item] ,[CodEntidade] ,[TipoEndereco] ,[CEP] ,[Logradouro] ,[Numero] ,[Complemento] ,T2.Nome AS Bairro "
    ",[CaixaPostal] ,[CodMunicipio] ,[Situacao] ,[CodPais] FROM [GLO_EntidadeEndereco] T1 LEFT JOIN [GLO_Bairro] T2 "
    "on (T1.CodBairro=T2.CodBairro) WHERE [CodEntidade]=";

namespace {

// What the client row gives besides the client's own fields.
struct TLinhaClienteLotus {
    std::string RG, OrgaoEmissorRG, InscricaoEstadual;
    // Optional, so that a row without a date leaves the birth date of the detail as it was.
    std::optional<TDateTime> Nascimento;
    std::string Sexo, EstadoCivil, Pai, Mae, Conjuge;
};

using L = TLinhaClienteLotus;
using C = ::TCliente;

// Exactly "A" makes the client active; an empty or lower-case value does not.
bool ativo(std::string_view situacao) { return situacao == "A"; }
void contato(C& c, std::string nome) { c.Contato.Nome = std::move(nome); }
void telefone(C& c, std::string fone) { c.Contato.FoneResidencial = std::move(fone); }

// The texts use the plain Texto converter, so this map asks for no upper-casing of names and no
// stripping of the document or phone to digits.
const TMapaLeitura<TClienteLotus>& mapaCliente() {
    static const TMapaLeitura<TClienteLotus> mapa{
        Campo("CodEntidade", &C::IdCliente, Inteiro),
        Campo("CNPJ_CPF", &C::CPFCNPJ, Texto),
        Campo("Nome", &C::Nome, Texto),
        Campo("NomeFantasia", &C::Fantasia, Texto),
        Campo("DataCadastro", &C::DataCadastro, Data),
        Campo("Situacao", &C::Ativo, ativo),
        Campo("Observacao", &C::Obs, Texto),
        Campo("Contato", &contato, Texto),
        Campo("Telefone", &telefone, Texto),
    };
    return mapa;
}

const TMapaLeitura<L>& mapaLinha() {
    static const TMapaLeitura<L> mapa{
        Campo("RG", &L::RG, Texto),
        Campo("OrgaoEmissorRG", &L::OrgaoEmissorRG, Texto),
        Campo("InscricaoEstadual", &L::InscricaoEstadual, Texto),
        Campo("DataNascimento", &L::Nascimento, Data),
        Campo("Sexo", &L::Sexo, Texto),
        Campo("EstadoCivil", &L::EstadoCivil, Texto),
        Campo("NomePai", &L::Pai, Texto),
        Campo("NomeMae", &L::Mae, Texto),
        Campo("Conjuge", &L::Conjuge, Texto),
    };
    return mapa;
}

// One row of GLO_EntidadeEndereco.
struct TLinhaEnderecoLotus {
    int32_t Item = 0;
    std::string CEP, Logradouro, Numero, Complemento, Bairro;
    int32_t CodMunicipio = 0;
};

using E = TLinhaEnderecoLotus;

const TMapaLeitura<E>& mapaEndereco() {
    static const TMapaLeitura<E> mapa{
        Campo("Item", &E::Item, Inteiro),
        Campo("CEP", &E::CEP, Texto),
        Campo("Logradouro", &E::Logradouro, Texto),
        Campo("Numero", &E::Numero, Texto),
        Campo("Complemento", &E::Complemento, Texto),
        Campo("Bairro", &E::Bairro, Texto),
        Campo("CodMunicipio", &E::CodMunicipio, Inteiro),
    };
    return mapa;
}

// The address map is not registered here: it reads the rows of SQLEnderecos, not the client row.
[[maybe_unused]] const bool kMapas = Registra(TClienteLotus::ClassInfo(), mapaCliente()) &&
                                     Registra(TClienteLotus::ClassInfo(), mapaLinha());

}  // namespace

TRG TClienteLotus::DocumentoIdentidade(std::string_view rg, std::string_view orgaoEmissor,
                                       std::string_view inscricaoEstadual) {
    // Without an RG the state registration takes its place and the issuing body is dropped: an
    // empty rg with registration "123" gives number "123" and no issuer. In both cases the date is
    // zero, not the current time.
    if (rg.empty()) {
        return ::RG(inscricaoEstadual, "", TDateTime(0));
    }
    return ::RG(rg, orgaoEmissor, TDateTime(0));
}

TEstadoCivil TClienteLotus::EstadoCivilPorLetra(std::string_view letra) {
    if (letra == "S") {
        return ::EstadoCivil("SOLTEIRO", "");
    }
    if (letra == "C") {
        return ::EstadoCivil("CASADO", "");
    }
    if (letra == "D") {
        return ::EstadoCivil("DIVORCIADO", "");
    }
    // Letters other than S, C and D, and an empty one, leave the marital status blank instead of
    // raising an error.
    return ::EstadoCivil("", "");
}

int32_t TClienteLotus::IdCidadePorIBGE(int32_t codigoIBGE) {
    // No row reads as 0, which no city has.
    int32_t id = int32_t(
        SelectValueParams("SELECT IdCidade FROM TGerCidade WHERE CodigoIBGE = ?", {Variant(codigoIBGE)}).AsInteger());
    return id == 0 ? 1 : id;
}

void TClienteLotus::LoadFromDataSet(TMemDataSet& ds) {
    // Sets IdCliente from CodEntidade, on which the query in CarregaEnderecos depends.
    mapaCliente().Aplica(*this, ds);
    L linha;
    mapaLinha().Aplica(linha, ds);
    RG = DocumentoIdentidade(linha.RG, linha.OrgaoEmissorRG, linha.InscricaoEstadual);
    // Every Lotus client is a natural person (TipoPessoa is not read).
    auto& fisica = Detalhe<TPessoaFisica>();
    if (linha.Nascimento) {
        fisica.Nascimento = *linha.Nascimento;
    }
    fisica.Sexo = linha.Sexo;
    fisica.EstadoCivil = EstadoCivilPorLetra(linha.EstadoCivil);
    fisica.Filiacao = ::Filiacao(linha.Pai, linha.Mae);
    fisica.Conjuge = ::Conjuge(0, linha.Conjuge);
    CarregaEnderecos();
}

void TClienteLotus::CarregaEnderecos() {
    // Checked before any query, so a reader without a source connection fails with a clear
    // message. The client's own fields are already filled by then.
    if (ConexaoOrigem == nullptr) {
        throw DovException("Leitor TClienteLotus: sem a conexão de origem para ler os endereços");
    }
    TMemDataSet enderecos;
    // The id is the integer read from the row: the text appended is its
    // decimal form and nothing else.
    ConexaoOrigem->Open(std::string(SQLEnderecos) + std::to_string(IdCliente), enderecos);
    for (enderecos.First(); !enderecos.Eof(); enderecos.Next()) {
        // Declared inside the loop so that each address starts from empty texts and zeros, with
        // nothing left from the row before.
        E linha;
        mapaEndereco().Aplica(linha, enderecos);
        // Item serves as the address type and is narrowed to one byte, so it has to stay within 0
        // to 255: 257 would turn into 1.
        auto endereco = TEndereco::CreateDoTipo(uint8_t(linha.Item));
        endereco->CEP = linha.CEP;
        endereco->Endereco = linha.Logradouro;
        endereco->Numero = linha.Numero;
        endereco->Complemento = linha.Complemento;
        endereco->Bairro = linha.Bairro;
        // Costs one query to the target per address; a code it does not know gives city 1.
        endereco->SetIdCidade(IdCidadePorIBGE(linha.CodMunicipio));
        EnderecosCliente->AdicionaEndereco(std::move(endereco));
    }
}
