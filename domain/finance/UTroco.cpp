/*
 * Holds the amounts, postings and total common to every kind of change, and leaves writing them to
 * the subclasses, whose Save must replace the one here that raises.
 */
#include "domain/finance/UTroco.h"

#include "domain/finance/UTransacaoFinanceira.h"
#include "foundation/DovExceptions.h"

TTroco::~TTroco() = default;

void TTroco::Initialize() {
    inherited::Initialize();
    FTransacoes = TTransacoesFinanceiras::Create();
    // No other method here replaces the list object; copying and clearing work on this one.
    FTransacoes->OnAdd = [this](TActiveRecord&) { NotifyChange(); };
}

void TTroco::AssignTo(TActiveRecord& dest) const {
    auto* destino = dynamic_cast<TTroco*>(&dest);
    if (destino == nullptr) {
        inherited::AssignTo(dest);
        return;
    }
    destino->ValorDinheiroRegistradora = ValorDinheiroRegistradora;
    destino->ValorDinheiroCaixa = ValorDinheiroCaixa;
    destino->ValorCredito = ValorCredito;
    destino->Tipo = Tipo;
    destino->Financeiro = Financeiro;
    destino->FTransacoes->Assign(FTransacoes.get());
}

bool TTroco::Save() { throw DovException("Sobreescreva a gravação nas classes descendentes"); }

Currency TTroco::GetValorTotal() const {
    // Postings of 30.00, 10.00 from the register and 5.00 of credit give 45.00.
    return Currency(FTransacoes->GetTotal()) + ValorDinheiroRegistradora + ValorDinheiroCaixa + ValorCredito;
}

void TTroco::Limpa() {
    ValorDinheiroRegistradora = Currency();
    ValorDinheiroCaixa = Currency();
    ValorCredito = Currency();
    FTransacoes->Clear();
}
