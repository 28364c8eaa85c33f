#pragma once
// Card kinds and card transactions. A card transaction (kind, brand,
// capture mode, NSU, authorisation, amount, instalments, state, acquirer)
// has no table of its own: it travels as the value record RTransacaoCartao
// into payment forms and card receivables, and is rebuilt from them.

#include "foundation/DovActiveRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/NFeBandeiraCartao.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TMemDataSet;

// Card kind: 0 "Débito", 1 "Crédito", 2 "Voucher", 3 "Frota",
// 4 "Private Label", 5 "Indefinido".
namespace UTransacaoCartao {

inline constexpr uint8_t TipoDebito = 0;
inline constexpr uint8_t TipoCredito = 1;
inline constexpr uint8_t TipoVoucher = 2;
inline constexpr uint8_t TipoFrota = 3;
inline constexpr uint8_t TipoPrivateLabel = 4;
inline constexpr uint8_t TipoIndefinido = 5;

// The kind's name; empty for a code that names no kind.
std::string_view NomeTipoCartao(uint8_t tipo);
// The kind's letter, "D", "C", "V", "F", "P" or "-" (kinds 0 to 5); "-" for
// a code that names no kind.
char LetraTipoCartao(uint8_t tipo);
// Capture mode: 0 "Indefinido", 1 "POS sem integração", 2 "Pinpad (TEF)",
// 3 "POS com integração"; empty for other codes.
std::string_view NomeFormaCaptura(uint8_t forma);
// Transaction state: 0 "Pendente", 1 "Autorizada", 2 "Confirmada",
// 3 "Cancelada"; empty for other codes.
std::string_view NomeSituacao(uint8_t situacao);

}  // namespace UTransacaoCartao

// The kind of the first character of texto: "C" 1, "D" 0, "F" 3, "P" 4,
// "V" 2; anything else (lower case included) 5.
uint8_t TipoCartaoDeLetra(std::string_view texto);

// The acquirer a transaction went through.
struct RAdquirente {
    std::string Nome;
    std::string CNPJ;
    int32_t IdAdquirente = 0;
};

// A card transaction as payment forms and card receivables hold it.
struct RTransacaoCartao {
    std::string NSU;
    std::string NumeroAutorizacao;
    int32_t QtdeParcela = 0;
    double Valor = 0;
    uint8_t FormaCaptura = 0;
    uint8_t Tipo = 0;
    uint8_t Bandeira = 0;
    RAdquirente Adquirente;
};

class TTransacaoCartao : public TActiveRecord {
    DOV_ACTIVE_RECORD(TTransacaoCartao, TActiveRecord)
public:
    uint8_t Tipo = UTransacaoCartao::TipoIndefinido;
    TpcnBandeiraCartao Bandeira = bcOutros;
    uint8_t FormaCaptura = 0;
    std::string NSU;
    std::string NumeroAutorizacao;
    Currency Valor;
    TDateTime Data;
    uint8_t Situacao = 0;
    bool PreInformado = false;
    RAdquirente Adquirente;

    // Kind, brand, acquirer and the amount (four decimals, rounded).
    static std::unique_ptr<TTransacaoCartao> Create(uint8_t tipo, TpcnBandeiraCartao bandeira, double valor,
                                                    const RAdquirente& adquirente);
    // An undefined kind without brand or acquirer, with its capture mode.
    static std::unique_ptr<TTransacaoCartao> CreateValor(uint8_t formaCaptura, double valor);
    static std::unique_ptr<TTransacaoCartao> CreateCopia(const TTransacaoCartao& origem);
    // A card informed with a receipt: cartao_bandeira, cartao_tipo (a
    // letter), Valor, NSU and NumeroAutorizacao (empty when the row lacks
    // them or they are null), QtdeParcela (at least 1); capture mode 1,
    // pre-informed.
    static std::unique_ptr<TTransacaoCartao> CreateDataSet(TMemDataSet& linha);
    // The transaction a stored record describes; its instalment count as it
    // is.
    static std::unique_ptr<TTransacaoCartao> CreateRegistro(const RTransacaoCartao& registro);

    // Every field.
    void AssignTo(TActiveRecord& dest) const override;
    // The defaults: undefined kind, no brand, one instalment, now.
    void Initialize() override;
    // forma_captura, cartao_tipo (a letter), cartao_bandeira, nsu,
    // numero_autorizacao, valor, qtde_parcela, data, adquirente_nome,
    // adquirente_cnpj.
    void LoadFromDataSet(TMemDataSet& linha) override;
    // An amount above zero and an acquirer's CNPJ.
    bool Validate() override;
    // Another card transaction with the same NSU and acquirer CNPJ.
    bool Equals(const TActiveRecord* other) const override;
    // "Cartão", the kind and brand as GetDescricao gives them, then
    // " R$ " and the amount ("#,##0.00") when above zero.
    std::string ToString() const override;

    int32_t GetQtdeParcela() const { return FQtdeParcela; }
    // At least 1.
    void SetQtdeParcela(int32_t qtde);
    // "Cartão", " de " + the kind's name unless undefined, " " + the
    // brand's name unless no brand, " em <n>x" for more than one instalment.
    std::string GetDescricao() const;
    void ParaRegistro(RTransacaoCartao& registro) const;

private:
    std::string tipoEBandeira() const;

    int32_t FQtdeParcela = 1;
};
