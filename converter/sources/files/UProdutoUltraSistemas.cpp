/*
 * Writes one source row straight into the product, with two independent options deciding whether
 * the source id and barcode are kept. CarregaOrigem runs the inherited load, resets the stock,
 * applies the map and turns commission on. GetEstoque then returns the quantity the map stored.
 */
#include "converter/sources/files/UProdutoUltraSistemas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UParametrosVdr.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

using TProdutoVorn = UProdutoVorn::TProduto;

// The source code and barcode are kept only when the screen says so.
void id(TProdutoUltraSistemas& p, int valor) {
    // Both ids change together or not at all, so the main product id cannot point to a source code
    // while the product has a new id.
    if (!GerarNovoIdProduto) {
        p.SetIdProduto(valor);
        p.IdProdutoPrincipal = valor;
    }
}
void codigoDeBarras(TProdutoUltraSistemas& p, std::string codigo) {
    // The barcode is set to empty text when new codes are wanted, rather than skipped, so the
    // source code does not reach the product.
    p.SetCodBarras(GerarNovoCodigoBarras ? std::string() : codigo);
}
void unidade(TProdutoUltraSistemas& p, std::string texto) { p.SetUnidade(MontaUndMedida(texto, 1)); }
void ncm(TProdutoUltraSistemas& p, std::string codigo) { p.GetNCM().SetCodigo(codigo); }
void reposicao(TProdutoUltraSistemas& p, Currency valor) { p.CustoReposicao = valor.ToDouble(); }
void precoVenda(TProdutoUltraSistemas& p, Currency preco) { p.SetPrecoVenda(preco.ToDouble()); }

const TMapaLeitura<TProdutoUltraSistemas>& mapa() {
    static const TMapaLeitura<TProdutoUltraSistemas> m{
        Campo("CODPRODUTO", &id, Inteiro),
        Campo("CODBARRAS", &codigoDeBarras, Texto),
        Campo("DSCPRODUTO", &TProdutoVorn::SetDescricao, Aparado),
        Campo("REF_FABRICA", &TProdutoVorn::CodReferencia),
        Campo("UND_MEDIDA", &unidade, Texto),
        Campo("COD_NCM", &ncm, Texto),
        Campo("DATA_CADASTRO", &TProdutoVorn::DataCadastro, Data),
        Campo("CUSTO_REPOSICAO", &reposicao, Decimal),
        Campo("CUSTO_FORNECEDOR", &TProdutoVorn::CustoFabrica, Real),
        Campo("CUSTO_UNITARIO", &TProdutoVorn::CustoNota, Real),
        Campo("PRECO", &precoVenda, Decimal),
        Campo("CODGRUPO", &TProdutoVorn::IdSubGrupo, Inteiro),
        Campo("QTD", &TProdutoUltraSistemas::Estoque),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TProdutoUltraSistemas::ClassInfo(), mapa());

}  // namespace

void TProdutoUltraSistemas::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    // Done before the map, so the previous row's quantity is gone even if the object is reused.
    Estoque = Currency();
    mapa().Aplica(*this, ds);
    // Set after the map and the inherited load, so it overrides whatever the latter chose.
    Comissao().PagaComissao = true;
}
