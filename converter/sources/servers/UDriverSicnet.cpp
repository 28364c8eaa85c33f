/*
 * Imports suppliers, products and clients from a Sicnet database on SQL Server. Inicializar asks
 * for the server, opens the connection and pairs an import class with a reader class and a query;
 * a reader then fills one record from each row. The readers take their columns through maps that
 * tie a column name to a field, a setter or a small function, so a column has to be in both the
 * query and the map to reach the target. The maps are also registered per reader class at program
 * start. Suppliers and clients share the search for a city by name and state.
 */
#include "converter/sources/servers/UDriverSicnet.h"

#include "converter/engine/DovODBC.h"
#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovDatabaseConfig.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <optional>

using namespace UMapaLeitura;
using UFornecedorVorn::TFornecedorBase;

namespace {

using TProdutoVorn = UProdutoVorn::TProduto;

// Where a supplier or client lies when its city name and state match no
// target city.
constexpr int32_t kCidadeSemNome = 1;

// The source flag says the opposite of the target's: a marked inativo gives false, an unmarked one
// true.
bool ativo(const Variant& inativo) { return !UValoresServidor::Marcado(inativo); }

// The target city of the name and state (both compared upper-cased,
// accented letters too); an empty city when none matches.
std::unique_ptr<TCidade> cidadePorNome(std::string_view nome, std::string_view uf) {
    auto cidade = TCidade::Create();
    if (!cidade->CarregaPorNome(nome, uf)) {
        // Clearing after a failed search lets the callers test IdCidade against 0; they
        // dereference the result without a null check.
        cidade->Limpa();
    }
    return cidade;
}

// --- suppliers -----------------------------------------------------------------

struct TCidadeSicnet {
    std::string Nome;
    std::string UF;
};

// The map is a local static, built on the first call, so the registration in kMapas can use it
// during static initialisation. The other map functions here work the same way.
const TMapaLeitura<TCidadeSicnet>& mapaCidade() {
    static const TMapaLeitura<TCidadeSicnet> mapa{
        Campo("cidade", &TCidadeSicnet::Nome, Texto),
        Campo("estado", &TCidadeSicnet::UF, Texto),
    };
    return mapa;
}

void obs(TFornecedorBase& f, std::string_view texto) { f.Obs = ULeituraTexto::Linhas(texto); }
// Suppliers have a single address column, handed whole to SetEndereco; clients have number and
// complement in columns of their own. The supplier's Endereco object has to exist before the map
// is applied.
void enderecoFornecedor(TFornecedorBase& f, std::string_view texto) { f.Endereco->SetEndereco(texto); }

// The telefone column is read twice for a supplier: here as the contact's phone and in
// mapaEnderecoFornecedor as the address's.
const TMapaLeitura<TFornecedorSicnet>& mapaFornecedor() {
    using F = TFornecedorBase;
    static const TMapaLeitura<TFornecedorSicnet> mapa{
        Campo("controle", &F::IdFornecedor, Inteiro),
        Campo("empresa", &F::Nome, Maiuscula),
        Campo("contato", &F::Contato, Maiuscula),
        Campo("telefone", &F::ContatoFone, Texto),
        Campo("cgc", &F::CPFCNPJ, Texto),
        Campo("insc", &F::RGIE, Texto),
        Campo("obs", &obs, Texto),
        Campo("endereco", &enderecoFornecedor, Maiuscula),
    };
    return mapa;
}

// A map fills one type of object, so the address columns stand apart from the supplier's own and
// are applied to its Endereco.
const TMapaLeitura<TEndereco>& mapaEnderecoFornecedor() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("fax", &TEndereco::Fax, Texto),
        Campo("telefone", &TEndereco::SetTelefone, Texto),
        Campo("email", &TEndereco::Email, Texto),
        Campo("bairro", &TEndereco::Bairro, Maiuscula),
    };
    return mapa;
}

// --- products ------------------------------------------------------------------

