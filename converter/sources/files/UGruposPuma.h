#pragma once
// The group and sub-group readers of the Puma Sistemas system: one row per
// group code (its descriptions joined by the query). Every group gets one
// sub-group of the same id, which the products point to.

#include "converter/engine/UGrupoProdutoVorn.h"

class TMemDataSet;

class TGrupoProdutoPuma : public UGrupoProdutoVorn::TGrupo {
    DOV_ACTIVE_RECORD(TGrupoProdutoPuma, UGrupoProdutoVorn::TGrupo)
public:
    // The code as the id, the descriptions, kind 1.
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

class TSubGrupoProdutoPuma : public UGrupoProdutoVorn::TSubGrupo {
    DOV_ACTIVE_RECORD(TSubGrupoProdutoPuma, UGrupoProdutoVorn::TSubGrupo)
public:
    // The code as its id and its group's.
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
