#pragma once
// Payables: a document owed to a supplier or a collaborator (TPagDocumento,
// key Empresa and IdDocumento) with its numbered instalments (TPagParcela).
// The part paid at once (Pago) is written as a settled instalment number 0
// and, for most origins, as a financial record with its payment of kind
// "PAG". A loaded document is saved by undoing what its previous save wrote
// (payment, apportionments, collaborator entries, financial record) and
// writing it all again; its instalments are matched by position.

#include "domain/finance/ULancamentoCentroCusto.h"
#include "domain/finance/UTipoDespesa.h"
#include "domain/masterdata/UFornecedor.h"
#include "foundation/DovActiveCollection.h"
#include "foundation/DovActiveRecord.h"
#include "foundation/DovExceptions.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class TContaPagar;
class TQueryBuilder;
class TParcelasAPagar;
class TRegistroFinanceiro;
class TPagamento;

class EErroContaPagar : public DovException {
public:
    using DovException::DovException;
};

namespace UContaPagar {

// What a failure of the save is prefixed with ("\r\n" ends its line).
inline constexpr const char* FalhaAoGravar = "Não foi possível gravar a Conta a Pagar!!! \r\n";

// Origins of a payable, stored as their three-letter text.
enum class TOrigemContaPagar : uint8_t {
    Nenhuma = 0,        // "---"
    Pagar = 1,          // "PAG"
    NotaEntrada = 2,    // "NFN"
    Requisicao = 3,     // "REQ"
    Registro = 4,       // "REG"
    Compra = 5,         // "COM"
    Colaborador = 6,    // "COL"
    LancamentoConta = 7,  // "CTA"
    Importacao = 8,     // "IMP"
};

std::string TextoDeOrigem(TOrigemContaPagar origem);
// The code of a stored text, without regard to case; none for a text
// outside the nine.
std::optional<TOrigemContaPagar> OrigemDeTexto(std::string_view texto);

// The finance model's movement date of the run; nothing sets it here, so it
// stays 0 and readers set the dates themselves.
TDateTime DataMovimentoSessao();

}  // namespace UContaPagar

// Settlement amounts a reader may fill for an instalment; never stored here.
struct TTotaisDaParcela {
    Currency JurosPago;
    Currency MultaPaga;
    Currency DescontoConcedido;
    Currency ValorPago;
};

class TParcelaAPagar : public TActiveRecord {
    DOV_ACTIVE_RECORD(TParcelaAPagar, TActiveRecord)
public:
    int IdParcela = 0;
    int IdDocumento = 0;
    int Parcela = 0;  // 0 for the part paid at once
    TDateTime Emissao;
    TDateTime Vencimento;
    Currency Valor;
    Currency ValorBaixado;
    Currency ValorPendente;
    Currency JurosAcumulado;
    Currency ValorAtualizado;  // ValorPendente + JurosAcumulado, at load
    int IdFornecedor = 0;
    int IdRequisicao = 0;
    int IdCtaLancamento = 0;
    int IdColLancamento = 0;
    bool Cancelado = false;
    bool Marcada = false;  // picked for TContaPagar::CancelaParcelasMarcadas
    TDateTime DataPagamento;
    TTotaisDaParcela Totais;

    static std::string GetTableName() { return "TPagParcela"; }

    static std::unique_ptr<TParcelaAPagar> CreateVencimentoValor(TDateTime vencimento, Currency valor);
    static std::unique_ptr<TParcelaAPagar> CreateCopia(const TParcelaAPagar& outra);

    void Initialize() override;
    // Every field but IdFornecedor, Cancelado and the owner list.
    void AssignTo(TActiveRecord& dest) const override;
    // The instalment of the current company with that id, when there is one.
    void Load(int id) override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // "002/003" in a list of three; "002" outside a list.
    std::string ToString() const override;

    // Marks it cancelled with nothing pending.
    void Cancela();
    // New id (the company's highest plus one) and its row.
    void Insere();
    // Refuses a value below what is settled; else rewrites links, due date
    // and value.
    void Atualiza();
    // Refuses an instalment with settlements; else deletes its row.
    void Exclui();

    TParcelasAPagar* Lista() const { return FLista; }

private:
    friend class TParcelasAPagar;
    TParcelasAPagar* FLista = nullptr;
};

class TParcelasAPagar : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TParcelasAPagar, TActiveCollection)
public:
    Currency ValorTotal;         // sum of Valor of the added instalments
    Currency ValorBaixadoTotal;  // sum of ValorBaixado

    static std::unique_ptr<TParcelasAPagar> Create(TContaPagar* documento);

    void Initialize() override;
    // Also zeroes both totals.
    void Clear() override;

    // Links it to this list and to the document's supplier, keeps the
    // document's QtdeParcela and the totals; its index.
    int Adiciona(std::unique_ptr<TParcelaAPagar> parcela);
    TParcelaAPagar& GetParcela(int index) const;
    // The stored instalments (number above 0) of that document in the
    // current company.
    void Carrega(int idDocumento);
    void CopiaPara(TParcelasAPagar& destino) const;

    TContaPagar* Documento() const { return FDocumento; }

