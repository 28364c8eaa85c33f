#pragma once
// The active cash register: the one register the running program works
// with, and its current cash period. Made by the start-up code with
// register 1 loaded into it, freed at the end; financial records take their
// period from it (GetIdPeriodo).

#include "domain/finance/UPeriodoFinanceiro.h"
#include "domain/finance/URegistradora.h"
#include "foundation/DovEventBus.h"

#include <functional>
#include <memory>

// Cash-register errors.
class ErroRegistradora : public DovException {
public:
    using DovException::DovException;
};

class TRegistradoraAtiva : public TRegistradora, public IEventSubscriber {
    DOV_ACTIVE_RECORD(TRegistradoraAtiva, TRegistradora)
public:
    ~TRegistradoraAtiva() override;

    // The register's defaults, the period made and linked, and the
    // subscription to closed periods. Reads nothing.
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

    // Event-bus delivery.
    void Handle(TEvent& event) override;

    // Run after the period was reloaded or changed; nothing here sets it.
    std::function<void(TActiveRecord& sender)> OnPeriodoAlterado;

private:
    void NovoPeriodo();
    std::unique_ptr<TPeriodoFinanceiro> FPeriodo;
    bool FInscrito = false;
};

// Made and freed by the start-up code (nullptr before and after).
extern TRegistradoraAtiva* RegistradoraAtiva;
