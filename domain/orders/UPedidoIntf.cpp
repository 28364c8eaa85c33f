/*
 * Turns the numeric codes of an order into texts and back, and tells which kinds a cash register
 * may take. Codes and texts out of range get a fallback instead of an error.
 */
#include "domain/orders/UPedidoIntf.h"

std::string_view NomeStatusPedido(int status) {
    if (status < 0 || status >= StatusPedidoCount) {
        return {};
    }
    return NomesStatusPedido[size_t(status)];
}

// A new kind is refused until it is listed here.
bool TipoVendaRegistravel(int tipoVenda) {
    switch (tipoVenda) {
        case tvVenda:
        case tvEntregaFutura:
        case tvOrdemServico:
        case tvDevolucaoVenda:
        case tvTransferencia:
        case tvCompra:
        case tvCompraInsumo:
        case tvExpedicao:
        case tvVendaCozia:
        case tvExpedicaoBalanca:
        case tvFaturamentoCondicional:
            return true;
        default:
            return false;
    }
}

std::string LegendaPedido(int tipoVenda, int32_t idPedido) {
    std::string legenda(NomeTipoVenda(tipoVenda));
    if (idPedido > 0) {
        legenda += " #" + std::to_string(idPedido);
    }
    return legenda;
}

namespace {

// The position is the TFormaPagamento code, so the order must follow that enum.
constexpr std::array<std::string_view, 6> TextosForma{"DINHEIRO", "CREDIARIO", "CARTAO", "CHEQUE", "CONVENIO", "PIX"};

}  // namespace

TFormaPagamento FormaPagamentoDeTexto(std::string_view texto) {
    // Starts at 1 because cash, at 0, is already the result when nothing matches.
    for (size_t forma = 1; forma < TextosForma.size(); ++forma) {
        if (texto == TextosForma[forma]) {
            return TFormaPagamento(forma);
        }
    }
    return fpDinheiro;
}

std::string FormaPagamentoParaTexto(int forma) {
    if (forma < 1 || forma >= int(TextosForma.size())) {
        return std::string(TextosForma[fpDinheiro]);
    }
    return std::string(TextosForma[size_t(forma)]);
}
