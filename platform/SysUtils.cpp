/*
 * Converts between text and numbers and formats values by pattern, taking separators and currency
 * text from a TFormatSettings. A double on its way to text mostly passes through toDecimal, which
 * yields rounded decimal digits; FloatToStr lays those out directly, while FormatFloat picks a
 * pattern section and applySection rounds and places them. Format parses the percent specifiers
 * and hands %f, %n and %m to FormatFloat and %g to FloatToStr. Incoming text is trimmed and must
 * match in full in a Try function, on which the throwing and Def variants are built. Overloads
 * without a settings argument read the shared FormatSettings at each call.
 */
#include "platform/SysUtils.h"

#include "platform/Exception.h"
#include "platform/Utf8.h"
#include "platform/Variant.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace SysUtils {

TFormatSettings FormatSettings;

namespace {

// The unsigned parameter matters: as a signed char, the bytes of accented UTF-8 letters would be
// negative, count as blank and be trimmed away. Control characters such as tab and line feed do
// count as blank.
bool isBlank(unsigned char c) { return c <= ' '; }

// The value's decimal digits (at most `precision` significant ones, rounded
// half away from zero) and its decimal exponent: value = 0.d1d2d3... x 10^exp.
struct DecimalDigits {
    bool negative = false;
    std::string digits;  // no leading zeros; empty for zero
    // Position of the point relative to the first digit: 1234.5 is "12345" with exponent 4, and
    // 0.05 is "5" with exponent -1.
    int exponent = 0;
};

// Prints the value with 17 significant digits, collects the digits without the point, then rounds
// that text by hand. Working on text keeps the rounding decimal, so a half is judged on the digits
// a user would see and not on the binary fraction.
DecimalDigits toDecimal(double value, int precision) {
    DecimalDigits out;
    out.negative = std::signbit(value) && value != 0.0;
    // Zero, infinities and NaN all come back with no digits, so a caller has to deal with
    // non-finite values first, as FloatToStr and FormatFloat do.
    if (value == 0.0 || !std::isfinite(value)) {
        return out;
    }
    char buffer[64];
    // 17 significant digits are exact for a double; round those ourselves
    // half away from zero to the wanted precision.
    std::snprintf(buffer, sizeof buffer, "%.16e", std::fabs(value));
    std::string mantissa;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') mantissa += *p;
    }
    // The exponent printed by %e assumes one digit before the point, while this form has none,
    // hence the 1 added: 1234.5 prints as 1.2345e+03 and gets exponent 4.
    int exp10 = std::atoi(p + 1) + 1;
    if (int(mantissa.size()) > precision) {
        bool up = mantissa[precision] >= '5';
        mantissa.resize(precision);
        if (up) {
            int k = precision - 1;
            while (k >= 0 && mantissa[k] == '9') {
                mantissa[k] = '0';
                --k;
            }
            // The carry ran through a row of nines. With precision 3, 9996 leaves "999", which
            // becomes "000", then "1000", and the last zero is dropped to keep three digits; the
            // exponent goes from 4 to 5, so "100" still means 10000.
            if (k < 0) {
                mantissa.insert(mantissa.begin(), '1');
                mantissa.pop_back();
                ++exp10;
            } else {
                ++mantissa[k];
            }
        }
    }
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    out.digits = mantissa;
    out.exponent = exp10;
    if (out.digits.empty()) out.negative = false;
    return out;
}

