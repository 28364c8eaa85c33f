#pragma once
// The brand reader of the Lotus Sistemas system: one row of EST_Marca, kept
// under its own code.

#include "converter/engine/UMarcaVorn.h"

class TMemDataSet;

class TMarcaLotus : public UMarcaVorn::TMarca {
    DOV_ACTIVE_RECORD(TMarcaLotus, UMarcaVorn::TMarca)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
