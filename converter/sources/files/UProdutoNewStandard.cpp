/*
 * Loads a product from one source row and reads its stock separately, on demand. CarregaOrigem
 * fills the product through a map written for the base class, then checks the replacement cost
 * against the sale price. GetEstoque goes back to the source data set, so that set must still
 * stand on the same row when it is called.
 */
#include "converter/sources/files/UProdutoNewStandard.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "platform/DataSet.h"

#include <string_view>

using namespace UMapaLeitura;
using TProdutoLido = UProdutoVorn::TProduto;

namespace {

struct TEstoqueLido {
    Currency Quantidade;
};

// The source code is the product's id only when the option keeps it.
void idProduto(TProdutoLido& produto, int id) {
    // When new ids are drawn the source code is ignored, and the product keeps the id it already
    // has.
    if (!GerarNovoIdProduto) {
        produto.SetIdProduto(id);
    }
}
void ncm(TProdutoLido& produto, std::string_view codigo) { produto.GetNCM().SetCodigo(codigo); }
// Money: four decimals.
double dinheiro(const Variant& valor) { return Decimal(valor).ToDouble(); }

const TMapaLeitura<TProdutoLido>& mapaProduto() {
    using P = TProdutoLido;
    static const TMapaLeitura<P> mapa{
        Campo("PRO_PK_CODPRO", &idProduto, Inteiro),
        Campo("PRO_STR_DESCRICAO", &P::SetDescricao, Aparado),
        Campo("PRO_FK_CODNCM", &ncm, Texto),
        Campo("cpv_vlr_custo", &P::CustoReposicao, dinheiro),
        Campo("cpv_vlr_venda", &P::SetPrecoVenda, dinheiro),
        Campo("cpv_vlr_desconto", &P::Desconto, dinheiro),
        Campo("cpe_vlr_estmaximo", &P::EstoqueMaximo, Inteiro),
        Campo("cpe_vlr_estminimo", &P::EstoqueMinimo, Inteiro),
    };
    return mapa;
}

const TMapaLeitura<TEstoqueLido>& mapaEstoque() {
    static const TMapaLeitura<TEstoqueLido> mapa{Campo("cpe_vlr_estfisico", &TEstoqueLido::Quantidade)};
    return mapa;
}

[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoNewStandard::ClassInfo(), mapaProduto());
[[maybe_unused]] const bool kMapaEstoque = Registra(TProdutoNewStandard::ClassInfo(), mapaEstoque());

}  // namespace

void TProdutoNewStandard::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    // Runs after the map because it needs both amounts. A cost of 12 with a price of 10 becomes 0,
    // while a cost of 8 stays 8.
    CustoReposicao = URegrasLeitura::CustoAtePreco(Currency(CustoReposicao), Currency(PrecoVenda)).ToDouble();
}

Currency TProdutoNewStandard::GetEstoque() {
    // A new temporary for each call, so no quantity is carried over from an earlier row.
    TEstoqueLido estoque;
    mapaEstoque().Aplica(estoque, *DataSetOrigem);
    return estoque.Quantidade;
}
