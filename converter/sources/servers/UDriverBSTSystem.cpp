/*
 * Imports suppliers, groups, subgroups, products, clients and open receivables from an Access
 * source. Inicializar opens the connection and ties each import to a reader class and a query; the
 * readers then fill one record per row through static column maps, adding fixed values and lookups
 * for what the row does not give. The readers depend on each other's results: a subgroup looks up
 * its group by name, a product looks up its subgroup by name, and a receivable finds its client by
 * the id the client query computes.
 */
#include "converter/sources/servers/UDriverBSTSystem.h"

#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UOrigemAccess.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovDateUtils.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

#include <algorithm>

using namespace UMapaLeitura;

const char* const TDriverBSTSystem::PastaInicial = "C:\\Vorn\\Dados";
const char* const TDriverBSTSystem::Filtro = "BST System database|*.SQL";
const char* const TDriverBSTSystem::ChaveSenha = "SenhaAccessBST";
const char* const TDriverBSTSystem::SenhaPadrao = "";

const char* const TDriverBSTSystem::SQLFornecedores = "select * from fornecedores";
// Serves both the group and the subgroup import: each distinct grupo becomes one group and one
// subgroup of the same name.
const char* const TDriverBSTSystem::SQLGrupos = "SELECT DISTINCT grupo FROM mercadorias2 ORDER BY grupo";
// The left join keeps products that have no row in mercadorias2; their grupo is then null.
const char* const TDriverBSTSystem::SQLProdutos =
    "select a.codun , a.codcj , a.nomeun as descricao , a.qtdporcj , b.tipocj , b.tipoun , a.vendaun , a.custoun , "
    "a.estoqueun , a.codforn , a.ncm , a.codigo , b.grupo , b.ultimadata from mercadorias a left join mercadorias2 b "
    "on (b.codun=a.codun) ";
// The offset is taken off the source's code, so 1000000042 becomes client 42. SQLReceber subtracts
// the same number, and the two must stay equal or the receivables would point at other clients.
const char* const TDriverBSTSystem::SQLClientes =
    "SELECT a.codcli - 1000000000 AS id, a.cliente, a.cpfcgc, a.datanasc, a.obs, a.comprador, a.endereco, a.bairro, "
    "a.cidade, a.estado, a.fone, a.datacad, a.codIbge, a.numero, a.email, a.codInterno, a.cep, a.razaosocial, "
    "a.fornecedor, a.rg, b.ci, b.ci_orgao, b.ci_emissao, b.estcivil, b.conjuge, b.pai, b.mae, b.cep, b.fone_com FROM "
    "clientes a LEFT JOIN clientes2 b ON (b.codcli = a.codcli) ";
// Only rows with an open balance are read. A null restante does not satisfy the comparison and
// leaves its row out too.
const char* const TDriverBSTSystem::SQLReceber =
    "SELECT codcli - 1000000000 as codcli, vct, tipo, vlr, juro, desct, ultpag, restante, datacompra, comprador, "
    "codvenda FROM contas_receber WHERE restante > 0";

namespace UDriverBSTSystem {

TDateTime Data(std::string_view texto, TDateTime semData) { return StrToDateTimeFmt("yyyy/mm/dd", texto, semData); }

}  // namespace UDriverBSTSystem

