/*
 * Maps TIPI records to their table, turning the tax situation into its code text on writing and
 * back on reading; the schema is built once, on the first call.
 */
#include "domain/masterdata/UIPI.h"

#include "platform/SysUtils.h"

const TRecordSchema<TIPI>& TIPI::Schema() {
    static const TRecordSchema<TIPI> schema{
        "TIPI",
        {Col("NCM", &TIPI::NCM, Key),
         Col("CST", &TIPI::CST, [](TCSTIpi cst) { return NFeCodigoStr(cst); },
             [](const std::string& codigo) { return NFeValor<TCSTIpi>(SysUtils::Trim(codigo)); }),
         Col("Aliquota", &TIPI::Aliquota)},
        {.Form = TWriteForm::UpdateOrInsert, .Validation = TValidation::Ignore, .Deletes = false}};
    return schema;
}
