// The platform value types: fixed-point money, date-times, variants and the
// number texts built on the process format settings.
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

using namespace SysUtils;

namespace {

TEST(Currency, RoundsHalvesToEvenOnlyOnce) {
    EXPECT_EQ(Currency(1.23456).Scaled(), 12346);
    EXPECT_EQ((Currency::FromScaled(15) * Currency::FromScaled(5000)).Scaled(), 8);  // 0.00075 -> 0.0008
    EXPECT_EQ((Currency::FromScaled(25) * Currency::FromScaled(5000)).Scaled(), 12); // 0.00125 -> 0.0012
    EXPECT_EQ((Currency(10) / Currency(3)).Scaled(), 33333);
    EXPECT_EQ((Currency(-10) / Currency(3)).Scaled(), -33333);
    EXPECT_THROW(Currency(1) / Currency(0), EMathError);
}

// A percentage of a value is rounded once, from the exact product: the
// four-decimal product rounded again to cents would be a cent off whenever
// its fifth decimal decides.
TEST(Currency, APercentOfAValueIsRoundedOnceFromTheExactProduct) {
    struct TCaso {
        int64_t percent, base;  // scaled by 10^4
        int decimals;
        int64_t esperado;       // scaled by 10^4
    } casos[] = {
        {120000, 124580, 2, 14900},     // 12 % of 12.4580 = 1.49496 -> 1.49 (not 1.4950 -> 1.50)
        {120000, 85420, 2, 10300},      // 12 % of 8.5420 = 1.02504 -> 1.03 (not 1.0250 -> 1.02)
        {333300, 485000, 2, 161700},    // 33.33 % of 48.50 = 16.16505 -> 16.17 (a reduced base of 32.33)
        {175000, 12345, 2, 2200},       // 17.5 % of 1.2345 = 0.21603750 -> 0.22
        {100000, 103500, 2, 10400},     // an exact half, 1.035, to the even cent
        {100000, 102500, 2, 10200},     // 1.025 to the even cent
        {-120000, 124580, 2, -14900},   // a negative rate mirrors
        {120000, 124580, 4, 14950},     // four places: 1.49496 -> 1.4950
        {120000, 124580, 0, 10000},     // whole units
        {0, 999999999, 2, 0},
    };
    for (const TCaso& c : casos) {
        EXPECT_EQ(Currency::PercentOf(Currency::FromScaled(c.percent), Currency::FromScaled(c.base), c.decimals).Scaled(),
                  c.esperado)
            << c.percent << " % of " << c.base << " to " << c.decimals;
    }
    EXPECT_THROW(Currency::PercentOf(Currency(1), Currency(1), 5), EMathError);
}

TEST(Currency, RoundToKeepsThePlacesAskedForHalvesToEven) {
    EXPECT_EQ(Currency::FromScaled(14950).RoundTo(2).Scaled(), 15000);
    EXPECT_EQ(Currency::FromScaled(14850).RoundTo(2).Scaled(), 14800);
    EXPECT_EQ(Currency::FromScaled(-14951).RoundTo(2).Scaled(), -15000);
    EXPECT_EQ(Currency::FromScaled(12345).RoundTo(4).Scaled(), 12345);
    EXPECT_EQ(Currency::FromScaled(25000).RoundTo(0).Scaled(), 20000);
    EXPECT_THROW(Currency(1).RoundTo(-1), EMathError);
}

TEST(Currency, TextUsesTheProcessSeparator) {
    EXPECT_EQ(Currency::FromScaled(12345).ToString(), "1,2345");
    EXPECT_EQ(Currency(-7).ToString(), "-7");
    EXPECT_EQ(Currency::FromScaled(-5).ToString(), "-0,0005");
    EXPECT_EQ(Currency::Parse("10,5").Scaled(), 105000);
    EXPECT_FALSE(Currency::TryParse("10.5").has_value());
    EXPECT_FALSE(Currency::TryParse("").has_value());
    EXPECT_THROW(Currency::Parse("abc"), EConvertError);
}

TEST(DateTime, KeepsTheDayNumbersOfTheErp) {
    EXPECT_EQ(EncodeDate(1899, 12, 30).Value(), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1).Value(), 2.0);
    EXPECT_EQ(EncodeDate(2025, 1, 31).Value(), 45688.0);
    EXPECT_EQ(EncodeDate(1899, 12, 29).Value(), -1.0);
    int y, m, d;
    DecodeDate(TDateTime(45688.75), y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20250131);
    auto p = DecodeDateTime(TDateTime(-1.25));  // before the epoch: time is the absolute fraction
    EXPECT_EQ(p.Day, 29);
    EXPECT_EQ(p.Hour, 6);
    EXPECT_EQ(DayOfWeek(EncodeDate(2025, 1, 31)), 6);  // Friday
    TDateTime bad;
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, bad));
    EXPECT_TRUE(TryEncodeDate(2024, 2, 29, bad));
    EXPECT_THROW(EncodeDate(2025, 13, 1), EConvertError);
}

