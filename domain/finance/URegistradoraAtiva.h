#pragma once
// The active cash register: the one register the running program works
// with, and its current cash period. Made by the start-up code with
// register 1 loaded into it, freed at the end; financial records take their
// period from it (GetIdPeriodo).
//
// It listens for the start of the main interface, for closed periods and for
// cancelled financial records (whose withdrawals and supplies it reverses)
// on the event bus, and, when the host program has a database-event
// listener, for "EVT_PERIODO_ATUALIZADO" posted by other programs.
//
// Also here: TSangriaSuprimento, a cash withdrawal or supply of the register
// with its reversal.

#include "domain/finance/UCheque.h"
#include "domain/finance/UPeriodoFinanceiro.h"
#include "domain/finance/URegistradora.h"
#include "foundation/DovDatabaseEvents.h"
#include "foundation/DovEventBus.h"

#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>


// Cash-register errors.
class ErroRegistradora : public DovException {
public:
    using DovException::DovException;
};

class TRegistradoraAtiva : public TRegistradora, public IEventSubscriber {
    DOV_ACTIVE_RECORD(TRegistradoraAtiva, TRegistradora)
public:
    // Unsubscribes and leaves the listener it registered with.
    ~TRegistradoraAtiva() override;

    // The register's defaults, the period made and linked, the handler of
    // "EVT_PERIODO_ATUALIZADO" registered with the host's listener when there
    // is one, and the subscriptions to the start of the main interface,
    // closed periods and cancelled financial records. Reads nothing.
    void Initialize() override;

    // The current period's id (0 while none was opened or loaded).
    int GetIdPeriodo() const;
    TPeriodoFinanceiro& Periodo() const { return *FPeriodo; }
    // The register's Limpa, then a new, empty period.
    void Reinicia();
    // The period of that id was closed: reload it when it is the current one.
    void AoFecharPeriodo(int idPeriodo);
    void RecarregaPeriodo();
    // The period's change callback.
    void AoAtualizarDadosPeriodo(TPeriodoFinanceiro& periodo);

    // Event-bus delivery (AoReceberEvento): the main interface started
    // (AbreRegistradoraPadrao, with the cash-register module active and a
    // user who is not the administrator; an ErroRegistradora is shown, not
    // raised), a period closed (AoFecharPeriodo), a financial record of kind
    // 4 or 5 cancelled (TSangriaSuprimento::Cancela).
    void Handle(TEvent& event) override;
    // The database-event handler: with the cash-register module active, the
    // period reloads itself on "EVT_PERIODO_ATUALIZADO".
    void AoAtualizarPeriodo(const std::string& eventName);
    // Unless the register is centralised or module 26 is active: loads the
    // register of RegRegistradoraPadrao, then SelecionaPeriodo when
    // RegPeriodoSeleciona.
    void AbreRegistradoraPadrao();
    // With no period opened today and RegPeriodoAbre: opens one for the
    // register's user (its own user when exclusive, else the acting user).
    void SelecionaPeriodo();

    // Run after the period was reloaded or changed; nothing here sets it.
    std::function<void(TActiveRecord& sender)> OnPeriodoAlterado;

private:
    void NovoPeriodo();
    std::unique_ptr<TPeriodoFinanceiro> FPeriodo;
    bool FInscrito = false;
    TDatabaseEventListener* FOuvinte = nullptr;
};

// The program's notification service: shows a title, a message, for a
// duration in milliseconds, of a kind. The host installs one; none here.
class INotificacao {
public:
    virtual ~INotificacao() = default;
    virtual void Notifica(const std::string& titulo, const std::string& mensagem, int duracaoMs, int tipo) = 0;
};
extern INotificacao* Notificacao;

// A cash withdrawal ("Sangria", kind 4) or supply ("Suprimento", kind 5) of
// the register: a financial record of that kind, its cash and cheque forms,
// the cheque movements and one posting on the account. No table of its own.
class TSangriaSuprimento : public TActiveRecord {
    DOV_ACTIVE_RECORD(TSangriaSuprimento, TActiveRecord)
public:
    static constexpr uint8_t TipoSangria = 4;
    static constexpr uint8_t TipoSuprimento = 5;

    ~TSangriaSuprimento() override;

    uint8_t Tipo = TipoSangria;
    std::string Descricao;
    TDateTime Data;
    double Valor = 0;
    int IdRegistro = 0;
    int IdPeriodo = 0;
    // The account that receives or gives the cash (GerCaixaPadrao at
    // creation).
    int IdConta = 0;
    // Cheques taken out with a withdrawal.
    TCheques& Cheques() const { return *FCheques; }

    void Initialize() override;
    // The base save (its outcome does not stop it), then the record, the
    // cash form, the cheque forms and movements, and the posting.
    bool Save() override;
    // "Informe o valor da operação" when GetValorTotal is not above 0.
    bool Validate() override;
    // A supply: Valor; a withdrawal: Valor + the cheques, to 2 decimals.
    double GetValorTotal() const;

    // Reverses a saved withdrawal or supply: one new reversing posting per
    // posting of the record, then a reversal movement per cheque; a cheque no
    // longer available stops it with "Ação cancelada !!!".
    static void Cancela(int idPeriodo, int idRegistro, uint8_t tipo);

private:
    bool EhSangria() const { return Tipo == TipoSangria; }
    void GravaRegistro();
    void LancaDinheiro();
    void LancaCheques();
    void GravaLancamento();
    void EstornaLancamentos();
    void EstornaCheques();
    std::unique_ptr<TCheques> FCheques;
};

// Made and freed by the start-up code (nullptr before and after).
extern TRegistradoraAtiva* RegistradoraAtiva;
