/*
 * Writes date-times as fixed-layout ISO 8601 text and reads such text back by character position,
 * dropping the milliseconds.
 */
#include "foundation/DovISO8601.h"

#include "platform/SysUtils.h"
#include "platform/SystemInfo.h"
#include "platform/Utf8.h"

#include <cstdio>
#include <cstdlib>

std::string DateTimeToISO8601(TDateTime value, bool isUTC) {
    return DateTimeToISO8601(value, isUTC, isUTC ? 0 : SystemInfo::TimeZoneBias());
}

std::string DateTimeToISO8601(TDateTime value, bool isUTC, int timeZoneBias) {
    std::string text = SysUtils::FormatDateTime("yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz'Z'", value);
    if (isUTC || timeZoneBias == 0) {
        return text;
    }
    // The bias is UTC minus local time, so the offset carries the opposite sign. The absolute
    // value keeps a second minus out of the digits: 210 gives 210 / 60 = 3 and 210 % 60 = 30,
    // hence "-03:30".
    int bias = std::abs(timeZoneBias);
    char offset[16];
    std::snprintf(offset, sizeof offset, "%s%02d:%02d", timeZoneBias > 0 ? "-" : "+", bias / 60, bias % 60);
    text.pop_back();  // the final "Z"
    return text + offset;
}

TDateTime ISO8601ToDateTime(std::string_view text) {
    if (text.empty()) {
        return TDateTime(0.0);
    }
    // Characters [from, from + count) counted from 1.
    auto part = [&](size_t from, size_t count) { return SysUtils::StrToInt(Utf8::Substr(text, from - 1, count)); };
    return SysUtils::EncodeDateTime(part(1, 4), part(6, 2), part(9, 2), part(12, 2), part(15, 2), part(18, 2), 0);
}
