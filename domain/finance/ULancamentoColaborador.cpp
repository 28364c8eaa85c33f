#include "domain/finance/ULancamentoColaborador.h"

#include "domain/finance/ULancamentoCentroCusto.h"
#include "domain/finance/UOperacaoFinanceira.h"
#include "domain/finance/UTransacaoFinanceira.h"
#include "domain/masterdata/UFornecedor.h"

TLancamentoColaborador::~TLancamentoColaborador() = default;
void TLancamentoColaborador::Initialize() {}
bool TLancamentoColaborador::Save() { return true; }
void TLancamentoColaborador::Load(int) {}
void TLancamentoColaborador::LoadFromDataSet(TMemDataSet&) {}
void TLancamentoColaborador::CarregaPorLancamento(int) {}
void TLancamentoColaborador::SetIdCtaLancamento(int id) { FIdCtaLancamento = id; }
void TLancamentoColaborador::SetIdFornecedor(int id) { FIdFornecedor = id; }
void TLancamentoColaborador::SetIdOperacao(int id) { FIdOperacao = id; }
void TLancamentoColaborador::SetIdDespesaTipo(int id) { FIdDespesaTipo = id; }
TFornecedor& TLancamentoColaborador::GetColaborador() { return *FColaborador; }
TOperacaoFinanceira& TLancamentoColaborador::GetOperacao() { return *FOperacao; }
TTransacaoFinanceira& TLancamentoColaborador::GetTransacao() { return *FTransacao; }
TLancamentosCentroCusto& TLancamentoColaborador::GetRateioPatrimonio() { return *FRateioPatrimonio; }
TLancamentosCentroCusto& TLancamentoColaborador::GetRateioCentroCusto() { return *FRateioCentroCusto; }
int TLancamentoColaborador::GetIdConta() { return 0; }
void ULancamentoColaborador::TLiberaTransacao::operator()(TTransacaoFinanceira* t) const { delete t; }