namespace {

using UFornecedorVorn::TFornecedorBase;

// The city whose CEP the text's digits are, else the one of 78580000; the
// supplier's address takes its id only (0 when neither is there), and
// keeps the row's own CEP.
void cidadePorCEP(TFornecedorBST& f, std::string_view cep) {
    // A failed lookup shows as a city with id 0, which is what the test below relies on.
    std::unique_ptr<TCidade> cidade = CidadePorCEP(OnlyNumbers(cep));
    if (cidade->IdCidade == 0) {
        cidade = CidadePorCEP("78580000");
    }
    f.Endereco->IdCidade = cidade->IdCidade;
    // Taken from the row's text and not from the city found, so the fallback city does not replace
    // it: "78.580-000" is kept as "78580000".
    f.Endereco->CEP = OnlyNumbers(cep);
}

// The test comes after the trimming, so a name of blanks alone also becomes "SEM NOME".
std::string nomeOuSemNome(std::string_view nome) {
    std::string texto = MaiusculaSemAcentoAparado(nome);
    return texto.empty() ? "SEM NOME" : texto;
}
// The source has one name column, so it fills both names; the copy must come before the move,
// which leaves the text unspecified.
void nomeFornecedor(TFornecedorBST& f, std::string nome) {
    f.Nome = nome;
    f.Fantasia = std::move(nome);
}
void obs(TFornecedorBST& f, std::string_view texto) { f.Obs = ULeituraTexto::Linhas(texto); }
// The whole text stays in the street field, and the house number is picked out of the same raw
// text, so a number in it appears in both places.
void rua(TFornecedorBST& f, std::string_view texto) {
    f.Endereco->Endereco = MaiusculaSemAcento(texto);
    f.Endereco->Numero = URegrasLeitura::NumeroDaRua(texto);
}
void bairro(TFornecedorBST& f, std::string_view texto) { f.Endereco->Bairro = RemoveAccents(texto); }
void email(TFornecedorBST& f, std::string_view texto) { f.Endereco->Email = SysUtils::LowerCase(RemoveAccents(texto)); }

const TMapaLeitura<TFornecedorBST>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorBST> mapa{
        // The city first: the row's own CEP is kept after it.
        Campo("cep", &cidadePorCEP, Texto),
        Campo("codforn", &TFornecedorBase::IdFornecedor),
        Campo("fornecedor", &nomeFornecedor, nomeOuSemNome),
        Campo("cnpj", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("ie", &TFornecedorBase::RGIE),
        Campo("natureza", &obs, Texto),
        Campo("contato", &TFornecedorBase::Contato, MaiusculaSemAcento),
        Campo("fone", &TFornecedorBase::ContatoFone, SoDigitos),
        Campo("endereco", &rua, Texto),
        Campo("bairro", &bairro, Texto),
        Campo("email", &email, Texto),
    };
    return mapa;
}

const TMapaLeitura<TGrupoProdutoBST>& mapaGrupo() {
    static const TMapaLeitura<TGrupoProdutoBST> mapa{
        Campo("grupo", &UGrupoProdutoVorn::TGrupo::Descricao),
    };
    return mapa;
}

// The id is looked up before the name is moved into Descricao; the other way round the lookup
// would get a moved-from string.
void grupoDoSubGrupo(TSubGrupoProdutoBST& s, std::string grupo) {
    s.IdGrupo = UGrupoProdutoVorn::TSubGrupo::IdGrupoPorDescricao(grupo);
    s.Descricao = std::move(grupo);
}

const TMapaLeitura<TSubGrupoProdutoBST>& mapaSubGrupo() {
    static const TMapaLeitura<TSubGrupoProdutoBST> mapa{
        Campo("grupo", &grupoDoSubGrupo, Texto),
    };
    return mapa;
}

using TProdutoVorn = UProdutoVorn::TProduto;

void unidade(TProdutoBST& p, std::string_view texto) { p.SetUnidade(MontaUndMedida(texto, 1)); }
void ncm(TProdutoBST& p, std::string_view codigo) { p.GetNCM().SetCodigo(codigo); }
// The product row carries a name and no id, so the subgroups must have been imported before the
// products.
void subGrupo(TProdutoBST& p, std::string grupo) { p.IdSubGrupo = UGrupoProdutoVorn::IdSubGrupoPorDescricao(grupo); }
void custo(TProdutoBST& p, double valor) { p.CustoReposicao = valor; }
void codBarras(TProdutoBST& p, std::string codigo) { p.SetCodBarras(codigo); }

const TMapaLeitura<TProdutoBST>& mapaProduto() {
    static const TMapaLeitura<TProdutoBST> mapa{
        Campo("descricao", &TProdutoVorn::SetDescricao, Aparado),
        Campo("codun", &codBarras, Texto),
        Campo("codigo", &TProdutoVorn::CodReferencia),
        Campo("tipoun", &unidade, Texto),
        Campo("ncm", &ncm, Texto),
        Campo("grupo", &subGrupo, Texto),
        Campo("custoun", &custo, ULeitoresComuns::Dinheiro),
        Campo("vendaun", &TProdutoVorn::SetPrecoVenda, ULeitoresComuns::Dinheiro),
    };
    return mapa;
}

// Holds the stock apart from the product's map until CarregaOrigem copies it to FEstoque.
struct TEstoqueBST {
    Currency Estoque;
};
const TMapaLeitura<TEstoqueBST>& mapaEstoque() {
    static const TMapaLeitura<TEstoqueBST> mapa{Campo("estoqueun", &TEstoqueBST::Estoque)};
    return mapa;
}

// The registration and birth dates: now when the text is shorter than the
// format.
TDateTime dataOuAgora(std::string_view texto) { return UDriverBSTSystem::Data(texto, SysUtils::Now()); }

// What the client row gives that other columns decide.
struct TLinhaClienteBST {
    // These columns go into the record only after being combined with others or placed in the
    // natural person's detail, so they wait here.
    std::string Rg;
    std::string Orgao;
    std::string Pai;
    std::string Mae;
    TDateTime Nascimento;
};

const TMapaLeitura<TClientesBST>& mapaCliente() {
    static const TMapaLeitura<TClientesBST> mapa{
        Campo("id", &::TCliente::IdCliente),
        Campo("cliente", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        Campo("razaosocial", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("cpfcgc", &::TCliente::CPFCNPJ, SoDigitos),
        Campo("obs", &::TCliente::Obs),
        Campo("datacad", &::TCliente::DataCadastro, dataOuAgora),
    };
    return mapa;
}

const TMapaLeitura<TLinhaClienteBST>& mapaLinhaCliente() {
    static const TMapaLeitura<TLinhaClienteBST> mapa{
        Campo("rg", &TLinhaClienteBST::Rg, Aparado),
        Campo("ci_orgao", &TLinhaClienteBST::Orgao),
        Campo("pai", &TLinhaClienteBST::Pai),
        Campo("mae", &TLinhaClienteBST::Mae),
        Campo("datanasc", &TLinhaClienteBST::Nascimento, dataOuAgora),
    };
    return mapa;
}

const TMapaLeitura<TContato>& mapaContato() {
    static const TMapaLeitura<TContato> mapa{
        Campo("fone_com", &TContato::FoneResidencial, SoDigitos),
        Campo("email", &TContato::Email),
    };
    return mapa;
}

// The city of the IBGE code (5104104 when the text is no number or 0),
// whose CEP the address takes.
void cidadePorIBGE(TEndereco& e, int codigo) { e.SetCidade(CidadePorCodigoIBGE(codigo == 0 ? 5104104 : codigo)); }

const TMapaLeitura<TEndereco>& mapaEndereco() {
    // The city comes first because setting it also sets the CEP. The client row's own cep is not
    // mapped, so the address keeps the city's.
    static const TMapaLeitura<TEndereco> mapa{
        Campo("codIbge", &cidadePorIBGE, InteiroOuZero),
        Campo("fone", &TEndereco::Telefone, SoDigitos),
        Campo("endereco", &TEndereco::Endereco),
        Campo("bairro", &TEndereco::Bairro),
        Campo("numero", &TEndereco::Numero),
        Campo("email", &TEndereco::Email),
    };
    return mapa;
}

// What a receivable row gives.
struct TLinhaReceberBST {
    // The two dates stay text here, since LoadFromDataSet parses them with the year-first format
    // of UDriverBSTSystem::Data.
    int32_t IdCliente = 0;
    std::string Vencimento;
    std::string Compra;
    Currency Valor;
    // None when the source's column is empty.
    std::optional<Currency> Restante;
};

const TMapaLeitura<TLinhaReceberBST>& mapaReceber() {
    static const TMapaLeitura<TLinhaReceberBST> mapa{
        Campo("codcli", &TLinhaReceberBST::IdCliente),
        Campo("vct", &TLinhaReceberBST::Vencimento),
        Campo("datacompra", &TLinhaReceberBST::Compra),
        Campo("vlr", &TLinhaReceberBST::Valor),
        Campo("restante", &TLinhaReceberBST::Restante, UContaReceberVorn::Saldo),
    };
    return mapa;
}

// Runs at static initialisation. A reader that takes its row in several parts registers each map
// under the same class, and the chain stops at the first Registra that returns false.
[[maybe_unused]] const bool kMapas =
    Registra(TFornecedorBST::ClassInfo(), mapaFornecedor()) && Registra(TGrupoProdutoBST::ClassInfo(), mapaGrupo()) &&
    Registra(TSubGrupoProdutoBST::ClassInfo(), mapaSubGrupo()) && Registra(TProdutoBST::ClassInfo(), mapaProduto()) &&
    Registra(TProdutoBST::ClassInfo(), mapaEstoque()) && Registra(TClientesBST::ClassInfo(), mapaCliente()) &&
    Registra(TClientesBST::ClassInfo(), mapaLinhaCliente()) && Registra(TClientesBST::ClassInfo(), mapaContato()) &&
    Registra(TClientesBST::ClassInfo(), mapaEndereco()) && Registra(TContaReceberBST::ClassInfo(), mapaReceber());

}  // namespace

TDriverBSTSystem::TDriverBSTSystem() = default;

TDriverBSTSystem::~TDriverBSTSystem() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // Conexao is a plain pointer to what FConexao owns, so it is cleared before the members are
    // destroyed and cannot be left dangling.
    Conexao = nullptr;
}

void TDriverBSTSystem::Inicializar() {
    // FConexao keeps the ownership and Conexao only points at the same object. The connection is
    // opened before the imports are added, so a failure that throws here adds none.
    FConexao = UOrigemAccess::Abre(*this, PastaInicial, Filtro, UOrigemAccess::Senha(ChaveSenha, SenhaPadrao));
    Conexao = FConexao.get();
    // Each entry names the import, the reader class of its rows and the query. Groups stand before
    // subgroups and subgroups before products, since each looks up the one before by name; clients
    // stand before receivables, which look up the client's name.
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), TFornecedorBST::ClassInfo(), SQLFornecedores},
        {TImportGrupos::ClassInfo(), TGrupoProdutoBST::ClassInfo(), SQLGrupos},
        {TImportSubGrupos::ClassInfo(), TSubGrupoProdutoBST::ClassInfo(), SQLGrupos},
        {TImportProdutos::ClassInfo(), TProdutoBST::ClassInfo(), SQLProdutos},
        {TImportClientes::ClassInfo(), TClientesBST::ClassInfo(), SQLClientes},
        {TImportReceber::ClassInfo(), TContaReceberBST::ClassInfo(), SQLReceber},
    };
    AdicionaImportacoes(importacoes);
}

