#include "domain/finance/UFormaRegistro.h"

#include "domain/finance/UTransacaoPix.h"

#include <stdexcept>

namespace UFormaRegistro {
const char* const NomeTipoForma[QtdeTiposForma] = {
    "Indefinido", "Dinheiro", "Cheque", "Cartão", "Crediário", "Crédito", "Vale troco concedido",
    "Vale troco recebido", "Parcelas Abatidas", "Cheque Utilizado", "Convênio", "Sem Financeiro",
    "Conta Financeira", "Ticket", "Conta a Pagar", "Pix", "-", "-"};
std::string NomeDoTipoForma(uint8_t tipoForma) {
    return tipoForma < QtdeTiposForma ? NomeTipoForma[tipoForma] : std::string();
}
}  // namespace UFormaRegistro

TFormaRegistro::~TFormaRegistro() = default;
std::unique_ptr<TFormaRegistro> TFormaRegistro::CreateDataSet(TMemDataSet&) { return Create(); }
void TFormaRegistro::Initialize() { FTransacaoPix = TTransacaoPix::Create(); }
bool TFormaRegistro::Save() { return true; }
void TFormaRegistro::LoadFromDataSet(TMemDataSet&) {}
void TFormaRegistro::SetTransacaoCartao(const RTransacaoCartao&) {}
void TFormaRegistro::SetTransacaoPix(const TTransacaoPix&) {}
TTransacaoPix& TFormaRegistro::TransacaoPix() { return *FTransacaoPix; }
const TTransacaoPix& TFormaRegistro::TransacaoPix() const { return *FTransacaoPix; }
void TFormaRegistro::CarregaCartao(TMemDataSet&) {}

void TFormasRegistro::Carrega(int idRegistro) { IdRegistro = idRegistro; }
std::unique_ptr<TFormasRegistro> TFormasRegistro::CarregaDoPedido(int) { return std::make_unique<TFormasRegistro>(); }
IObjectEnumeratorPtr TFormasRegistro::Enumera(int, int) { return nullptr; }
void TFormasRegistro::Adiciona(std::unique_ptr<TFormaRegistro> forma) { FFormas.push_back(std::move(forma)); }
void TFormasRegistro::Grava() {}
TFormaRegistro& TFormasRegistro::GetForma(int index) const { return *FFormas.at(size_t(index)); }
Currency TFormasRegistro::GetValorTroco() const { return {}; }
void TFormasRegistro::AdicionaDaConsulta(bool, int) {}