TEST(DateTime, MonthIncrementCutsToTheLastDay) {
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31), 1), EncodeDate(2024, 2, 29));
    EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 31), -1), EncodeDate(2024, 2, 29));
    EXPECT_EQ(IncMonth(EncodeDate(2024, 11, 15), 3), EncodeDate(2025, 2, 15));
}

TEST(DateTime, FormatsAndReadsTexts) {
    TDateTime t = EncodeDateTime(2025, 3, 7, 14, 5, 9, 42);
    struct Case { const char* pattern; const char* expected; };
    const Case cases[] = {
        {"dd.mm.yyyy", "07.03.2025"},
        {"dd/mm/yyyy hh:nn:ss", "07/03/2025 14:05:09"},
        {"d/m/yy", "7/3/25"},
        {"hh:mm", "14:05"},  // "mm" after hours is minutes
        {"HH:MM:SS.ZZZ", "14:05:09.042"},
        {"yyyymmdd", "20250307"},
        {"dddd, d 'de' mmmm", "sexta-feira, 7 de março"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, t), c.expected) << c.pattern;
    EXPECT_EQ(DateToStr(t), "07/03/2025");
    EXPECT_EQ(StrToDate("07/03/2025"), EncodeDate(2025, 3, 7));
    EXPECT_EQ(StrToDate("7/3/25"), EncodeDate(2025, 3, 7));
    EXPECT_EQ(StrToDateTime("07/03/2025 14:05:09"), EncodeDateTime(2025, 3, 7, 14, 5, 9, 0));
    TDateTime out;
    for (const char* bad : {"", "31/02/2025", "abc", "07/03/2025 x", "32/01/2025"}) {
        EXPECT_FALSE(TryStrToDate(bad, out)) << bad;
    }
}

// A number longer than nine digits is refused whole: it was read as its
// first nine digits with the rest taken for the time ("0000020245" became
// the year 2024 at 05:00).
TEST(DateTime, NumbersTooLongAreInvalidDates) {
    TDateTime out;
    for (const char* bad : {"01/01/0000020245", "01/01/12345678901", "01/01/99999999999999999999",
                            "0000000001/01/2024", "01/01/2024 0000000010:00"}) {
        EXPECT_FALSE(TryStrToDate(bad, out)) << bad;
        EXPECT_FALSE(TryStrToDateTime(bad, out)) << bad;
        EXPECT_THROW(StrToDate(bad), EConvertError) << bad;
    }
    EXPECT_FALSE(TryStrToTime("0000000010:00", out));
    EXPECT_EQ(StrToDate("01/01/000002024"), EncodeDate(2024, 1, 1));  // nine digits still read
}

// A value with no day of years 1 to 9999 is refused by the conversion
// error, never cast to an integer nor decoded to month 0.
TEST(DateTime, ValuesWithoutADayRaiseTheConversionError) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* nome;
        double valor;
    } casos[] = {
        {"NaN", std::nan("")},
        {"+inf", inf},
        {"-inf", -inf},
        {"1e300", 1e300},
        {"-1e300", -1e300},
        {"after 9999", EncodeDate(9999, 12, 31).Value() + 1.0},
        {"the last moment of 9999 rounded up", EncodeDate(9999, 12, 31).Value() + 0.9999999999},
        {"the day before year 1", EncodeDate(1, 1, 1).Value() - 1.0},
        {"far before year 1", -1e6},
    };
    for (const auto& c : casos) {
        TDateParts parts{};
        EXPECT_FALSE(TryDecodeDateTime(TDateTime(c.valor), parts)) << c.nome;
        EXPECT_THROW(DecodeDateTime(TDateTime(c.valor)), EConvertError) << c.nome;
        EXPECT_THROW(FormatDateTime("dd mmm yyyy", TDateTime(c.valor)), EConvertError) << c.nome;
        EXPECT_THROW(FormatDateTime("mmmm", TDateTime(c.valor)), EConvertError) << c.nome;
        EXPECT_THROW(DayOfWeek(TDateTime(c.valor)), EConvertError) << c.nome;
        EXPECT_THROW(IncMonth(TDateTime(c.valor), 1), EConvertError) << c.nome;
    }
    // The first and the last day still decode.
    auto first = DecodeDateTime(EncodeDate(1, 1, 1));
    EXPECT_EQ(first.Year * 10000 + first.Month * 100 + first.Day, 10101);
    auto last = DecodeDateTime(TDateTime(EncodeDate(9999, 12, 31).Value() + 0.5));
    EXPECT_EQ(last.Year * 10000 + last.Month * 100 + last.Day, 99991231);
    EXPECT_EQ(FormatDateTime("d mmm yyyy", EncodeDate(1, 1, 1)), "1 jan 0001");
}

