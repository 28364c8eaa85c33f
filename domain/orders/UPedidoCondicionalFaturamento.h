#pragma once
// The invoicing of consigned goods (TFaturamentoCondicional, kind 20): a
// sale whose items take what they can from the consigned stock of the
// movement they come from and the rest from the available stock.

#include "domain/orders/UItemPedido.h"
#include "domain/orders/UPedidoCondicional.h"
#include "domain/orders/UPedidoVenda.h"

#include <memory>

class TItemFaturar : public TItemPedido {
    DOV_ACTIVE_RECORD(TItemFaturar, TItemPedido)
public:
    // The consigned share A is the smaller of the quantity and what is still
    // consigned on the origin movement; EstCondicional -A, EstDisponivel
    // -(quantity - A).
    void AdicionaCamposGravacao(TQueryBuilder& builder) override;
    // What is still consigned on the item's origin movement, this item's own
    // earlier share not counted; 0 without an origin.
    double QtdeConsignadaNaOrigem();
};

class TFaturamentoCondicional : public TPedidoVenda {
    DOV_ACTIVE_RECORD(TFaturamentoCondicional, TPedidoVenda)
public:
    ~TFaturamentoCondicional() override;

    // Kind 20, items to invoice, a new consignment.
    void Initialize() override;
    // The sale's save, then the consignment it comes from (IdPedidoOrigem)
    // worked out again.
    bool Save() override;

    TCondicional& Condicional() const { return *FCondicional; }

private:
    std::unique_ptr<TCondicional> FCondicional;
};
