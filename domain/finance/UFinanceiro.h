#pragma once
// The abstract financial operation, base of receipts and payments: its kind,
// the amount to settle, its date, the financial record and cash period it
// writes into; it turns each means of payment into a payment form and
// undoes a saved operation.

#include "foundation/DovActiveRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>

class TFormaRegistro;
class TPersistent;

namespace UFinanceiro {

// Operation kinds (Tipo).
enum TTipoFinanceiro : uint8_t {
    tfiIndefinido = 0,
    tfiVenda = 1,
    tfiDevolucaoVenda = 2,
    tfiRecebimento = 3,
    tfiBaixaContaPagar = 4,
    tfiAdiantamentoFornecedor = 5,
    tfiCreditoCliente = 6,
    tfiDespesa = 7,
    tfiRequisicaoCompra = 8,
    tfiCompra = 9,
    tfiQuitacaoCheque = 10,
    tfiRenegociacaoCheque = 11,
    tfiRetornoChequeExterno = 12,
    tfiVendaImovel = 13,
    tfiDistratoImovel = 14,
    tfiRepasseMedico = 15,
    tfiRecebimentoProcedimento = 16,
    tfiFaturamentoLocacao = 17,
    tfiDevolucaoCompra = 18,
};
inline constexpr int QtdeTipos = 19;
// The three-letter code every row an operation writes carries as its origin
// text ("---", "VDA", "DEV", "BXR", ...).
extern const char* const CodigoTipo[QtdeTipos];
// "---", "Registro de pedido", ... "Devolução de compra".
extern const char* const NomeTipo[QtdeTipos];
// Code and name of a kind; "" outside the table.
std::string CodigoDoTipo(uint8_t tipo);
std::string NomeDoTipo(uint8_t tipo);

// The process-wide movement date of the finance model. Nothing in this
// program sets it, so it stays 0 (30/12/1899) and every creator that needs a
// real date sets its own.
TDateTime DataMovimentoSessao();
void SetDataMovimentoSessao(TDateTime data);

}  // namespace UFinanceiro

class TFinanceiro : public TActiveRecord {
    DOV_ACTIVE_RECORD(TFinanceiro, TActiveRecord)
public:
    uint8_t Tipo = 0;
    Currency Valor;
    TDateTime Data;
    int IdRegistro = 0;
    int IdPeriodo = 0;
    // The operation runs through a cash register (never, in this program).
    bool PelaRegistradora = false;
    Currency ValorSemFinanceiro;
    // The object on whose behalf the operation is made; never owned.
    TPersistent* Dono = nullptr;

    // Data := the session's movement date, PelaRegistradora := whether the
    // cash-register module is active. Descendants set Tipo in their Create.
    void Initialize() override;
    // Tipo, Valor, Data, IdRegistro, IdPeriodo, PelaRegistradora,
    // ValorSemFinanceiro and Dono, into another TFinanceiro.
    void AssignTo(TActiveRecord& dest) const override;
    // Nothing: each descendant writes its own forms and postings.
    bool Save() override;

    // The total of every means of payment informed.
    virtual Currency GetTotalInformado() = 0;
    // The history written into forms, postings and movements.
    virtual std::string GetHistorico() = 0;
    // Valor minus GetTotalInformado, rounded to 2 decimals: positive is
    // still to settle, negative is change due.
    virtual Currency GetSaldo();
    // Runs on each form AdicionaForma makes, before it is saved.
    virtual void PreparaForma(TFormaRegistro& forma);
    // Valor := 0; descendants also clear their amounts and lists.
    virtual void Limpa();

    // Writes one form of the operation's record at once (valor × 10000,
    // rounded); the operation keeps no reference to it.
    void AdicionaForma(uint8_t tipoForma, uint8_t tipoValor, double valor, const std::string& descricao);
    // When ValorSemFinanceiro > 0, a form 11 / 17 "Recebimento sem
    // financeiro" for it.
    void LancaSemFinanceiro();
    std::string GetNomeTipo() const;
    // The origin code of the kind ("BXR", ...).
    std::string GetCodigoTipo() const;

    // Undoes the saved operation of IdRegistro: its cheques and their
    // movements, account postings and credit movements go, its forms lose
    // their instalment and its receivable documents become invalid. The
    // record row and its forms stay. Raises (deleting nothing) when
    // ValidaCancelamento does.
    void Desfaz();
    // DovException when a cheque of the operation has moved on since, or an
    // instalment it generated has been received.
    void ValidaCancelamento();
};
