#pragma once
// Process-wide format settings and the text/number conversions built on
// them. The defaults are the Brazilian ones the ERP runs with.

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Variant;

namespace SysUtils {

struct TFormatSettings {
    char DecimalSeparator = ',';
    char ThousandSeparator = '.';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd/mm/yyyy";
    std::string LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string TimeAMString = "";
    std::string TimePMString = "";
    std::string CurrencyString = "R$";
    int CurrencyDecimals = 2;
    std::array<std::string, 12> ShortMonthNames{"jan", "fev", "mar", "abr", "mai", "jun",
                                                "jul", "ago", "set", "out", "nov", "dez"};
    std::array<std::string, 12> LongMonthNames{"janeiro", "fevereiro", "março",    "abril",
                                               "maio",    "junho",     "julho",    "agosto",
                                               "setembro", "outubro",  "novembro", "dezembro"};
    std::array<std::string, 7> ShortDayNames{"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    std::array<std::string, 7> LongDayNames{"domingo", "segunda-feira", "terça-feira", "quarta-feira",
                                            "quinta-feira", "sexta-feira", "sábado"};
    int TwoDigitYearCenturyWindow = 50;
};

// The process-wide settings; changes are seen by the whole process at once.
extern TFormatSettings FormatSettings;

// Text.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string UpperCase(std::string_view text);      // ASCII letters only
std::string LowerCase(std::string_view text);      // ASCII letters only
std::string AnsiUpperCase(std::string_view text);  // accented letters too
std::string AnsiLowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);      // ASCII case folded
bool AnsiSameText(std::string_view a, std::string_view b);  // accented letters folded too
int CompareText(std::string_view a, std::string_view b);
std::string StringReplace(std::string_view text, std::string_view from, std::string_view to, bool all = true,
                          bool ignoreCase = false);
// 1-based position of sub in text in characters, 0 when absent.
size_t Pos(std::string_view sub, std::string_view text);
// Characters [index, index + count) with index 1-based, clamped.
std::string Copy(std::string_view text, long index, long count);

// Integers. Hexadecimal with a leading "$" or "0x" is accepted as the
// platform does.
std::string IntToStr(int64_t value);
std::string IntToHex(uint64_t value, int digits);
bool TryStrToInt(std::string_view text, int& value);
bool TryStrToInt64(std::string_view text, int64_t& value);
int StrToInt(std::string_view text);  // EConvertError
int64_t StrToInt64(std::string_view text);
int StrToIntDef(std::string_view text, int fallback);
int64_t StrToInt64Def(std::string_view text, int64_t fallback);

// Floating point, with the process decimal separator. The parser accepts
// an exponent and leading/trailing blanks, never a thousand separator.
bool TryStrToFloat(std::string_view text, double& value);
bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& settings);
double StrToFloat(std::string_view text);
double StrToFloatDef(std::string_view text, double fallback);
// General format: up to 15 significant digits, no trailing zeros.
std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& settings);
// Pattern formatting with "0", "#", ".", ",", quoted literals and up to
// three ";" sections (positive, negative, zero); halves round away from zero
// on the value's 15 significant digits.
std::string FormatFloat(std::string_view pattern, double value);
std::string FormatFloat(std::string_view pattern, double value, const TFormatSettings& settings);
std::string CurrToStr(Currency value);
// Decimal text with a point, as SQL wants it, 15 significant digits.
std::string FloatToSQL(double value);

// Formats like the platform's Format: %s %d %u %x %f %e %g %n %m with
// optional index ("%1:s"), "-" for left alignment, width and precision,
// "*" taking them from the arguments, and "%%". A mismatch, a pattern cut
// short ("%", "%.") or a width, precision or index over MaxFormatWidth
// raises EConvertError.
inline constexpr int MaxFormatWidth = 4096;
std::string Format(std::string_view format, std::initializer_list<Variant> args);
std::string Format(std::string_view format, const std::vector<Variant>& args);
// The same with the given settings (SQL texts want a point before decimals).
std::string Format(std::string_view format, const std::vector<Variant>& args, const TFormatSettings& settings);

}  // namespace SysUtils
