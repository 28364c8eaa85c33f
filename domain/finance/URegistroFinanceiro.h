#pragma once
// A financial record: the head row (TRegRegistro) of one movement of money,
// which payment forms, account postings, cheques and credit movements point
// to by IdRegistro. Each save writes a new row under a new id (removing what
// the previous id held first) and announces itself to other programs on the
// database with "EVT_REGISTRO_ATUALIZADO".

#include "domain/finance/UFormaRegistro.h"
#include "foundation/DovActiveRecord.h"
#include "foundation/DovEventBus.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>

class TMemDataSet;
class TRegistroFinanceiro;

namespace URegistroFinanceiro {

// Record kinds (TipoRegistro) the finance model writes.
enum TTipoRegistro : uint8_t {
    trIndefinido = 0,
    trPedido = 1,
    trPagamentoContaPagar = 2,
    trBaixaContaReceber = 3,
    trSangria = 4,
    trSuprimento = 5,
    trPedidoCredito = 6,
    trContaPagar = 7,
    trPedidoDevolucao = 14,
    trCreditoFornecedor = 15,
    trIdentificado = 16,
};

inline constexpr const char* EventoRegistroAtualizado = "EVT_REGISTRO_ATUALIZADO";

}  // namespace URegistroFinanceiro

// Published in process when a record is cancelled; the payload is not owned.
// Nothing in this program publishes it.
class TEventoRegistroCancelado : public TEvent {
    DOV_CLASS(TEventoRegistroCancelado, TEvent)
public:
    TRegistroFinanceiro* Registro = nullptr;
};

class TRegistroFinanceiro : public TActiveRecord {
    DOV_ACTIVE_RECORD(TRegistroFinanceiro, TActiveRecord)
public:
    static std::string GetTableName() { return "TRegRegistro"; }

    int Empresa = 0;
    int IdRegistro = 0;
    int IdPeriodo = 0;
    uint8_t TipoRegistro = 0;
    // Read only: the insert leaves Data and Hora to the database.
    TDateTime Data;
    Currency Valor;
    std::string Descricao;
    bool Valido = true;
    int Identificador = 0;
    int IdPedido = 0;
    // Read only.
    int IdBaixa = 0;
    bool PelaRegistradora = true;

    static std::unique_ptr<TRegistroFinanceiro> Create(uint8_t tipoRegistro);
    ~TRegistroFinanceiro() override;

    // Empresa := the current company; the empty forms list.
    void Initialize() override;
    // ExcluiDependentes, GravaRegistro (a new id), the forms written again
    // under it, AvisaAtualizacao.
    bool Save() override;
    // ERecordNotFound "Registro Financeiro não existe!" when there is no row.
    void Load(int idRegistro) override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // "Sangria", "Suprimento" or "Registro Financeiro".
    std::string ToString() const override;

    // The record of that id, or nullptr when there is none.
    static std::unique_ptr<TRegistroFinanceiro> Localiza(int idRegistro);

    // The forms, loaded for IdRegistro when the list is empty.
    TFormasRegistro& GetFormas();
    // The list as it stands, without loading.
    TFormasRegistro& Formas() { return *FFormas; }

    // When IdRegistro > 0: deletes the cheque movements, cheques, forms and
    // account postings of the current id.
    void ExcluiDependentes();
    // Draws a new IdRegistro and inserts the head row (retried 3 times).
    void GravaRegistro();
    // Posts "EVT_REGISTRO_ATUALIZADO" on the calling thread's connection.
    void AvisaAtualizacao();

private:
    std::unique_ptr<TFormasRegistro> FFormas;
};
