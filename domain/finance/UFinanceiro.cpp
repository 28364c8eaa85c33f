#include "domain/finance/UFinanceiro.h"

#include "domain/finance/UFormaRegistro.h"

namespace UFinanceiro {
const char* const CodigoTipo[QtdeTipos] = {"---", "VDA", "DEV", "BXR", "BXP", "ADF", "CRE", "PAG", "REQ", "COM",
                                           "QTC", "RCH", "RCE", "IMO", "DIS", "RPS", "PRO", "FLC", "DVC"};
const char* const NomeTipo[QtdeTipos] = {"---",
                                         "Registro de pedido",
                                         "Devolução de venda",
                                         "Recebimento",
                                         "Baixa de contas a pagar",
                                         "Adiantamento Fornecedor",
                                         "Credito ao Cliente",
                                         "Lançamento de despesa",
                                         "Requisição de Compra",
                                         "Compra de Mercadoria",
                                         "Quitação de cheque",
                                         "Renegociação de cheque",
                                         "Retorno de Cheque Externo",
                                         "Registro de venda de imovel",
                                         "Distrato de venda de imovel",
                                         "Repasse médico",
                                         "Recebimento de Procedimento",
                                         "Faturamento de Locação",
                                         "Devolução de compra"};
std::string CodigoDoTipo(uint8_t tipo) { return tipo < QtdeTipos ? CodigoTipo[tipo] : std::string(); }
std::string NomeDoTipo(uint8_t tipo) { return tipo < QtdeTipos ? NomeTipo[tipo] : std::string(); }
namespace {
TDateTime gDataMovimentoSessao;
}
TDateTime DataMovimentoSessao() { return gDataMovimentoSessao; }
void SetDataMovimentoSessao(TDateTime data) { gDataMovimentoSessao = data; }
}  // namespace UFinanceiro

void TFinanceiro::Initialize() { Data = UFinanceiro::DataMovimentoSessao(); }
void TFinanceiro::AssignTo(TActiveRecord& dest) const { TActiveRecord::AssignTo(dest); }
bool TFinanceiro::Save() { return true; }
Currency TFinanceiro::GetSaldo() { return Valor - GetTotalInformado(); }
void TFinanceiro::PreparaForma(TFormaRegistro&) {}
void TFinanceiro::Limpa() { Valor = Currency(); }
void TFinanceiro::AdicionaForma(uint8_t, uint8_t, double, const std::string&) {}
void TFinanceiro::LancaSemFinanceiro() {}
std::string TFinanceiro::GetNomeTipo() const { return UFinanceiro::NomeDoTipo(Tipo); }
std::string TFinanceiro::GetCodigoTipo() const { return UFinanceiro::CodigoDoTipo(Tipo); }
void TFinanceiro::Desfaz() {}
void TFinanceiro::ValidaCancelamento() {}
