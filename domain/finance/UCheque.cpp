#include "domain/finance/UCheque.h"

namespace UCheque {
std::string HistoricoPadrao(uint8_t) { return {}; }
}

const TRecordSchema<TCheque>& TCheque::Schema() {
    static const TRecordSchema<TCheque> schema{"TRecCheque", {Col("IdCheque", &TCheque::IdCheque, Key)}};
    return schema;
}
std::unique_ptr<TCheque> TCheque::CreateDataSet(TMemDataSet&) { return Create(); }
std::unique_ptr<TCheque> TCheque::Localiza(int) { return Create(); }
void TCheque::Initialize() {}
void TCheque::AssignTo(TActiveRecord& dest) const { TTableRecord::AssignTo(dest); }
bool TCheque::Save() { return true; }
void TCheque::Load(int) {}
std::string TCheque::ToString() const { return {}; }
void TCheque::SetVencimento(TDateTime data) { Vencimento = data; }
void TCheque::SetTitular(const TCliente&) {}
void TCheque::SetCMC7(const std::string& cmc7) { CMC7 = cmc7; }
void TCheque::ExcluiComMovimentos() {}
void TCheque::AssignNewKey() {}
void TCheque::PrepareWrite() {}
void TCheque::GeraMovimentoDigitacao() {}

const TRecordSchema<TChqMovimentoTipo>& TChqMovimentoTipo::Schema() {
    static const TRecordSchema<TChqMovimentoTipo> schema{
        "TRecChequeMovimentoTipo", {Col("IdMovimentoTipo", &TChqMovimentoTipo::IdMovimentoTipo, Key)}};
    return schema;
}
void TChqMovimentoTipo::Load(int) {}

std::unique_ptr<TMovimentoCheque> TMovimentoCheque::Create(uint8_t idMovimentoTipo, const TCheque*) {
    auto movimento = Create();
    movimento->IdMovimentoTipo = idMovimentoTipo;
    return movimento;
}
TMovimentoCheque::~TMovimentoCheque() = default;
void TMovimentoCheque::Initialize() {}
bool TMovimentoCheque::Save() { return true; }
void TMovimentoCheque::Load(int) {}
void TMovimentoCheque::SetIdMovimentoTipo(uint8_t idMovimentoTipo) { IdMovimentoTipo = idMovimentoTipo; }

std::unique_ptr<TCheques> TCheques::Create(TMemDataSet&) { return Create(); }
IObjectEnumeratorPtr TCheques::CarregaDoRegistro(int) { return nullptr; }
void TCheques::Initialize() { ItemClass = TCheque::ClassInfo(); }
void TCheques::Clear() { TActiveCollection::Clear(); }
void TCheques::LoadFromDataSet(TMemDataSet&) {}
void TCheques::Assign(const TActiveCollection* source) { TActiveCollection::Assign(source); }
void TCheques::Adiciona(std::unique_ptr<TCheque> cheque) { Add(std::move(cheque)); }
TCheque& TCheques::GetCheque(int index) const { return *Item<TCheque>(index); }
void TCheques::Recalcula() {}

void TChequesRecebidos::Initialize() { ItemClass = TCheque::ClassInfo(); }
void TChequesRecebidos::Clear() { TActiveCollection::Clear(); }
void TChequesRecebidos::Assign(const TActiveCollection* source) { TActiveCollection::Assign(source); }
void TChequesRecebidos::Adiciona(std::unique_ptr<TCheque> cheque) { Add(std::move(cheque)); }
TCheque& TChequesRecebidos::GetCheque(int index) const { return *Item<TCheque>(index); }
void TChequesRecebidos::Carrega(int) {}
void TChequesRecebidos::GravaCheques() {}
void TChequesRecebidos::Recalcula() {}

TChequesUtilizados::TChequesUtilizados()
    : ChequesLocalizacao0(TCheques::Create()), ChequesLocalizacao1(TCheques::Create()),
      ChequesLocalizacao2(TCheques::Create()) {}
TChequesUtilizados::~TChequesUtilizados() = default;
void TChequesUtilizados::Carrega(int idRegistro) { IdRegistro = idRegistro; }
void TChequesUtilizados::Limpa() {}
Currency TChequesUtilizados::GetTotal() const { return {}; }
void TChequesUtilizados::Grava() {}
void TChequesUtilizados::GravaLista(TCheques&, uint8_t) {}
