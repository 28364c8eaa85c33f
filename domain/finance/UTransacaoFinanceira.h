#pragma once
// An account posting: one row of TCtaLancamento, money entering ("C") or
// leaving ("D") a financial account under a financial operation, with its
// cash and cheque parts. Saving a posting keeps its dependent rows in step
// (transfer counterpart, the paid payable of an expense, cost-centre and
// asset apportionment, customer credit, collaborator entry and cheque
// movements); deleting it removes the same rows.
//
// Also here: the postings of one operation (TTransacoesFinanceiras) and the
// cheques of one posting (TChequesDoLancamento).

#include "foundation/DovActiveCollection.h"
#include "foundation/DovActiveRecord.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "domain/finance/UContaFinanceira.h"
#include "domain/finance/ULancamentoCentroCusto.h"
#include "domain/finance/UOperacaoFinanceira.h"
#include "domain/finance/UTipoDespesa.h"
#include "domain/finance/UTransacaoPix.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UFornecedor.h"

#include "domain/finance/UCheque.h"

class TMemDataSet;

// A cheque of a posting, with the cheque movement that tied it to the
// posting.
class TChequeDoLancamento : public TCheque {
    DOV_ACTIVE_RECORD(TChequeDoLancamento, TCheque)
public:
    int IdMovimento = 0;

    void AssignTo(TActiveRecord& dest) const override;
    // True when the cheque has not moved since that movement; otherwise
    // false, or with levanta a DovException describing the cheque.
    bool ValidaMovimento(bool levanta) const;
};

// The cheques of one posting.
class TChequesDoLancamento : public TCheques {
    DOV_ACTIVE_COLLECTION(TChequesDoLancamento, TCheques)
public:
    int IdLancamento = 0;
    uint8_t IdMovimentoTipo = 0;
    int IdConta = 0;
    int IdDeposito = 0;
    std::string Historico;

    void Initialize() override;
    // The cheques moved by the posting (current company).
    void Carrega(int idLancamento);
    // Cleared; one cheque per row, loaded by its IdCheque.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // One new movement of IdMovimentoTipo per cheque.
    void Grava();
    void ExcluiMovimentos();
    // False at the first cheque that moved on (which raises with levanta).
    bool ValidaMovimentos(bool levanta) const;
    TChequeDoLancamento& GetChequeDoLancamento(int index) const { return *Item<TChequeDoLancamento>(index); }
};

class TTransacaoFinanceira : public TActiveRecord {
    DOV_ACTIVE_RECORD(TTransacaoFinanceira, TActiveRecord)
public:
    static std::string GetTableName() { return "TCtaLancamento"; }

    int Empresa = 0;
    int IdFilial = 0;
    int IdLancamento = 0;
    std::string Tipo = "C";  // "C" money in, "D" money out
    TDateTime Data;
    TDateTime Vencimento;
    TDateTime Conciliacao;
    // "REG" cash register, "CTA" posted on an account, "DEP" deposit, "COL"
    // collaborator entry, or an operation-kind code.
    std::string Origem;
    std::string Usuario;  // written on insert only
    int IdPeriodo = 0;
    int IdRegistro = 0;
    int PagDocumento = 0;
    int IdPagBaixa = 0;
    int IdRecBaixa = 0;
    int IdCheque = 0;
    int IdDeposito = 0;
    int IdTransferencia = 0;
    int IdRecibo = 0;
    int IdOrigem = 0;
    int IdColLancamento = 0;
    int IdQuitacao = 0;  // written, never loaded
    bool Pix = false;    // a PIX transaction is attached

    ~TTransacaoFinanceira() override;

    void AssignTo(TActiveRecord& dest) const override;
    void Initialize() override;
    bool Save() override;
    // Nothing for 0; ERecordNotFound "Lançamento <id> não encontrado."
    void Load(int idLancamento) override;
    // The counterpart row of a transfer loads its main posting instead.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // One display row (InstancePtr when the data set has that field).
    void SaveToDataSet(TMemDataSet& dataSet) override;
    std::string ToString() const override;
    // Account, operation, ids, amounts, dates and complement emptied.
    virtual void Limpa();

    // Limpa, then the posting whose IdColLancamento is the given id (when
    // there is one).
    void CarregaPorColaborador(int idColLancamento);
    // A posting loaded by id; nullptr when loading fails for any reason.
    static std::unique_ptr<TTransacaoFinanceira> Localiza(int idLancamento);
    // The dependent rows and the row itself (what a save in the deleting
    // state does).
    void Exclui();

