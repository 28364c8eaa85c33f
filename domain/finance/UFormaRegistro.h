#pragma once
// The payment forms of a financial record: one row of TRegRegistroForma per
// means of payment (cash, cheque, card, crediário, PIX, credit...), and the
// list of the forms of one record or one order with per-class totals that
// the fiscal documents read to fill their payment groups. Forms are never
// updated: each save inserts a new row under a new id.

#include "domain/finance/UTransacaoCartao.h"
#include "domain/finance/UTransacaoPix.h"
#include "foundation/DovActiveCollection.h"
#include "foundation/DovActiveRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMemDataSet;

namespace UFormaRegistro {

// Kinds of payment form (TipoForma).
enum TTipoForma : uint8_t {
    tfIndefinido = 0,
    tfDinheiro = 1,
    tfCheque = 2,
    tfCartao = 3,
    tfCrediario = 4,
    tfCredito = 5,
    tfValeTrocoConcedido = 6,
    tfValeTrocoRecebido = 7,
    tfParcelasAbatidas = 8,
    tfChequeUtilizado = 9,
    tfConvenio = 10,
    tfSemFinanceiro = 11,
    tfContaFinanceira = 12,
    tfTicket = 13,
    tfContaPagar = 14,
    tfPix = 15,
};
inline constexpr int QtdeTiposForma = 18;
// "Indefinido", "Dinheiro", ... "Pix", "-", "-".
extern const char* const NomeTipoForma[QtdeTiposForma];
// The name of a kind; "" outside the table.
std::string NomeDoTipoForma(uint8_t tipoForma);

// Value classes of a form (TipoValor).
enum TTipoValor : uint8_t {
    tvDinheiro = 1,
    tvCrediario = 2,
    tvChequeAVista = 3,
    tvChequeAPrazo = 4,
    tvCartao = 5,
    tvCreditoUtilizado = 10,
    tvCreditoConcedido = 11,
    tvValeTroco = 13,
    tvParcelasAbatidas = 14,
    tvCheque = 15,  // counted with the cheques; written by other programs
    tvConvenio = 16,
    tvSemFinanceiro = 17,
    tvContaFinanceira = 18,
    tvTicket = 19,
    tvContaPagar = 20,
    tvPix = 21,
};

}  // namespace UFormaRegistro

// One payment form of a financial record.
class TFormaRegistro : public TActiveRecord {
    DOV_ACTIVE_RECORD(TFormaRegistro, TActiveRecord)
public:
    static std::string GetTableName() { return "TRegRegistroForma"; }

    int IdRegistroForma = 0;
    int IdRegistro = 0;
    // Positive for money coming in, negative for money going out.
    Currency Valor;
    std::string Descricao;
    uint8_t TipoForma = 0;
    uint8_t TipoValor = 0;
    int IdPedido = 0;
    int IdCheque = 0;
    int IdParcela = 0;
    TDateTime Vencimento;
    // Crediário forms: the instalments of the plan (card forms write the
    // card's own count).
    int QtdeParcela = 0;
    RTransacaoCartao TransacaoCartao;

    ~TFormaRegistro() override;

    // A form made from a row of the forms query (see TFormasRegistro).
    static std::unique_ptr<TFormaRegistro> CreateDataSet(TMemDataSet& dataSet);

    // Creates the owned PIX transaction.
    void Initialize() override;
    // Always inserts a new row under a new IdRegistroForma.
    bool Save() override;
    // TipoForma, TipoValor, Valor, Descricao, IdCheque; the card fields of a
    // card form, Vencimento of a crediário form, the PIX transaction of a
    // PIX form.
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    // Makes the form a card form (3 / 5) holding the card's record and
    // amount.
    void SetTransacaoCartao(const RTransacaoCartao& transacao);
    // Makes the form a PIX form (15 / 21) holding a copy of the transaction
    // and its amount.
    void SetTransacaoPix(const TTransacaoPix& transacao);
    TTransacaoPix& TransacaoPix();
    const TTransacaoPix& TransacaoPix() const;

private:
    void CarregaCartao(TMemDataSet& dataSet);
    std::unique_ptr<TTransacaoPix> FTransacaoPix;
};

// The forms of one record (or of every record of one order), in the order
// the database returns them, with the totals per value class.
class TFormasRegistro {
public:
    TFormasRegistro() = default;
    TFormasRegistro(const TFormasRegistro&) = delete;
    TFormasRegistro& operator=(const TFormasRegistro&) = delete;

    int IdRegistro = 0;

    Currency TotalDinheiro;
    Currency TotalCheque;
    Currency TotalConvenio;
    Currency TotalCrediario;
    Currency TotalCartaoCredito;
    Currency TotalCartaoDebito;
    Currency TotalPix;
    Currency TotalTicket;
    Currency TotalValeTroco;

    // Keeps the id and appends the record's forms of the current company;
    // the list is not cleared first.
    void Carrega(int idRegistro);
    // The forms of every financial record of the order.
    static std::unique_ptr<TFormasRegistro> CarregaDoPedido(int idPedido);
    // The forms of a record, each row loaded into one reused TFormaRegistro.
    static IObjectEnumeratorPtr Enumera(int empresa, int idRegistro);

    // Appends the form (the list owns it) and adds its Valor to the total of
    // its value class.
    void Adiciona(std::unique_ptr<TFormaRegistro> forma);
    // Each form in list order takes the list's IdRegistro and is saved.
    void Grava();

    // Out of range raises std::out_of_range.
    TFormaRegistro& GetForma(int index) const;
    int GetCount() const { return int(FFormas.size()); }
    // The absolute value of the last negative form; 0 without one.
    Currency GetValorTroco() const;

    auto begin() const { return FFormas.begin(); }
    auto end() const { return FFormas.end(); }

private:
    void AdicionaDaConsulta(bool porPedido, int id);
    std::vector<std::unique_ptr<TFormaRegistro>> FFormas;
};
