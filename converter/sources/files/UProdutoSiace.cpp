/*
 * Copies one source row into a record and then into the product, taking the source code as the id.
 * The source barcode goes to the reference field instead of the barcode field. CarregaOrigem runs
 * the inherited load first and keeps the stock in the object, so GetEstoque answers for the row
 * loaded last.
 */
#include "converter/sources/files/UProdutoSiace.h"

#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"

#include <optional>
#include <string>

using namespace UMapaLeitura;

namespace {

// What the row gives.
struct TLinhaProdutoSiace {
    int IdProduto = 0;
    std::string Descricao;
    std::string CodBarras;
    std::string Unidade;
    std::string NCM;
    // Left empty when the row gives no date, which CarregaOrigem tests before copying.
    std::optional<TDateTime> DataCadastro;
    Currency Custo;
    Currency Preco;
    Currency Estoque;
};

using L = TLinhaProdutoSiace;

const TMapaLeitura<L>& mapaProduto() {
    static const TMapaLeitura<L> mapa{
        Campo("CODIGO", &L::IdProduto),
        Campo("DESCRICAO", &L::Descricao, Aparado),
        Campo("CODIGO_BARRAS", &L::CodBarras),
        Campo("DESC_UNIDADE", &L::Unidade),
        Campo("NCM_SH", &L::NCM),
        Campo("DATACAD", &L::DataCadastro, Data),
        Campo("PRECO_CUSTO", &L::Custo),
        Campo("PRECO_VENDA", &L::Preco),
        Campo("ESTOQUE", &L::Estoque),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoSiace::ClassInfo(), mapaProduto());

}  // namespace

void TProdutoSiace::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    L linha;
    mapaProduto().Aplica(linha, ds);
    SetIdProduto(linha.IdProduto);
    SetDescricao(linha.Descricao);
    // The barcode is left empty: the save gives the internal code.
    CodReferencia = linha.CodBarras;
    // The row is read without a packaging factor, so the unit is built with 1.
    SetUnidade(MontaUndMedida(linha.Unidade, 1));
    GetNCM().SetCodigo(linha.NCM);
    // With no source date, the value left by the inherited load stays.
    if (linha.DataCadastro) {
        DataCadastro = *linha.DataCadastro;
    }
    IdMarca = 1;
    IdSubGrupo = 1;
    CustoReposicao = linha.Custo.ToDouble();
    SetPrecoVenda(linha.Preco.ToDouble());
    Usuario = "IMPORTACAO";
    FEstoque = linha.Estoque;
}

Currency TProdutoSiace::GetEstoque() { return FEstoque; }
