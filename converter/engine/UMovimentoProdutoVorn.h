#pragma once
// Veredor's own stock movement: one row of TEstProdutoMovimento written
// with a plain INSERT and the stock deltas of its kind, without the checks
// and balance bookkeeping of the ERP's movement. It carries the opening
// stock of imported products and the items of imported orders, and writes
// the item's commissions after its row.

#include "domain/orders/UComissoesDoItem.h"
#include "domain/masterdata/UNaturezaOperacaoIntf.h"
#include "domain/orders/UPedidoIntf.h"
#include "domain/masterdata/UProduto.h"
#include "foundation/DovActiveRecord.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace UMovimentoProdutoVorn {

class TMovimentoProduto : public TActiveRecord, public IItemPedido {
    DOV_ACTIVE_RECORD(TMovimentoProduto, TActiveRecord)
public:
    // A movement of the product (owned; none: no product), dated now.
    static std::unique_ptr<TMovimentoProduto> Create(std::unique_ptr<TProduto> produto);
    ~TMovimentoProduto() override;

    int32_t Empresa = 1;
    int32_t IdMovimento = 0;  // 0: drawn from "TEstProdutoMovimento_Gen" on write
    int32_t IdMovimentoOrigem = 0;
    int32_t IdInventario = 0;
    int32_t IdTransfAlmoxarifado = 0;
    int32_t IdPedido = 0;
    int32_t IdNotaEntrada = 0;
    int32_t IdProduto = 0;
    int32_t IdProdutoPrincipal = 0;
    int32_t IdAlmox = 1;  // the stock place
    std::string Descricao;
    TTipoMovimentoProduto IdTipoMovimento = tmVenda;
    double Qtde = 0;
    // What of the quantity left the shop: a reserving kind reserves only
    // the rest.
    double QtdeEntregue = 0;
    int32_t QtdeEmbalagem = 0;
    double PrVenda = 0;  // unit sale price
    double Valor = 0;
    double TotalBruto = 0;
    double Desconto = 0;
    bool DescontoEmValor = false;
    double UnitarioLiquido = 0;
    double TotalLiquido = 0;
    std::string Complemento;
    TDateTime Data;

    void Initialize() override;
    TProduto* Produto() const { return FProduto.get(); }
    // Whether Data was given after the movement was made (else it is the
    // moment of its making).
    bool Datado() const { return Data.Value() != FCriado.Value(); }

    // The row, then the commissions. Always an INSERT: a second write of
    // the same object fails on the key.
    void Grava();
    // The list is owned from now on.
    void AdicionaComissoes(std::unique_ptr<TComissoesDoItem> comissoes);
    void GravaComissoes();
    const std::vector<std::unique_ptr<TComissoesDoItem>>& Comissoes() const { return FComissoes; }

    TPrimaryKey GetPrimaryKey() const override;

    // --- IItemPedido ---
    int32_t GetIdPedido() override { return IdPedido; }
    int32_t GetIdMovimento() override { return IdMovimento; }
    int32_t GetEmpresa() override { return Empresa; }
    int32_t GetIdProduto() override { return IdProduto; }
    std::string GetDescricao() override { return Descricao; }
    double GetQuantidade() override { return Qtde; }
    double GetValorUnitario() override { return PrVenda; }
    uint8_t GetFinalidadeGrupo() override { return 1; }
    uint8_t GetTipoSubGrupo() override;
    Currency GetValorDesconto() override { return Currency(Desconto); }
    Currency GetValorAcrescimo() override { return Currency(0); }

private:
    TDateTime FCriado;
    std::unique_ptr<TProduto> FProduto;
    std::vector<std::unique_ptr<TComissoesDoItem>> FComissoes;
};

// The stock columns a movement kind writes, with the sign of the quantity
// in each (0: the column is left out of the row). The reserved column
// takes the part not yet delivered.
struct TDeltasEstoque {
    int Disponivel = 0;
    int Reservado = 0;
    int Condicional = 0;
};
TDeltasEstoque DeltasEstoque(TTipoMovimentoProduto tipo);

}  // namespace UMovimentoProdutoVorn
