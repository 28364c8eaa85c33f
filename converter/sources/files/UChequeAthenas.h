#pragma once
// The cheque reader of the Athenas system: one row of CHEQUES_RECEBIDOS, held
// by its client, who must be in the target ("Cliente <id> não
// encontrado!" otherwise).

#include "converter/engine/UChequeVorn.h"

class TMemDataSet;

class TChequeAthenas : public UChequeVorn::TCheque {
    DOV_ACTIVE_RECORD(TChequeAthenas, UChequeVorn::TCheque)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
