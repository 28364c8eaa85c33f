#pragma once
// The product reader of ZazCentauro Easy: a product of company 1 with a
// new id, its source code as reference and Matricula; its fiscal opening
// stock the stock of the same product in company 2.

#include "converter/engine/UProdutoVorn.h"

class TMemDataSet;

class TProdutoZazCentauroEasy : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoZazCentauroEasy, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // EST_ATUAL.
    Currency GetEstoque() override { return FEstoque; }
    // EST_CONTABIL (0 without a row of company 2).
    Currency GetEstoqueFiscal() override { return FEstoqueFiscal; }

private:
    Currency FEstoque;
    Currency FEstoqueFiscal;
};
