#include "domain/finance/UCreditoFornecedor.h"

#include "domain/masterdata/UFornecedor.h"

TCreditoFornecedorMovimento::~TCreditoFornecedorMovimento() = default;
void TCreditoFornecedorMovimento::Initialize() {}
bool TCreditoFornecedorMovimento::Save() { return inherited::Save(); }
void TCreditoFornecedorMovimento::Load(int) {}
void TCreditoFornecedorMovimento::LoadFromDataSet(TMemDataSet&) {}
TFornecedor& TCreditoFornecedorMovimento::GetFornecedor() { return *FFornecedor; }
void UCreditoFornecedor::TLibera::operator()(TPagamento*) const {}
void UCreditoFornecedor::TLibera::operator()(TRecebimento*) const {}
void UCreditoFornecedor::TLibera::operator()(TRegistroFinanceiro*) const {}
