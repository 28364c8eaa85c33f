#pragma once
// The product reader of the Puma Sistemas system: one product of TPRODUTO
// with its physical balance. Its columns are declared once, in the
// product's column map, which an import checks when it is opened.

#include "converter/engine/UProdutoVorn.h"
#include "platform/Currency.h"

class TMemDataSet;

class TProdutoPuma : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoPuma, UProdutoVorn::TProduto)
public:
    // Always the source code as the id (and its text as the registration
    // number); group and brand codes that are no number give 1; supplier 1.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The physical balance.
    Currency GetEstoque() override;
    // No fiscal opening stock.
    Currency GetEstoqueFiscal() override;

private:
    Currency FEstoque;  // of the row read last
};
