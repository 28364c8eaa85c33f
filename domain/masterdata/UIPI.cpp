#include "domain/masterdata/UIPI.h"

#include "platform/SysUtils.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 14> CodigosCSTIpi{"00", "49", "50", "99", "01", "02", "03",
                                                         "04", "05", "51", "52", "53", "54", "55"};

}  // namespace

std::string CSTIpiToStr(TCSTIpi cst) {
    auto index = size_t(cst);
    return index < CodigosCSTIpi.size() ? std::string(CodigosCSTIpi[index]) : std::string();
}

bool TryStrToCSTIpi(std::string_view text, TCSTIpi& cst) {
    for (size_t i = 0; i < CodigosCSTIpi.size(); ++i) {
        if (CodigosCSTIpi[i] == text) {
            cst = TCSTIpi(i);
            return true;
        }
    }
    return false;
}

TCSTIpi StrToCSTIpi(std::string_view text) {
    TCSTIpi cst = TCSTIpi::ipi00;
    TryStrToCSTIpi(text, cst);
    return cst;
}

const TRecordSchema<TIPI>& TIPI::Schema() {
    static const TRecordSchema<TIPI> schema{
        "TIPI",
        {Col("NCM", &TIPI::NCM, Key),
         Col("CST", &TIPI::CST, [](TCSTIpi cst) { return CSTIpiToStr(cst); },
             [](const std::string& codigo) { return StrToCSTIpi(SysUtils::Trim(codigo)); }),
         Col("Aliquota", &TIPI::Aliquota)},
        {.Form = TWriteForm::UpdateOrInsert, .Validation = TValidation::Ignore, .Deletes = false}};
    return schema;
}