// Rounds the decimal digits to `decimals` places after the point, half away
// from zero.
void roundToPlaces(DecimalDigits& d, int decimals) {
    // The number of leading digits that survive. For 12.345 with 2 decimals, "12345" has exponent
    // 2, so 4 digits stay, the fifth is a 5 and the result is "1235", or 12.35.
    int keep = d.exponent + decimals;  // digits kept
    if (keep >= int(d.digits.size())) return;
    // Here at least one zero stands between the rounding place and the first digit, so the value
    // is below a tenth of the last place and vanishes. When keep is exactly 0 the first digit
    // still decides: 0.05 to one decimal becomes 0.1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int k = keep - 1;
        while (k >= 0 && d.digits[k] == '9') {
            d.digits[k] = '0';
            --k;
        }
        // 9.99 to one decimal keeps "99", which turns into "00" and then "100" with the exponent
        // raised from 1 to 2, meaning 10. The spare zeros go in the trimming below. With keep at 0
        // this branch also creates the single digit "1".
        if (k < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[k];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// Digit at position k of the integer part counted from the point leftwards
// (k = 0 the units), or of the fraction (k < 0: -1 the tenths).
char digitAt(const DecimalDigits& d, int k) {
    // For 12.5, stored as "125" with exponent 2, k = 0 gives index 1, the "2", and k = -1 gives
    // index 2, the "5". Positions outside the stored digits read as "0", which supplies leading
    // and trailing zeros to the callers.
    int index = d.exponent - 1 - k;
    if (index < 0 || index >= int(d.digits.size())) return '0';
    return d.digits[index];
}

struct Section {
    std::string text;
};

// Splits at semicolons outside quotes. The quote characters stay in the sections because
// applySection needs them to tell literals from placeholders. The result has at least one section,
// possibly empty, so the first may be read without a check.
std::vector<std::string> splitSections(std::string_view pattern) {
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : pattern) {
        if (quote) {
            if (c == quote) quote = 0;
            sections.back() += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            sections.back() += c;
        } else if (c == ';') {
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    return sections;
}

// Works in two passes: the first finds where the placeholders are and what they ask for, the
// second copies the literals and drops in the finished number. A caller that passes withSign as
// false supplies the absolute value and leaves any sign to the section's own literals.
std::string applySection(const std::string& section, double value, bool withSign, const TFormatSettings& fs) {
    // Find the placeholders.
    int firstDigit = -1, lastDigit = -1, point = -1;
    bool thousands = false;
    bool scientific = false;
    char quote = 0;
    // Quoted characters are skipped, so a zero inside a literal is not taken for a placeholder.
    // Only the first point counts as the decimal one, and a comma anywhere outside quotes turns on
    // grouping.
    for (int i = 0; i < int(section.size()); ++i) {
        char c = section[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '0' || c == '#') {
            if (firstDigit < 0) firstDigit = i;
            lastDigit = i;
        } else if (c == '.' && point < 0) {
            point = i;
        } else if (c == ',') {
            thousands = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < int(section.size()) &&
                   (section[i + 1] == '+' || section[i + 1] == '-')) {
            scientific = true;
            break;
        }
    }
    if (firstDigit < 0) {
        // Only literals.
        std::string out;
        quote = 0;
        for (char c : section) {
            if (quote) {
                if (c == quote) quote = 0; else out += c;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else {
                out += c;
            }
        }
        return out;
    }
    if (scientific) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%E", value);
        return buffer;
    }
    // Counts of integer and fraction placeholders.
    int intZeros = 0, fracZeros = 0, fracHashes = 0;
    // "0" placeholders set the minimum number of digits on each side of the point. "#" matters
    // only in the fraction, where it allows a further optional digit; in the integer part it adds
    // no minimum.
    for (int i = firstDigit; i <= lastDigit; ++i) {
        char c = section[i];
        if (c != '0' && c != '#') continue;
        bool fraction = point >= 0 && i > point;
        if (fraction) {
            if (c == '0') ++fracZeros; else ++fracHashes;
        } else if (c == '0') {
            ++intZeros;
        }
    }
    int decimals = fracZeros + fracHashes;
    // Reducing to 15 digits before rounding to the pattern's places makes halves behave as
    // written. The double nearest 2.675 prints as 2.6749999999999998, becomes 2.675 at 15 digits,
    // and so gives 2.68 with "0.00".
    DecimalDigits d = toDecimal(value, 15);
    roundToPlaces(d, decimals);
    // Integer digits.
    std::string intPart;
    // A value below 0.1 has a negative exponent, which must not shrink the width. The larger count
    // wins, so integer digits are not lost when the pattern is shorter: 1234 under "00" stays
    // "1234", while 7 under "0000" becomes "0007".
    int intDigits = std::max(d.exponent, 0);
    int width = std::max(intDigits, intZeros);
    for (int k = width - 1; k >= 0; --k) {
        intPart += digitAt(d, k);
        // k is the number of integer digits still to come, so a separator follows when that is a
        // multiple of three and not zero: 1234567 gives "1.234.567" with the default settings.
        if (thousands && k > 0 && k % 3 == 0) intPart += fs.ThousandSeparator;
    }
    // A lone "#" integer part with value below 1 shows nothing.
    std::string fracPart;
    // Builds the digits for all decimal places, then cuts trailing zeros back only as far as the
    // "0" placeholders allow. Under "0.0##", 1.5 shows "1,5" and 2 shows "2,0".
    for (int k = 1; k <= decimals; ++k) fracPart += digitAt(d, -k);
    while (int(fracPart.size()) > fracZeros && !fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
    // Rounding leaves the negative flag as it was, so this test is what keeps -0.004 under "0.00"
    // from showing as "-0,00".
    bool isZero = d.digits.empty();
    std::string number = intPart;
    if (!fracPart.empty()) {
        number += fs.DecimalSeparator;
        number += fracPart;
    }
    // Lay the number where the placeholders were, keep the literals around.
    std::string out;
    quote = 0;
    bool numberWritten = false;
    for (int i = 0; i < int(section.size()); ++i) {
        char c = section[i];
        if (quote) {
            if (c == quote) quote = 0; else out += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        // The whole number is written at the first placeholder and the other placeholder
        // characters up to the last one are dropped. Other text between them is still copied and
        // therefore lands after the number.
        if (i >= firstDigit && i <= lastDigit) {
            if (c == '0' || c == '#' || c == '.' || c == ',') {
                if (!numberWritten) {
                    if (withSign && d.negative && !isZero) out += '-';
                    out += number;
                    numberWritten = true;
                }
                continue;
            }
        }
        // A comma or the decimal point outside the placeholder range is still pattern syntax and
        // not text. In ".00" the point comes before the first placeholder and is dropped here,
        // since the number already carries its own separator.
        if (c == ',' || (c == '.' && i == point)) {
            continue;
        }
        out += c;
    }
    return out;
}

// Strict number parsing for the given separator: optional blanks, sign,
// digits with one decimal separator, optional exponent, blanks.
bool parseFloat(std::string_view text, char decimalSeparator, double& value) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    std::string normalized;
    normalized.reserve(t.size());
    bool digits = false, point = false, exponent = false;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            normalized += c;
        } else if (c == decimalSeparator && !point && !exponent) {
            point = true;
            normalized += '.';
        } else if ((c == '+' || c == '-') &&
                   (i == 0 || (exponent && (normalized.back() == 'e')))) {
            normalized += c;
        } else if ((c == 'e' || c == 'E') && digits && !exponent) {
            exponent = true;
            normalized += 'e';
        } else {
            return false;
        }
    }
    if (!digits || normalized.back() == 'e' || normalized.back() == '+' || normalized.back() == '-') return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a leftover ERANGE
    // would reject a good number. The end check also relies on the C numeric locale using a point;
    // with another one strtod would stop early and the text would be refused.
    errno = 0;
    double v = std::strtod(normalized.c_str(), &end);
    if (end != normalized.c_str() + normalized.size() || errno == ERANGE) return false;
    value = v;
    return true;
}

}  // namespace

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

std::string TrimLeft(std::string_view text) {
    size_t b = 0;
    while (b < text.size() && isBlank(text[b])) ++b;
    return std::string(text.substr(b));
}

std::string TrimRight(std::string_view text) {
    size_t e = text.size();
    while (e > 0 && isBlank(text[e - 1])) --e;
    return std::string(text.substr(0, e));
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) if (c >= 'a' && c <= 'z') c -= 32;
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) if (c >= 'A' && c <= 'Z') c += 32;
    return out;
}

