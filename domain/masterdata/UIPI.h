#pragma once
// The IPI rate of an NCM (table TIPI, one row per NCM) and the IPI tax
// situations of the NF-e, stored as their two-digit code texts.

#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

// The IPI tax situations of the NF-e, in the order of the NF-e list.
enum class TCSTIpi : uint8_t {
    ipi00,
    ipi49,
    ipi50,
    ipi99,
    ipi01,
    ipi02,
    ipi03,
    ipi04,
    ipi05,
    ipi51,
    ipi52,
    ipi53,
    ipi54,
    ipi55,
};

// "00", "49", ... : the code text of a situation.
std::string CSTIpiToStr(TCSTIpi cst);
// The situation of a code text (compared as it is); false when the text is
// not one of the list.
bool TryStrToCSTIpi(std::string_view text, TCSTIpi& cst);
// The situation of a code text; a text outside the list gives the first
// situation of the list, "00".
TCSTIpi StrToCSTIpi(std::string_view text);

class TIPI : public TTableRecord<TIPI> {
    DOV_ACTIVE_RECORD(TIPI, TTableRecord<TIPI>)
public:
    std::string NCM;
    TCSTIpi CST = TCSTIpi::ipi00;
    double Aliquota = 0;  // percent

    // Inserting or editing: UPDATE OR INSERT by the table's key (NCM), the
    // validation's result not looked at; viewing and deleting write nothing.
    // The CST is read trimmed.
    static const TRecordSchema<TIPI>& Schema();
};
