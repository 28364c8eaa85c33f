#pragma once
// Receipts: the financial operation by which the shop receives money (an
// order paid, receivable instalments settled, a sale on credit, money a
// supplier returns). The caller fills the means of payment and the change,
// sets the record and period ids and saves; Save writes one payment form per
// means plus the rows each means needs (cash and change postings, cheques,
// card receivables, the crediário document, customer credit movements), all
// within the caller's transaction.
//
// Also here: TRecebimentoDevolucao, the receipt of a purchase return, and
// TTrocoRecebimento, the change a receipt gives.

#include "domain/finance/UCheque.h"
#include "domain/finance/UContaReceber.h"
#include "domain/finance/UFinanceiro.h"
#include "domain/finance/URecebimentosCartao.h"
#include "domain/finance/UTransacaoFinanceira.h"
#include "domain/finance/UTroco.h"
#include "domain/masterdata/UClienteRec.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class TMemDataSet;
class TRecebimento;
class TTransacaoPix;

// The change a receipt gives the customer.
class TTrocoRecebimento : public TTroco {
    DOV_ACTIVE_RECORD(TTrocoRecebimento, TTroco)
public:
    ~TTrocoRecebimento() override;
    // The change of that receipt (kind 1).
    static std::unique_ptr<TTrocoRecebimento> Create(TRecebimento& recebimento);

    // The owning receipt; not owned.
    TRecebimento* Recebimento = nullptr;
    std::string Historico;
    // Cheques handed out as change.
    TChequesUtilizados& ChequesUtilizados() const { return *FChequesUtilizados; }

    void Initialize() override;
    void AssignTo(TActiveRecord& dest) const override;
    // LancaDinheiro, LancaCheques, LancaContaFinanceira, LancaCredito, each
    // writing through the receipt's AdicionaForma.
    bool Save() override;
    // "TROCO CONCEDIDO AO CLIENTE: " + client id as 5 digits + "-" + name.
    std::string GetHistorico() const override;
    // The base's total plus the cheques used.
    Currency GetValorTotal() const override;
    void LancaDinheiro() override;
    void LancaCheques() override;
    void LancaContaFinanceira() override;
    void LancaCredito() override;
    // The base's, then the cheques cleared.
    void Limpa() override;

private:
    std::unique_ptr<TChequesUtilizados> FChequesUtilizados;
};

class TRecebimento : public TFinanceiro {
    DOV_ACTIVE_RECORD(TRecebimento, TFinanceiro)
public:
    ~TRecebimento() override;
    // A receipt of that operation kind.
    static std::unique_ptr<TRecebimento> Create(uint8_t tipo);

    Currency ValorDinheiroRegistradora;
    Currency ValorDinheiroCaixa;
    Currency ValorCreditoCliente;
    Currency ValorValeTroco;
    Currency ValorTicket;
    Currency ValorConvenio;
    int IdFornecedor = 0;
    int IdBaixa = 0;
    int IdPedido = 0;
    int IdQuitacao = 0;
    TClienteRec Cliente;
    // Payment-form kinds this class accepts.
    std::set<uint8_t> FormasPermitidas{1, 2, 3, 4, 7, 12, 13, 15};
    // IdTipo of the customer credit movements it writes.
    uint8_t TipoCredito = 0;

    TDateTime GetDataMovimento() const { return FDataMovimento; }
    // Also the postings list's DataMovimento.
    void SetDataMovimento(TDateTime data);

    TTransacoesFinanceiras& Transacoes() const { return *FTransacoes; }
    TChequesRecebidos& ChequesRecebidos() const { return *FChequesRecebidos; }
    TRecebimentosCartao& Cartoes() const { return *FCartoes; }
    TCrediario& Crediario() const { return *FCrediario; }
    TTrocoRecebimento& Troco() const { return *FTroco; }