std::string AnsiUpperCase(std::string_view text) { return Utf8::UpperCase(text); }
std::string AnsiLowerCase(std::string_view text) { return Utf8::LowerCase(text); }

// Only ASCII letters are folded, so accented letters must match byte for byte: "É" and "é" differ
// here.
bool SameText(std::string_view a, std::string_view b) { return UpperCase(a) == UpperCase(b); }
bool AnsiSameText(std::string_view a, std::string_view b) { return Utf8::UpperCase(a) == Utf8::UpperCase(b); }

// Orders by byte value after folding to upper case. The bytes of accented UTF-8 letters compare
// above ASCII, so "Á" comes after "Z"; this is not dictionary order.
int CompareText(std::string_view a, std::string_view b) {
    std::string ua = UpperCase(a), ub = UpperCase(b);
    return ua < ub ? -1 : (ua > ub ? 1 : 0);
}

std::string StringReplace(std::string_view text, std::string_view from, std::string_view to, bool all,
                          bool ignoreCase) {
    // An empty search text would be found at every position without moving forward, and the loop
    // below would not end.
    if (from.empty()) return std::string(text);
    std::string haystack = ignoreCase ? Utf8::UpperCase(text) : std::string(text);
    std::string needle = ignoreCase ? Utf8::UpperCase(from) : std::string(from);
    if (haystack.size() != text.size()) {  // case folding changed byte lengths: fall back to exact
        haystack = std::string(text);
        needle = std::string(from);
    }
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t hit = haystack.find(needle, pos);
        if (hit == std::string::npos) break;
        // Hits are located in the possibly folded copy but the pieces are taken from the original,
        // so untouched text keeps its case. This relies on both having the same byte offsets.
        // Inserted text is not searched again.
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + needle.size();
        if (!all) break;
    }
    out.append(text.substr(pos));
    return out;
}