void custoReposicao(TProdutoVorn& p, double custo) { p.CustoReposicao = custo; }
void precoVenda(TProdutoVorn& p, double preco) { p.SetPrecoVenda(preco); }
void descricao(TProdutoVorn& p, std::string texto) { p.SetDescricao(texto); }
void codigoDeBarras(TProdutoVorn& p, std::string texto) { p.SetCodBarras(texto); }
// The code sits in an object reached through a getter, which a pointer to a member of the product
// can't express; hence a function.
void cest(TProdutoVorn& p, std::string_view texto) { p.GetCEST().SetCodigo(texto); }
// Trimmed; an empty unit is a unit ("UN"), of factor 1.
void unidade(TProdutoVorn& p, std::string_view texto) {
    // Trimming comes before the test, so a unit of blanks alone also becomes "UN", while " CX "
    // becomes "CX".
    std::string nome = SysUtils::Trim(std::string(texto));
    p.UnidadeMedida = MontaUndMedida(nome.empty() ? "UN" : nome, 1);
}

// The product keeps controle as its id, and codigo goes to the bar code, not the id. lkfornec is
// stored unchanged, as is the controle that numbers the suppliers, so renumbering either side
// would break the link between them.
const TMapaLeitura<TProdutoSicnet>& mapaProduto() {
    static const TMapaLeitura<TProdutoSicnet> mapa{
        Campo("controle", &TProdutoVorn::SetIdProduto, Inteiro),
        Campo("codigo", &codigoDeBarras, Texto),
        Campo("codinterno", &TProdutoVorn::CodReferencia, Texto),
        Campo("produto", &descricao, Maiuscula),
        Campo("lkfornec", &TProdutoVorn::IdFornecedor, Inteiro),
        Campo("precocusto", &custoReposicao, Real),
        Campo("precovenda", &precoVenda, Real),
        Campo("estminimo", &TProdutoVorn::EstoqueMinimo, Inteiro),
        Campo("unidade", &unidade, Texto),
        Campo("obs", &TProdutoVorn::InfoAdicionais, Texto),
        Campo("inativo", &TProdutoVorn::Ativo, ativo),
        Campo("pesobruto", &TProdutoVorn::PesoBruto, Real),
        Campo("pesoliq", &TProdutoVorn::PesoLiquido, Real),
        Campo("cest", &cest, Texto),
    };
    return mapa;
}

// --- clients -------------------------------------------------------------------

// What the client row gives besides the client's own fields.
struct TLinhaClienteSicnet {
    // Holds no value when the row gives no date, which LoadFromDataSet checks before it sets the
    // birth date.
    std::optional<TDateTime> Nascimento;
    std::string Filiacao;
    std::string Telefone;
};

void contato(TClienteSicnet& c, std::string texto) { c.Contato.Nome = std::move(texto); }
void contatoFone(TClienteSicnet& c, std::string texto) { c.Contato.FoneResidencial = std::move(texto); }

const TMapaLeitura<TClienteSicnet>& mapaCliente() {
    using C = ::TCliente;
    static const TMapaLeitura<TClienteSicnet> mapa{
        Campo("controle", &C::IdCliente, Inteiro),
        Campo("nome", &C::Nome, Maiuscula),
        Campo("cgc", &C::CPFCNPJ, Texto),
        Campo("obs", &C::Obs, Texto),
        Campo("contato", &contato, Texto),
        Campo("telefone", &contatoFone, Texto),
    };
    return mapa;
}

// These values wait in a struct because their destination isn't a plain field of the client: two
// are used only when Pessoa is 1, and the phone goes to an address created later.
const TMapaLeitura<TLinhaClienteSicnet>& mapaLinhaCliente() {
    static const TMapaLeitura<TLinhaClienteSicnet> mapa{
        Campo("nascimento", &TLinhaClienteSicnet::Nascimento, Data),
        Campo("filiacao", &TLinhaClienteSicnet::Filiacao, Texto),
        Campo("telefone", &TLinhaClienteSicnet::Telefone, Texto),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEnderecoCliente() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("endereco", &TEndereco::Endereco, Maiuscula),
        Campo("endnumero", &TEndereco::Numero, Texto),
        Campo("endcomplemento", &TEndereco::Complemento, Maiuscula),
        Campo("bairro", &TEndereco::Bairro, Maiuscula),
        Campo("celular", &TEndereco::Celular, Texto),
    };
    return mapa;
}

