#pragma once
// PIX transactions (table TPixTransacao, key the UUID text Id): an
// immediate charge created at a PSP with its amount, key, conciliation id
// (TxId), QR-code text and the charge's state as the PSP reports it; once
// paid, the received payment (table TPixRecebido).

#include "domain/finance/UPixPSP.h"
#include "foundation/DovErrorList.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TMemDataSet;
class TQueryBuilder;
class TTransacaoPix;

namespace UTransacaoPix {
// The kinds of charge (TipoCobranca): stored "cob", "cobv", "cobr", empty.
enum TTipoCobranca : uint8_t { tcoNenhuma = 0, tcoCob = 1, tcoCobV = 2, tcoCobR = 3 };
// The states of a charge (Status).
enum TStatusCobranca : uint8_t {
    stcNENHUM = 0,
    stcATIVA = 1,
    stcCONCLUIDA = 2,
    stcREMOVIDA_PELO_USUARIO_RECEBEDOR = 3,
    stcREMOVIDA_PELO_PSP = 4,
};
std::string TipoCobrancaToStr(uint8_t tipo);
// Trimmed, without regard to case; anything else 0.
uint8_t StrToTipoCobranca(std::string_view texto);
std::string StatusCobrancaToStr(uint8_t status);
uint8_t StrToStatusCobranca(std::string_view texto);
}  // namespace UTransacaoPix

// The payment received for a charge.
class TRecebimentoPix : public TTableRecord<TRecebimentoPix> {
    DOV_ACTIVE_RECORD(TRecebimentoPix, TTableRecord<TRecebimentoPix>)
public:
    std::string Id;
    std::string EndToEndId;
    Currency Valor;

    static const TRecordSchema<TRecebimentoPix>& Schema();

    const std::string& IdTransacaoCobrancaPix() const { return FIdTransacao; }
    // Refuses a receipt that belongs to another transaction: DovException
    // "Recebimento Pix já pertence a outra Cobrança".
    void SetIdTransacaoCobrancaPix(const std::string& id);

    // The receipt of the transaction; ERecordNotFound "Recebimento Pix não
    // encontrado (IdTransacaoPix: <id>)".
    void CarregaDaTransacao(const std::string& idTransacao);
    static std::unique_ptr<TRecebimentoPix> Localiza(const std::string& idTransacao);

    // Validate (EValidationError); a new receipt gets a UUID; UPDATE OR
    // INSERT matching Id.
    bool Save() override;
    bool Validate() override;

private:
    std::string FIdTransacao;
};

// The charge of a transaction, kept in the transaction's row.
class TCobrancaPix {
public:
    // Without a transaction: DovException "Transação inválida".
    explicit TCobrancaPix(TTransacaoPix* transacao);
    ~TCobrancaPix();
    TCobrancaPix(const TCobrancaPix&) = delete;
    TCobrancaPix& operator=(const TCobrancaPix&) = delete;

    uint8_t TipoCobranca = UTransacaoPix::tcoNenhuma;
    TDateTime dhCriacao;
    TDateTime Expiracao;
    uint8_t Status = UTransacaoPix::stcNENHUM;
    uint32_t Revisao = 0;
    std::string Location;

    // The receipt; nullptr for a concluded charge without a stored one.
    TRecebimentoPix* RecebimentoPix() const { return FRecebimento.get(); }
    TTransacaoPix& Transacao() const { return *FTransacao; }
    TErrorList& Erros() { return FErros; }

    void LoadFromDataSet(TMemDataSet& dataSet);
    bool Validate();
    void GravaColunas(TQueryBuilder& builder) const;
    // Every field, the receipt and the error list; each charge keeps its
    // own transaction.
    void AssignTo(TCobrancaPix& dest) const;

private:
    TTransacaoPix* FTransacao;
    std::unique_ptr<TRecebimentoPix> FRecebimento;
    TErrorList FErros;
};

class TTransacaoPix : public TTableRecord<TTransacaoPix> {
    DOV_ACTIVE_RECORD(TTransacaoPix, TTableRecord<TTransacaoPix>)
public:
    std::string Id;
    int IdPSP = 0;
    int IdConta = 0;
    std::string TxId;
    Currency Valor;
    std::string ChavePix;
    std::string QrCode;
    bool SegundoPlano = false;

    static const TRecordSchema<TTransacaoPix>& Schema();

    int IdPedido() const { return FIdPedido; }
    TCobrancaPix& Cobranca() { return *FCobranca; }
    const TCobrancaPix& Cobranca() const { return *FCobranca; }
    TErrorList& Erros() { return FErros; }

    // The row with the id; ERecordNotFound "Não foi encontrado Transação
    // Pix para código igual a (<id>)".
    void Carrega(const std::string& id);
    // The same, only for a charge "ATIVA" or "CONCLUIDA".
    void CarregaAtiva(const std::string& id);
    static std::unique_ptr<TTransacaoPix> Localiza(const std::string& id);
    static std::unique_ptr<TTransacaoPix> LocalizaAtiva(const std::string& id);
    static bool Existe(const std::string& id);

    bool CobrancaCriada() const { return !FCobranca->Location.empty(); }
    // The provider of IdPSP, read again when IdPSP changed; nullptr when
    // there is none.
    TPSP* GetPSP();

    void AssignTo(TActiveRecord& dest) const override;
    void Initialize() override;
    // Validate (EValidationError); a new transaction gets a UUID and is
    // inserted, else UPDATE OR INSERT matching Id; the charge's columns when
    // it exists; then its receipt, when it validates.
    bool Save() override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Nothing once the charge exists at the PSP; else the row goes.
    void Delete() override;
    bool Validate() override;

    void AdicionaCampos(TQueryBuilder& builder) override;

private:
    void carrega(const std::string& id, bool ativa);

    int FIdPedido = 0;
    std::unique_ptr<TCobrancaPix> FCobranca;
    std::unique_ptr<TPSP> FPSP;
    TErrorList FErros;
};