size_t Pos(std::string_view sub, std::string_view text) {
    if (sub.empty()) return 0;
    size_t hit = text.find(sub);
    if (hit == std::string_view::npos) return 0;
    // The hit is a byte offset, so the characters before it are counted: "o" in "ção" lies at byte
    // offset 4 but the result is 3.
    return Utf8::Length(text.substr(0, hit)) + 1;
}

std::string Copy(std::string_view text, long index, long count) {
    if (count <= 0) return "";
    // A start below 1 moves to the first character without shortening the count.
    if (index < 1) index = 1;
    return Utf8::Substr(text, size_t(index - 1), size_t(count));
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

// The digits argument is a minimum, filled with zeros: 255 with 4 digits gives "00FF", while 4096
// with 2 still gives "1000".
std::string IntToHex(uint64_t value, int digits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*llX", digits, (unsigned long long)value);
    return buffer;
}

// Sign and base prefix are taken off first, in that order, so "-$10" is -16. The rest is read as
// an unsigned magnitude and must be consumed to the end. The output is left alone on failure.
bool TryStrToInt64(std::string_view text, int64_t& value) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        i = 1;
    }
    int base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size()) return false;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(t.data() + i, t.data() + t.size(), magnitude, base);
    if (ec != std::errc() || end != t.data() + t.size()) return false;
    if (negative) {
        // The negative range reaches one further than the positive, so a magnitude of
        // 9223372036854775808 is valid only with a minus sign. Negating in unsigned arithmetic
        // avoids signed overflow for exactly that value.
        if (magnitude > uint64_t(std::numeric_limits<int64_t>::max()) + 1) return false;
        value = int64_t(0 - magnitude);
    } else {
        if (magnitude > uint64_t(std::numeric_limits<int64_t>::max())) return false;
        value = int64_t(magnitude);
    }
    return true;
}

