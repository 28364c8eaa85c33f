#pragma once
// The brand reader of the Puma Sistemas system: one row of its maker table
// TFAB, kept under its own code.

#include "converter/engine/UMarcaVorn.h"

class TMemDataSet;

class TMarcaPuma : public UMarcaVorn::TMarca {
    DOV_ACTIVE_RECORD(TMarcaPuma, UMarcaVorn::TMarca)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
