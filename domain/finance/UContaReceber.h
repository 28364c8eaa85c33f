#pragma once
// A receivable: the document a client owes (TContaReceber, table
// TRecDocumento) split into numbered instalments (TParcelaReceber, table
// TRecParcela), the instalment lists of a document (TParcelasReceber) and
// of a sale on credit (TCrediario), and the event a cancelled document
// posts. Documents and instalments are written on the record's connection,
// within the caller's transaction.

#include "domain/finance/ULancamentoCentroCusto.h"
#include "domain/finance/UOrigemDocumento.h"
#include "domain/finance/UTipoDocumento.h"
#include "domain/finance/UTransacaoCartao.h"
#include "domain/masterdata/UCliente.h"
#include "foundation/DovActiveCollection.h"
#include "foundation/DovDateUtils.h"
#include "foundation/DovEventBus.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TContaReceber;
class TParcelasReceber;

// The quotation of an indexed instalment's index valid today.
struct RCotacaoAtual {
    TDateTime Data = 0;
    double Valor = 0;
};

// ---------------------------------------------------------------------------
// An instalment

class TParcelaReceber : public TTableRecord<TParcelaReceber> {
    DOV_ACTIVE_RECORD(TParcelaReceber, TTableRecord<TParcelaReceber>)
public:
    ~TParcelaReceber() override;

    int32_t Empresa = 0;
    int32_t IdParcela = 0;
    int32_t Parcela = 0;  // 0 is the down payment
    TDateTime Emissao = 0;
    TDateTime Vencimento = 0;
    TMonthYear Competencia;
    Currency Valor;
    Currency ValorBaixado;
    Currency ValorPendente;
    Currency ValorAjuste;
    Currency ValorOriginal;
    Currency ValorRenegociado;
    Currency Multa;
    Currency Juros;
    Currency JurosAcumulado;
    bool Invalida = false;
    bool SPC = false;
    int32_t DiasAtraso = 0;
    bool Vencida = false;
    int32_t IdCliente = 0;
    std::string Cliente;
    int32_t IdPortador = 1;
    TDateTime UltimoRecebimento = 0;
    int32_t IdConveniado = 0;
    int32_t IdImovelVenda = 0;
    int32_t IdRegistro = 0;
    int32_t IdPedido = 0;
    bool Impresso = false;
    std::string Documento;
    int32_t IdDocumento = 0;
    int32_t IdTipoDocumento = 0;
    int32_t QtdeParcela = 0;
    int32_t IdIndice = 0;
    TDateTime DataReferencia = 0;
    double PrecoReferencia = 0;
    RCotacaoAtual CotacaoAtual;
    std::string NossoNumero;

    // The written columns: UPDATE OR INSERT by (Empresa, IdParcela); the
    // index columns are added when the instalment has an index.
    static const TRecordSchema<TParcelaReceber>& Schema();

    static std::unique_ptr<TParcelaReceber> CreateVencimentoValor(TDateTime vencimento, Currency valor);
    static std::unique_ptr<TParcelaReceber> CreateCopia(const TParcelaReceber& outra);
    // completo: every column of the row; otherwise only Valor and Vencimento.
    static std::unique_ptr<TParcelaReceber> CreateDataSet(TMemDataSet& dataSet, bool completo);
    // Linked to documento, which it does not own.
    static std::unique_ptr<TParcelaReceber> CreateDocumento(TContaReceber* documento);

    void AssignTo(TActiveRecord& dest) const override;
    void Initialize() override;
    // A new instalment draws its id from "TRecParcela_Gen", inside the
    // statement that writes it; ValorPendente is the database's.
    bool Save() override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    TActiveRecord& Refresh() override;
    // "<IdDocumento:7>-<Parcela:3>/<QtdeParcela:3>".
    std::string ToString() const override;

