/*
 * Feeds the numeric helpers tables of inputs with worked-out results and compares them, within a
 * tolerance for results of floating division and exactly for texts and integers. The tests have no
 * fixture and pass nothing to one another. What they do share is the process-wide
 * SysUtils::FormatSettings, which decides how a number text is read. The test that changes it must
 * put it back, or later tests would read "1.234,56" under the wrong separators.
 */
#include "foundation/DovMath.h"

#include "platform/Exception.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A negative divisor counts like zero: 10 / -2 gives the fallback 0, not -5. With decimals -1 the
// quotient is left alone, so 10 / 4 stays 2.5, while 0 decimals turn it into 2. The 1/3 case
// within 1e-12 shows that the quotient is not cut to the four decimals of Currency, although the
// fallback is a Currency.
TEST(DovMath, SafeDivideGivesFallbackUnlessDivisorIsPositive) {
    struct Case {
        double dividend, divisor;
        Currency fallback;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {10, 0, Currency(1.5), -1, 1.5},
        {10, -2, Currency(0), -1, 0},
        {10, 3, Currency(0), 2, 3.33},
        {10, 4, Currency(0), -1, 2.5},
        {10, 4, Currency(0), 0, 2},   // 2.5 rounds to even
        {1, 3, Currency(0), -1, 1.0 / 3.0},
        {10, 0, Currency(2.3456), 2, 2.35},  // the fallback is rounded too
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(double(SafeDivide(c.dividend, c.divisor, c.fallback, c.decimals)), c.expected, 1e-12)
            << c.dividend << "/" << c.divisor;
    }
}

// Divide(4, 10) is 10 / 4 = 2.5. Unlike SafeDivide, the two divisors that are not positive part
// ways here: a negative one gives 0, zero raises.
TEST(DovMath, DivideTakesTheDivisorFirst) {
    EXPECT_DOUBLE_EQ(Divide(4, 10), 2.5);
    EXPECT_DOUBLE_EQ(Divide(-4, 10), 0);
    try {
        Divide(0, 10);
        // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Divisão Por Zero!");
    }
}

// The ties are fractions a double holds exactly, so they are real halves: 0.125 is 12.5 hundredths
// and goes to the even 12, 0.375 is 37.5 and goes to 38. A negative value mirrors its positive
// one.
TEST(DovMath, RoundDecimalsHalvesToEvenOnTheDouble) {
    struct Case {
        double value;
        uint8_t decimals;
        double expected;
    };
    const Case cases[] = {
        {2.5, 0, 2},       {3.5, 0, 4},      {0.125, 2, 0.12},  {0.375, 2, 0.38}, {-2.5, 0, -2},
        {1.23456, 4, 1.2346}, {1234.5678, 2, 1234.57}, {7, 2, 7},   {-0.375, 2, -0.38},
    };
    for (const auto& c : cases) {
        // Without the cast to int a uint8_t would be streamed as a character, not as a number.
        EXPECT_DOUBLE_EQ(RoundDecimals(c.value, c.decimals), c.expected) << c.value << " " << int(c.decimals);
    }
}

// Cutting goes towards zero, so -1.999 with one decimal is -1.9, not -2. The sum 0.1 + 0.2 lies
// slightly above 0.3 in binary and still gives 0.3.
TEST(DovMath, TruncDecimalsCutsWithoutRounding) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {2.56789, 2, 2.56},        {-1.999, 1, -1.9},       {7, 2, 7},          {0.1 + 0.2, 2, 0.3},
        {2.56789, 0, 2},           {12345678.9876, 2, 12345678.98},   // exact even past ten characters
        {1.5e-20, 2, 1.5e-20},     // exponent form stays
        {1.05, 5, 1.05},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(double(TruncDecimals(c.value, c.decimals)), c.expected) << c.value << " " << c.decimals;
    }
}

TEST(DovMath, TextToFloatToleratesThousandSeparators) {
    struct Case {
        const char* text;
        double expected;
    };
    // The table relies on the comma as decimal separator and the point for thousands. The first
    // comma counts and later ones are dropped, so "1,2,3" reads as 1.23 and "10,,5" as 10.5. A
    // percent sign is tolerated, but other foreign text such as "R$" turns the whole value into 0.
    const Case cases[] = {
        {"1.234,56", 1234.56}, {"12,5%", 12.5}, {"R$ 10,00", 0}, {"10,,5", 10.5}, {"", 0},
        {"1.234.567", 1234567}, {"-3,5", -3.5}, {"abc", 0},       {"7", 7},      {"1,2,3", 1.23},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(double(TextToFloat(c.text)), c.expected) << c.text;
    }
    // With the point as decimal separator and the comma for thousands.
    auto saved = SysUtils::FormatSettings;
    SysUtils::FormatSettings.DecimalSeparator = '.';
    SysUtils::FormatSettings.ThousandSeparator = ',';
    EXPECT_DOUBLE_EQ(double(TextToFloat("1,234.56")), 1234.56);
    // The check above is an EXPECT, which goes on after a mismatch; an ASSERT there would return
    // before this line and leave the changed separators to the tests that follow.
    SysUtils::FormatSettings = saved;
}

// One third comes out with fifteen digits, whole numbers carry no decimal part, and the separator
// is a point although the process reads numbers with a comma.
TEST(DovMath, FloatToStrDotIgnoresProcessSeparator) {
    const std::pair<double, const char*> cases[] = {{1.65, "1.65"}, {3, "3"}, {0, "0"}, {-0.5, "-0.5"},
                                                    {1.0 / 3.0, "0.333333333333333"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FloatToStrDot(value), text);
    }
}