TEST(Numbers, FloatTextsFollowTheSettings) {
    struct Case { const char* pattern; double value; const char* expected; };
    const Case cases[] = {
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"0.00", 2.675, "2,68"},      // halves away from zero on 15 digits
        {"0.00", -2.675, "-2,68"},
        {"##0.0000", 0.5, "0,5000"},
        {"#,##0", 999.5, "1.000"},
        {"0", 0.4, "0"},
        {"0.##", 1.5, "1,5"},
        {"0.00;(0.00)", -3.1, "(3,10)"},
        {"0.00;-0.00;'zero'", 0.001, "zero"},
        {"'R$ '#,##0.00", 10, "R$ 10,00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected) << c.pattern;
    EXPECT_EQ(FloatToStr(0.1 + 0.2), "0,3");
    EXPECT_EQ(FloatToStr(1e20), "1E+20");
    EXPECT_EQ(FloatToStr(-12.5), "-12,5");
    EXPECT_EQ(FloatToSQL(1234.5), "1234.5");
    double v;
    EXPECT_TRUE(TryStrToFloat(" 12,5 ", v));
    EXPECT_EQ(v, 12.5);
    EXPECT_FALSE(TryStrToFloat("12.5", v));   // the thousand separator is not a decimal point
    EXPECT_FALSE(TryStrToFloat("1.234,5", v));
    EXPECT_FALSE(TryStrToFloat("", v));
    EXPECT_EQ(StrToIntDef("12x", -1), -1);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_THROW(StrToInt("99999999999"), EConvertError);
}

TEST(Numbers, FormatLikeThePlatform) {
    EXPECT_EQ(Format("%s está com %d itens", {"Loja", 3}), "Loja está com 3 itens");
    EXPECT_EQ(Format("%.2f|%5d|%-4s|%4.4x", {3.14159, 42, "ab", 255}), "3,14|   42|ab  |00FF");
    EXPECT_EQ(Format("%1:s-%0:s", {"a", "b"}), "b-a");
    EXPECT_EQ(Format("%n", {1234.5}), "1.234,50");
    EXPECT_EQ(Format("100%%", {}), "100%");
    EXPECT_THROW(Format("%d", {}), EConvertError);
    EXPECT_THROW(Format("%d", {"x"}), EConvertError);
}

TEST(Numbers, FormatRefusesPatternsCutShortOrTooWide) {
    // The pattern in a buffer of its own exact size: a read past its end is
    // seen by the address sanitizer (a literal would have its terminator).
    for (std::string_view cut : {"%", "%.", "%5", "%-", "%1:", "%5.*"}) {
        std::unique_ptr<char[]> exact(new char[cut.size()]);
        std::memcpy(exact.get(), cut.data(), cut.size());
        EXPECT_THROW(Format(std::string_view(exact.get(), cut.size()), {1, 2}), EConvertError) << cut;
    }
    for (const char* tooWide : {"%99999999999d", "%1500000000d", "%.1500000000f", "%4097s", "%.4097d",
                                "%99999999999:s"}) {
        EXPECT_THROW(Format(tooWide, {1}), EConvertError) << tooWide;
    }
    EXPECT_THROW(Format("%*d", {1500000000, 1}), EConvertError);
    EXPECT_THROW(Format("%.*d", {int64_t(1) << 40, 1}), EConvertError);
    // Up to the bound they still work.
    EXPECT_EQ(Format("%4096d", {7}).size(), 4096u);
    EXPECT_EQ(Format("%.4096d", {7}).size(), 4096u);
    EXPECT_EQ(Format("%*d|%-*s|", {3, 7, 2, "a"}), "  7|a |");
}

TEST(Variant, ConvertsAsBusinessCodeExpects) {
    EXPECT_EQ(Variant("42").AsInteger(), 42);
    EXPECT_EQ(Variant(2.5).AsInteger(), 2);   // halves to even
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant("12,5").AsDouble(), 12.5);
    EXPECT_EQ(Variant(12.5).AsString(), "12,5");
    EXPECT_EQ(Variant(Currency::FromScaled(15000)).AsString(), "1,5");
    EXPECT_EQ(Variant().AsString(), "");
    EXPECT_EQ(Variant().AsInteger(), 0);
    EXPECT_THROW(Variant::Null().AsString(), EVariantTypeCastError);
    EXPECT_THROW(Variant::Null().AsInteger(), EVariantTypeCastError);
    EXPECT_THROW(Variant("abc").AsInteger(), EVariantTypeCastError);
    EXPECT_EQ(VarToStr(Variant::Null()), "");
    EXPECT_EQ(Variant(TDateTime(EncodeDate(2025, 1, 2))).AsString(), "02/01/2025");
    EXPECT_EQ(Variant::OfType(varByte, int64_t(300)).AsInteger(), 44);
    EXPECT_TRUE(Variant("S") == Variant(std::string("S")));
    EXPECT_FALSE(Variant(1) == Variant("1"));
}

}  // namespace