// Calls no base load, so the fields the map does not give are set or cleared here by hand.
// Endereco must already exist, because the map's setters write through it.
void TFornecedorBST::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    Pessoa = 0;
    OrgaoExpedidor.clear();
    DataCadastro = SysUtils::Now();
    Usuario = "IMPORTACAO";
    Ativo = true;
    Endereco->Complemento.clear();
    Endereco->Telefone.clear();
    Endereco->Fax.clear();
    Endereco->HomePage.clear();
}

void TGrupoProdutoBST::CarregaOrigem(TMemDataSet& ds) {
    // The base load goes first, so that the values set below have the last word.
    UGrupoProdutoVorn::TGrupo::CarregaOrigem(ds);
    mapaGrupo().Aplica(*this, ds);
    Usuario = "IMPORTACAO";
    // The row has only a name, so the id is zeroed last and nothing from the base load remains in
    // it.
    IdGrupo = 0;
}

void TSubGrupoProdutoBST::CarregaOrigem(TMemDataSet& ds) {
    UGrupoProdutoVorn::TSubGrupo::CarregaOrigem(ds);
    // Finds the parent group while the map is applied, so the groups must already be in the
    // target.
    mapaSubGrupo().Aplica(*this, ds);
    Usuario = "IMPORTACAO";
    // Clears the subgroup's own id only; IdGrupo keeps the parent found by the map.
    IdSubGrupo = 0;
}

