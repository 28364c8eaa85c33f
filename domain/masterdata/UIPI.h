#pragma once
// The IPI rate of an NCM (table TIPI, one row per NCM); its tax situation is
// stored as the two-digit code text of the NF-e list.

#include "foundation/DovTableRecord.h"
#include "platform/NFeTipos.h"

#include <cstdint>
#include <string>

class TIPI : public TTableRecord<TIPI> {
    DOV_ACTIVE_RECORD(TIPI, TTableRecord<TIPI>)
public:
    std::string NCM;
    TCSTIpi CST = ipi00;
    double Aliquota = 0;  // percent

    // Inserting or editing: UPDATE OR INSERT by the table's key (NCM), the
    // validation's result not looked at; viewing and deleting write nothing.
    // The CST is read trimmed; a text outside the NF-e list reads as "00".
    static const TRecordSchema<TIPI>& Schema();
};
