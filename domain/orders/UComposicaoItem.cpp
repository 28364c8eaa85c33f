/*
 * Expands a kit item into order items for its parts and saves them as movements linked to the
 * kit's. Monta builds the parts from the product's composition, and Grava writes what the list
 * holds at that moment.
 */
#include "domain/orders/UComposicaoItem.h"

#include "domain/masterdata/UComposicaoProduto.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/UItemPedido.h"
#include "platform/SysUtils.h"

TComposicaoItem::TComposicaoItem(TItemPedido* item) : Item(item) {}

// Defined here, where TItemPedido is a complete type: the header only declares it, and destroying
// the owned items needs its definition.
TComposicaoItem::~TComposicaoItem() = default;

void TComposicaoItem::Adiciona(std::unique_ptr<TItemPedido> componente) { FItens.push_back(std::move(componente)); }

void TComposicaoItem::Clear() { FItens.clear(); }

void TComposicaoItem::Monta() {
    Clear();
    TComposicaoProduto& composicao = Item->Produto().GetComposicao();
    for (int i = 0; i < composicao.Count(); ++i) {
        const TProdutoComponente& componente = *composicao.GetComponente(i);
        std::unique_ptr<TProduto> produto = TProduto::Localiza(componente.IdProduto);
        if (!produto) {
            // A kit sold without one of its parts would leave the stock of
            // that part untouched: the kit is refused instead.
            throw EItemInvalido(SysUtils::Format("Componente %d do kit \"%s\" não encontrado !!!",
                                                 {componente.IdProduto, Item->Descricao}));
        }
        // Three kits with 2 of a part each give an item of quantity 6.
        auto item = TItemPedido::CreateProduto(std::move(produto), Item->Qtde * componente.Qtde);
        item->Componente = true;
        Adiciona(std::move(item));
    }
}

void TComposicaoItem::Grava() {
    for (const auto& componente : FItens) {
        // The links are taken at writing time, so the kit item must have its collection and
        // movement id before this runs.
        componente->Itens = Item->Itens;
        componente->IdMovimentoOrigem = Item->IdMovimento;
        componente->Save();
    }
}
