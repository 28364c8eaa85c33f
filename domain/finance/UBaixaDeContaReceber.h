#pragma once
// The settlement of receivable instalments: one row of TRecBaixa for what a
// client paid in one operation, one row of TRecBaixaParcela per instalment
// it settles (with that instalment's interest, fine and discount), the
// financial record of kind 3 and the receipt that books the money.
// Reversing a settlement (Estorna) undoes its cheques and postings and
// marks the settlement and its financial record invalid.

#include "domain/finance/UContaReceber.h"
#include "domain/finance/URecebimento.h"
#include "domain/masterdata/UCliente.h"
#include "foundation/DovEventBus.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBaixaDeContaReceber;
class TCliente;
class TRegistroFinanceiro;
class TTransacaoFinanceira;

// The totals of the instalments that take part in a settlement.
struct TTotaisDaBaixa {
    int32_t Quantidade = 0;
    Currency ValorRecebido;
    Currency Desconto;
    Currency ValorBaixado;
    Currency ResiduoIndice;
    Currency JurosAcumulado;
    Currency Multa;
    Currency Juros;
    Currency ValorPendente;
    Currency OrigemDesconto;
    Currency OrigemJuros;
    Currency OrigemMulta;
    Currency PendenteAVencer;
    Currency PendenteVencido;
};

// ---------------------------------------------------------------------------
// One settled instalment: the instalment as stored, and what this
// settlement does to it.

class TBaixaDeParcela : public TParcelaReceber {
    DOV_ACTIVE_RECORD(TBaixaDeParcela, TParcelaReceber)
public:
    // The settlement's values of the instalment (the instalment's own
    // interest, fine and settled value stay in the base's fields).
    struct RBaixa {
        Currency ValorBaixado;
        Currency ValorRecebido;
        Currency Juros;
        Currency Multa;
        Currency Desconto;
        Currency JurosAcumulado;
    };

    int32_t IdBaixa = 0;
    TDateTime Data = 0;
    RBaixa Baixa;
    Currency DespesaCobranca;
    Currency OrigemPendente;
    Currency OrigemJuros;
    Currency OrigemMulta;
    Currency OrigemDesconto;
    Currency ResiduoIndice;  // set by GetValorBaixadoIndice
    bool Incluida = false;
    bool NaoGravar = false;
    TBaixaDeContaReceber* Owner = nullptr;
    std::function<void()> OnAlterado;

    void AssignTo(TActiveRecord& dest) const override;
    // The instalment, then its row of TRecBaixaParcela; ERecordNotFound
    // "Dados para título baixado de código igual a %d não encontrado".
    void Carrega(int idParcela) override;
    // The same for the row of settlement idBaixa: an instalment settled
    // more than once has one row per settlement.
    void Carrega(int idParcela, int idBaixa);
    static std::unique_ptr<TBaixaDeParcela> Localiza(int idParcela);
    static std::unique_ptr<TBaixaDeParcela> Localiza(int idParcela, int idBaixa);

    // The settled value over the current quotation (0 without one).
    double GetQtdIndiceNaBaixa() const;
    // The settled value of an indexed instalment at its reference price;
    // a remainder under half a unit is settled with it.
    Currency GetValorBaixadoIndice();
};

class TParcelasBaixadas : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TParcelasBaixadas, TActiveCollection)
public:
    void Initialize() override;
    TBaixaDeParcela* GetParcela(int index) const { return Item<TBaixaDeParcela>(index); }
};

// ---------------------------------------------------------------------------
// The receipt that books the money of a settlement: kind 3 ("BXR"), its
// postings marked with the settlement, crediário not accepted.

class TRecebimentoBaixa : public TRecebimento {
    DOV_ACTIVE_RECORD(TRecebimentoBaixa, TRecebimento)
public:
    // Kind 3; credit movements of kind 3; no crediário (form 4).
    void Initialize() override;

    // "Recebimento Nr: <IdBaixa:6> [<client>]".
    std::string GetHistorico() override;
    // "BXR" and IdBaixa in six digits.
    std::string GetDocumento() override;
    // 1 through the cash register, else 38.
    uint8_t GetTipoMovimentoCheque() override;
    void PreparaLancamento(TTransacaoFinanceira& lancamento) override;
    void PreparaLancamentoTroco(TTransacaoFinanceira& lancamento) override;
};

// ---------------------------------------------------------------------------
// A settlement

class TBaixaDeContaReceber : public TTableRecord<TBaixaDeContaReceber> {
    DOV_ACTIVE_RECORD(TBaixaDeContaReceber, TTableRecord<TBaixaDeContaReceber>)
public:
    ~TBaixaDeContaReceber() override;

    int32_t Empresa = 0;  // the current company
    int32_t IdBaixa = 0;
    int32_t IdRegistro = 0;
    TDateTime DataMovimento = 0;
    std::string Origem = "BAIXA";
    std::string Observacao;
    bool Invalida = false;
    int32_t IdRenegociacao = 0;
    int32_t IdTipoDocumento = 0;
    Currency SaldoCliente;
    bool PelaRegistradora = false;
    TTotaisDaBaixa Totais;
    Currency ValorBaixadoTotal;
    Currency ValorPendenteTotal;
    Currency OrigemJurosTotal;
    Currency OrigemMultaTotal;
    Currency CorrecaoIndiceTotal;
    Currency TotalDescontos;
    bool SuspendeCalculo = false;
    std::function<void(TBaixaDeContaReceber&)> OnTotaisAlterados;

    // The columns a settlement is read from.
    static const TRecordSchema<TBaixaDeContaReceber>& Schema();

    void Initialize() override;
    // The earlier version of the settlement is deleted, then the financial
    // record, the settlement, its instalments and the receipt are written.
    bool Save() override;
    // ERecordNotFound "Baixa de contas a receber não encontrada !!!
    // (IdBaixa: %d)"; the state is left as it was.
    void Load(int idBaixa) override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    void CarregaParcelas();
    // Takes the instalment into the settlement.
    void AdicionaParcela(std::unique_ptr<TBaixaDeParcela> parcela);
    void CalculaTotais();
    // The settlement and its instalments only.
    void GravaSomenteBaixa();
    // Undoes a written settlement (see the header comment).
    static void Estorna(int idBaixa, int idRegistro);

    TCliente& Cliente() { return *FCliente; }
    TParcelasBaixadas& Parcelas() { return *FParcelas; }
    TRegistroFinanceiro& RegistroFinanceiro();
    TRecebimentoBaixa& Recebimento();

private:
    void ExcluiAnterior();
    void GravaRegistroFinanceiro();
    void GravaBaixa();
    void GravaParcelasBaixadas();
    void GravaFinanceiro();
    // The cash-register flag of the loaded financial record (false when it
    // cannot be loaded).
    bool CarregaPelaRegistradora();

    std::unique_ptr<TCliente> FCliente;
    std::unique_ptr<TParcelasBaixadas> FParcelas;
    // Shared so that this header needs no financial record whole.
    std::shared_ptr<TRegistroFinanceiro> FRegistro;
    std::unique_ptr<TRecebimentoBaixa> FRecebimento;
};

class TEventoBaixaRecebimento : public TEvent {
public:
    explicit TEventoBaixaRecebimento(TBaixaDeContaReceber& baixa) : Baixa(baixa) {}
    TBaixaDeContaReceber& Baixa;
};
