#pragma once
// The commissioned sellers of one order item, rows of
// TVdaProdutoComissionado keyed by the item's movement. The order items
// write them, and so does the converter's own stock movement (an order
// item of its own).

#include "domain/orders/UComissionado.h"
#include "foundation/DovActiveCollection.h"
#include "foundation/DovTableRecord.h"

#include <memory>

class IItemPedido;

class TComissoesDoItem : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TComissoesDoItem, TActiveCollection)
public:
    // A list of the item's sellers (the item is not owned).
    static std::unique_ptr<TComissoesDoItem> Create(IItemPedido* item);

    IItemPedido* Item = nullptr;

    // One seller's row: Empresa, IdPedido, Identificador (the item's
    // movement), Tipo (2 for a service item, else 1), IdComissionado and
    // BaseComissao, keyed by Empresa, Identificador and IdComissionado.
    static const TTableSchema& SchemaLinha();

    void Initialize() override { ItemClass = TComissionado::ClassInfo(); }
    // Appends a seller unless one with its IdComissionado is there already;
    // then the new one is freed and 0 answered (as callers have always
    // read it), else its index.
    int Add(std::unique_ptr<TActiveRecord> item) override;
    TComissionado* GetComissionado(int index) const { return TActiveCollection::Item<TComissionado>(index); }
    // Nothing for 0; else the sellers of the movement of the current
    // company, each loaded by its id (a seller that is not there raises
    // its not-found error) with the row's base and kind.
    void Carrega(int32_t identificador);
    // Cleared, then a copy of each seller of the other list.
    void Assign(const TActiveCollection* source) override;
    // Per seller in list order: a new seller (id 0) saves itself first,
    // then its row, updated or inserted.
    void Grava();
};
