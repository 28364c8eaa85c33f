#pragma once
// The payable reader of the Lotus Sistemas system. The import's query gives
// one row per open payable origin (CodOrigem) with the origin's totals; the
// reader reads the origin's instalments from the source itself, each with
// its settled part.

#include "converter/engine/UContaPagarVorn.h"

#include <cstdint>

class TMemDataSet;

class TContaPagarLotus : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarLotus, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Every FIN_ContaPagar row of the origin, in the source's order, one
    // instalment each.
    void CarregaParcelas(int32_t codOrigem);

    static const char* const SQLParcelas;
};
