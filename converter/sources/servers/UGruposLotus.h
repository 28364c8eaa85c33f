#pragma once
// The group and sub-group readers of the Lotus Sistemas system. Lotus keeps
// no group names: every group its sub-groups name is written as "GRUPO SEM
// NOME", and each sub-group under its own code and group.

#include "converter/engine/UGrupoProdutoVorn.h"

class TMemDataSet;

class TGrupoLotus : public UGrupoProdutoVorn::TGrupo {
    DOV_ACTIVE_RECORD(TGrupoLotus, UGrupoProdutoVorn::TGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

class TSubGrupoLotus : public UGrupoProdutoVorn::TSubGrupo {
    DOV_ACTIVE_RECORD(TSubGrupoLotus, UGrupoProdutoVorn::TSubGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
