/*
 * Translates the codes of fiscal operations: order kinds into stock-movement kinds, and entry/exit
 * and price codes into their stored letters and back. The functions keep no state, and input they
 * do not know falls back to a default instead of raising an error. The movement table is read by
 * position, so its rows must follow the numbers of TipoVenda.
 */
#include "domain/masterdata/UNaturezaOperacaoIntf.h"

namespace {

// By order kind (TipoVenda): the stock-movement kind it makes.
constexpr std::array<TTipoMovimentoProduto, TipoVendaCount> MovimentoDoTipoVenda{
    tmNaoIdentificado,         // tvIndefinido
    tmVenda,                   // tvVenda
    tmOrcamento,               // tvOrcamento
    tmCondicional,             // tvCondicional
    tmEntregaFutura,           // tvEntregaFutura
    tmOrdemServico,            // tvOrdemServico
    tmDevolucaoVenda,          // tvDevolucaoVenda
    tmTransferencia,           // tvTransferencia
    tmDevolucaoCompra,         // tvDevolucaoCompra
    tmRemessa,                 // tvRemessa
    tmRemessa,                 // tvRetornoRemessa
    tmCompra,                  // tvCompra
    tmNaoIdentificado,         // tvVendaPortaAPorta
    tmCompra,                  // tvCompraInsumo
    tmNaoIdentificado,         // tvNotaEstorno
    tmEntregaFuturaExpedicao,  // tvExpedicao
    tmNaoIdentificado,         // tvVendaCozia
    tmNaoIdentificado,         // tvNotaComplementar
    tmDevolucaoCondicional,    // tvDevolucaoCondicional
    tmVenda,                   // tvExpedicaoBalanca
    tmFaturamentoCondicional,  // tvFaturamentoCondicional
};

}  // namespace

TTipoMovimentoProduto TipoMovimentoEstoque(int tipoVenda) {
    // Kind 15 gives tmEntregaFuturaExpedicao; -1 and 21 lie outside the table and stop here,
    // before the cast to size_t could turn a negative number into a huge index.
    if (tipoVenda < 0 || tipoVenda >= TipoVendaCount) {
        return tmNaoIdentificado;
    }
    return MovimentoDoTipoVenda[size_t(tipoVenda)];
}

// A kind missing from this list goes unchecked, so a new kind that takes stock out has to be
// added. A future delivery is checked through its shipment kind, not through tmEntregaFutura.
bool ChecaEstoqueNegativo(TTipoMovimentoProduto tipo) {
    switch (tipo) {
        case tmVenda:
        case tmCondicional:
        case tmInventario:
        case tmTransferencia:
        case tmOrdemServico:
        case tmTransfAlmoxarifado:
        case tmRemessa:
        case tmEntregaFuturaExpedicao:
        case tmFaturamentoCondicional:
            return true;
        default:
            return false;
    }
}

uint8_t StrToEntradaSaida(std::string_view texto) {
    if (texto.empty()) {
        return 0;
    }
    // Case matters: "Entrada" gives 1, "entrada" gives 0.
    switch (texto.front()) {
        case 'E':
            return 1;
        case 'S':
            return 2;
        default:
            return 0;
    }
}

std::string EntradaSaidaToStr(uint8_t valor) {
    switch (valor) {
        case 1:
            return "E";
        case 2:
            return "S";
        // The "-" reads back as 0 through the default of StrToEntradaSaida.
        default:
            return "-";
    }
}

std::string PrecoUtilizadoToStr(int codigo) {
    // Code 12 is written as "PV" and so comes back as 6.
    if (codigo < 0 || codigo >= PrecoUtilizadoCount) {
        return std::string(PrecosUtilizados[PrecoDeVenda].Letras);
    }
    return std::string(PrecosUtilizados[size_t(codigo)].Letras);
}

uint8_t StrToPrecoUtilizado(std::string_view letras) {
    for (int i = 0; i < PrecoUtilizadoCount; ++i) {
        // "pl" does not match "PL" and ends as the sale price, not the catalogue price.
        if (PrecosUtilizados[size_t(i)].Letras == letras) {
            return uint8_t(i);
        }
    }
    return PrecoDeVenda;
}
