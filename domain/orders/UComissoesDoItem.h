#pragma once
// The commissioned sellers of one order item, rows of
// TVdaProdutoComissionado keyed by the item's movement. The order items
// write them, and so does the converter's own stock movement (an order
// item of its own).

#include "domain/orders/UComissionado.h"
#include "foundation/DovActiveCollection.h"

#include <memory>

class IItemPedido;

class TComissoesDoItem : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TComissoesDoItem, TActiveCollection)
public:
    // A list of the item's sellers (the item is not owned).
    static std::unique_ptr<TComissoesDoItem> Create(IItemPedido* item);

    IItemPedido* Item = nullptr;

    void Initialize() override { ItemClass = TComissionado::ClassInfo(); }
    // Appends a seller unless one with its IdComissionado is there already;
    // then the new one is freed and 0 answered (as callers have always
    // read it), else its index.
    int Add(std::unique_ptr<TActiveRecord> item) override;
    TComissionado* GetComissionado(int index) const { return TActiveCollection::Item<TComissionado>(index); }
    // Per seller in list order: a new seller (id 0) saves itself first,
    // then one update-or-insert row of Empresa, IdPedido, Identificador
    // (the item's movement), Tipo (2 for a service item, else 1),
    // IdComissionado and BaseComissao.
    void Grava();
};
