#pragma once
// The seller reader of the Clipp system: an employee of TB_FUNCIONARIO,
// numbered as the source's plus one, of the speciality 3.

#include "converter/engine/UComissionadoVorn.h"

class TMemDataSet;

class TComissionadosClipp : public TComissionadoVorn {
    DOV_ACTIVE_RECORD(TComissionadosClipp, TComissionadoVorn)
public:
    // Number, name, speciality 3 (a target without it refuses the row) and
    // state ("A" active).
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
