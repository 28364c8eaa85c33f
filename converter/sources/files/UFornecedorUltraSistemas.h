#pragma once
// The supplier reader of the Ultra Sistemas system: a row of its PARCEIROS
// table with a client, employee or seller flag "N". The house number is
// taken from the street text, which is where the system keeps it.

#include "converter/engine/UFornecedorVorn.h"

#include <optional>

class Variant;

class TFornecedorUltraSistemas : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorUltraSistemas, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The registration date of the column: its date, or the day a whole
    // number above 0 counts; nothing (today's date is taken) otherwise.
    static std::optional<TDateTime> DataCadastroDe(const Variant& valor);
};
