#pragma once
// The value of an index (a price or currency index that corrects
// index-linked instalments) on a date (table TFinIndiceCotacao, key IDINDICE
// and DATA), and the lookup of the quotation valid on a date.

#include "foundation/DovTableRecord.h"
#include "platform/DateTime.h"

#include <cstdint>

// A quotation found; all zero when there is none.
struct RCotacaoIndice {
    int32_t IdIndice = 0;
    TDateTime Data;
    double Valor = 0;
};

class TIndiceCotacao : public TTableRecord<TIndiceCotacao> {
    DOV_ACTIVE_RECORD(TIndiceCotacao, TTableRecord<TIndiceCotacao>)
public:
    int32_t IdIndice = 0;
    TDateTime Data;
    double Valor = 0;

    // UPDATE OR INSERT by the index and the date, whatever the state,
    // stamped with the acting user's name.
    static const TRecordSchema<TIndiceCotacao>& Schema();

    // DovException "O valor da cotacao deve ser maior que zero." for a value
    // not above 0, else "Informe a data da cotacao." for a missing date;
    // nothing is written then.
    bool Save() override;

    // The latest quotation of the index on or before the date (today for a
    // date not above 0).
    static RCotacaoIndice CotacaoNaData(int32_t idIndice, TDateTime data);
};
