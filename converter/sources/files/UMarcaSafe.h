#pragma once
// The brand reader of the Safe System: the brands are the distinct product
// presentations (APRESENTACAO) of its PRODUTOS table, each given the next
// free id.

#include "converter/engine/UMarcaVorn.h"

class TMemDataSet;

class TMarcaSafe : public UMarcaVorn::TMarca {
    DOV_ACTIVE_RECORD(TMarcaSafe, UMarcaVorn::TMarca)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
