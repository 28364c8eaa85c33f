#pragma once
// The service order (kind 5): a sale that works on an object the client
// brought in. The sale itself is stored as every sale (TVdaPedido and its
// satellites); the service order adds one row of TOrdemServico (key Empresa,
// IdOrdem; linked by IdPedido) with the workshop data and a situation of
// its own, stored by name and kept in step with the order's status:
//
//   created ABERTA; an item added: EXECUTANDO; status 2: FINALIZADA,
//   status 3: REGISTRADA, status 4: CANCELADA; reopened (from ENCERRADA or
//   FINALIZADA): EXECUTANDO; cancelled (unless REGISTRADA): CANCELADA;
//   cancelling undone: EXECUTANDO with movement rows, else ABERTA; the
//   registration cancelled: CANCELADA when orders are then cancelled
//   automatically, else ENCERRADA.
//
// Each change of situation is written at once.

#include "domain/orders/UOrdemServicoTipos.h"
#include "domain/orders/UPedidoVenda.h"

#include <cstdint>
#include <memory>
#include <string>

namespace UOrdemServico {

enum TSituacao : uint8_t {
    soAberta = 0,
    soExecutando = 1,
    soEncerrada = 2,
    soFinalizada = 3,
    soRegistrada = 4,
    soCancelada = 5,
    // A stored name that is none of the six: the order keeps the stored
    // text and writes it back until a situation is set.
    soDesconhecida = 0xFF,
};

// "ABERTA" .. "CANCELADA"; empty for any other code.
std::string NomeSituacao(uint8_t situacao);
// The code of a name, matched without regard to case; soDesconhecida for
// any other text.
uint8_t SituacaoDoNome(const std::string& nome);
// The image index shown for a stored name: ABERTA 0, EXECUTANDO 1,
// ENCERRADA 2, FINALIZADA 0, REGISTRADA 4, CANCELADA 8, 0 for any other.
int ImagemDoNome(const std::string& nome);
// The time of day a forecast is stored with, as a fraction of a day: its
// own, but at least 0.0001 (8.64 seconds), so that a forecast without a
// time is never stored at midnight.
double HoraPrevisao(TDateTime previsao);

}  // namespace UOrdemServico

class TOrdemServico : public TPedidoVenda {
    DOV_ACTIVE_RECORD(TOrdemServico, TPedidoVenda)
public:
    ~TOrdemServico() override;

    int32_t IdOrdem = 0;
    int32_t Prisma = 0;
    uint8_t Situacao = UOrdemServico::soAberta;
    TDateTime Previsao;      // PrevisaoData + PrevisaoHora
    TDateTime Encerramento;
    TDateTime Fechamento;    // written, never read back
    std::string Pertences;
    std::string Defeito;
    int32_t IdResponsavel = 0;
    int32_t IdMecanico = 0;
    std::string Lacre;
    std::string Selo;
    std::string KM;          // a column of TVdaPedido
    int Imagem = 0;          // worked out on load from the stored situation
    std::string DescricaoObjeto;
    std::string LocalizacaoObj;
    // The service row's own Entrada: it hides the sale's down payment,
    // which stays TPedido::Entrada.
    double Entrada = 0;

    // The served object (owned): the default object of a new order.
    TObjetoOS& ObjetoOS() const { return *FObjetoOS; }

    // The sale's creation, then the default object, terms and operation of
    // service orders; ABERTA and pending.
    void Initialize() override;
    void AssignTo(TActiveRecord& dest) const override;
    // Refused unless the operation is of the service-order kind; then the
    // sale, then the service row (inserted under a new IdOrdem of the
    // company, or updated), or the order deleted when marked for deletion;
    // "REFRESH_ORDENS" and "REFRESH_PRODUTOS" posted.
    bool Save() override;
    // The current company's service order of that order id; none raises
    // ERecordNotFound "Ordem de Serviço 0 não foi encontrada!".
    void Load(int idPedido) override;
    // The service row of the order's company and that id with its order's
    // client name, the object, then the sale of the row's order; no row:
    // ERecordNotFound "Ordem de Serviço <id> não foi encontrada!".
    void CarregaOrdem(int32_t idOrdem);
    TActiveRecord& Refresh() override;
    TPrimaryKey GetPrimaryKey() const override;
    using TPedidoVenda::ToString;
    // "Ordem de Serviço Nº <IdOrdem>".
    std::string ToString() const override;

    void AdicionaCamposGravacao(TQueryBuilder& builder) override;
    void CarregaCamposAdicionais(TMemDataSet& dataSet) override;
    // The order's handling, then the whole service order saved.
    void ItemAlterado(TItemPedido& item) override;
    // The seller's id and record; the items keep theirs.
    void SetIdComissionado(int32_t idComissionado) override;
    void SetStatus(uint8_t status) override;
    // The service row, then the order's rows.
    void ExcluiPedido() override;
    // Reopens an order that is ENCERRADA or FINALIZADA: EXECUTANDO, and
    // the order pending again.
    void ValidaAbertura() override;
    void Cancela(const std::string& motivo) override;
    void AnulaCancelamento() override;
    void AdicionaItem(std::unique_ptr<TItemPedido> item) override;
    // The item's stored rows deleted, the item taken out of the list, the
    // removal announced and the service order saved.
    void RemoveItem(TItemPedido& item) override;
    void CancelaRegistro() override;
    // A service order is never reset.
    void Limpa() override {}

    // Writes the situation's name to the service row and keeps the code.
    void AtualizaSituacao(uint8_t situacao);

private:
    // The name written for the situation held.
    std::string nomeSituacao() const;
    // The situation written to the service rows of the order (by IdPedido).
    void gravaSituacaoDoPedido(bool zeraEntrada);
    void avisaAlteracao();
    void gravaHoraPrevisao();

    std::unique_ptr<TObjetoOS> FObjetoOS;
    std::string FSituacaoLida;  // the stored text of an unknown situation
};
