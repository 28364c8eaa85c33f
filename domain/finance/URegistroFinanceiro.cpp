#include "domain/finance/URegistroFinanceiro.h"

std::unique_ptr<TRegistroFinanceiro> TRegistroFinanceiro::Create(uint8_t tipoRegistro) {
    auto registro = Create();
    registro->TipoRegistro = tipoRegistro;
    return registro;
}
TRegistroFinanceiro::~TRegistroFinanceiro() = default;
void TRegistroFinanceiro::Initialize() { FFormas = std::make_unique<TFormasRegistro>(); }
bool TRegistroFinanceiro::Save() { return true; }
void TRegistroFinanceiro::Load(int) {}
void TRegistroFinanceiro::LoadFromDataSet(TMemDataSet&) {}
std::string TRegistroFinanceiro::ToString() const { return "Registro Financeiro"; }
std::unique_ptr<TRegistroFinanceiro> TRegistroFinanceiro::Localiza(int) { return nullptr; }
TFormasRegistro& TRegistroFinanceiro::GetFormas() { return *FFormas; }
void TRegistroFinanceiro::ExcluiDependentes() {}
void TRegistroFinanceiro::GravaRegistro() {}
void TRegistroFinanceiro::AvisaAtualizacao() {}
