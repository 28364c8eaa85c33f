/*
 * Checks the completion of partly typed dates and times, the calendar and holiday rules, and the
 * conversions between dates, texts and month/year pairs. Results that depend on today are made
 * repeatable by replacing the clock that DovDateUtils reads with FixedNow. Most tests run a table
 * of cases through one function and compare the result as text, with the typed input or date shown
 * on failure.
 */
#include "foundation/DovDateUtils.h"

#include "platform/Exception.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SysUtils::EncodeDate;
using SysUtils::EncodeDateTime;
using SysUtils::EncodeTime;

// "Today" is Tuesday 15 July 2025, 10:20.
TDateTime FixedNow() { return EncodeDateTime(2025, 7, 15, 10, 20, 0, 0); }

// Clock is shared by the whole process, so TearDown puts the real one back; otherwise later tests
// would go on living in July 2025.
class DateUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { DovDateUtils::Clock = &FixedNow; }
    void TearDown() override { DovDateUtils::Clock = &SysUtils::Now; }
};

// Includes the time, so that a time of day left over in a result shows up in the comparison.
std::string DMY(TDateTime d) { return SysUtils::FormatDateTime("dd/mm/yyyy hh:nn:ss", d); }

TEST_F(DateUtilsTest, CompleteDate) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    // The digits are read as two for the day, two for the month and up to four for the year.
    // "310225" gives day 31, month 2, year 2025, and the day is cut to 28. Month 13 in "011399"
    // becomes 12. Of the two-digit years, 79 becomes 2079 while 85 becomes 1985. Four-digit years
    // are held between 1900 and 2199, so 1850 gives 1900 and 2300 gives 2199.
    const Case cases[] = {
        {"15", "15/07/2025 00:00:00"},          // the 15th of the current month
        {"310225", "28/02/2025 00:00:00"},      // cut to the month's end
        {"0", "15/07/2025 00:00:00"},           // today
        {"", "15/07/2025 00:00:00"},
        {"abc", "15/07/2025 00:00:00"},
        {"011399", "01/12/1999 00:00:00"},      // month above 12
        {"290223", "28/02/2023 00:00:00"},
        {"290224", "29/02/2024 00:00:00"},
        {"010100", "01/01/2025 00:00:00"},      // year 0 is the current year
        {"31/04/2024", "30/04/2024 00:00:00"},  // only the digits count
        {"05.03.85", "05/03/1985 00:00:00"},
        {"050379", "05/03/2079 00:00:00"},
        {"01011850", "01/01/1900 00:00:00"},
        {"01012300", "01/01/2199 00:00:00"},
        {"3112", "31/12/2025 00:00:00"},
        {"0500", "05/07/2025 00:00:00"},        // month 0 is the current month
        {"010120249", "01/01/2024 00:00:00"},   // digits past the eighth are ignored
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DMY(CompleteDate(c.typed)), c.expected) << c.typed;
    }
    // 29 February of a leap year that becomes 1900, which is not one.
    EXPECT_THROW(CompleteDate("29021896"), EConvertError);
}

TEST_F(DateUtilsTest, CompleteTimeAndDateTime) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    // Undivided digits are taken in pairs, so "930" is hour 93, cut to 23, and minute 0. With a
    // separator each part stands alone: "9:5" is 09:05, and the "h" of "9h30" separates too. A
    // part that is too high is cut to 23 or 59, and one that is not a number counts as 0.
    const Case times[] = {
        {"930", "23:00:00"},  // "93" then "0"
        {"9:5", "09:05:00"},      {"1745", "17:45:00"},     {"12:34:56", "12:34:56"},
        {"99:99:99", "23:59:59"}, {"123456789", "12:34:56"}, {"1:2:3", "01:02:03"},
        {"9h30", "09:30:00"},     {"", "00:00:00"},         {"a", "00:00:00"},
        {" 9", "00:00:00"},       {"10:x", "00:00:00"},
    };
    for (const auto& c : times) {
        EXPECT_EQ(SysUtils::FormatDateTime("hh:nn:ss", CompleteTime(c.typed)), c.expected) << c.typed;
    }
    // The text is split at blanks: the first part is completed as a date, the second as a time,
    // and the rest is ignored.
    const Case dateTimes[] = {
        {"05032024 1430", "05/03/2024 14:30:00"},
        {"05/03/2024 14:30 resto", "05/03/2024 14:30:00"},
        {"15", "15/07/2025 00:00:00"},
        {"15  1430", "15/07/2025 00:00:00"},  // the second part is the empty text between the blanks
    };
    for (const auto& c : dateTimes) {
        EXPECT_EQ(DMY(CompleteDateTime(c.typed)), c.expected) << c.typed;
    }
    EXPECT_EQ(CompleteDayMonth("5"), "0507");
    // The year is not in the result but still sets the month's length: February 2024 has 29 days,
    // so day 31 becomes 29.
    EXPECT_EQ(CompleteDayMonth("310224"), "2902");
}

