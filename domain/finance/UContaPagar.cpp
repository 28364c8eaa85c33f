#include "domain/finance/UContaPagar.h"

#include "domain/finance/ULancamentoCentroCusto.h"
#include "domain/finance/UTipoDespesa.h"
#include "domain/masterdata/UFornecedor.h"

std::unique_ptr<TParcelaAPagar> TParcelaAPagar::CreateVencimentoValor(TDateTime vencimento, Currency valor) {
    auto parcela = Create();
    parcela->Vencimento = vencimento;
    parcela->Valor = valor;
    return parcela;
}
std::unique_ptr<TParcelaAPagar> TParcelaAPagar::CreateCopia(const TParcelaAPagar& outra) {
    auto parcela = Create();
    parcela->Assign(outra);
    return parcela;
}
void TParcelaAPagar::Initialize() { Marcada = false; }
void TParcelaAPagar::AssignTo(TActiveRecord& dest) const { inherited::AssignTo(dest); }
void TParcelaAPagar::Load(int) {}
void TParcelaAPagar::LoadFromDataSet(TMemDataSet&) {}
std::string TParcelaAPagar::ToString() const { return {}; }
void TParcelaAPagar::Cancela() {}
void TParcelaAPagar::Insere() {}
void TParcelaAPagar::Atualiza() {}
void TParcelaAPagar::Exclui() {}

std::unique_ptr<TParcelasAPagar> TParcelasAPagar::Create(TContaPagar* documento) {
    auto lista = Create();
    lista->FDocumento = documento;
    return lista;
}
void TParcelasAPagar::Initialize() { ItemClass = TParcelaAPagar::ClassInfo(); }
void TParcelasAPagar::Clear() { inherited::Clear(); }
int TParcelasAPagar::Adiciona(std::unique_ptr<TParcelaAPagar> parcela) { return Add(std::move(parcela)); }
TParcelaAPagar& TParcelasAPagar::GetParcela(int index) const { return *static_cast<TParcelaAPagar*>(GetItem(index)); }
void TParcelasAPagar::Carrega(int) {}
void TParcelasAPagar::CopiaPara(TParcelasAPagar&) const {}

std::unique_ptr<TContaPagar> TContaPagar::Create(TOrigem origem) {
    auto conta = Create();
    conta->Origem = origem;
    return conta;
}
TContaPagar::~TContaPagar() = default;
void TContaPagar::Initialize() {}
void TContaPagar::AssignTo(TActiveRecord& dest) const { inherited::AssignTo(dest); }
bool TContaPagar::Save() { return inherited::Save(); }
void TContaPagar::Load(int) {}
TPrimaryKey TContaPagar::GetPrimaryKey() const { return {}; }
void TContaPagar::LoadFromDataSet(TMemDataSet&) {}
void TContaPagar::CarregaPorLancamentoColaborador(int) {}
void TContaPagar::CarregaDependentes() {}
void TContaPagar::Limpa() {}
void TContaPagar::AdicionaParcela(std::unique_ptr<TParcelaAPagar>) {}
void TContaPagar::SetIdTipoDespesa(int id) { FIdTipoDespesa = id; }
TFornecedor& TContaPagar::GetFornecedor() { return *FFornecedor; }
Currency TContaPagar::GetValorPendente() const { return Valor - Pago; }
TLancamentosCentroCusto& TContaPagar::GetRateioPatrimonio() { return *FRateioPatrimonio; }
TLancamentosCentroCusto& TContaPagar::GetRateioCentroCusto() { return *FRateioCentroCusto; }
void TContaPagar::CancelaParcelasMarcadas() {}
bool TContaPagar::ExisteDocumento(int, const std::string&) { return false; }
std::string TContaPagar::TextoCompleta() { return {}; }
bool TContaPagar::GeraFinanceiro() const { return false; }
