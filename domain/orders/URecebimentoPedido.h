#pragma once
// The receipt of a sale or a quote: the finance receipt of operation kind 1
// ("Registro de pedido", origin "VDA") that also keeps the order's means of
// payment as rows of TVdaPedidoForma, one per payment form. The order
// rewrites those rows from the receipt when it is saved (GravaFormas) and
// rebuilds the receipt from them when it is loaded (CarregaFormas); the
// receipt's own save writes the financial record.

#include "domain/finance/URecebimento.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>

namespace URecebimentoPedido {
// One TVdaPedidoForma row as it is written; the card and PIX columns only
// for those forms.
struct TLinhaForma;
}  // namespace URecebimentoPedido

class TRecebimentoPedido : public TRecebimento {
    DOV_ACTIVE_RECORD(TRecebimentoPedido, TRecebimento)
public:
    // The row's columns: Empresa, IdPedidoForma (drawn from
    // "TVdaPedidoForma_Gen" inside the INSERT), IdPedido, TipoForma,
    // Descricao, Valor, Vencimento, cartao_tipo, cartao_bandeira, Lote,
    // QtdeParcela, IdTransacaoPix.
    static const TTableSchema& SchemaForma();

    // Operation kind 1, customer-credit movement kind 2.
    void Initialize() override;

    // "Registro de pedido: 0000123 [JOAO]".
    std::string GetHistorico() override;
    // IdPedido in seven digits.
    std::string GetDocumento() override;
    // Cheques received through an order: movement kind 3.
    uint8_t GetTipoMovimentoCheque() override;

    // The order's rows of the current company replaced by the receipt's
    // means: agreement, cash, cards, PIX charges created at the provider,
    // cheques, crediário instalments, in that order.
    void GravaFormas();
    // One row of the order.
    void GravaForma(const std::string& tipoForma, const std::string& descricao, TDateTime vencimento,
                    Currency valor);
    // Limpa, then the means of the order's rows: cash, crediário, cards,
    // agreement and PIX (a transaction no longer active is skipped);
    // cheques are not read back and any other form counts as cash. The
    // receipt's total is left to the order.
    void CarregaFormas(int32_t idPedido);
    // Deletes the order's rows of the current company.
    void ExcluiFormas();

private:
    void grava(URecebimentoPedido::TLinhaForma& linha);
};
