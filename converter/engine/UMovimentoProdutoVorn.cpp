/*
 * Builds a stock movement and writes it as one inserted row, followed by the commissions attached
 * to it. The kind of movement picks the signs in DeltasEstoque, and Grava multiplies them by the
 * quantities to fill the stock columns. The id is either given beforehand or drawn by the insert
 * and read back into the object. Attached commissions are written by Grava itself, so they must be
 * added before it runs.
 */
#include "converter/engine/UMovimentoProdutoVorn.h"

#include "domain/orders/UComissoesDoItem.h"
#include "domain/masterdata/UProduto.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGenerators.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/SysUtils.h"

namespace UMovimentoProdutoVorn {

TDeltasEstoque DeltasEstoque(TTipoMovimentoProduto tipo) {
    switch (tipo) {
        case tmVenda:
        case tmOrdemServico:
            return {-1, 1, 0};
        case tmOrcamento:
        case tmTransferencia:
            return {-1, 0, 0};
        case tmCondicional:
            return {-1, 0, 1};
        case tmDevolucaoVenda:
        case tmInventario:
        case tmCompra:
        case tmTransfAlmoxarifado:
            return {1, 0, 0};
        // Kinds not named above move no stock: the three signs stay 0 and Grava leaves the three
        // stock columns out of the row.
        default:
            return {};
    }
}

std::unique_ptr<TMovimentoProduto> TMovimentoProduto::Create(std::unique_ptr<TProduto> produto) {
    auto movimento = Create();
    if (produto) {
        // The ids are copied before the product is moved into FProduto below; after the move the
        // parameter is null.
        movimento->IdProduto = produto->IdProduto;
        movimento->IdProdutoPrincipal = produto->IdProduto;
    }
    movimento->FProduto = std::move(produto);
    return movimento;
}

TMovimentoProduto::~TMovimentoProduto() = default;

void TMovimentoProduto::Initialize() {
    Data = SysUtils::Now();
    // The same moment goes into both fields, since Datado compares them to tell whether a caller
    // changed Data later.
    FCriado = Data;
    Empresa = 1;
    IdAlmox = 1;
    IdTipoMovimento = tmVenda;
}

TPrimaryKey TMovimentoProduto::GetPrimaryKey() const {
    return MakePrimaryKey({"Empresa", Empresa, "IdMovimento", IdMovimento});
}

uint8_t TMovimentoProduto::GetTipoSubGrupo() { return FProduto ? FProduto->TipoProduto() : 0; }

void TMovimentoProduto::Grava() {
    // A movement without an id draws it from the generator in one step with
    // its row.
    const bool novo = IdMovimento == 0;
    TQueryBuilder& b = Builder();
    b.Start(qkInsert, "TEstProdutoMovimento");
    b.AddField("Empresa", Empresa);
    if (novo) {
        b.AddGeneratedKey("IdMovimento", "TEstProdutoMovimento_Gen");
    } else {
        b.AddField("IdMovimento", IdMovimento);
    }
    b.AddField("IdMovimentoOrigem", IdMovimentoOrigem);
    b.AddField("IdInventario", IdInventario);
    b.AddField("IdTransfAlmoxarifado", IdTransfAlmoxarifado);
    b.AddField("IdPedido", IdPedido);
    b.AddField("IdNotaEntrada", IdNotaEntrada);
    b.AddField("IdProduto", IdProduto);
    b.AddField("IdProdutoPrincipal", IdProdutoPrincipal);
    b.AddField("IdAlmox", IdAlmox);
    b.AddField("Descricao", Descricao);
    b.AddField("MovimentaEstoque", 1);
    b.AddField("IdTipoMovimento", int(IdTipoMovimento));
    b.AddField("Qtde", Qtde);
    b.AddField("QtdeEntregue", QtdeEntregue);
    b.AddField("QtdeEmbalagem", QtdeEmbalagem);
    b.AddField("PrVenda", PrVenda);
    b.AddField("Valor", Valor);
    b.AddField("TotalBruto", TotalBruto);
    b.AddField("Desconto", Desconto);
    b.AddField("DescontoEmValor", DescontoEmValor);
    b.AddField("UnitarioLiquido", UnitarioLiquido);
    b.AddField("TotalLiquido", TotalLiquido);
    b.AddField("Complemento", Complemento);
    b.AddField("Data", Data);
    const TDeltasEstoque deltas = DeltasEstoque(IdTipoMovimento);
    if (deltas.Disponivel != 0) {
        b.AddField("EstDisponivel", deltas.Disponivel * Qtde);
    }
    // Only the undelivered part is reserved. A sale of 10 with 4 delivered writes EstDisponivel -1
    // * 10 = -10 and EstReservado 1 * (10 - 4) = 6.
    if (deltas.Reservado != 0) {
        b.AddField("EstReservado", deltas.Reservado * (Qtde - QtdeEntregue));
    }
    if (deltas.Condicional != 0) {
        b.AddField("EstCondicional", deltas.Condicional * Qtde);
    }
    if (novo) {
        WriteCreatingGenerator("TEstProdutoMovimento_Gen", [&b] { b.Execute(); });
        // Read back before the commissions are written, so the movement already has its id by
        // then.
        IdMovimento = b.GetReturningInteger();
    } else {
        b.Execute();
    }
    GravaComissoes();
}

void TMovimentoProduto::AdicionaComissoes(std::unique_ptr<TComissoesDoItem> comissoes) {
    FComissoes.push_back(std::move(comissoes));
}

void TMovimentoProduto::GravaComissoes() {
    for (const auto& comissoes : FComissoes) {
        comissoes->Grava();
    }
}

}  // namespace UMovimentoProdutoVorn
