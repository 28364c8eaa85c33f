#pragma once
// The card payments of a receipt and their totals. On the receipt's save
// (Grava) each card becomes one payment form of the receipt's financial
// record and one receivable document owed by the card's acquirer, with the
// card's instalment plan.
//
// This list belongs with the orders' payment handling, but every receipt of
// finance owns one, so the unit sits here in finance, the lower of the two
// layers: the orders layer builds on finance and may use it, finance could
// not reach up into orders.

#include "domain/finance/UTransacaoCartao.h"
#include "foundation/DovActiveCollection.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <memory>
#include <string>
#include <vector>

class TMemDataSet;

namespace URecebimentosCartao {
// One instalment of a card's receivable.
struct TParcelaCartao {
    TDateTime Vencimento;
    Currency Valor;
};
// The card's instalment plan, counted from hoje: a debit card one instalment
// of the whole amount due the next day; any other kind as many monthly
// instalments as the card's count, each the rest still to spread over the
// instalments still to fill, to 2 decimals (halves to even), so the last
// takes the exact remainder; a count of 0 none. Every due date is moved to a
// business day.
std::vector<TParcelaCartao> PlanoDeParcelas(const RTransacaoCartao& cartao, TDateTime hoje);
}  // namespace URecebimentosCartao

class TRecebimentosCartao : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TRecebimentosCartao, TActiveCollection)
public:
    // Amounts of the credit cards (kind 1), the debit cards (kind 0) and of
    // all cards; kept by Adiciona and Clear only.
    Currency TotalCredito;
    Currency TotalDebito;
    Currency Total;
    // Set by the receipt before Grava.
    int IdRegistro = 0;
    // The id of the last payment form Grava wrote.
    int IdRegistroForma = 0;
    int IdPedido = 0;
    std::string Documento;
    std::string Historico;
    std::string Origem;

    // The item class.
    void Initialize() override;
    // The collection's clear, then Recalcula.
    void Clear() override;
    // Appends the card (Add), then Recalcula; the index.
    int Adiciona(std::unique_ptr<TTransacaoCartao> cartao);
    // The three totals from the cards.
    void Recalcula();
    TTransacaoCartao* GetItem(int index) const { return Item<TTransacaoCartao>(index); }
    // Validates every card (EValidationError with the messages, nothing
    // written); then per card in order: its payment form, its acquirer
    // (found by CNPJ in the current company, or saved new) and its
    // receivable document with the instalment plan.
    void Grava();
    // Empties the data set, then one row per card: BANDEIRA, FORMAPGTO,
    // PARCELAS, AUTORIZACAO, VALOR, PREINFORMADO ("S"/"N"), TIPOTRANSACAO.
    void SaveToDataSet(TMemDataSet& dataSet) override;
    // Copies of the source's cards, its totals, IdRegistro,
    // IdRegistroForma, IdPedido, Historico and Origem (not Documento).
    void Assign(const TActiveCollection* source) override;
};