void TProdutoBST::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    TEstoqueBST estoque;
    mapaEstoque().Aplica(estoque, ds);
    FEstoque = estoque.Estoque;
    Usuario = "IMPORTACAO";
    // The query reads no brand, so each product gets the same fixed one.
    IdMarca = 1;
}

// The row is read in parts: the client's own columns, those that need combining, the contact, and
// last the address. The base load comes first, so the row's values replace what it set.
void TClientesBST::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    // A client without a razaosocial takes the trade name: "Padaria Sol" in cliente alone gives
    // "PADARIA SOL" in both fields.
    if (Nome.empty()) {
        Nome = Fantasia;
    }
    TLinhaClienteBST linha;
    mapaLinhaCliente().Aplica(linha, ds);
    // The leading :: is needed because inside this method the member of the same name hides the
    // global one.
    RG = ::RG(linha.Rg, linha.Orgao, SysUtils::Now());
    mapaContato().Aplica(Contato, ds);
    // The person kind is not read: every client is the record's natural
    // person.
    TPessoaFisica& pf = Detalhe<TPessoaFisica>();
    pf.Nascimento = linha.Nascimento;
    pf.Filiacao = ::Filiacao(linha.Pai, linha.Mae);
    // A fixed value for each client, not read from the row.
    pf.EstadoCivil = ::EstadoCivil("SOLTEIRO", "");
    CarregaEndereco(ds);
}

