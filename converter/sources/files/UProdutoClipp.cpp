/*
 * Reads a product row through one column map and then corrects the cost once both prices are
 * known. The map also stores the quantity in the object, so GetEstoque returns it without going
 * back to the data set and has the row's value only after CarregaOrigem.
 */
#include "converter/sources/files/UProdutoClipp.h"

#include "converter/engine/UCodigoOrigem.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

void descricao(TProdutoClipp& produto, std::string texto) { produto.SetDescricao(texto); }
void unidade(TProdutoClipp& produto, std::string_view um) { produto.SetUnidade(MontaUndMedida(um, 1)); }
// The price arrives as Currency and is stored as a double, hence a setter here instead of a plain
// field in the map.
void custo(TProdutoClipp& produto, Currency valor) { produto.CustoReposicao = valor.ToDouble(); }
void preco(TProdutoClipp& produto, Currency valor) { produto.SetPrecoVenda(valor.ToDouble()); }

const TMapaLeitura<TProdutoClipp>& mapa() {
    static const TMapaLeitura<TProdutoClipp> m{
        // Kept whatever the product's id, by which the service orders'
        // items find it; its id only when the option keeps the ids.
        Campo("ID_ESTOQUE", &UCodigoOrigem::DefineCodigoProduto, Texto),
        Campo("DESCRICAO", &descricao, Aparado),
        Campo("UNI_MEDIDA", &unidade, Texto),
        Campo("DT_CADAST", &UProdutoVorn::TProduto::DataCadastro),
        Campo("ID_SUBGRUPO", &UProdutoVorn::TProduto::IdSubGrupo, Inteiro),
        Campo("PRC_CUSTO", &custo, Decimal),
        Campo("PRC_VENDA", &preco, Decimal),
        Campo("QTD_ATUAL", &TProdutoClipp::Quantidade, Decimal),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TProdutoClipp::ClassInfo(), mapa());

}  // namespace

void TProdutoClipp::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    mapa().Aplica(*this, ds);
    // Has to follow the map, since it needs both prices: a cost of 12 with a sale price of 10
    // becomes 0.
    CustoReposicao = URegrasLeitura::CustoAtePreco(Currency(CustoReposicao), Currency(PrecoVenda)).ToDouble();
}

Currency TProdutoClipp::GetEstoque() { return Quantidade; }
