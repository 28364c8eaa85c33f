#pragma once
// Payments: the financial operation by which the shop pays money out (an
// expense or payable paid at once, an advance to a supplier, a sales return
// refunded, a purchase). The caller fills the means (cash from the cash
// register or the default cash account, cheques given away, account and PIX
// postings, supplier credit) and the change, sets the ids and saves; Save
// writes one negative payment form per means, the cash postings, the cheque
// movements, the account postings, the supplier credit movement and the
// change, within the caller's transaction.

#include "domain/finance/UCheque.h"
#include "domain/finance/UFinanceiro.h"
#include "domain/finance/UTransacaoFinanceira.h"
#include "domain/finance/UTrocoPagamento.h"
#include "platform/Currency.h"

#include <cstdint>
#include <memory>
#include <string>


class TPagamento : public TFinanceiro {
    DOV_ACTIVE_RECORD(TPagamento, TFinanceiro)
public:
    ~TPagamento() override;
    // A payment of that operation kind.
    static std::unique_ptr<TPagamento> Create(uint8_t tipo);

    // When set, the history of the payment.
    std::string HistoricoFixo;
    Currency ValorCreditoFornecedor;
    int IdFornecedor = 0;
    std::string NomeFornecedor;
    Currency ValorDinheiroCaixa;
    Currency ValorDinheiroRegistradora;
    int IdDocumento = 0;
    int IdBaixa = 0;
    int IdPedido = 0;
    int IdDistrato = 0;
    int IdRepasse = 0;
    int IdTipoDespesa = 0;
    // The branch; the current company's code at creation.
    int IdFilial = 0;

    TChequesUtilizados& ChequesUtilizados() const { return *FChequesUtilizados; }
    TTransacoesFinanceiras& Transacoes() const { return *FTransacoes; }
    TTrocoPagamento& Troco() const { return *FTroco; }

    void Initialize() override;
    // TFinanceiro's, every field and copies of the lists and the change.
    void AssignTo(TActiveRecord& dest) const override;
    // LancaDinheiro, LancaCheques, LancaTransacoes, LancaCreditoFornecedor,
    // the change's Save; no validation.
    bool Save() override;
    Currency GetTotalInformado() override;
    // HistoricoFixo when set; else the kind's text with its id and
    // NomeFornecedor; empty for kinds without one.
    std::string GetHistorico() override;
    Currency GetSaldo() override;

    // "PGTO FORNECEDOR: " + IdFornecedor as 5 digits + "-" + NomeFornecedor.
    virtual std::string GetDescricaoFornecedor();
    virtual void LancaCreditoFornecedor();

    // Rebuilds the cash, postings, cheques and credits of the saved record
    // IdRegistro (the cash of the cash register is not rebuilt).
    void Carrega();
    // The parameters PagOperacaoPadrao / PagOperacaoPadraoTroco.
    int GetOperacaoPadrao() const;
    int GetOperacaoPadraoTroco() const;

protected:
    void LancaDinheiro();
    void LancaCheques();
    void LancaTransacoes();
    void CarregaLancamentos();
    void CarregaCreditos();

private:
    std::unique_ptr<TChequesUtilizados> FChequesUtilizados;
    std::unique_ptr<TTransacoesFinanceiras> FTransacoes;
    std::unique_ptr<TTrocoPagamento> FTroco;
};