// The document columns, declared for the reader's check when the import
// opens.
struct TDocumentoSicnet {
    std::string Insc;
    std::string Identidade;
};

const TMapaLeitura<TDocumentoSicnet>& mapaDocumento() {
    static const TMapaLeitura<TDocumentoSicnet> mapa{
        Campo("insc", &TDocumentoSicnet::Insc, Aparado),
        Campo("identidade", &TDocumentoSicnet::Identidade, Aparado),
    };
    return mapa;
}

// Exists for its side effect: initialising it registers the maps before any import runs. The calls
// are chained with &&, so one returning false would stop those after it. A map added for a reader
// belongs in this chain too; mapaCidade appears twice because two readers use it.
[[maybe_unused]] const bool kMapas =
    Registra(TFornecedorSicnet::ClassInfo(), mapaFornecedor()) &&
    Registra(TFornecedorSicnet::ClassInfo(), mapaEnderecoFornecedor()) &&
    Registra(TFornecedorSicnet::ClassInfo(), mapaCidade()) && Registra(TProdutoSicnet::ClassInfo(), mapaProduto()) &&
    Registra(TClienteSicnet::ClassInfo(), mapaCliente()) && Registra(TClienteSicnet::ClassInfo(), mapaLinhaCliente()) &&
    Registra(TClienteSicnet::ClassInfo(), mapaEnderecoCliente()) &&
    Registra(TClienteSicnet::ClassInfo(), mapaCidade()) && Registra(TClienteSicnet::ClassInfo(), mapaDocumento());

std::unique_ptr<TCidade> cidadeDaLinha(TMemDataSet& ds) {
    TCidadeSicnet origem;
    mapaCidade().Aplica(origem, ds);
    return cidadePorNome(origem.Nome, origem.UF);
}

}  // namespace

// Secao is what PedeServidor receives and NomeDSN names the data source; the texts are equal but
// serve separate calls.
const char* const TDriverSicnet::Secao = "sicnet";
const char* const TDriverSicnet::NomeDSN = "sicnet";

const char* const TDriverSicnet::SQLFornecedores =
    "SELECT controle, codigo, empresa, contato, endereco, bairro, cidade, estado, cep, telefone, fax, cgc, insc, "
    "DATA, obs, email FROM tabfor ";

// The query selects more than mapaProduto reads: quantidade, customedio and fabricante, for
// instance, have no entry there.
const char* const TDriverSicnet::SQLProdutos =
    "SELECT controle, codigo, codinterno, produto, lksetor, fabricante, lkfornec, precocusto, customedio, "
    "precovenda, quantidade, estminimo, unidade, lucro, comissao, ultreaj, obs, naosaitabela, inativo, codipi, ipi, "
    "cst, icms, basecalculo, pesobruto, pesoliq, datainc, lkuserinc, iva_st, ipi_basecalc, cean, ceantrib, "
    "cprodanp, cest, origem FROM tabest1 ORDER BY TRIM(produto) ";

const char* const TDriverSicnet::SQLClientes =
    "SELECT controle, codigo, nome, endereco, endnumero, endcomplemento, bairro, cidade, estado, cep, telefone, "
    "celular, refban, DATA, lkvendedor, obs, lkcartao, cgc, limitecred, atendbloq, contato, insc, tagfisica, refcom, "
    "identidade, nascimento, filiacao, profissao, lkuserinc FROM tabcli ";

TDriverSicnet::TDriverSicnet() = default;

TDriverSicnet::~TDriverSicnet() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // Conexao is a plain pointer to what FConexao owns, and FConexao is destroyed after this body,
    // so the pointer is dropped first.
    Conexao = nullptr;
}

