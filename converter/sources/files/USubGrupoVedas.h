#pragma once
// The sub-group reader of the Vedas system: a row of its Grupo table, every
// one under the fixed group 1, its id the source code plus one.

#include "converter/engine/UGrupoProdutoVorn.h"

class TSubGrupoVedas : public UGrupoProdutoVorn::TSubGrupo {
    DOV_ACTIVE_RECORD(TSubGrupoVedas, UGrupoProdutoVorn::TSubGrupo)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
