#pragma once
// The purchase return (kind 8): goods sent back to a supplier, paid back
// through a TRecebimentoDevolucao (financial kind 18) that a payable and a
// financial record stand behind. It saves with a shortened sequence of its
// own, closes registered, and on cancelling undoes its financial record,
// unless the electronic note it issued cannot be resolved.

#include "domain/orders/UPedidoVenda.h"

#include <memory>
#include <string>

class TContaPagar;
class TRecebimentoDevolucao;
class TRegistroFinanceiro;

class TDevolucaoCompra : public TPedidoVenda {
    DOV_ACTIVE_RECORD(TDevolucaoCompra, TPedidoVenda)
public:
    ~TDevolucaoCompra() override;

    // The sale's copy; a receipt this return holds is copied into the
    // destination's (made on first use), and so is the payable.
    void AssignTo(TActiveRecord& dest) const override;
    // The order's defaults, a new payable (origin "PAG") and a new financial
    // record (kind 3); the receipt is made again on first use. Clearing the
    // return (Limpa) runs it too: a cleared return holds a fresh payable and
    // record, as its saves expect.
    void Initialize() override;
    // The items prepared, the detail rows deleted, the header, the finance
    // and the items written, in this order and as one unit.
    bool Save() override;
    // Only when the fiscal operation moves finance: the order's payment
    // forms, the payable's marked instalments cancelled, the financial
    // record (the receipt's informed total) and the receipt saved under it.
    void GravaFinanceiro() override;
    // Always registered (3).
    void Finaliza() override;
    // Nothing while the electronic note the return issued cannot be
    // resolved; else the financial record undone (when the return moves
    // finance) and the order cancelled, as one unit.
    void Cancela(const std::string& motivo) override;

    // The receipt, made on first use: financial kind 18, the payable's total
    // and supplier, the return's IdRegistro, not through a cash register.
    TRecebimentoDevolucao& GetRecebimentoDevolucao();
    TContaPagar& GetContaPagar() const { return *FContaPagar; }
    TRegistroFinanceiro& GetRegistroFinanceiro() const { return *FRegistroFinanceiro; }

private:
    // Shared so that this header needs none of the three whole; owned here
    // alone.
    std::shared_ptr<TRecebimentoDevolucao> FRecebimento;
    std::shared_ptr<TContaPagar> FContaPagar;
    std::shared_ptr<TRegistroFinanceiro> FRegistroFinanceiro;
};
