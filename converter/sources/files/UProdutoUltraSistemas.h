#pragma once
// The product reader of the Ultra Sistemas system: a row of its PRODUTOS
// table with its stock, barcode, reference, costs and latest price, in the
// sub-group of its grouping code (rebuilt by the driver before the import).

#include "converter/engine/UProdutoVorn.h"
#include "platform/Currency.h"

class TProdutoUltraSistemas : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoUltraSistemas, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The stock of the row.
    Currency GetEstoque() override { return Estoque; }

    Currency Estoque;
};
