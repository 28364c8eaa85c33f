/*
 * Loads a product in a single pass over one static map, whose entries convert each column and hand
 * it to a field, a setter or one of the small functions below. The stock is read in the same pass
 * and kept in Estoque, so GetEstoque needs no further access to the row. A stock value that cannot
 * be converted therefore shows up while the product loads.
 */
#include "converter/sources/servers/UProdutoLotus.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

using TProdutoVorn = UProdutoVorn::TProduto;

// Both ids get the same code, which makes the product its own principal product.
void id(TProdutoVorn& p, int codigo) {
    p.SetIdProduto(codigo);
    p.IdProdutoPrincipal = codigo;
}

// The comparison is exact: "A" is active, and "a", "A " or an empty text is not.
bool ativo(std::string_view situacao) { return situacao == "A"; }

void ncm(TProdutoVorn& p, std::string_view codigo) { p.GetNCM().SetCodigo(codigo); }

// The column names only the unit, so the factor is 1.
void unidade(TProdutoVorn& p, std::string_view texto) { p.SetUnidade(MontaUndMedida(texto, 1)); }

// The one cost Lotus keeps is the factory, replacement and invoice cost.
void custo(TProdutoVorn& p, Currency valor) {
    // Money arrives as Currency and is turned into a double for each cost field.
    p.CustoFabrica = valor.ToDouble();
    p.CustoReposicao = valor.ToDouble();
    p.CustoNota = valor.ToDouble();
}

const TMapaLeitura<TProdutoLotus>& mapaProduto() {
    using UValoresServidor::Moeda;
    static const TMapaLeitura<TProdutoLotus> mapa{
        Campo("CodProduto", &id, Inteiro),
        Campo("Nome", &TProdutoVorn::SetDescricao, Texto),
        Campo("Situacao", &TProdutoVorn::Ativo, ativo),
        Campo("CodGrupoSubGrupo", &TProdutoVorn::IdSubGrupo, Inteiro),
        Campo("CodMarca", &TProdutoVorn::IdMarca, Inteiro),
        Campo("DataCadastro", &TProdutoVorn::DataCadastro, Data),
        // Kept whatever "Gerar novo código de barras" says.
        Campo("CodigoBarra1", &TProdutoVorn::SetCodBarras, Texto),
        Campo("CodigoReferencia1", &TProdutoVorn::CodReferencia, Texto),
        Campo("NCM", &ncm, Texto),
        Campo("CodUnidadeMedidaControleEstoque", &unidade, Texto),
        Campo("PrecoVenda", &UValoresServidor::PrecoVenda, Moeda),
        Campo("custo", &custo, Moeda),
        Campo("SaldoAtual", &TProdutoLotus::Estoque, Moeda),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoLotus::ClassInfo(), mapaProduto());

}  // namespace

void TProdutoLotus::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
}