bool TryStrToInt(std::string_view text, int& value) {
    int64_t v;
    // The short circuit matters: v has no value unless the parse succeeded.
    if (!TryStrToInt64(text, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        return false;
    }
    value = int(v);
    return true;
}

int StrToInt(std::string_view text) {
    int v;
    if (!TryStrToInt(text, v)) throw EConvertError("'" + std::string(text) + "' não é um valor inteiro válido");
    return v;
}

int64_t StrToInt64(std::string_view text) {
    int64_t v;
    if (!TryStrToInt64(text, v)) throw EConvertError("'" + std::string(text) + "' não é um valor inteiro válido");
    return v;
}

// The fallback covers numbers outside the int range as well as malformed text.
int StrToIntDef(std::string_view text, int fallback) {
    int v;
    return TryStrToInt(text, v) ? v : fallback;
}

int64_t StrToInt64Def(std::string_view text, int64_t fallback) {
    int64_t v;
    return TryStrToInt64(text, v) ? v : fallback;
}

bool TryStrToFloat(std::string_view text, double& value) {
    return parseFloat(text, FormatSettings.DecimalSeparator, value);
}

bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& settings) {
    return parseFloat(text, settings.DecimalSeparator, value);
}

double StrToFloat(std::string_view text) {
    double v;
    if (!TryStrToFloat(text, v)) {
        throw EConvertError("'" + std::string(text) + "' não é um valor de ponto flutuante válido");
    }
    return v;
}

double StrToFloatDef(std::string_view text, double fallback) {
    double v;
    return TryStrToFloat(text, v) ? v : fallback;
}

std::string FloatToStr(double value, const TFormatSettings& fs) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    DecimalDigits d = toDecimal(value, 15);
    if (d.digits.empty()) return "0";
    std::string out = d.negative ? "-" : "";
    // Plain notation covers exponents from -3 to 15: 0.0001 is written out, while 0.00001 becomes
    // "1E-05" and 1e15 becomes "1E+15". Beyond 15 integer digits the plain form would have to pad
    // with zeros that look like real precision.
    if (d.exponent > 15 || d.exponent < -3) {
        // Exponent form: d.ddddE+xx
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += fs.DecimalSeparator;
            out += d.digits.substr(1);
        }
        int e = d.exponent - 1;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
        return out + buffer;
    }
    if (d.exponent <= 0) {
        out += "0";
        out += fs.DecimalSeparator;
        out += std::string(-d.exponent, '0');
        out += d.digits;
        return out;
    }
    // No digits remain for a fraction, so the zeros that toDecimal trimmed are put back: 1200 is
    // stored as "12" with exponent 4.
    if (int(d.digits.size()) <= d.exponent) {
        out += d.digits + std::string(d.exponent - d.digits.size(), '0');
        return out;
    }
    out += d.digits.substr(0, d.exponent);
    out += fs.DecimalSeparator;
    out += d.digits.substr(d.exponent);
    return out;
}

std::string FloatToStr(double value) { return FloatToStr(value, FormatSettings); }

// Chooses the section on the rounded value. The zero section is tried before the negative one, so
// a tiny negative value also lands there; a missing or empty section falls back to the first,
// which writes its own minus sign.
std::string FormatFloat(std::string_view pattern, double value, const TFormatSettings& fs) {
    if (!std::isfinite(value)) return FloatToStr(value, fs);
    auto sections = splitSections(pattern);
    if (sections.size() > 3) sections.resize(3);
    DecimalDigits probe = toDecimal(value, 15);
    // The zero section applies when the value rounds to zero in the
    // positive section's decimals.
    if (sections.size() >= 3 && !sections[2].empty()) {
        std::string asPositive = applySection(sections[0], std::fabs(value), false, fs);
        DecimalDigits rounded = probe;
        int decimals = 0;
        size_t dot = sections[0].find('.');
        if (dot != std::string::npos) {
            for (size_t i = dot + 1; i < sections[0].size(); ++i)
                if (sections[0][i] == '0' || sections[0][i] == '#') ++decimals;
        }
        // With two decimals 0.004 loses its digits and takes the zero section, while 0.005 rounds
        // to 0.01 and does not.
        roundToPlaces(rounded, decimals);
        if (rounded.digits.empty()) return applySection(sections[2], 0.0, false, fs);
    }
    if (probe.negative && sections.size() >= 2 && !sections[1].empty()) {
        // The section gets the absolute value and no automatic sign: -5 under "0.00;(0.00)" gives
        // "(5,00)".
        return applySection(sections[1], std::fabs(value), false, fs);
    }
    return applySection(sections[0], value, true, fs);
}