    // The instalment with its document, client and the interest and fine
    // of today; ERecordNotFound "Parcela não encontrada (IdParcela: %d)".
    // Nothing for the id already held.
    virtual void Carrega(int idParcela);
    // A loaded instalment, or none when there is no such id.
    static std::unique_ptr<TParcelaReceber> Localiza(int idParcela);

    // Deletes the stored row; an instalment with settled value raises.
    void Exclui();
    // Clears the stored nosso número and the printed flag.
    static void LimpaNossoNumero(int idParcela);

    // The linked document; when none, the stored one, loaded and owned.
    TContaReceber* GetDocumento();
    // Links documento (not owned); nothing for none.
    void SetDocumento(TContaReceber* documento);

    bool TemIndice() const { return IdIndice > 0 && PrecoReferencia > 0; }
    Currency GetJurosMulta() const { return Juros + Multa; }
    double GetQtdIndiceOriginal() const;
    double GetQtdIndiceBaixado() const;
    double GetQtdIndicePendente() const;
    // What the index quotation adds to the pending value (0 without one).
    Currency GetCorrecaoIndice() const;
    // Interest, fine, pending value and index correction.
    Currency GetValorAtualizado() const;

    void AdicionaCampos(TQueryBuilder& builder) override;

protected:
    void AssignNewKey() override;

private:
    TContaReceber* FDocumento = nullptr;
    std::unique_ptr<TContaReceber> FDocumentoProprio;
    bool FChaveNova = false;  // the save under way draws IdParcela in its statement
};

// ---------------------------------------------------------------------------
// The instalments of a document

class TParcelasReceber : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TParcelasReceber, TActiveCollection)
public:
    void Initialize() override;
    // Linked to documento (not owned).
    static std::unique_ptr<TParcelasReceber> CreateDocumento(TContaReceber* documento);

    // Appended, its index; -1 (nothing added, the caller keeps it) when the
    // list belongs to a document and the instalment to another one.
    int Adiciona(std::unique_ptr<TParcelaReceber>& parcela);
    TParcelaReceber* GetParcela(int index) const { return Item<TParcelaReceber>(index); }
    TContaReceber* Documento() const { return FDocumento; }

private:
    TContaReceber* FDocumento = nullptr;
};

// ---------------------------------------------------------------------------
// A receivable document

class TContaReceber : public TTableRecord<TContaReceber> {
    DOV_ACTIVE_RECORD(TContaReceber, TTableRecord<TContaReceber>)
public:
    ~TContaReceber() override;

    struct RParcelaVencimento {
        TDateTime Vencimento = 0;
        Currency Valor;
    };

    int32_t Empresa = 0;
    int32_t IdDocumento = 0;
    int32_t IdFilial = 0;
    TDateTime Emissao = 0;
    Currency Valor;
    Currency ValorEntrada;
    int32_t IdCliente = 0;
    std::string Documento;
    std::string Complemento;
    std::string Detalhe;   // read, never written
    std::string Origem = "REC";
    bool Invalido = false;
    TMonthYear Competencia;
    int32_t IdPedido = 0;
    int32_t IdRegistro = 0;
    int32_t IdRegistroForma = 0;
    int32_t IdConveniado = 0;
    int32_t IdImovelVenda = 0;
    int32_t QtdeParcela = 0;
    int32_t IdIndice = 0;
    TDateTime DataReferencia = 0;
    double PrecoReferencia = 0;
    RTransacaoCartao TransacaoCartao;
    bool PossuiTransacaoCartao = false;
    bool Bloqueado = false;
    std::function<void(TContaReceber&)> OnGravado;

    // The columns a document is read from.
    static const TRecordSchema<TContaReceber>& Schema();

    int32_t GetIdTipo() const { return FIdTipo; }
    void SetIdTipo(int32_t value);
    int32_t GetIdOrigem() const { return FIdOrigem; }
    void SetIdOrigem(int32_t value);

