#pragma once
// Fixed-point money and quantities: a 64-bit integer counting ten-thousandths.
// Conversions from floating point round halves to even, as the processor's
// default rounding does; products and quotients are exact before that one
// rounding.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    constexpr Currency(int value) : FScaled(int64_t(value) * Scale) {}
    constexpr Currency(int64_t value) : FScaled(value * Scale) {}
    Currency(double value);

    static constexpr Currency FromScaled(int64_t scaled) {
        Currency c;
        c.FScaled = scaled;
        return c;
    }
    constexpr int64_t Scaled() const { return FScaled; }
    double ToDouble() const { return double(FScaled) / Scale; }
    explicit operator double() const { return ToDouble(); }

    // The whole part, cut toward zero.
    constexpr int64_t Trunc() const { return FScaled / Scale; }
    // Rounded to whole units, halves to even.
    int64_t Round() const;
    // Rounded to decimals places (0 to 4), halves to even.
    Currency RoundTo(int decimals) const;
    // percent x base / 100, worked out exactly and rounded once to decimals
    // places (0 to 4), halves to even: a tax or a share of a price held to
    // four decimals first and then to cents would be rounded twice
    // (1.49496 -> 1.4950 -> 1.50 instead of 1.49).
    static Currency PercentOf(Currency percent, Currency base, int decimals = 4);

    // Text with the decimals it needs (none for whole values), using the
    // process decimal separator.
    std::string ToString() const;
    // Parses a decimal text written with the process decimal separator.
    static std::optional<Currency> TryParse(std::string_view text);
    static Currency Parse(std::string_view text);

    friend constexpr Currency operator+(Currency a, Currency b) { return FromScaled(a.FScaled + b.FScaled); }
    friend constexpr Currency operator-(Currency a, Currency b) { return FromScaled(a.FScaled - b.FScaled); }
    friend constexpr Currency operator-(Currency a) { return FromScaled(-a.FScaled); }
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator/(Currency a, Currency b);
    Currency& operator+=(Currency b) { FScaled += b.FScaled; return *this; }
    Currency& operator-=(Currency b) { FScaled -= b.FScaled; return *this; }
    Currency& operator*=(Currency b) { return *this = *this * b; }
    Currency& operator/=(Currency b) { return *this = *this / b; }
    friend constexpr auto operator<=>(Currency a, Currency b) = default;
    friend constexpr bool operator==(Currency a, Currency b) = default;

private:
    int64_t FScaled = 0;
};