    int IdConta() const { return FIdConta; }
    void SetIdConta(int id);
    int IdConta2() const { return FIdConta2; }
    void SetIdConta2(int id);
    int IdOperacao() const { return FIdOperacao; }
    void SetIdOperacao(int id);
    double Valor() const { return FValor; }
    void SetValor(double valor);
    double Dinheiro() const { return FDinheiro; }
    void SetDinheiro(double valor);
    double Cheque() const { return FCheque; }
    void SetCheque(double valor);
    const std::string& Complemento() const { return FComplemento; }
    void SetComplemento(const std::string& texto);  // kept in upper case
    int IdColaborador() const { return FIdColaborador; }
    void SetIdColaborador(int id);
    int IdTipoDespesa() const { return FIdTipoDespesa; }
    void SetIdTipoDespesa(int id);
    int IdFornecedor() const { return FIdFornecedor; }
    void SetIdFornecedor(int id);
    int IdCliente() const { return FIdCliente; }
    void SetIdCliente(int id);
    // The given transaction replaces the owned one (nullptr: nothing); its
    // amount and account become the posting's.
    void SetTransacaoPix(std::unique_ptr<TTransacaoPix> transacao);

    // The supplier's name with trade name, else the client's, else empty.
    std::string GetNomeParticipante();

    TContaFinanceira& Conta() const { return *FConta; }
    TContaFinanceira& Conta2() const { return *FConta2; }
    TOperacaoFinanceira& Operacao() const { return *FOperacao; }
    TFornecedor& Colaborador() const { return *FColaborador; }
    TTipoDeDespesa& TipoDespesa() const { return *FTipoDespesa; }
    TTransacaoPix& TransacaoPix() const { return *FTransacaoPix; }

    // Created on first use.
    TChequesDoLancamento& GetCheques();
    TCliente& GetCliente();
    TFornecedor& GetFornecedor();
    TLancamentosCentroCusto& GetRateioPatrimonio();
    TLancamentosCentroCusto& GetRateioCentroCusto();

private:
    void validaCheques();
    void excluiLancamentosCentroCusto();
    void gravaLancamento();
    void gravaTransferencia();
    void gravaContrapartida(int id);
    // Updates the row id of TCtaLancamento, or with id 0 inserts one under
    // a newly drawn id: soNaInclusao gets that id and adds the columns only
    // an insert writes; escreve adds the rest and runs the statement.
    void gravaCtaLancamento(int id, const std::function<void(TQueryBuilder&, int)>& soNaInclusao,
                            const std::function<void(TQueryBuilder&)>& escreve);
    void gravaContaPagar();
    void excluiContaPagar();
    void gravaRateios();
    void gravaCreditoCliente();
    void gravaLancamentoColaborador();
    void excluiLancamentoColaborador();
    void gravaChequesDoLancamento();
    void excluiMovimentosCheques();
    bool ehTransferencia() const;

    int FIdConta = 0;
    int FIdConta2 = 0;
    int FIdOperacao = 0;
    double FValor = 0;
    double FDinheiro = 0;
    double FCheque = 0;
    std::string FComplemento;
    int FIdColaborador = 0;
    int FIdTipoDespesa = 0;
    int FIdFornecedor = 0;
    int FIdCliente = 0;

    std::unique_ptr<TContaFinanceira> FConta;
    std::unique_ptr<TContaFinanceira> FConta2;
    std::unique_ptr<TOperacaoFinanceira> FOperacao;
    std::unique_ptr<TFornecedor> FColaborador;
    std::unique_ptr<TTipoDeDespesa> FTipoDespesa;
    std::unique_ptr<TTransacaoPix> FTransacaoPix;
    std::unique_ptr<TFornecedor> FFornecedor;
    std::unique_ptr<TCliente> FCliente;
    std::unique_ptr<TLancamentosCentroCusto> FRateioPatrimonio;
    std::unique_ptr<TLancamentosCentroCusto> FRateioCentroCusto;
    std::unique_ptr<TChequesDoLancamento> FCheques;
};

// The postings of one operation, with separate totals of the PIX postings
// and of the others.
class TTransacoesFinanceiras : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TTransacoesFinanceiras, TActiveCollection)
public:
    TDateTime DataMovimento;
    double TotalOutros = 0;
    double TotalPix = 0;

    void Initialize() override;
    void Clear() override;
    // From the current row to the end, each row's posting loaded by its
    // IdLancamento and added; the list is not cleared first.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    void Assign(const TActiveCollection* source) override;

    static std::unique_ptr<TTransacoesFinanceiras> CreateCopia(const TTransacoesFinanceiras& outra);

    // Adds the posting's amount to its total, then appends it (OnAdd fires).
    int Adiciona(std::unique_ptr<TTransacaoFinanceira> transacao);
    void RecalculaTotais();
    TTransacaoFinanceira& GetTransacao(int index) const { return *Item<TTransacaoFinanceira>(index); }
    double GetTotal() const { return TotalOutros + TotalPix; }
    // The first posting is a PIX posting whose charge exists at the provider.
    bool PossuiCobrancaPix() const;
    // Cancels each posting's PIX charge in list order, removing the postings
    // whose charge was cancelled; the first failure ends the walk.
    void CancelaCobrancasPix();

    // The postings of a financial record of the current company.
    static IObjectEnumeratorPtr CarregaDoRegistro(int idRegistro);
};
