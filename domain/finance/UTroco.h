#pragma once
// The change of a financial operation: what a receipt gives back to the
// customer (TTrocoRecebimento) or a payment gets back from the supplier
// (TTrocoPagamento). Cash out of the cash register or the default cash
// account, account postings, credit left; each subclass writes its part into
// the owning operation's financial record.
//
// The change belongs with the orders' payment handling, but receipts and
// payments of finance own one each, so the unit sits here in finance, the
// lower of the two layers: the orders layer builds on finance and may use it,
// finance could not reach up into orders.

#include "domain/finance/UTransacaoFinanceira.h"
#include "foundation/DovActiveRecord.h"
#include "platform/Currency.h"

#include <cstdint>
#include <memory>
#include <string>

class TFinanceiro;

namespace UTroco {
inline constexpr uint8_t TipoRecebimento = 1;
inline constexpr uint8_t TipoPagamento = 2;
}  // namespace UTroco

class TTroco : public TActiveRecord {
    DOV_ACTIVE_RECORD(TTroco, TActiveRecord)
public:
    ~TTroco() override;

    // Change in cash out of (or into) the cash register.
    Currency ValorDinheiroRegistradora;
    // Change in cash out of (or into) the default cash account.
    Currency ValorDinheiroCaixa;
    // Change left as credit.
    Currency ValorCredito;
    // 1 the change of a receipt, 2 of a payment; set by the subclass.
    uint8_t Tipo = 0;
    // The operation the change belongs to; not owned.
    TFinanceiro* Financeiro = nullptr;

    // Change paid through account postings; each addition fires the
    // change's NotifyChange.
    TTransacoesFinanceiras& Transacoes() const { return *FTransacoes; }

    // The three amounts, Tipo, Financeiro and a copy of the postings.
    void AssignTo(TActiveRecord& dest) const override;
    // Every subclass writes its own: raises DovException "Sobreescreva a
    // gravação nas classes descendentes".
    bool Save() override;

    virtual std::string GetHistorico() const = 0;
    // The postings' total + the three amounts, to four decimals.
    virtual Currency GetValorTotal() const;
    virtual void LancaDinheiro() = 0;
    virtual void LancaCheques() = 0;
    virtual void LancaContaFinanceira() = 0;
    virtual void LancaCredito() = 0;
    // The three amounts 0 and the postings cleared.
    virtual void Limpa();

    // The owned postings list, hooked to NotifyChange. Subclasses call it
    // from their Initialize.
    void Initialize() override;

private:
    std::unique_ptr<TTransacoesFinanceiras> FTransacoes;
};
