#include "domain/finance/UBoleto.h"

#include "domain/finance/UTipoDocumento.h"

std::unique_ptr<TBoleto> TBoleto::Create(const TParcelaReceber&, const TTipoDocumento&, uint8_t origem) {
    auto boleto = Create();
    boleto->Origem = origem;
    return boleto;
}
TBoleto::~TBoleto() = default;
void TBoleto::Initialize() {}
bool TBoleto::Save() { return inherited::Save(); }
void TBoleto::Load(int) {}
void TBoleto::LoadFromDataSet(TMemDataSet&) {}
TActiveRecord& TBoleto::Refresh() { return inherited::Refresh(); }
std::unique_ptr<TBoleto> TBoleto::GeraBoleto(int, int) { return nullptr; }
std::unique_ptr<TBoleto> TBoleto::LocalizaDaParcela(int, int, int) { return nullptr; }
RSacado TBoleto::DadosSacado(TCliente&) { return {}; }
void TBoleto::Cancela() {}
TParcelaReceber& TBoleto::GetParcela() { return *FParcela; }
void TBoleto::PreencheTitulo(TACBrTitulo&, const TCobrancaBancaria*) {}