TEST_F(DateUtilsTest, CompleteMonthYear) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    // A missing or zero month becomes the current one, so "0080" gives 07/1980, and a missing year
    // becomes 2025. The year limits are those of CompleteDate: 2250 gives 2199 and 1850 gives
    // 1900.
    const Case cases[] = {
        {"", "07/2025"},     {"0324", "03/2024"},   {"03/24", "03/2024"}, {"1399", "13/1999"},
        {"03", "03/2025"},   {"122250", "12/2199"}, {"0080", "07/1980"},  {"121850", "12/1900"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompleteMonthYear(c.typed), c.expected) << c.typed;
    }
}

TEST_F(DateUtilsTest, CalendarHelpers) {
    EXPECT_EQ(DMY(AddMonths(EncodeDate(2024, 1, 31), 1)), "29/02/2024 00:00:00");
    // Thirteen months back from March 2024 is February 2023; the day is cut from 31 to 28 and the
    // time of day is kept.
    EXPECT_EQ(DMY(AddMonths(EncodeDateTime(2024, 3, 31, 8, 0, 0, 0), -13)), "28/02/2023 08:00:00");
    EXPECT_EQ(DaysInMonth(2, 2024), 29);
    // 1900 is divisible by 100 but not by 400, so it is no leap year; 2000 is one.
    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(4, 2023), 30);
    EXPECT_THROW(DaysInMonth(13, 2023), EConvertError);
    EXPECT_EQ(MonthName(3), "Março");
    EXPECT_EQ(MonthName(12), "Dezembro");
    // A month outside the year gives an empty name here, whereas DaysInMonth raises.
    EXPECT_EQ(MonthName(0), "");
    EXPECT_EQ(DayNames[0], "Domingo");
    EXPECT_EQ(DayNames[6], "Sábado");
    EXPECT_EQ(PeriodicityNames[4], "Mensal");
    EXPECT_EQ(PeriodicityNames[10], "Trienal");
}

TEST_F(DateUtilsTest, Easter) {
    struct Case {
        int year, month, day;
    };
    // 25 April, reached in 2038, is the latest date on which Easter can fall.
    const Case cases[] = {{2024, 3, 31}, {2025, 4, 20}, {2000, 4, 23}, {2019, 4, 21}, {1961, 4, 2}, {2038, 4, 25}};
    for (const auto& c : cases) {
        EXPECT_EQ(EasterDate(c.year), EncodeDate(c.year, c.month, c.day)) << c.year;
    }
}

