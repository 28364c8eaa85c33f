#pragma once
// The receivable reader of the Lotus Sistemas system. The import's query
// gives one row per open document (its first instalment, "001/..."); the
// reader reads every instalment of the document (same client, process and
// origin) from the source itself, settled or not.

#include "converter/engine/UContaReceberVorn.h"
#include "platform/Currency.h"

#include <cstdint>
#include <string>
#include <string_view>

class TMemDataSet;

class TContaReceberLotus : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberLotus, UContaReceberVorn::TContaReceber)
public:
    int32_t CodProcessoOrigem = 0;
    int32_t CodOrigem = 0;

    void LoadFromDataSet(TMemDataSet& dataSet) override;

    // ValorDocumento when it is not 0, else Valor.
    static Currency ValorDocumento(Currency valorDocumento, Currency valor);
    // The three characters after the first "/" as an integer (001/003
    // gives 3); without "/", the first three. EConvertError when they are
    // no number.
    static int32_t QuantidadeParcelas(std::string_view parcela);
    // Every source row of the document's client, process and origin, in
    // CodContaReceber order, one instalment each.
    void CarregaParcelas();
    // One instalment of the row, numbered after those already in the list.
    void AdicionaParcela(TMemDataSet& linha);

    // The import's query: the open documents' first instalments.
    static const std::string& SQLContas();
};
