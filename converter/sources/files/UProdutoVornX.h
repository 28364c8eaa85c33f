#pragma once
// The product reader of the Vorn driver: a row of an older installation's
// TESTPRODUTO with its stock of the non-fiscal stores (EstoqueFisico) and
// of the fiscal store 99 (EstoqueContabil). The columns carry the same
// names and meanings as the target's.

#include "converter/engine/UProdutoVorn.h"

class TMemDataSet;

class TProdutoVorn : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoVorn, UProdutoVorn::TProduto)
public:
    // The source numbers only when the screen keeps the ids; the barcode
    // whatever the screen says (an internal code of the old installation
    // is replaced on save by the one of the new number).
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The stock of store 1 and of the fiscal store 99 (0 when none).
    Currency GetEstoque() override;
    Currency GetEstoqueFiscal() override;

    // Filled by the column map.
    Currency EstoqueFisico;
    Currency EstoqueContabil;
};