// Each call adds one more address to the client, so it must run once per load. The address is
// filled completely before it is moved into the list, and the local pointer is empty afterwards.
void TClientesBST::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}

std::string TContaReceberBST::NomeCliente(int32_t idCliente) { return UReceberImportado::NomeCliente(idCliente); }

// The receivables query selects no document number for the reader to keep, so one is made from the
// due date and the client id padded to four digits: client 7 due on 15 March 2024 gives
// "202403150007". Ids above 9999 do not fit that width.
std::string TContaReceberBST::NumeroDocumento(TDateTime vencimento, int32_t idCliente) {
    return SysUtils::FormatDateTime("yyyymmdd", vencimento) + StrZero(idCliente, 4);
}

void TContaReceberBST::LoadFromDataSet(TMemDataSet& ds) {
    TLinhaReceberBST linha;
    mapaReceber().Aplica(linha, ds);
    // Parsed once and used for both the document number and the instalment's due date, so the two
    // agree.
    const TDateTime vencimento = UDriverBSTSystem::Data(linha.Vencimento);
    IdCliente = linha.IdCliente;
    Documento = NumeroDocumento(vencimento, linha.IdCliente);
    Complemento.clear();
    Emissao = UDriverBSTSystem::Data(linha.Compra);
    Valor = linha.Valor;
    QtdeParcela = 1;
    Origem = "IMP";
    // ParcelaUnica is given the document itself, so the fields above must be set before this call.
    auto parcela = UReceberImportado::ParcelaUnica(*this, vencimento, TDateTime(), NomeCliente(linha.IdCliente));
    // The settled part is what is no longer pending: a value of 100.00 with 30.00 left counts
    // 70.00 as settled. It has to run before the instalment is moved into the document.
    UContaReceberVorn::AplicaSaldo(*parcela, linha.Restante);
    UReceberImportado::Adiciona(*this, std::move(parcela));
}
