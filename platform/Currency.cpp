/*
 * Does the arithmetic and text conversion of a decimal type stored as an integer count of
 * ten-thousandths. Products, quotients and roundings are worked out in 128 bits and go through one
 * helper that rounds halves to even and checks the 64-bit range. Parsing and printing work on the
 * digits themselves and never pass through floating point. Results that do not fit and divisions
 * by zero raise EMathError from that helper.
 */
#include "platform/Currency.h"

#include "platform/Exception.h"
#include "platform/SysUtils.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace {

// Integer quotient rounded half to even.
int64_t divideRoundEven(__int128 numerator, __int128 denominator) {
    if (denominator == 0) {
        throw EMathError("Divisão por zero");
    }
    // Moves the sign to the numerator, because the tests below compare with a positive denominator
    // and take the direction of rounding from the numerator alone.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 q = numerator / denominator;
    __int128 r = numerator % denominator;
    __int128 twice = 2 * (r < 0 ? -r : r);
    // Comparing twice the remainder finds the half without fractions: 25 / 10 stays 2 because 2 is
    // even, 35 / 10 goes from 3 to 4. The direction comes from the numerator, since the quotient
    // may be 0: -7 / 10 gives -1.
    if (twice > denominator || (twice == denominator && (q % 2) != 0)) {
        q += (numerator < 0) ? -1 : 1;
    }
    // Must come before the cast, which would cut a larger quotient down to its low 64 bits.
    if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min()) {
        throw EMathError("Valor fora do intervalo");
    }
    return int64_t(q);
}

// 10^exponent, for the exponents Currency's places allow.
__int128 powerOfTen(int exponent) {
    __int128 value = 1;
    for (int i = 0; i < exponent; ++i) {
        value *= 10;
    }
    return value;
}

// The scaled value of a result counted in units of 10^-decimals.
int64_t placesToScaled(int decimals) {
    if (decimals < 0 || decimals > 4) {
        throw EMathError("Casas decimais fora do intervalo: " + std::to_string(decimals));
    }
    // Two decimals give 100, as a cent is 100 ten-thousandths; four give 1 and none gives 10000.
    return int64_t(powerOfTen(4 - decimals));
}

}  // namespace

Currency::Currency(double value) {
    double scaled = value * Scale;
    // Keeps the cast below within int64_t, whose maximum is about 9.22e18; a NaN or an infinity is
    // refused as well.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18) {
        throw EMathError("Valor fora do intervalo");
    }
    FScaled = int64_t(std::nearbyint(scaled));  // default rounding: halves to even
}

int64_t Currency::Round() const { return divideRoundEven(FScaled, Scale); }

Currency Currency::RoundTo(int decimals) const {
    const int64_t unit = placesToScaled(decimals);
    // 1.2350 is stored as 12350; over 100 that is 123.5, which rounds to the even 124 and is
    // scaled back to 12400, or 1.24.
    return FromScaled(divideRoundEven(FScaled, unit) * unit);
}

Currency Currency::PercentOf(Currency percent, Currency base, int decimals) {
    const int64_t unit = placesToScaled(decimals);
    // The exact product counts 10^-8, and a hundredth of it 10^-10: one
    // division gives the result in units of the last kept place.
    const __int128 exact = __int128(percent.FScaled) * base.FScaled;
    // For two decimals the divisor is 10^8. Ten percent of 1.25 is 100000 x 12500 = 1250000000,
    // which gives 12.5, rounded to the even 12, and so 0.12.
    const __int128 divisor = __int128(Scale) * Scale * 100 / (Scale / unit);
    return FromScaled(divideRoundEven(exact, divisor) * unit);
}

Currency operator*(Currency a, Currency b) {
    return Currency::FromScaled(divideRoundEven(__int128(a.FScaled) * b.FScaled, Currency::Scale));
}

Currency operator/(Currency a, Currency b) {
    // Scaling the numerator before dividing keeps four places: 1 / 3 is 100000000 / 30000, stored
    // as 3333.
    return Currency::FromScaled(divideRoundEven(__int128(a.FScaled) * Currency::Scale, b.FScaled));
}

std::string Currency::ToString() const {
    // The smallest int64_t has no positive counterpart, so one is added before negating and given
    // back in unsigned arithmetic.
    uint64_t magnitude = FScaled < 0 ? uint64_t(-(FScaled + 1)) + 1 : uint64_t(FScaled);
    std::string text = std::to_string(magnitude / Scale);
    uint64_t fraction = magnitude % Scale;
    if (fraction != 0) {
        // Adding Scale keeps the leading zeros: 500 becomes "10500", then "0500", and "05" once
        // the trailing zeros are gone.
        std::string digits = std::to_string(fraction + Scale).substr(1);
        while (!digits.empty() && digits.back() == '0') {
            digits.pop_back();
        }
        text += SysUtils::FormatSettings.DecimalSeparator;
        text += digits;
    }
    return FScaled < 0 ? "-" + text : text;
}

std::optional<Currency> Currency::TryParse(std::string_view text) {
    std::string t = SysUtils::Trim(std::string(text));
    if (t.empty()) {
        return std::nullopt;
    }
    size_t i = 0;
    bool negative = false;
    if (t[i] == '-' || t[i] == '+') {
        negative = t[i] == '-';
        ++i;
    }
    __int128 whole = 0;
    int64_t fraction = 0;
    int fractionDigits = 0;
    bool anyDigit = false;
    bool inFraction = false;
    bool roundUp = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (!inFraction) {
                whole = whole * 10 + (c - '0');
                // Tested after each digit, so a long run of digits stops here before whole can
                // outgrow its type.
                if (whole > std::numeric_limits<int64_t>::max() / Scale) {
                    return std::nullopt;
                }
            } else if (fractionDigits < 4) {
                fraction = fraction * 10 + (c - '0');
                ++fractionDigits;
            } else if (fractionDigits == 4) {
                // The fifth decimal alone decides, and a 5 rounds away from zero, unlike the
                // halves to even elsewhere: 0.00005 reads as 0.0001. Later decimals only have to
                // be digits.
                roundUp = c >= '5';
                ++fractionDigits;
            }
        } else if (c == SysUtils::FormatSettings.DecimalSeparator && !inFraction) {
            inFraction = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses a lone sign or separator, which passes the loop without a digit.
    if (!anyDigit) {
        return std::nullopt;
    }
    while (fractionDigits < 4) {
        fraction *= 10;
        ++fractionDigits;
    }
    int64_t scaled = int64_t(whole) * Scale + fraction + (roundUp ? 1 : 0);
    return FromScaled(negative ? -scaled : scaled);
}

Currency Currency::Parse(std::string_view text) {
    if (auto value = TryParse(text)) {
        return *value;
    }
    throw EConvertError("'" + std::string(text) + "' não é um valor válido");
}
