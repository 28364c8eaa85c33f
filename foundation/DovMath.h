#pragma once
// Division with a default, rounding and cutting to decimals, tolerant
// text-to-number conversion, percentages, the discount value, integer
// arrays and a random 64-bit number.

#include "platform/Currency.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Division and rounding.
// dividend / divisor when divisor > 0, else fallback; rounded with
// RoundDecimals when decimals >= 0.
long double SafeDivide(long double dividend, long double divisor, Currency fallback, int decimals);
// dividend / divisor (the divisor comes first); a negative divisor gives 0,
// a zero divisor raises "Divisão Por Zero!".
double Divide(double divisor, double dividend);
// Rounded to decimals places, an exact half to the even neighbour, on the
// double value: 2.5 -> 2, 0.125 -> 0.12, 0.375 -> 0.38.
double RoundDecimals(double value, uint8_t decimals);
// Cut (not rounded) after decimals places: 2.56789 -> 2.56, -1.999 -> -1.9.
long double TruncDecimals(long double value, int decimals);

// Conversions.
// The number in text with the process separators, thousand separators
// removed and anything after the decimal separator reduced to its digits;
// 0 when it is not a number.
long double TextToFloat(std::string_view text);
// General format, 15 significant digits, "." as decimal separator.
std::string FloatToStrDot(double value);
// Empty, Null and "" give fallback; other texts their integer value or
// fallback; other types the variant conversion.
int VarToIntDef(const Variant& value, int fallback);
bool IsIntegerType(const Variant& value);  // the integer variant types (not double)
bool IsFloatType(const Variant& value);    // single, double or currency

// Percentages.
class TPorcentagem {
public:
    TPorcentagem() = delete;
    static double Percentual(double part, double total);        // part / total x 100; 0 unless total > 0
    static double PercentualReducao(double value, double base);  // (base - value) / base x 100
    static double Aplica(double percent, double value);          // percent / 100 x value
    static double Variacao(double value, double base);           // (value - base) / base x 100
};

// A discount given as an amount or as a percentage.
struct TDesconto {
    bool EmValor = false;  // the discount was given as an amount
    double Valor = 0;
    double Percentual = 0;
};

// Ranges and integer arrays.
struct TRange {
    int32_t First;
    int32_t Last;
};

bool Between(int value, int low, int high);
bool BetweenFloat(double value, double low, double high);
// Raises when last < first.
TRange MakeRange(int32_t first, int32_t last);
// The items of Split(text, separator) as integers (EConvertError for one
// that is not); empty text gives no items.
std::vector<int> SplitIntegers(std::string_view text, char32_t separator);
int IndexOfInteger(int value, const std::vector<int>& values);  // from 0, -1 when absent
bool ContainsInteger(const std::vector<int>& values, int value);
std::vector<int> DistinctIntegers(const std::vector<int>& values);  // first appearances, in order

// 64 random bits from two 32-bit draws (the first in the high half); the
// generator is seeded from the clock on first use.
int64_t RandomInt64();
