/*
 * Arithmetic and conversion helpers, free functions and static methods that keep nothing between
 * calls, except for the generator behind RandomInt64. Division goes through SafeDivide, which
 * rounds with RoundDecimals. Cutting decimals and reading or writing numbers as text go through
 * SysUtils with the process format settings, so their results depend on the separators set there.
 * Bad input gives a default in some functions and an exception in others, so check which before
 * using one.
 */
#include "foundation/DovMath.h"

#include "foundation/DovStrUtils.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

namespace {

// RoundDecimals passes at most 255, so the product stays within the range of a double.
double powerOfTen(unsigned exponent) {
    double result = 1.0;
    for (unsigned i = 0; i < exponent; ++i) {
        result *= 10.0;
    }
    return result;
}

}  // namespace

long double SafeDivide(long double dividend, long double divisor, Currency fallback, int decimals) {
    // A zero, negative or NaN divisor fails this test and gives the fallback, which is then
    // rounded like a quotient.
    long double result = divisor > 0 ? dividend / divisor : static_cast<long double>(fallback.ToDouble());
    if (decimals >= 0) {
        // The cap keeps a large count from wrapping in uint8_t: 256 would otherwise become 0
        // decimals.
        result = RoundDecimals(double(result), uint8_t(std::min(decimals, 255)));
    }
    return result;
}

double Divide(double divisor, double dividend) {
    if (divisor == 0) {
        throw Exception("Divisão Por Zero!");
    }
    return double(SafeDivide(dividend, divisor, Currency(0), -1));
}

double RoundDecimals(double value, uint8_t decimals) {
    // The factor is 10^-decimals, as a double, like the platform's RoundTo.
    double factor = 1.0 / powerOfTen(decimals);
    double scaled = value / factor;
    // A huge value with many decimals overflows here, such as 1e100 with 255 decimals; it has no
    // digits at those places, so it is returned unchanged. NaN and infinity leave the same way.
    if (!std::isfinite(scaled)) {
        return value;
    }
    // With 2 decimals, 0.125 scales to 12.5, goes to the even 12 and comes back as 0.12.
    return std::nearbyint(scaled) * factor;  // the default rounding: halves to even
}

long double TruncDecimals(long double value, int decimals) {
    // Cut on the general text (15 significant digits), so no binary noise
    // reaches the kept places; a value in exponent form stays as it is.
    std::string text = SysUtils::FloatToStr(double(value));
    size_t separator = text.find(SysUtils::FormatSettings.DecimalSeparator);
    if (separator == std::string::npos || text.find_first_of("eE") != std::string::npos) {
        return value;
    }
    // The count starts after the separator: "-1.999" with 1 decimal keeps 2 + 1 + 1 characters,
    // "-1.9". With 0 or fewer decimals the separator goes too.
    std::string kept = text.substr(0, decimals > 0 ? separator + 1 + size_t(decimals) : separator);
    double result;
    if (!SysUtils::TryStrToFloat(kept, result)) {
        return value;
    }
    return result;
}

long double TextToFloat(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const char ds = SysUtils::FormatSettings.DecimalSeparator;
    const char ts = SysUtils::FormatSettings.ThousandSeparator;
    std::string s(text);
    const std::string doubled{ds, ds};
    // Each pass removes at most one thousand separator and one doubled decimal separator, so as
    // many passes as the original length are enough. With "." for thousands and "," for decimals,
    // "1.234,,5x" becomes "1234,5x" here and "1234,5" below.
    for (size_t i = 0, n = s.size(); i < n; ++i) {
        if (size_t at = s.find(ts); at != std::string::npos) {
            s.erase(at, 1);
        }
        if (size_t at = s.find(doubled); at != std::string::npos) {
            s.erase(at, 1);
        }
    }
    if (size_t at = s.find(ds); at != std::string::npos) {
        // Only the part after the separator is cleaned; a stray letter before it makes the
        // conversion fail and the result 0.
        s = s.substr(0, at + 1) + OnlyNumbers(std::string_view(s).substr(at + 1));
    }
    double value;
    if (!SysUtils::TryStrToFloat(s, value)) {
        return 0;
    }
    return value;
}

std::string FloatToStrDot(double value) {
    // A copy, so the process-wide settings keep their own separator.
    SysUtils::TFormatSettings settings = SysUtils::FormatSettings;
    settings.DecimalSeparator = '.';
    return SysUtils::FloatToStr(value, settings);
}

int VarToIntDef(const Variant& value, int fallback) {
    if (value.IsNullOrEmpty()) {
        return fallback;
    }
    if (value.IsText()) {
        int result;
        std::string text = value.AsString();
        return !text.empty() && SysUtils::TryStrToInt(text, result) ? result : fallback;
    }
    return value.AsInteger();
}

bool IsIntegerType(const Variant& value) {
    switch (value.VarType()) {
    case varSmallint: case varInteger: case varShortInt: case varByte:
    case varWord: case varLongWord: case varInt64:
        return true;
    default:
        return false;
    }
}

bool IsFloatType(const Variant& value) {
    switch (value.VarType()) {
    case varSingle: case varDouble: case varCurrency:
        return true;
    default:
        return false;
    }
}

double TPorcentagem::Percentual(double part, double total) { return total > 0 ? part / total * 100 : 0; }

double TPorcentagem::PercentualReducao(double value, double base) {
    // A fall from 100 to 80 gives 20. A value of 0 gives 0, not 100, and a negative base gives 0
    // through Percentual.
    return value != 0 && base != 0 ? Percentual(base - value, base) : 0;
}

double TPorcentagem::Aplica(double percent, double value) { return percent / 100 * value; }

double TPorcentagem::Variacao(double value, double base) { return base != 0 ? (value - base) / base * 100 : 0; }

bool Between(int value, int low, int high) { return low <= value && value <= high; }

bool BetweenFloat(double value, double low, double high) { return low <= value && value <= high; }

TRange MakeRange(int32_t first, int32_t last) {
    // Equal ends are accepted and make a range of one number.
    if (last < first) {
        throw Exception("O número inicial do intervalo dever ser igual ou menor que o número final");
    }
    return TRange{first, last};
}

std::vector<int> SplitIntegers(std::string_view text, char32_t separator) {
    std::vector<int> values;
    for (const auto& part : Split(text, separator)) {
        values.push_back(SysUtils::StrToInt(part));
    }
    return values;
}

int IndexOfInteger(int value, const std::vector<int>& values) {
    auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? -1 : int(it - values.begin());
}

bool ContainsInteger(const std::vector<int>& values, int value) { return IndexOfInteger(value, values) >= 0; }

// Searches the result for each value, so the time grows with the square of the length; 3, 1, 3, 2
// gives 3, 1, 2.
std::vector<int> DistinctIntegers(const std::vector<int>& values) {
    std::vector<int> result;
    for (int v : values) {
        if (!ContainsInteger(result, v)) {
            result.push_back(v);
        }
    }
    return result;
}

int64_t RandomInt64() {
    static std::mutex guard;
    static std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    // The generator's state is shared by all threads; the lock also keeps both draws of one number
    // together.
    std::lock_guard lock(guard);
    uint64_t high = generator();
    uint64_t low = generator();
    return static_cast<int64_t>((high << 32) | low);
}
