/*
 * Feeds four imports from one SQL source read over ODBC. While the program starts, a field map is
 * registered for each record class; Inicializar then creates the connection and pairs each
 * importer with a record class and a query. For each row, CarregaOrigem runs the inherited loader,
 * applies the class's map and last sets the values the row does not supply. The driver owns the
 * connection, and its imports only point at it.
 */
#include "converter/sources/servers/UDriverCMM.h"

#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;
using TProdutoVorn = UProdutoVorn::TProduto;

TCredenciaisODBC CredenciaisCMMPadrao{"", "sa", "NuvemLimaRoxoPedra42_"};

const char* const TDriverCMM::Secao = "CMM";
const char* const TDriverCMM::DSN = "cmm";
const char* const TDriverCMM::SQLMarcas = "SELECT CodMar, Marca FROM marcas ORDER BY CodMar";
// Two imports read this query, groups and sub-groups, so a change to its columns has to suit both
// of their maps.
const char* const TDriverCMM::SQLGrupos = "SELECT CodGru, Grupo FROM Grupos ORDER BY CodGru";
// The maps find their values by these column names, so renaming or aliasing a column here needs
// the same change in mapaProduto.
const char* const TDriverCMM::SQLProdutos =
    "SELECT CodPro, Produto, CodGru, CodMar, CodUni, CodTri, CodLoc, CodBar, Referencia, DescontoMax, PrecoCompra, "
    "PrecoCusto, Margem, PrecoVenda, MargemReais, PrecoAnterior, NCM, CEST, DataCadastro, UltimaAlteracao, Ativo, "
    "EstoqueMin, Origem, DataPreco, IcmsVenda, FreteCompra, OutrosCompra, MVACompra, TipoDesc FROM Produtos "
    "ORDER BY CodPro";

namespace {

// --- brands, groups and sub-groups --------------------------------------------

const TMapaLeitura<TMarcaCMM>& mapaMarca() {
    using M = UMarcaVorn::TMarca;
    // Built on the first call and kept from then on, so the registration at start-up and every
    // later CarregaOrigem use the same map.
    static const TMapaLeitura<TMarcaCMM> mapa{
        Campo("CodMar", &M::IdMarca, Inteiro),
        Campo("Marca", &M::Descricao, Texto),
    };
    return mapa;
}

const TMapaLeitura<TGrupoCMM>& mapaGrupo() {
    using G = UGrupoProdutoVorn::TGrupo;
    static const TMapaLeitura<TGrupoCMM> mapa{
        Campo("CodGru", &G::IdGrupo, Inteiro),
        Campo("Grupo", &G::Descricao, Texto),
    };
    return mapa;
}

// One source code fills both keys: CodGru 7 becomes sub-group 7 of group 7, and a product with
// CodGru 7 then points at sub-group 7.
void grupoESubGrupo(UGrupoProdutoVorn::TSubGrupo& subGrupo, int id) {
    subGrupo.IdGrupo = id;
    subGrupo.IdSubGrupo = id;
}

const TMapaLeitura<TSubGrupoCMM>& mapaSubGrupo() {
    using S = UGrupoProdutoVorn::TSubGrupo;
    static const TMapaLeitura<TSubGrupoCMM> mapa{
        Campo("CodGru", &grupoESubGrupo, Inteiro),
        Campo("Grupo", &S::Descricao, Texto),
    };
    return mapa;
}

// --- products ------------------------------------------------------------------

void codigo(TProdutoVorn& produto, int id) {
    // Both ids are set together, which makes the product its own principal. When new ids are
    // drawn, both stay as the inherited loader left them.
    if (!GerarNovoIdProduto) {
        produto.SetIdProduto(id);
        produto.IdProdutoPrincipal = id;
    }
}

void descricao(TProdutoVorn& produto, std::string texto) { produto.SetDescricao(SysUtils::Trim(texto)); }
void unidade(TProdutoVorn& produto, std::string_view texto) { produto.SetUnidade(MontaUndMedida(texto, 1)); }
void codigoBarras(TProdutoVorn& produto, std::string texto) { produto.SetCodBarras(texto); }
void ncm(TProdutoVorn& produto, std::string_view texto) { produto.GetNCM().SetCodigo(texto); }
void cest(TProdutoVorn& produto, std::string_view texto) { produto.GetCEST().SetCodigo(texto); }

const TMapaLeitura<TProdutoCMM>& mapaProduto() {
    using namespace UValoresServidor;
    // CodGru goes to the sub-group, in step with the numbering that grupoESubGrupo gives.
    static const TMapaLeitura<TProdutoCMM> mapa{
        Campo("CodPro", &codigo, Inteiro),
        Campo("Produto", &descricao, Texto),
        Campo("CodGru", &TProdutoVorn::IdSubGrupo, Inteiro),
        Campo("CodMar", &TProdutoVorn::IdMarca, Inteiro),
        Campo("CodUni", &unidade, Texto),
        Campo("CodBar", &codigoBarras, Texto),
        Campo("Referencia", &TProdutoVorn::CodReferencia, Texto),
        Campo("NCM", &ncm, Texto),
        Campo("CEST", &cest, Texto),
        Campo("DataCadastro", &TProdutoVorn::DataCadastro, Data),
        Campo("PrecoCusto", &CustoReposicao, Moeda),
        Campo("PrecoVenda", &PrecoVenda, Moeda),
    };
    return mapa;
}

// The result is constant; it exists so that a namespace-scope constant can be initialised by this
// call, which runs the registrations during static initialisation.
bool registraMapas() {
    Registra(TMarcaCMM::ClassInfo(), mapaMarca());
    Registra(TGrupoCMM::ClassInfo(), mapaGrupo());
    Registra(TSubGrupoCMM::ClassInfo(), mapaSubGrupo());
    Registra(TProdutoCMM::ClassInfo(), mapaProduto());
    return true;
}

// Every map is found when an import with its reader is opened.
[[maybe_unused]] const bool kMapas = registraMapas();

}  // namespace