std::string FormatFloat(std::string_view pattern, double value) {
    return FormatFloat(pattern, value, FormatSettings);
}

std::string CurrToStr(Currency value) { return value.ToString(); }

std::string FloatToSQL(double value) {
    // Starts from fresh settings and not from FormatSettings, so a change to the process-wide
    // separator cannot reach the SQL text.
    TFormatSettings fs;
    fs.DecimalSeparator = '.';
    return FloatToStr(value, fs);
}

namespace {

// Does not return, so code after a failed check in Format can rely on the condition it tested.
[[noreturn]] void formatError(std::string_view format) {
    throw EConvertError("Formato '" + std::string(format) + "' inválido ou incompatível com o argumento");
}

std::string padTo(std::string text, int width, bool left) {
    // Width is measured in characters, because counting bytes would pad accented text too little.
    // Text already wider is returned uncut.
    int length = int(Utf8::Length(text));
    if (width > length) {
        std::string fill(width - length, ' ');
        text = left ? text + fill : fill + text;
    }
    return text;
}

}  // namespace

// Walks the pattern once, with i as the read position and next as the argument to use. Each
// specifier is read in the order index, minus sign, width, precision, type. Surplus arguments are
// ignored, while too few raise the error.
std::string Format(std::string_view format, const std::vector<Variant>& args, const TFormatSettings& fs) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (++i >= format.size()) formatError(format);
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        // A width, precision or index past MaxFormatWidth is refused: no
        // real pattern needs one, and an unchecked one overflows or asks
        // for a text of gigabytes.
        auto readNumber = [&](int& n) {
            if (i >= format.size()) return false;
            if (format[i] == '*') {
                if (next >= args.size()) formatError(format);
                int64_t given = args[next++].AsInt64();
                if (given > MaxFormatWidth || given < -MaxFormatWidth) formatError(format);
                n = int(given);
                ++i;
                return true;
            }
            bool any = false;
            n = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                n = n * 10 + (format[i] - '0');
                if (n > MaxFormatWidth) formatError(format);
                ++i;
                any = true;
            }
            return any;
        };
        int number;
        size_t save = i;
        size_t saveNext = next;  // a "*" read here is the width's, not an index
        // A leading number is an index only if a colon follows; otherwise it is read again below
        // as the width. An index also moves the sequence, so after "%1:s" a plain "%s" takes the
        // third argument. A negative index becomes a huge size_t and fails the argument check.
        if (readNumber(number) && i < format.size() && format[i] == ':') {
            next = size_t(number);
            ++i;
        } else {
            i = save;
            next = saveNext;
        }
        bool left = false;
        if (i < format.size() && format[i] == '-') {
            left = true;
            ++i;
        }
        int width = -1, precision = -1;
        if (readNumber(number)) width = number;
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (readNumber(number)) precision = number; else precision = 0;
        }
        if (i >= format.size()) formatError(format);
        char type = format[i];
        if (type >= 'A' && type <= 'Z') type += 32;
        if (next >= args.size()) formatError(format);
        const Variant& arg = args[next++];
        std::string text;
        switch (type) {
            case 'd':
            case 'u': {
                if (!arg.IsOrdinal() && arg.VarType() != varEmpty) formatError(format);
                int64_t v = arg.AsInt64();
                bool negative = v < 0;
                // Adding 1 before negating keeps the lowest int64 value from overflowing; the
                // missing 1 is added back in unsigned arithmetic.
                text = std::to_string(negative ? -(v + 1) + uint64_t(1) : uint64_t(v));
                // A negative value under %u wraps at 32 bits, so -1 prints as 4294967295.
                if (type == 'u' && negative) text = std::to_string(uint32_t(int32_t(v)));
                else {
                    // Precision is a minimum digit count, and the sign is added after the zeros:
                    // -7 under "%.4d" gives "-0007".
                    if (precision > int(text.size())) text = std::string(precision - text.size(), '0') + text;
                    if (negative) text = "-" + text;
                }
                break;
            }
            case 'x': {
                if (!arg.IsOrdinal()) formatError(format);
                int64_t v = arg.AsInt64();
                char buffer[32];
                // Negatives that fit in 32 bits print as 8 digits, so -1 is "FFFFFFFF"; lower ones
                // use the full 64 bits.
                std::snprintf(buffer, sizeof buffer, "%llX",
                              (unsigned long long)(v < 0 && v >= INT32_MIN ? uint32_t(v) : uint64_t(v)));
                text = buffer;
                if (precision > int(text.size())) text = std::string(precision - text.size(), '0') + text;
                break;
            }
            case 'f':
            case 'n':
            case 'm': {
                if (!arg.IsNumeric()) formatError(format);
                int decimals = precision >= 0 ? precision : (type == 'm' ? fs.CurrencyDecimals : 2);
                // Building a pattern for FormatFloat gives these types its decimal rounding and
                // separators. %n and %m add grouping, and %m without a precision takes its
                // decimals from the settings.
                std::string pattern = type == 'f' ? "0" : "#,##0";
                if (decimals > 0) pattern += "." + std::string(decimals, '0');
                double v = arg.VarType() == varCurrency ? arg.AsCurrency().ToDouble() : arg.AsDouble();
                text = FormatFloat(pattern, v, fs);
                if (type == 'm') {
                    // The sign is lifted off and put before the currency text: -1234.5 under %m
                    // gives "-R$ 1.234,50" with the default settings.
                    bool negative = !text.empty() && text[0] == '-';
                    if (negative) text.erase(0, 1);
                    text = (negative ? "-" : "") + fs.CurrencyString + " " + text;
                }
                break;
            }
            case 'e': {
                if (!arg.IsNumeric()) formatError(format);
                char buffer[64];
                // Precision counts significant digits here, one of which stands before the point,
                // hence the 1 subtracted. The default of 14 decimals matches the 15 digits used
                // elsewhere.
                std::snprintf(buffer, sizeof buffer, "%.*E", precision >= 0 ? std::max(precision - 1, 0) : 14,
                              arg.AsDouble());
                text = buffer;
                for (char& ch : text) if (ch == '.') ch = fs.DecimalSeparator;
                break;
            }
            case 'g': {
                if (!arg.IsNumeric()) formatError(format);
                text = FloatToStr(arg.AsDouble(), fs);
                break;
            }
            case 's': {
                text = VarToStr(arg);
                // Precision limits the text in characters, so a multibyte letter is not split.
                if (precision >= 0) text = Utf8::Left(text, size_t(precision));
                break;
            }
            case 'p': {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%08llX", (unsigned long long)arg.AsInt64());
                text = buffer;
                break;
            }
            default:
                formatError(format);
        }
        out += width >= 0 ? padTo(text, width, left) : text;
    }
    return out;
}

std::string Format(std::string_view format, const std::vector<Variant>& args) {
    return Format(format, args, FormatSettings);
}

std::string Format(std::string_view format, std::initializer_list<Variant> args) {
    return Format(format, std::vector<Variant>(args));
}

}  // namespace SysUtils
