#include "domain/finance/URegistradoraAtiva.h"

#include "domain/finance/UPeriodoFinanceiro.h"

TRegistradoraAtiva* RegistradoraAtiva = nullptr;

TRegistradoraAtiva::~TRegistradoraAtiva() {
    if (FInscrito) {
        EventBus().Unsubscribe(this);
    }
}

void TRegistradoraAtiva::Initialize() {
    TRegistradora::Initialize();
    NovoPeriodo();
    EventBus().Subscribe(this, {TEventoFechamentoPeriodo::ClassInfo()});
    FInscrito = true;
}

void TRegistradoraAtiva::NovoPeriodo() {
    FPeriodo = TPeriodoFinanceiro::Create();
    FPeriodo->AoAlterar = [this](TPeriodoFinanceiro& periodo) { AoAtualizarDadosPeriodo(periodo); };
}

int TRegistradoraAtiva::GetIdPeriodo() const { return FPeriodo ? FPeriodo->IdPeriodo : 0; }

void TRegistradoraAtiva::Reinicia() {
    Limpa();
    NovoPeriodo();
}

void TRegistradoraAtiva::AoFecharPeriodo(int idPeriodo) {
    if (idPeriodo == GetIdPeriodo()) {
        RecarregaPeriodo();
    }
}

void TRegistradoraAtiva::RecarregaPeriodo() {
    FPeriodo->Load(GetIdPeriodo());
    if (OnPeriodoAlterado) {
        OnPeriodoAlterado(*FPeriodo);
    }
}

void TRegistradoraAtiva::AoAtualizarDadosPeriodo(TPeriodoFinanceiro& periodo) {
    if (periodo.IdPeriodo == GetIdPeriodo() && OnPeriodoAlterado) {
        OnPeriodoAlterado(*this);
    }
}

void TRegistradoraAtiva::Handle(TEvent& event) {
    if (auto* fechamento = dynamic_cast<TEventoFechamentoPeriodo*>(&event)) {
        if (fechamento->Periodo) {
            AoFecharPeriodo(fechamento->Periodo->IdPeriodo);
        }
    }
}
