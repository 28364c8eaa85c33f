#pragma once
// The served-object reader of the Clipp system: a row of TB_OS_OBJETO, a
// generic object of the model 1 (brand 1) that the driver makes sure of,
// owned by client 1.

#include "converter/engine/UOrdemServicoTiposVorn.h"

class TMemDataSet;

class TObjetosClipp : public TObjetoOSVorn {
    DOV_ACTIVE_RECORD(TObjetosClipp, TObjetoOSVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