TEST_F(DateUtilsTest, Holidays) {
    struct Case {
        int year, month, day;
        const char* name;  // empty: no holiday
    };
    // The movable days are counted from Easter. For 31 March 2024, Good Friday is 2 days before
    // (29 March), Carnival Tuesday 47 before (13 February), Ash Wednesday 46 before (14 February)
    // and Corpus Christi 60 after (30 May).
    const Case cases[] = {
        {2024, 3, 31, ""},  // Easter Sunday itself
        {2024, 3, 29, "Sexta-feira Santa"},
        {2024, 2, 13, "Carnaval (Terça-Feira)"},
        {2024, 2, 14, "Quarta-Feira de Cinzas"},
        {2024, 2, 12, ""},  // Carnival Monday is no national holiday
        {2024, 5, 30, "Corpus Christi"},
        {2025, 1, 1, "Confraternização Universal"},
        {2025, 4, 21, "Tiradentes"},
        {2025, 5, 1, "Dia Mundial do Trabalho"},
        {2025, 9, 7, "Independência do Brasil"},
        {2025, 10, 12, "Nossa Senhora Aparecida"},
        {2025, 11, 2, "Finados"},
        {2025, 11, 15, "Proclamação da República"},
        {2025, 11, 20, "Consciência Negra"},
        {2025, 12, 25, "Natal"},
        {2025, 7, 15, ""},
    };
    for (const auto& c : cases) {
        // Starts with junk so that the comparison below proves the name is emptied when the day is
        // no holiday.
        std::string name = "lixo";
        // The time of day does not matter.
        bool holiday = IsHoliday(EncodeDateTime(c.year, c.month, c.day, 18, 30, 0, 0), name);
        EXPECT_EQ(holiday, *c.name != '\0') << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(name, c.name);
    }
}

