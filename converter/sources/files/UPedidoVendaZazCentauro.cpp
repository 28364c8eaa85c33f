/*
 * Reads a sale and its items into an order that keeps the source's number. CarregaOrigem fills the
 * order through its column map, then uses the IdPedido just read to fetch the items, and makes of
 * each a product and a stock movement appended to Itens. LeItens works through ConexaoOrigem and
 * QueryOrigem, so both must be ready by then.
 */
#include "converter/sources/files/UPedidoVendaZazCentauro.h"

#include "converter/engine/UCodigoOrigem.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UMovimentoProdutoVorn.h"
#include "converter/sources/files/UItensZazCentauro.h"
#include "domain/masterdata/UProduto.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/Variant.h"

#include <memory>

using namespace UMapaLeitura;

// The items are joined on company as well as order number, so an item of another company under the
// same number is not picked up.
const char* const TPedidoVendaZazCentauro::SQLItens =
    "SELECT Pro.Descricao, Pro.CodigoBarra, Ven.Pedido, Ven.Identificador, Ven.Produto, Ven.IdVendedor, "
    "Ven.DescricaoEditada, Ven.Qtde, Ven.PrVendido, Ven.VLRDESC, Ven.Data FROM TVENPEDIDO Ped LEFT JOIN TVenProduto "
    "Ven on (Ped.Empresa = ven.empresa AND Ped.Codigo = Ven.Pedido) LEFT JOIN TEstProdutoGeral Pro on (Ven.produto = "
    "Pro.codigo) WHERE Ped.Empresa=? AND Ped.Codigo=? ORDER BY Ven.Identificador";

namespace {

// Sales are read from the source's company 1.
constexpr int32_t kEmpresaVendas = 1;

const TMapaLeitura<UPedidoVorn::TPedido>& mapa() {
    using P = UPedidoVorn::TPedido;
    static const TMapaLeitura<P> m{
        Campo("CODIGO", &P::IdPedido),
        Campo("DATA", &P::Data),
        Campo("CLIENTE", &P::IdCliente, Inteiro),
        Campo("CLIENTENOME", &P::ClienteNome),
        Campo("VALORLIQUIDO", &P::TotalLiquido),
        Campo("VALORBRUTO", &P::TotalBruto),
        Campo("VALORDESCONTO", &P::Desconto),
        Campo("OBSERVACAO", &P::Observacao),
    };
    return m;
}

// After the product's description: the edited one, unless it is blank.
void descricaoEditada(TItemPedidoZaz& item, std::string_view editada) {
    item.Descricao = UItensZazCentauro::Descricao(editada, item.Descricao);
}

const TMapaLeitura<TItemPedidoZaz>& mapaItem() {
    using I = TItemPedidoZaz;
    // DESCRICAO must stay ahead of DESCRICAOEDITADA, whose setter reads the description already
    // stored as its fallback.
    static const TMapaLeitura<I> m{
        Campo("PRODUTO", &I::Produto, Aparado),
        Campo("DESCRICAO", &I::Descricao),
        Campo("DESCRICAOEDITADA", &descricaoEditada, Texto),
        Campo("CODIGOBARRA", &I::CodigoBarra),
        Campo("QTDE", &I::Qtde, UItensZazCentauro::Dinheiro),
        Campo("PRVENDIDO", &I::PrVendido, UItensZazCentauro::Dinheiro),
        Campo("VLRDESC", &I::VlrDesc, UItensZazCentauro::Dinheiro),
        Campo("DATA", &I::Data),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TPedidoVendaZazCentauro::ClassInfo(), mapa());

}  // namespace

void TPedidoVendaZazCentauro::CarregaOrigem(TMemDataSet& ds) {
    mapa().Aplica(*this, ds);
    // The company is fixed here, not taken from the row, so the rows given to this reader must be
    // sales of that company. IdPedido is usable only once the map has run.
    for (const TItemPedidoZaz& item : LeItens(kEmpresaVendas, IdPedido)) {
        std::unique_ptr<TProduto> produto = TProduto::CreateCompleto(item.Descricao, item.CodigoBarra, "", item.PrVendido);
        // An empty code gives id 0 without a lookup. Any other code is resolved through the
        // target, because the product's id there may differ from its source code.
        produto->IdProduto =
            item.Produto.empty() ? 0 : UCodigoOrigem::IdProdutoReferido(*Connection(), item.Produto);
        auto movimento = UMovimentoProdutoVorn::TMovimentoProduto::Create(std::move(produto));
        UItensZazCentauro::Preenche(*movimento, IdPedido, item.Descricao, item.Qtde, item.PrVendido, item.VlrDesc);
        // Preenche is not given the date, so the item's own is set here.
        movimento->Data = item.Data;
        Itens.push_back(std::move(movimento));
    }
}

TItensPedidoZaz TPedidoVendaZazCentauro::LeItens(int32_t empresa, int32_t pedido) {
    ConexaoOrigem->Open(SQLItens, *QueryOrigem, {Variant(empresa), Variant(pedido)});
    TItensPedidoZaz itens;
    itens.reserve(size_t(QueryOrigem->RecordCount()));
    for (QueryOrigem->First(); !QueryOrigem->Eof(); QueryOrigem->Next()) {
        // A new item for each row starts from empty values, so nothing of the previous row can
        // carry over.
        TItemPedidoZaz item;
        mapaItem().Aplica(item, *QueryOrigem);
        itens.push_back(std::move(item));
    }
    return itens;
}