private:
    TContaPagar* FDocumento = nullptr;
};

class TContaPagar : public TActiveRecord {
    DOV_ACTIVE_RECORD(TContaPagar, TActiveRecord)
public:
    using TOrigem = UContaPagar::TOrigemContaPagar;

    int Empresa = 0;
    int IdDocumento = 0;
    int IdTipo = 0;
    int IdFilial = 0;
    std::string Documento;
    TOrigem Origem = TOrigem::Nenhuma;
    TDateTime Emissao;
    TDateTime dtMovimento;
    Currency Valor;
    Currency Pago;
    Currency APagar;
    Currency ValorDaNota;
    Currency Desconto;
    Currency Acrescimo;
    int QtdeParcela = 1;
    std::string Complemento;
    std::string Observacao;
    int IdFornecedor = 0;
    int IdColaborador = 0;
    int IdPeriodo = 0;
    int IdRegistro = 0;
    int IdRequisicao = 0;
    int IdPedido = 0;
    int IdCtaLancamento = 0;
    int IdColLancamento = 0;
    bool Novo = true;

    static std::string GetTableName() { return "TPagDocumento"; }

    static std::unique_ptr<TContaPagar> Create(TOrigem origem);
    ~TContaPagar() override;

    void Initialize() override;
    void AssignTo(TActiveRecord& dest) const override;
    // See the unit's comment; any failure while writing is raised as
    // EErroContaPagar "Não foi possível gravar a Conta a Pagar!!! \r\n" and
    // its message. Unless the origin is "NFN", a negative supplier credit
    // balance afterwards raises EErroContaPagar.
    bool Save() override;
    // Nothing for the current id; else the document of its company, or
    // ERecordNotFound "Conta a Pagar não encontrada (IdDocumento: %d)!!!".
    void Load(int id) override;
    TPrimaryKey GetPrimaryKey() const override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    void CarregaPorLancamentoColaborador(int idColLancamento);
    void CarregaDependentes();
    void Limpa();

    // Numbers it after the last one and adds it.
    void AdicionaParcela(std::unique_ptr<TParcelaAPagar> parcela);
    void SetIdTipoDespesa(int id);
    int GetIdTipoDespesa() const { return FIdTipoDespesa; }
    TFornecedor& GetFornecedor();
    // (Valor - Pago) to two decimals.
    Currency GetValorPendente() const;
    TLancamentosCentroCusto& GetRateioPatrimonio();
    TLancamentosCentroCusto& GetRateioCentroCusto();
    void CancelaParcelasMarcadas();
    // Whether the current company has that document of that supplier.
    static bool ExisteDocumento(int idFornecedor, const std::string& documento);

    TParcelasAPagar& Parcelas() const { return *FParcelas; }
    TTipoDeDespesa& TipoDespesa() const { return *FTipoDespesa; }
    TRegistroFinanceiro& RegistroFinanceiro() const { return *FRegistroFinanceiro; }
    TPagamento& Pagamento() const { return *FPagamento; }

    // The search text written to Completa (at most 200 characters).
    std::string TextoCompleta();
    // Pago above 0 and the origin neither "COM" nor "CTA".
    bool GeraFinanceiro() const;

private:
    void CamposDocumento(TQueryBuilder& builder, const std::string& completa);
    void CarregaPagamento();
    bool PagamentoPelaRegistradora() const;
    int PeriodoDaRegistradora() const;
    void DesfazPagamento();
    void GeraPagamento();
    void GravaDocumento();
    void GravaParcelaPaga();
    void GravaParcelas();
    void GravaPagamento();
    void GravaRateios();
    void GravaLancamentosColaborador();
    void ValidaCreditoFornecedor();

    int FIdTipoDespesa = 0;
    std::unique_ptr<TParcelasAPagar> FParcelas;
    std::unique_ptr<TTipoDeDespesa> FTipoDespesa;
    std::unique_ptr<TFornecedor> FFornecedor;
    // Shared so that this header needs neither class complete.
    std::shared_ptr<TRegistroFinanceiro> FRegistroFinanceiro;
    std::shared_ptr<TPagamento> FPagamento;
    std::unique_ptr<TLancamentosCentroCusto> FRateioPatrimonio;
    std::unique_ptr<TLancamentosCentroCusto> FRateioCentroCusto;
};
