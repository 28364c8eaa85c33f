#pragma once
// The cheque reader of the Celta system: one row of CHEQUES_RECEBIDOS, held
// by its client, who must be in the target ("Cliente <id> não
// encontrado!" otherwise).

#include "converter/engine/UChequeVorn.h"

class TMemDataSet;

class TChequeCelta : public UChequeVorn::TCheque {
    DOV_ACTIVE_RECORD(TChequeCelta, UChequeVorn::TCheque)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