    // Owned lists and creation values; adding a cheque or a posting fires
    // NotifyChange.
    void Initialize() override;
    // TFinanceiro's, every field, copies of the four lists and the change
    // (pointed at dest as its owner).
    void AssignTo(TActiveRecord& dest) const override;
    // Writes every means in order (no validation); see the .cpp.
    bool Save() override;
    Currency GetTotalInformado() override;
    std::string GetHistorico() override;
    Currency GetSaldo() override;
    // The form's IdPedido := IdPedido.
    void PreparaForma(TFormaRegistro& forma) override;
    void Limpa() override;

    // Empty here; settlement and order receipts give theirs.
    virtual std::string GetDocumento();
    // GetNomeTipo + " CLIENTE: " + client id as 5 digits + "-" + name.
    virtual std::string GetHistoricoPadrao();
    // The cheque movement kind of received cheques; every receipt class
    // that takes cheques gives its own: the base raises DovException.
    virtual uint8_t GetTipoMovimentoCheque();
    virtual void LancaDinheiroCaixaPadrao();
    // Hooks on the cash posting and on the change posting before they are
    // saved; empty here.
    virtual void PreparaLancamento(TTransacaoFinanceira& lancamento);
    virtual void PreparaLancamentoTroco(TTransacaoFinanceira& lancamento);

    // ValorCreditoCliente + ValorValeTroco + ValorTicket + ValorSemFinanceiro.
    Currency GetOutrosValores() const;
    // ValorDinheiroRegistradora when PelaRegistradora, else
    // ValorDinheiroCaixa; setting also fires NotifyChange.
    Currency GetValorDinheiro() const;
    void SetValorDinheiro(Currency valor);
    // Copies the client; the crediário's IdCliente := its Id.
    void SetCliente(const TClienteRec& cliente);
    // The row's Valor (money), when above 0, added to the cash amount.
    void AdicionaDinheiro(TMemDataSet& linha);
    // Rebuilds the means from the forms of a saved record (Limpa first).
    void CarregaFormas(int idRegistro);
    // ValorDinheiroCaixa minus the change's ValorDinheiroCaixa.
    Currency GetDinheiroCaixaLiquido() const;
    // One PIX payment form of the record, saved.
    void AdicionaFormaPix(const std::string& descricao, const TTransacaoPix& transacao);
    void MarcaAlterado() { NotifyChange(); }

protected:
    void LancaDinheiroCaixa(Currency valor);
    void LancaTrocoCaixa(Currency valor);
    void LancaDinheiroRegistradora();
    void LancaCheques();
    void LancaCartoes();
    void LancaCrediario();
    void LancaConvenio();
    void LancaValeTroco();
    void LancaTicket();
    void LancaTransacoes();
    void LancaCreditoCliente();
    void GravaTroco();

private:
    TDateTime FDataMovimento;
    std::unique_ptr<TTransacoesFinanceiras> FTransacoes;
    std::unique_ptr<TChequesRecebidos> FChequesRecebidos;
    std::unique_ptr<TRecebimentosCartao> FCartoes;
    std::unique_ptr<TCrediario> FCrediario;
    std::unique_ptr<TTrocoRecebimento> FTroco;
};

// The receipt of a purchase return: the supplier pays back, abates
// instalments or grants credit.
class TRecebimentoDevolucao : public TRecebimento {
    DOV_ACTIVE_RECORD(TRecebimentoDevolucao, TRecebimento)
public:
    static std::unique_ptr<TRecebimentoDevolucao> Create(uint8_t tipo);

    Currency ValorSemMovimento;
    Currency ValorParcelasAbatidas;
    Currency ValorCreditoConcedido;
    int IdNotaEntrada = 0;
    std::string NomeFornecedor;

    void AssignTo(TActiveRecord& dest) const override;
    // The receipt's save, then the forms without movement, the abated
    // instalments and the credit granted (with its supplier credit movement).
    bool Save() override;
    // "Nenhum valor foi informado!" when GetTotalInformado is not above 0.
    bool Validate() override;
    Currency GetTotalInformado() override;
    std::string GetHistorico() override;
    std::string GetHistoricoPadrao() override;
    // The cash posting's operation := RecOperacaoPadraoTroco.
    void PreparaLancamento(TTransacaoFinanceira& lancamento) override;
};
