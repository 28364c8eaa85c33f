/*
 * Adds a product's commission settings to a statement that the caller builds and runs, while the
 * seller grid is saved apart by GravaGrade. Ids come from the product, which must outlive this
 * object.
 */
#include "domain/masterdata/UComissaoProduto.h"

#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovQueryBuilder.h"

TComissaoProduto::TComissaoProduto(IProduto* produto)
    : Produto(produto), FGrade(TGradeDeComissaoPorProduto::Create()) {}

TComissaoProduto::~TComissaoProduto() = default;

const TRecordSchema<TComissaoProduto>& TComissaoProduto::Schema() {
    using C = TComissaoProduto;
    static const TRecordSchema<C> schema{
        "TEstProduto",
        {ColFn<C>("IdProduto", [](C& c) { return c.Produto != nullptr ? c.Produto->GetIdProduto() : 0; },
                  uint32_t(Key)),
         Col("PagaComissao", &C::PagaComissao), Col("ComissaoEspecial", &C::ComissaoEspecial),
         Col("ComissaoVista", &C::ComissaoVista), Col("ComissaoPrazo", &C::ComissaoPrazo)}};
    return schema;
}

void TComissaoProduto::Limpa() {
    PagaComissao = true;
    ComissaoEspecial = false;
}

void TComissaoProduto::AdicionaCampos(TQueryBuilder& builder) {
    for (const TColumnDef& coluna : Schema().Columns) {
        // The key only identifies the row, so it is skipped; of the five columns the four settings
        // remain.
        if (coluna.Writes() && !coluna.Is(Key)) {
            DovTableRecord::AddColumn(builder, coluna, this);
        }
    }
}

void TComissaoProduto::GravaGrade() {
    if (Produto != nullptr) {
        // The grid belongs to the main product's id; without a product, IdDono keeps its earlier
        // value.
        FGrade->IdDono = Produto->GetIdProdutoPrincipal();
    }
    FGrade->GravaPorProduto();
}
