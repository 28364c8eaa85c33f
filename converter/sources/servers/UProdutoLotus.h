#pragma once
// The product reader of the Lotus Sistemas system: the product under its own
// code with its barcode, unit, NCM, price, one cost for every cost column
// (from its cost row) and its stock balance as opening stock.

#include "converter/engine/UProdutoVorn.h"

class TMemDataSet;

class TProdutoLotus : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoLotus, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // SaldoAtual of the row (no stock row: 0, so no opening stock).
    Currency GetEstoque() override { return Estoque; }

    Currency Estoque;
};