TEST_F(DateUtilsTest, AdjustToBusinessDay) {
    struct Case {
        int year, month, day;
        int toYear, toMonth, toDay;
    };
    // Holidays are passed day by day, then a weekend is moved to its Monday. From 29 March 2024, a
    // holiday, the date goes to Saturday the 30th and from there to Monday 1 April.
    const Case cases[] = {
        {2024, 2, 13, 2024, 2, 15},   // Carnival Tuesday skips Ash Wednesday
        {2024, 2, 14, 2024, 2, 15},   // Ash Wednesday
        {2024, 4, 20, 2024, 4, 22},   // Saturday
        {2024, 4, 21, 2024, 4, 22},   // Sunday and Tiradentes: Monday
        {2027, 11, 13, 2027, 11, 15}, // Saturday to a Monday that is itself a holiday
        {2027, 12, 25, 2027, 12, 27}, // Saturday and a holiday
        {2024, 3, 29, 2024, 4, 1},    // Good Friday, then past the weekend
        {2025, 7, 15, 2025, 7, 15},   // a plain Tuesday
    };
    for (const auto& c : cases) {
        TDateTime adjusted = AdjustToBusinessDay(EncodeDateTime(c.year, c.month, c.day, 9, 0, 0, 0));
        // The input was 9:00 and EncodeDate gives midnight, so equality also shows that the time
        // is dropped.
        EXPECT_EQ(adjusted, EncodeDate(c.toYear, c.toMonth, c.toDay)) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST_F(DateUtilsTest, DateTexts) {
    TDateTime march5 = EncodeDateTime(2024, 3, 5, 14, 30, 0, 0);
    EXPECT_EQ(DateToSQLText(march5), "05.03.2024");
    // The quotes belong to the result, while the "Null" returned below for a date that cannot be
    // formatted has none, so either can stand in a statement as it is.
    EXPECT_EQ(DateToSQL(march5), "'05.03.2024'");
    EXPECT_EQ(DateToStrDMY(march5), "05/03/2024");
    EXPECT_EQ(DateToStrOrEmpty(march5), "05/03/2024");
    EXPECT_EQ(DateToStrOrEmpty(0), "");
    EXPECT_EQ(DateToStrOrEmpty(-1), "");
    // Day 0 of a TDateTime is 30 December 1899. The SQL form writes it as a date, while
    // DateToStrOrEmpty treats zero and below as no date.
    EXPECT_EQ(DateToSQLText(0), "30.12.1899");
    const TDateTime unformattable[] = {TDateTime(1e12), TDateTime(-1e9), TDateTime(std::nan(""))};
    for (TDateTime bad : unformattable) {
        EXPECT_EQ(DateToSQLText(bad), "Null");
        EXPECT_EQ(DateToSQL(bad), "Null");
        EXPECT_EQ(DateToStrDMY(bad), "");
    }
    // The separator of the screen form is fixed even when the process's differs.
    auto saved = SysUtils::FormatSettings.DateSeparator;
    SysUtils::FormatSettings.DateSeparator = '-';
    EXPECT_EQ(DateToStrDMY(march5), "05/03/2024");
    SysUtils::FormatSettings.DateSeparator = saved;
}

TEST_F(DateUtilsTest, StrToDateTimeFmt) {
    struct Case {
        const char* format;
        const char* input;
        double fallback;
        const char* expected;  // nullptr: EConvertError
    };
    // Each part is read from the position its letters have in the format, so text past the
    // format's length is ignored. An input shorter than the format gives the fallback, here 45000,
    // which is 15/03/2023; a fallback of 0 means none and raises. A date part that is unreadable
    // or impossible raises even with a fallback.
    const Case cases[] = {
        {"DD/MM/YYYY HH:NN", "05/03/2024 14:30", 0, "05/03/2024 14:30:00"},
        {"yyyymmdd", "20240305", 0, "05/03/2024 00:00:00"},
        {"dd-mm-yyyy hh:nn:ss", "05-03-2024 xx:30:1y", 0, "05/03/2024 00:30:00"},  // bad time parts are 0
        {"DD/MM/YYYY", "05/03/2024 resto", 0, "05/03/2024 00:00:00"},
        {"DD/MM/YYYY", "5/3/2024", 45000, "15/03/2023 00:00:00"},  // shorter: the default
        {"DD/MM/YYYY", "5/3/2024", 0, nullptr},
        {"DD/MM/YYYY", "aa/03/2024", 45000, nullptr},  // the default is only for a short input
        {"DD/MM/YYYY", "31/02/2024", 0, nullptr},
        {"DD/MM/YYYY", "00/00/0000", 0, nullptr},
    };
    for (const auto& c : cases) {
        if (c.expected) {
            EXPECT_EQ(DMY(StrToDateTimeFmt(c.format, c.input, c.fallback)), c.expected) << c.input;
        } else {
            EXPECT_THROW(StrToDateTimeFmt(c.format, c.input, c.fallback), EConvertError) << c.input;
        }
    }
    try {
        StrToDateTimeFmt("DD/MM/YYYY", "5/3", 0);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Format \"DD/MM/YYYY\" is different from input Date \"5/3\"");
    }
}

TEST_F(DateUtilsTest, MonthYear) {
    struct Parse {
        const char* text;
        TMonthYear expected;
    };
    // With a slash both sides are read as numbers and unreadable ones become 0. Without it only a
    // month is taken, so the 2024 in "052024" is not used.
    const Parse parses[] = {
        {"11/2024", {2024, 11}},
        {"3/2024", {2024, 3}},
        {"03/24", {24, 3}},  // the year is taken as written
        {"12/2024abc", {2024, 12}},
        {"xx/yyyy", {0, 0}},
        {"05", {2025, 5}},  // without "/": the current year
        {"052024", {2025, 5}},
        {"", {2025, 0}},
    };
    for (const auto& p : parses) {
        EXPECT_EQ(ParseMonthYear(p.text), p.expected) << p.text;
    }
    EXPECT_EQ(MonthYearToStr({2024, 3}), "03/2024");
    EXPECT_EQ(MonthYearToStr({}), "");
    EXPECT_EQ(MonthYearToStr({2024, 0}), "");
    EXPECT_TRUE(IsMonthYearEmpty({0, 5}));
    EXPECT_TRUE(IsMonthYearEmpty({2024, 0}));
    EXPECT_FALSE(IsMonthYearEmpty({2024, 1}));

    // Months carry into the year: 11 + 3 = 14 is month 2 of 2025, and 1 - 1 = 0 is month 12 of
    // 2023.
    EXPECT_EQ(IncMonthYear({2024, 11}, 3), (TMonthYear{2025, 2}));
    EXPECT_EQ(IncMonthYear({2024, 1}, -1), (TMonthYear{2023, 12}));
    EXPECT_EQ(IncMonthYear({2024, 5}, 0), (TMonthYear{2024, 5}));
    // An empty value stays empty instead of being counted on from year 0.
    EXPECT_EQ(IncMonthYear({}, 3), (TMonthYear{}));
    EXPECT_EQ(FirstDayOfMonthYear({2024, 2}), EncodeDate(2024, 2, 1));
    EXPECT_EQ(DateToMonthYear(EncodeDateTime(2024, 2, 29, 23, 0, 0, 0)), (TMonthYear{2024, 2}));
}

}  // namespace