// The default 9 stands in for an empty variant, Null, an empty text and a text that is not a
// number as a whole: "12a" gives 9, not 12.
TEST(DovMath, VariantIntegerConversionAndTypeTests) {
    EXPECT_EQ(VarToIntDef(Variant(), 9), 9);
    EXPECT_EQ(VarToIntDef(Variant::Null(), 9), 9);
    EXPECT_EQ(VarToIntDef(Variant(""), 9), 9);
    EXPECT_EQ(VarToIntDef(Variant("12"), 9), 12);
    EXPECT_EQ(VarToIntDef(Variant("12a"), 9), 9);
    EXPECT_EQ(VarToIntDef(Variant(42), 9), 42);
    EXPECT_EQ(VarToIntDef(Variant(static_cast<long long>(-5)), 9), -5);

    struct Case {
        Variant value;
        bool integer, floating;
    };
    // The variant's type decides, not its contents: the text "1" is no integer, a boolean is
    // neither kind, and Currency counts as floating although it is held as a scaled integer.
    const Case cases[] = {
        {Variant(1), true, false},
        {Variant::OfType(varByte, int64_t(1)), true, false},
        {Variant(static_cast<long long>(1)), true, false},
        {Variant(1.5), false, true},
        {Variant::OfType(varSingle, 1.5), false, true},
        {Variant(Currency(1)), false, true},
        {Variant(true), false, false},
        {Variant("1"), false, false},
        {Variant(), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsIntegerType(c.value), c.integer) << VarTypeName(c.value.VarType());
        EXPECT_EQ(IsFloatType(c.value), c.floating) << VarTypeName(c.value.VarType());
    }
}

// Worked through: 25 of 200 is 12.5 percent, going from 100 down to 90 is a reduction of 10, 10
// percent of 250 is 25, and 150 against 100 is a variation of 50. A base of zero gives 0 instead
// of a division error. A reduction down to 0 also answers 0, not 100.
TEST(DovMath, Percentages) {
    EXPECT_DOUBLE_EQ(TPorcentagem::Percentual(25, 200), 12.5);
    EXPECT_DOUBLE_EQ(TPorcentagem::PercentualReducao(90, 100), 10);
    EXPECT_DOUBLE_EQ(TPorcentagem::Aplica(10, 250), 25);
    EXPECT_DOUBLE_EQ(TPorcentagem::Variacao(150, 100), 50);
    EXPECT_DOUBLE_EQ(TPorcentagem::Percentual(25, 0), 0);
    EXPECT_DOUBLE_EQ(TPorcentagem::Percentual(25, -5), 0);
    EXPECT_DOUBLE_EQ(TPorcentagem::PercentualReducao(90, 0), 0);
    EXPECT_DOUBLE_EQ(TPorcentagem::PercentualReducao(0, 100), 0);
    EXPECT_DOUBLE_EQ(TPorcentagem::PercentualReducao(90, -100), 0);
    EXPECT_DOUBLE_EQ(TPorcentagem::Variacao(150, 0), 0);
    EXPECT_DOUBLE_EQ(TPorcentagem::Aplica(10, 0), 0);
}

TEST(DovMath, RangesAndIntegerArrays) {
    // Both ends belong to the range.
    EXPECT_TRUE(Between(5, 5, 7));
    EXPECT_TRUE(Between(7, 5, 7));
    EXPECT_FALSE(Between(8, 5, 7));
    EXPECT_TRUE(BetweenFloat(5.5, 5, 7));
    EXPECT_FALSE(BetweenFloat(4.999, 5, 7));

    TRange r = MakeRange(3, 3);
    EXPECT_EQ(r.First, 3);
    EXPECT_EQ(r.Last, 3);
    try {
        MakeRange(4, 3);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "O número inicial do intervalo dever ser igual ou menor que o número final");
    }

    // A blank before an item is accepted, and an empty text gives an empty list rather than one
    // bad item.
    EXPECT_EQ(SplitIntegers("1; 2;30", U';'), (std::vector<int>{1, 2, 30}));
    EXPECT_TRUE(SplitIntegers("", U',').empty());
    EXPECT_THROW(SplitIntegers("1,x", U','), EConvertError);
    EXPECT_THROW(SplitIntegers("1,2,", U','), EConvertError);  // the trailing empty item

    const std::vector<int> values{3, 1, 3, 2, 1};
    // Positions count from zero and the first match wins: 3 stands at 0 and again at 2.
    // DistinctIntegers likewise keeps the order of first appearance.
    EXPECT_EQ(IndexOfInteger(3, values), 0);
    EXPECT_EQ(IndexOfInteger(2, values), 3);
    EXPECT_EQ(IndexOfInteger(9, values), -1);
    EXPECT_TRUE(ContainsInteger(values, 1));
    EXPECT_FALSE(ContainsInteger({}, 1));
    EXPECT_EQ(DistinctIntegers(values), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(DistinctIntegers({}).empty());
}

TEST(DovMath, RandomInt64UsesBothHalves) {
    std::set<int64_t> seen;
    bool highBits = false;
    bool lowBits = false;
    for (int i = 0; i < 64; ++i) {
        int64_t r = RandomInt64();
        seen.insert(r);
        // The unsigned cast makes the shift bring in zeros, so a generator that filled just the
        // lower 32 bits would leave highBits false through the 64 draws.
        highBits = highBits || (uint64_t(r) >> 32) != 0;
        lowBits = lowBits || (uint64_t(r) & 0xFFFFFFFFu) != 0;
    }
    EXPECT_GT(seen.size(), 60u);
    EXPECT_TRUE(highBits);
    EXPECT_TRUE(lowBits);
}

}  // namespace