TDriverCMM::TDriverCMM() = default;

TDriverCMM::~TDriverCMM() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao is destroyed after this body but before the base class part, so clearing the plain
    // pointer keeps the base from holding a dangling one.
    Conexao = nullptr;
}

void TDriverCMM::Inicializar() {
    TCredenciaisODBC credenciais = UCredenciaisODBC::Atuais(Secao, CredenciaisCMMPadrao);
    FConexao = ConexaoODBC(DSN, *TDatabaseConfig::Create("localhost", "cmm", credenciais.Usuario, credenciais.Senha));
    // The base gets a plain pointer while FConexao keeps ownership; it is set before the imports
    // that work on it are added.
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportMarcas::ClassInfo(), TMarcaCMM::ClassInfo(), SQLMarcas},
        {TImportGrupos::ClassInfo(), TGrupoCMM::ClassInfo(), SQLGrupos},
        {TImportSubGrupos::ClassInfo(), TSubGrupoCMM::ClassInfo(), SQLGrupos},
        {TImportProdutos::ClassInfo(), TProdutoCMM::ClassInfo(), SQLProdutos},
    };
    AdicionaImportacoes(importacoes);
}

// The inherited loader runs first, so where both set a field the mapped value wins.
void TMarcaCMM::CarregaOrigem(TMemDataSet& ds) {
    UMarcaVorn::TMarca::CarregaOrigem(ds);
    mapaMarca().Aplica(*this, ds);
    Usuario = "IMPORTACAO";
}

void TGrupoCMM::CarregaOrigem(TMemDataSet& ds) {
    UGrupoProdutoVorn::TGrupo::CarregaOrigem(ds);
    mapaGrupo().Aplica(*this, ds);
    Usuario = "IMPORTACAO";
}

void TSubGrupoCMM::CarregaOrigem(TMemDataSet& ds) {
    UGrupoProdutoVorn::TSubGrupo::CarregaOrigem(ds);
    mapaSubGrupo().Aplica(*this, ds);
    Usuario = "IMPORTACAO";
}

void TProdutoCMM::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    Usuario = "IMPORTACAO";
    UltEntradaQtde = 0;
    UltEntradaData = TDateTime(0);
    // Has to follow the map, since it compares two mapped values: a cost of 12 against a price of
    // 10 is dropped, while a cost of 8 stays.
    CustoReposicao = URegrasLeitura::CustoAtePreco(Currency(CustoReposicao), Currency(PrecoVenda)).ToDouble();
}
