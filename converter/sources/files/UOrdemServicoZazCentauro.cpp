/*
 * Builds a service order from one source row. One column map fills the order's own fields, a
 * second picks out the source company and number, and those two select the items. Each item
 * becomes a stock movement with its amounts and a commission list, appended to Itens in query
 * order. LeItens works through ConexaoOrigem and QueryOrigem, so both must be ready before
 * CarregaOrigem runs.
 */
#include "converter/sources/files/UOrdemServicoZazCentauro.h"

#include "converter/engine/UCodigoOrigem.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UMovimentoProdutoVorn.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/files/UItensZazCentauro.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/UComissionado.h"
#include "domain/orders/UComissoesDoItem.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/Variant.h"

#include <memory>

using namespace UMapaLeitura;

// The left join keeps an item whose product is missing from TEstProdutoGeral, with a null
// Pro.Descricao. The two marks are bound by position, company first and order number second.
const char* const TOrdemServicoZazCentauro::SQLItens =
    "SELECT Pro.Descricao, Ven.* FROM TVenProduto Ven LEFT JOIN TEstProdutoGeral Pro on Ven.produto = Pro.codigo "
    "WHERE Empresa=? AND Pedido=? ORDER BY Ven.Identificador";

namespace {

// What the row says beside the order's own fields.
struct TLinhaOrdem {
    int32_t Empresa = 0;
    int32_t Codigo = 0;
    int IdSituacao = 0;
};

// A value read as 0 matches no case of SituacaoDe, so the order's situation is then an empty
// string.
std::string situacao(const Variant& valor) { return TOrdemServicoZazCentauro::SituacaoDe(InteiroOuZero(valor)); }

const TMapaLeitura<UOrdemServicoVorn::TOrdemServico>& mapa() {
    using O = UOrdemServicoVorn::TOrdemServico;
    // Built on the first call, so the registration below can use it during static initialisation.
    // DATA is listed twice because one column feeds two fields.
    static const TMapaLeitura<O> m{
        Campo("IDOBJETO", &O::IdObjeto, Inteiro),
        Campo("DATA", &O::AberturaData),
        Campo("DATA", &O::Data),
        Campo("DATAFECHAMENTO", &O::PrevisaoData),
        Campo("CLIENTE", &O::IdCliente, Inteiro),
        Campo("VENDEDOR", &O::IdResponsavel, Inteiro),
        Campo("MECANICO", &O::IdMecanico, InteiroOuZero),
        Campo("CLIENTENOME", &O::ClienteNome),
        Campo("VALORLIQUIDO", &O::TotalLiquido),
        Campo("VALORBRUTO", &O::TotalBruto),
        Campo("VALORDESCONTO", &O::Desconto),
        Campo("IDSITUACAO", &O::Situacao, situacao),
        Campo("OBSERVACAO_OS", &O::Defeito),
        Campo("DESCRICAOOBJETO", &O::DescricaoObjeto),
    };
    return m;
}

const TMapaLeitura<TLinhaOrdem>& mapaLinha() {
    static const TMapaLeitura<TLinhaOrdem> m{
        Campo("EMPRESA", &TLinhaOrdem::Empresa, Inteiro),
        Campo("CODIGO", &TLinhaOrdem::Codigo, Inteiro),
    };
    return m;
}

// After the product's description: the edited one, unless it is blank.
void descricaoEditada(TItemOrdemZaz& item, std::string_view editada) {
    item.Descricao = UItensZazCentauro::Descricao(editada, item.Descricao);
}

const TMapaLeitura<TItemOrdemZaz>& mapaItem() {
    using I = TItemOrdemZaz;
    // The order of the entries matters: DESCRICAO stores the product's text, then DESCRICAOEDITADA
    // weighs the edited text against it. Swapped, the product's text would overwrite the choice.
    static const TMapaLeitura<I> m{
        Campo("PRODUTO", &I::Produto, Aparado),
        Campo("DESCRICAO", &I::Descricao),
        Campo("DESCRICAOEDITADA", &descricaoEditada, Texto),
        Campo("QTDE", &I::Qtde, UItensZazCentauro::Dinheiro),
        Campo("PRVENDIDO", &I::PrVendido, UItensZazCentauro::Dinheiro),
        Campo("VLRDESC", &I::VlrDesc, UItensZazCentauro::Dinheiro),
        Campo("IDVENDEDOR", &I::IdVendedor, InteiroOuZero),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TOrdemServicoZazCentauro::ClassInfo(), mapa());
[[maybe_unused]] const bool kMapaLinha = Registra(TOrdemServicoZazCentauro::ClassInfo(), mapaLinha());

}  // namespace

std::string TOrdemServicoZazCentauro::SituacaoDe(int idSituacao) {
    switch (idSituacao) {
        case 1:
        case 2:
            return "ABERTA";
        case 3:
            return "EXECUTANDO";
        case 4:
            return "CONCLUIDA";
        case 5:
            return "ENCERRADA";
        default:
            return {};
    }
}

void TOrdemServicoZazCentauro::CarregaOrigem(TMemDataSet& ds) {
    // The number is used up before anything can fail: the next row takes
    // the following one.
    IdOrdem = IniciarIdOS++;
    // Both ids carry the same number: with IniciarIdOS at 500 this order gets 500 in each, and the
    // next row gets 501.
    IdPedido = IdOrdem;
    mapa().Aplica(*this, ds);
    // The source number is read apart from the new one, since the source still files the items
    // under it: order 87 renumbered to 500 must look up its items by 87.
    TLinhaOrdem linha;
    mapaLinha().Aplica(linha, ds);
    // The items of the order's own company in the source.
    for (const TItemOrdemZaz& item : LeItens(linha.Empresa, linha.Codigo)) {
        // Stays null when the item has no product code; the lookup is skipped and the movement is
        // created without a product.
        std::unique_ptr<TProduto> produto;
        if (!item.Produto.empty()) {
            produto = TProduto::Localiza(UCodigoOrigem::IdProdutoReferido(*Connection(), item.Produto));
        }
        auto movimento = UMovimentoProdutoVorn::TMovimentoProduto::Create(std::move(produto));
        // The movement is filed under the new number, not the source's.
        UItensZazCentauro::Preenche(*movimento, IdOrdem, item.Descricao, item.Qtde, item.PrVendido, item.VlrDesc);
        // The list is given a plain pointer to the movement. Moving the unique_ptr into Itens
        // later does not move the object, so that address stays valid.
        std::unique_ptr<TComissoesDoItem> comissoes = TComissoesDoItem::Create(movimento.get());
        // A seller that is not found leaves the list empty, and the empty list is still attached.
        if (std::unique_ptr<TComissionado> vendedor = TComissionado::Localiza(item.IdVendedor)) {
            comissoes->Add(std::move(vendedor));
        }
        movimento->AdicionaComissoes(std::move(comissoes));
        Itens.push_back(std::move(movimento));
    }
}

TItensOrdemZaz TOrdemServicoZazCentauro::LeItens(int32_t empresa, int32_t pedido) {
    ConexaoOrigem->Open(SQLItens, *QueryOrigem, {Variant(empresa), Variant(pedido)});
    TItensOrdemZaz itens;
    itens.reserve(size_t(QueryOrigem->RecordCount()));
    // The rows are copied out in full before CarregaOrigem handles the first item, so the product
    // and seller lookups do not run in the middle of this walk.
    for (QueryOrigem->First(); !QueryOrigem->Eof(); QueryOrigem->Next()) {
        TItemOrdemZaz item;
        mapaItem().Aplica(item, *QueryOrigem);
        itens.push_back(std::move(item));
    }
    return itens;
}