    void Initialize() override;
    void Assign(const TActiveRecord& source) override;
    // Inserting or editing: the document, its down payment and its
    // instalments (only the header when Bloqueado); deleting: Cancela.
    bool Save() override;
    TPrimaryKey GetPrimaryKey() const override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    TActiveRecord& Refresh() override;

    bool CarregaPorId(int idDocumento);
    static std::unique_ptr<TContaReceber> Localiza(int idDocumento);
    void Limpa();

    TParcelasReceber& GetParcelas();
    TParcelasReceber& GetParcelasGravadas();
    void GaranteParcelas();
    void CarregaParcelas();
    void CarregaParcelasGravadas();
    // Takes the instalment (freed when its Valor is 0).
    void AdicionaParcela(std::unique_ptr<TParcelaReceber> parcela);
    void AdicionaParcelas(const std::vector<RParcelaVencimento>& parcelas);

    TTipoDocumento& GetTipoDocumento();
    TOrigemDocumento& GetOrigem();
    TCliente& GetCliente();
    TLancamentosCentroCusto& GetRateioCentroCusto();
    TLancamentosCentroCusto& GetRateioPatrimonio();

    void SetTransacaoCartao(const RTransacaoCartao& transacao);
    void CopiaCabecalho(const TContaReceber& outro);

private:
    void CarregaCentrosCusto();
    void AtualizaCabecalho();
    void ExcluiMovimentoContabil();
    void ExcluiCentrosCusto();
    void GravaDocumento();
    void GravaEntrada();
    void GravaParcelas();
    void GravaCentrosCusto();
    // The document's id was drawn by this save, and no instalment can be
    // stored under it (inside an import: the id is above every one the
    // instalments held); the instalments it would look for are none.
    bool SemParcelasGravadas();
    void Cancela();
    void ValidaCancelamento();
    void EstornaEntrada();

    int32_t FIdTipo = 1;
    int32_t FIdOrigem = 1;
    bool FIdNovo = false;  // IdDocumento drawn by the save under way
    std::unique_ptr<TParcelasReceber> FParcelas;
    std::unique_ptr<TParcelasReceber> FParcelasGravadas;
    // The stored instalments read for comparison, which the stored list
    // holds without owning.
    std::vector<std::unique_ptr<TParcelaReceber>> FGravadas;
    std::unique_ptr<TTipoDocumento> FTipoDocumento;
    std::unique_ptr<TOrigemDocumento> FOrigemDocumento;
    bool FOrigemCarregada = false;
    std::unique_ptr<TCliente> FCliente;
    std::unique_ptr<TLancamentosCentroCusto> FRateioCentroCusto;
    std::unique_ptr<TLancamentosCentroCusto> FRateioPatrimonio;
};

// ---------------------------------------------------------------------------
// The instalment plan of a sale on credit

class TCrediario : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TCrediario, TActiveCollection)
public:
    int32_t IdTipo = 0;
    int32_t IdDocumento = 0;
    int32_t IdPedido = 0;
    int32_t IdCliente = 0;
    int32_t IdRegistro = 0;
    std::string Documento;
    std::string Complemento;
    std::string Origem;

    // IdTipo: the parameter RecTipoDocumentoPadrao.
    void Initialize() override;
    void Assign(const TActiveCollection* source) override;

    // Appended and numbered by the new count; its index.
    int Adiciona(std::unique_ptr<TParcelaReceber> parcela);
    double GetTotal() const;
    TParcelaReceber* GetParcela(int index) const { return Item<TParcelaReceber>(index); }

    // Nothing when the total is not above 0; else the document, its
    // instalments and one payment form per instalment.
    void Grava();
    void GravaDocumento();
    void GravaParcelas();

private:
    // The payment form of instalment i of n.
    void GravaForma(const TParcelaReceber& parcela, int i, int n);
};

// ---------------------------------------------------------------------------

class TEventoCancelamentoContaReceber : public TEvent {
public:
    explicit TEventoCancelamentoContaReceber(TContaReceber& conta) : Conta(conta) {}
    TContaReceber& Conta;
};
