#include "domain/finance/UTransacaoFinanceira.h"

#include "domain/finance/UContaFinanceira.h"
#include "domain/finance/ULancamentoCentroCusto.h"
#include "domain/finance/UOperacaoFinanceira.h"
#include "domain/finance/UTipoDespesa.h"
#include "domain/finance/UTransacaoPix.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UFornecedor.h"

TTransacaoFinanceira::~TTransacaoFinanceira() = default;
void TTransacaoFinanceira::AssignTo(TActiveRecord& dest) const { inherited::AssignTo(dest); }
void TTransacaoFinanceira::Initialize() {}
bool TTransacaoFinanceira::Save() { return inherited::Save(); }
void TTransacaoFinanceira::Load(int) {}
void TTransacaoFinanceira::LoadFromDataSet(TMemDataSet&) {}
void TTransacaoFinanceira::SaveToDataSet(TMemDataSet&) {}
std::string TTransacaoFinanceira::ToString() const { return {}; }
void TTransacaoFinanceira::Limpa() {}
void TTransacaoFinanceira::CarregaPorColaborador(int) {}
std::unique_ptr<TTransacaoFinanceira> TTransacaoFinanceira::Localiza(int) { return nullptr; }
void TTransacaoFinanceira::Exclui() {}
void TTransacaoFinanceira::SetIdConta(int id) { FIdConta = id; }
void TTransacaoFinanceira::SetIdConta2(int id) { FIdConta2 = id; }
void TTransacaoFinanceira::SetIdOperacao(int id) { FIdOperacao = id; }
void TTransacaoFinanceira::SetValor(double v) { FValor = v; }
void TTransacaoFinanceira::SetDinheiro(double v) { FDinheiro = v; }
void TTransacaoFinanceira::SetCheque(double v) { FCheque = v; }
void TTransacaoFinanceira::SetComplemento(const std::string& t) { FComplemento = t; }
void TTransacaoFinanceira::SetIdColaborador(int id) { FIdColaborador = id; }
void TTransacaoFinanceira::SetIdTipoDespesa(int id) { FIdTipoDespesa = id; }
void TTransacaoFinanceira::SetIdFornecedor(int id) { FIdFornecedor = id; }
void TTransacaoFinanceira::SetIdCliente(int id) { FIdCliente = id; }
void TTransacaoFinanceira::SetTransacaoPix(std::unique_ptr<TTransacaoPix> t) { FTransacaoPix = std::move(t); }
std::string TTransacaoFinanceira::GetNomeParticipante() { return {}; }
TChequesDoLancamento& TTransacaoFinanceira::GetCheques() { return *FCheques; }
TCliente& TTransacaoFinanceira::GetCliente() { return *FCliente; }
TFornecedor& TTransacaoFinanceira::GetFornecedor() { return *FFornecedor; }
TLancamentosCentroCusto& TTransacaoFinanceira::GetRateioPatrimonio() { return *FRateioPatrimonio; }
TLancamentosCentroCusto& TTransacaoFinanceira::GetRateioCentroCusto() { return *FRateioCentroCusto; }

void TTransacoesFinanceiras::Initialize() { ItemClass = TTransacaoFinanceira::ClassInfo(); }
void TTransacoesFinanceiras::Clear() { inherited::Clear(); }
void TTransacoesFinanceiras::LoadFromDataSet(TMemDataSet&) {}
void TTransacoesFinanceiras::Assign(const TActiveCollection* source) { inherited::Assign(source); }
std::unique_ptr<TTransacoesFinanceiras> TTransacoesFinanceiras::CreateCopia(const TTransacoesFinanceiras& outra) {
    auto lista = Create();
    lista->Assign(&outra);
    return lista;
}
int TTransacoesFinanceiras::Adiciona(std::unique_ptr<TTransacaoFinanceira> t) { return Add(std::move(t)); }
void TTransacoesFinanceiras::RecalculaTotais() {}
bool TTransacoesFinanceiras::PossuiCobrancaPix() const { return false; }
void TTransacoesFinanceiras::CancelaCobrancasPix() {}
IObjectEnumeratorPtr TTransacoesFinanceiras::CarregaDoRegistro(int) { return GetEnumerator(Create()); }
void UTransacaoFinanceira::TLiberaCheques::operator()(TChequesDoLancamento*) const {}
