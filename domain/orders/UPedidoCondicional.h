#pragma once
// Goods on approval: the consignment (TCondicional, kind 3) and the return of
// consigned goods (TDevolucaoCondicional, kind 18), each with the item class
// that moves the available and the consigned stock of its movement rows.
// After a return, an invoicing or the cancellation of an order made from a
// consignment, the consignment's returned and invoiced quantities and its
// status are worked out again from the movement rows.

#include "domain/orders/UItemPedido.h"
#include "domain/orders/UPedido.h"

#include <cstdint>
#include <memory>

// The consignment of the company and id: each of its movement rows takes the
// quantities the valid returns (movement kind 20) and invoicings (kinds 1
// and 18) made from it took out of the consigned stock; then its status is 5
// when nothing is left out, 6 when part of it came back or was invoiced, else
// 1. Nothing for an id of 0 or below.
void AtualizaSituacaoCondicional(int32_t empresa, int32_t idPedido);

// Settles a consignment that a sale invoices: status 5, its header and items
// written, and its movement rows made invalid.
void BaixaCondicional(TPedido& consignacao);

// A consigned item: what was not returned leaves the available stock for
// the consigned stock.
class TItemCondicional : public TItemPedido {
    DOV_ACTIVE_RECORD(TItemCondicional, TItemPedido)
public:
    void AdicionaCamposGravacao(TQueryBuilder& builder) override;
};

// A returned consigned item: back from the consigned stock into the
// available stock.
class TItemDevCondicional : public TItemPedido {
    DOV_ACTIVE_RECORD(TItemDevCondicional, TItemPedido)
public:
    void AdicionaCamposGravacao(TQueryBuilder& builder) override;
};

class TCondicional : public TPedido {
    DOV_ACTIVE_RECORD(TCondicional, TPedido)
public:
    // Kind 3, pending, consigned items.
    void Initialize() override;
    // Always pending.
    void Finaliza() override;
    // The consumer client needs an operation that allows consumer sales:
    // "É obrigatório informar o cliente destinatário da condicional."
    bool Validate() override;
    // A plain receipt of financial kind 0.
    std::unique_ptr<TFinanceiro> CriaFinanceiro() override;
};

class TDevolucaoCondicional : public TPedido {
    DOV_ACTIVE_RECORD(TDevolucaoCondicional, TPedido)
public:
    ~TDevolucaoCondicional() override;

    // Kind 18, returned items, the operation of parameter
    // VdaCondicionalNatPadraoRetorno and a new consignment to return.
    void Initialize() override;
    // A financial object of kind 0 that writes nothing.
    std::unique_ptr<TFinanceiro> CriaFinanceiro() override;
    // The order's save, then the returned consignment worked out again.
    bool Save() override;

    // The consignment returned (owned); its user loads it.
    TCondicional& Condicional() const { return *FCondicional; }

private:
    std::unique_ptr<TCondicional> FCondicional;
};
