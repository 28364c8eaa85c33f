#pragma once
// The components of a kit item (a product whose composition kind is 5):
// one order item per component of the kit product, at the kit's quantity
// times the component's, each written as a movement of its own that names
// the kit item's movement as its origin.

#include <memory>
#include <vector>

class TItemPedido;

class TComposicaoItem {
public:
    // The components of item (not owned).
    explicit TComposicaoItem(TItemPedido* item);
    ~TComposicaoItem();
    TComposicaoItem(const TComposicaoItem&) = delete;
    TComposicaoItem& operator=(const TComposicaoItem&) = delete;

    TItemPedido* Item = nullptr;

    int Count() const { return int(FItens.size()); }
    TItemPedido* GetItem(int index) const { return FItens.at(size_t(index)).get(); }
    // Owned from now on.
    void Adiciona(std::unique_ptr<TItemPedido> componente);
    void Clear();
    // Rebuilt from the kit product's composition; a component whose product
    // is no longer there refuses the kit (EItemInvalido).
    void Monta();
    // Each component under the kit item's collection and movement.
    void Grava();

private:
    std::vector<std::unique_ptr<TItemPedido>> FItens;
};
