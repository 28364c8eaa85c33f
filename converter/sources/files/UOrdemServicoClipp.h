#pragma once
// The service-order reader of the Clipp system: an order of TB_OS with the
// object it served (TB_OS_OBJETO_OS), the name typed on it (TB_OS_NOME)
// and its items (TB_OS_ITEM), each with the seller of its employee. The
// client, seller and technician numbers are the source's plus one, as the
// Clipp client and seller readers number them; an item's product is the
// target's product that keeps the item's source number (UCodigoOrigem),
// whatever id it took, and an item of a product the target lacks refuses
// the order.

#include "converter/engine/UOrdemServicoVorn.h"

#include <cstdint>
#include <string>
#include <vector>

class TMemDataSet;

// One item of a service order as the source holds it (values with four
// decimals).
struct TItemOrdemClipp {
    int32_t Empresa = 0;
    int32_t IdOS = 0;
    int32_t IdProduto = 0;  // ID_ESTOQUE; 0 when the item has no stock identifier
    int32_t IdItem = 0;
    std::string Descricao;
    double Qtde = 0;
    double ValorUnitario = 0;
    int32_t IdComissionado = 0;  // ID_FUNCIONARIO + 1
    double ValorTotal = 0;
    std::string Observacao;
};
using TItensOrdemClipp = std::vector<TItemOrdemClipp>;

class TOrdemServicoClipp : public UOrdemServicoVorn::TOrdemServico {
    DOV_ACTIVE_RECORD(TOrdemServicoClipp, UOrdemServicoVorn::TOrdemServico)
public:
    // The header from the row, then the items from the source.
    void CarregaOrigem(TMemDataSet& dataSet) override;

    // The description of the target's object of the id; empty for 0. An
    // object the target does not have raises ERecordNotFound "Objeto <id>
    // não encontrado".
    std::string DescricaoObjeto(int32_t idObjeto);
    // The order's items, in the source's order.
    TItensOrdemClipp CarregaItens(int32_t idOrdem);
    // One movement per item, of the target's product, with the commission
    // of the item's seller when the target has that seller; the order's
    // net total is the sum of the items' totals. An item whose product the
    // target does not have raises ERecordNotFound.
    void AdicionaItens(const TItensOrdemClipp& itens);
    // The state text of a Clipp status code.
    static std::string Situacao(int idStatus);
    // The order's status of a Clipp status code: 1 (pending) while the
    // order is open, else 3.
    static int32_t StatusPedido(int idStatus);

    // The items' query.
    static const char* const SQLItens;
};
