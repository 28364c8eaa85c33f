#pragma once
// One movement of a supplier's credit balance (a row of
// TPagCreditoMovimento). Advances paid to a supplier (kind 3) and money
// received back from one (kind 4) also carry their own financial record and
// the payment or receipt that moved the money.

#include "foundation/DovActiveRecord.h"
#include "platform/DateTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TMemDataSet;
class TPagamento;
class TRecebimento;
class TRegistroFinanceiro;
#include "domain/masterdata/UFornecedor.h"

namespace UCreditoFornecedor {
enum TTipoMovimento : uint8_t {
    tmIndefinido = 0,
    tmTrocoCredito = 1,
    tmUtilizacaoCredito = 2,
    tmAdiantamento = 3,
    tmRecebimentoFornecedor = 4,
    tmDevolucaoCompra = 5,
};
inline constexpr std::array<std::string_view, 6> NomesTipoMovimento{
    "Indefinido",
    "Troco deixado como crédito",
    "Utilização de crédito",
    "Adiantamento a Fornecedor",
    "Recebimento Fornecedor",
    "Crédito devolucao de compra",
};
// Free the owned payment, receipt and record where their classes are
// complete (their units include this one).
struct TLibera {
    void operator()(TPagamento* pagamento) const;
    void operator()(TRecebimento* recebimento) const;
    void operator()(TRegistroFinanceiro* registro) const;
};
}  // namespace UCreditoFornecedor

class TCreditoFornecedorMovimento : public TActiveRecord {
    DOV_ACTIVE_RECORD(TCreditoFornecedorMovimento, TActiveRecord)
public:
    static std::string GetTableName() { return "TPagCreditoMovimento"; }

    int IdMovimento = 0;
    uint8_t TipoMovimento = 0;  // UCreditoFornecedor::TTipoMovimento
    int IdFornecedor = 0;
    int IdRegistro = 0;
    TDateTime Data;        // the movement date, given to the payment or receipt
    TDateTime DataHora;    // read only: the stored date and time
    // Money received from the supplier: stored with a negative amount, and
    // true on load whenever the stored amount is negative.
    bool Entrada = false;
    double Valor = 0;      // loaded as the absolute value of the column
    std::string Valido = "S";
    std::string Descricao;
    bool PelaRegistradora = false;
    int IdDocumento = 0;
    int IdBaixa = 0;
    int IdRecibo = 0;      // read, not written
    std::string Usuario;

    ~TCreditoFornecedorMovimento() override;

    void Initialize() override;
    // Errors come out as "Não foi possível gravar o lançamento!!!" with the
    // reason.
    bool Save() override;
    // ERecordNotFound "Registro de adiantamento a fornecedor não encontrado!
    // (Id Registro = <id>)" for a missing id; the state is left as it was.
    void Load(int idMovimento) override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    TPagamento& Pagamento() const { return *FPagamento; }
    TRecebimento& Recebimento() const { return *FRecebimento; }
    TRegistroFinanceiro& Registro() const { return *FRegistro; }
    // Created on first use, reloaded when IdFornecedor changed.
    TFornecedor& GetFornecedor();

private:
    void gravaMovimento();
    void desfazFinanceiro();
    void excluiRegistro();
    void gravaRegistro();
    void gravaFinanceiro();
    void invalida();

    std::unique_ptr<TPagamento, UCreditoFornecedor::TLibera> FPagamento;
    std::unique_ptr<TRecebimento, UCreditoFornecedor::TLibera> FRecebimento;
    std::unique_ptr<TRegistroFinanceiro, UCreditoFornecedor::TLibera> FRegistro;
    std::unique_ptr<TFornecedor> FFornecedor;
};