void TDriverSicnet::Inicializar() {
    TInterfacePtr<IDatabaseConfig> config = PedeServidor(Secao);
    // Without a configuration nothing is set up: no data source, no connection and no imports.
    if (!config) {
        return;
    }
    // The system's own tools name this data source; Veredor does not use it.
    CriaDSNSQLServer(NomeDSN, *config);
    // FConexao keeps ownership and Conexao only borrows; both are set before the imports are
    // added.
    FConexao = ConexaoSQLServer(*config);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), TFornecedorSicnet::ClassInfo(), SQLFornecedores},
        {TImportProdutos::ClassInfo(), TProdutoSicnet::ClassInfo(), SQLProdutos},
        {TImportClientes::ClassInfo(), TClienteSicnet::ClassInfo(), SQLClientes},
    };
    AdicionaImportacoes(importacoes);
    // Runs AjustaMarcaIndefinida ahead of the product import, on this driver object, which must
    // therefore outlive the registration.
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverSicnet::AjustaMarcaIndefinida, this);
}

// Renames brand 1 in the target. It changes that row only, does nothing when the row is absent,
// and can be repeated with the same result. The source connection is part of the callback's
// signature and isn't needed here.
void TDriverSicnet::AjustaMarcaIndefinida(TSourceConnection*, TSQLConnection* conexaoDestino) {
    conexaoDestino->ExecuteDirect("UPDATE TEstMarca SET Descricao='INDEFINIDA' WHERE IdMarca=1");
}

void TFornecedorSicnet::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    mapaEnderecoFornecedor().Aplica(*Endereco, ds);
    // The source's cep is not read: a supplier takes its city's.
    std::unique_ptr<TCidade> cidade = cidadeDaLinha(ds);
    // A city that was found is assigned as an object, so the address can take more than its id;
    // with none found there is only the number 1 to set.
    if (cidade->IdCidade != 0) {
        Endereco->AtribuiCidade(*cidade);
    } else {
        Endereco->SetIdCidade(kCidadeSemNome);
    }
}

// The base class loads first, so the columns mapped here have the last word on any field both set.
void TProdutoSicnet::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
}

// insc wins whenever it has text: "123" with identidade "456" gives "123", an empty insc gives
// "456", and two empty columns give an empty string.
std::string TClienteSicnet::DocumentoIdentidade(TMemDataSet& ds) {
    TDocumentoSicnet documento;
    mapaDocumento().Aplica(documento, ds);
    return documento.Insc.empty() ? documento.Identidade : documento.Insc;
}

void TClienteSicnet::LoadFromDataSet(TMemDataSet& ds) {
    mapaCliente().Aplica(*this, ds);
    // The document's number only: no issuing body, no date.
    RG = TRG{DocumentoIdentidade(ds), "", TDateTime()};
    // Copies the number just placed in RG, so both fields hold the same document and this has to
    // follow that assignment.
    RGIE = RG.Numero;
    TLinhaClienteSicnet linha;
    mapaLinhaCliente().Aplica(linha, ds);
    // Birth date and parentage belong to the detail record for Pessoa 1; for other clients the two
    // columns are read but not stored.
    if (Pessoa == 1) {
        TPessoaFisica& fisica = Detalhe<TPessoaFisica>();
        // A row without a date leaves the field as the detail record had it.
        if (linha.Nascimento) {
            fisica.Nascimento = *linha.Nascimento;
        }
        // The source has one parentage text, passed whole as the first part with the second left
        // empty. The leading :: is needed to reach the global name rather than a member.
        fisica.Filiacao = ::Filiacao(linha.Filiacao, "");
    }
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEnderecoCliente().Aplica(*endereco, ds);
    endereco->SetTelefone(linha.Telefone);
    std::unique_ptr<TCidade> cidade = cidadeDaLinha(ds);
    // Only the id is set here, unlike for suppliers: a match with id 57 gives 57, no match gives
    // 1.
    endereco->SetIdCidade(cidade->IdCidade != 0 ? cidade->IdCidade : kCidadeSemNome);
    // Ownership passes to the client's address list, so the address is filled completely before
    // this and must not be used after it.
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
