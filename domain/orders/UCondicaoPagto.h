#pragma once
// Payment terms (TVdaCondicao): how an order is paid, at sight or in
// instalments of one kind, its main payment form, the maximum discount and
// price adjustment of its items, the down payment, and for instalment terms
// the rules of each instalment (TVdaCondicaoParcela). Every loaded copy of
// the same terms follows a save of any of them (TCondicaoPagtoAtualizada).

#include "domain/orders/UPedidoIntf.h"
#include "foundation/DovEventBus.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The kinds of terms, written to TipoForma by name.
enum TTipoCondicao : uint8_t {
    tcAVista = 0,      // "AVISTA": no instalments
    tcMensal = 1,      // "MENSAL": QtdeParcela monthly instalments
    tcParcelado = 2,   // "PARCELADO": one rule per instalment (Dia, Rateio)
    tcPeriodico = 3,   // "PERIODICO": purchases DoDia to AoDia fall due on VctoDia
    tcSemanal = 4,     // "SEMANAL": the next DiaSemana
};

// "AVISTA", "MENSAL", "PARCELADO", "PERIODICO", "SEMANAL"; "" outside them.
std::string_view NomeTipoCondicao(int tipo);

// One instalment rule.
struct TCondicaoParcela {
    int32_t Parcela = 0;
    double Rateio = 0;  // percent of the amount (listed offsets)
    int32_t Dia = 0;    // days from the start (listed offsets)
    int32_t VctoDia = 0;  // due day of the month (windows)
    int32_t DoDia = 0;    // first day of the purchases' window
    int32_t AoDia = 0;    // last day of the window

    bool operator==(const TCondicaoParcela&) const = default;
};

// Instalment rules that do not add up: their count is not QtdeParcela, or
// their shares do not total 100.
class ECondicaoPagtoInvalida : public DovException {
public:
    using DovException::DovException;
};

class TCondicaoPagto : public TTableRecord<TCondicaoPagto>, public IEventSubscriber {
    DOV_ACTIVE_RECORD(TCondicaoPagto, TTableRecord<TCondicaoPagto>)
public:
    ~TCondicaoPagto() override;

    int32_t IdCondicao = 0;
    std::string Descricao;
    bool Ativa = true;
    uint8_t Tipo = tcAVista;
    int32_t Finalizadoras = 0;  // bit set of the finishers the terms allow
    TFormaPagamento FormaPrincipal = fpDinheiro;
    Currency Ajuste;          // price adjustment percent of the items
    bool sistema_price = false;  // instalments by the Price system (kept only)
    Currency DescontoMaximo;  // maximum discount percent of the items
    int32_t QtdeParcela = 0;  // read as 0 for terms at sight
    bool Com_Entrada = false;
    Currency EntradaMinima;   // percent of the net total
    bool Boleto = false;
    uint8_t DataEspecifica = 0;  // not 0: the instalments start on DataPartida
    TDateTime DataPartida;
    int32_t DiaSemana = 0;    // weekday of weekly terms, 1 Sunday to 7 Saturday
    std::string Atualizacao;  // the row's last change and its user, as one text (read only)
    std::vector<TCondicaoParcela> Parcelas;

    static const TRecordSchema<TCondicaoPagto>& Schema();
    // The rows of the rules of listed offsets (Dia, Rateio) and of
    // day-of-month windows (DoDia, AoDia, VctoDia).
    static const TTableSchema& SchemaParcelasPorDias();
    static const TTableSchema& SchemaParcelasPorPeriodo();

    // Subscribes to the saves of other copies.
    void Initialize() override;
    // New terms loaded with the id; none when the id has no row.
    static std::unique_ptr<TCondicaoPagto> Localiza(int32_t idCondicao);
    // 0 clears the terms; the id held reads nothing; an id without a row
    // raises ERecordNotFound "Condição de pagamento para o código (%d) não
    // foi encontrada".
    void Load(int idCondicao) override;
    // The row; the rules of an instalment kind; terms at sight read 0
    // instalments.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The rules of the terms' id, of the kinds that have them.
    void CarregaParcelas();
    // The defaults of new terms: active, at sight, one instalment, weekday 2.
    virtual void Limpa();
    // New terms take the highest id plus one. The row, then its rules
    // (rewritten whole; listed offsets are checked after they are written:
    // ECondicaoPagtoInvalida), then TCondicaoPagtoAtualizada. Deleting
    // removes the rules first, then the row, then publishes
    // TCondicaoPagtoAtualizada too (the copies take the deleting state).
    bool Save() override;
    void AssignTo(TActiveRecord& dest) const override;

    // --- IEventSubscriber: another copy of these terms was saved ---
    void Handle(TEvent& event) override;

protected:
    void AssignNewKey() override;

private:
    void gravaParcelas();
    void excluiParcelas();
    void publicaAtualizacao();
};

// Published after terms are saved; Condicao is the saved object (not owned).
class TCondicaoPagtoAtualizada : public TEvent {
    DOV_CLASS(TCondicaoPagtoAtualizada, TEvent)
public:
    TCondicaoPagto* Condicao = nullptr;
};
