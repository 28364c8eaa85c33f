#pragma once
// The composition reader of the WebMais exports: one row of
// Engenharia.csv, a component of a composed product.

#include "domain/masterdata/UComposicaoProduto.h"

class TMemDataSet;

class TComposicaoProdutoWebMais : public TProdutoComponente {
    DOV_ACTIVE_RECORD(TComposicaoProdutoWebMais, TProdutoComponente)
public:
    ~TComposicaoProdutoWebMais() override;
    // The composed product, the component, its quantity and its share of
    // the net weight.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
