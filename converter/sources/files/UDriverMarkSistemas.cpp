/*
 * Sets up the import of products from a Firebird file and turns its rows into product records.
 * Inicializar opens the file and offers the single import with SQLProdutos. For a source row,
 * CarregaOrigem applies a map from column names to fields or to the small setter functions here,
 * then fills in fixed values. The same map is registered for the record class during static
 * initialisation.
 */
#include "converter/sources/files/UDriverMarkSistemas.h"

#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"

#include <string>

using TProdutoVorn = UProdutoVorn::TProduto;
using namespace UMapaLeitura;

const char* const TDriverMarkSistemas::Filtro = "Firebird database|*.fdb";

// One row per product: its first barcode comes from the sub-query (a join
// with every barcode would give a product with two of them twice).
const char* const TDriverMarkSistemas::SQLProdutos =
    "select p.*, Pre.prod_vlrunitario as preco_produto, (select first 1 ean_codean from tbean where "
    "tbean.ean_idproduto=p.PROD_IDPRODUTO) as ean_codean from TBPRODUTO p left join TBPRECO_PRODUTO Pre on "
    "(p.prod_idproduto = Pre.prod_idproduto)";

TDriverMarkSistemas::TDriverMarkSistemas() = default;

TDriverMarkSistemas::~TDriverMarkSistemas() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    Conexao = nullptr;
}

void TDriverMarkSistemas::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportProdutos::ClassInfo(), TProdutoMarkSistemas::ClassInfo(), SQLProdutos},
    };
    AdicionaImportacoes(importacoes);
}

namespace {

// With new ids switched off, source id 57 sets both IdProduto and IdProdutoPrincipal to 57, making
// the product its own principal. Switched on, neither is touched here.
void id(TProdutoMarkSistemas& produto, int valor) {
    if (!GerarNovoIdProduto) {
        produto.SetIdProduto(valor);
        produto.IdProdutoPrincipal = valor;
    }
}
void descricao(TProdutoMarkSistemas& produto, std::string texto) { produto.SetDescricao(texto); }
void unidade(TProdutoMarkSistemas& produto, std::string_view texto) { produto.SetUnidade(MontaUndMedida(texto, 1)); }
void ncm(TProdutoMarkSistemas& produto, std::string_view codigo) { produto.GetNCM().SetCodigo(codigo); }
void cest(TProdutoMarkSistemas& produto, std::string_view codigo) { produto.GetCEST().SetCodigo(codigo); }
void custo(TProdutoMarkSistemas& produto, Currency valor) { produto.CustoReposicao = valor.ToDouble(); }
void preco(TProdutoMarkSistemas& produto, Currency valor) { produto.SetPrecoVenda(valor.ToDouble()); }
// With "new barcode" on the save gives the internal code.
void ean(TProdutoMarkSistemas& produto, std::string codigo) {
    produto.SetCodBarras(GerarNovoCodigoBarras ? std::string() : codigo);
}

// A local static, so the map exists by the time it is first asked for, even from the registration
// below, which runs during static initialisation. Plain fields are bound by member pointer; a
// function stands where a setter or a rule is involved. PRECO_PRODUTO and EAN_CODEAN are aliases
// in SQLProdutos, the other columns come from p.*, so renaming an alias there means renaming it
// here.
const TMapaLeitura<TProdutoMarkSistemas>& mapa() {
    static const TMapaLeitura<TProdutoMarkSistemas> m{
        Campo("PROD_IDPRODUTO", &id, Inteiro),
        Campo("PROD_ATIVO", &TProdutoVorn::Ativo, ULeituraTexto::MarcadoComS),
        Campo("PROD_DESCRICAO", &descricao, Aparado),
        Campo("PROD_PESADO", &TProdutoVorn::Fracionado, ULeituraTexto::MarcadoComS),
        Campo("PROD_IDUNIDADE", &unidade, Texto),
        Campo("PROD_DTCADASTRO", &TProdutoVorn::DataCadastro, Data),
        Campo("PROD_ESTMINIMO", &TProdutoVorn::EstoqueMinimo, Inteiro),
        Campo("PROD_PESOBRUTO", &TProdutoVorn::PesoBruto, Real),
        Campo("PROD_PESOLIQUIDO", &TProdutoVorn::PesoLiquido, Real),
        Campo("PROD_CODNCM", &ncm, Texto),
        Campo("PROD_CEST", &cest, Texto),
        Campo("PROD_ULTIMACOMPRA", &TProdutoVorn::UltEntradaData, Data),
        Campo("PROD_VLRCOMPRA", &custo, Decimal),
        Campo("PRECO_PRODUTO", &preco, Decimal),
        Campo("EAN_CODEAN", &ean, Texto),
    };
    return m;
}

// Exists for the call's side effect; nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool kMapa = Registra(TProdutoMarkSistemas::ClassInfo(), mapa());

}  // namespace

// The order matters: the base loads first, the map writes over it, and the constants come last so
// that nothing replaces them.
void TProdutoMarkSistemas::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapa().Aplica(*this, ds);
    // This driver brings in no brands or groups, so its products all point at brand 1 and
    // sub-group 1 of the target.
    IdMarca = 1;
    IdSubGrupo = 1;
    UltEntradaQtde = 0;
    Usuario = "CONVERSAO";
}
