/*
 * Turns typed text into dates and dates into text, and works out holidays and months on day
 * numbers. The date completions read digits by position and fill gaps from CurrentDate, which asks
 * the replaceable Clock. FirstDayOfMonthYear goes through CompleteDate, so month arithmetic takes
 * on its corrections. AdjustToBusinessDay relies on IsHoliday, which in turn relies on EasterDate.
 * The SQL texts and DateToStrDMY test IsFormattable before formatting.
 */
#include "foundation/DovDateUtils.h"

#include "foundation/DovStrUtils.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace DovDateUtils {

// Pointing this at another function changes today for everything that goes through CurrentDate.
TDateTime (*Clock)() = &SysUtils::Now;

bool IsFormattable(TDateTime date) {
    // 1 January 0001 to the last instant of 31 December 9999.
    double v = date.Value();
    // The upper bound is the day after 31 December 9999; the strict comparison admits every time
    // on that last day.
    return std::isfinite(v) && v >= -693593.0 && v < 2958466.0;
}

}  // namespace DovDateUtils

namespace {

struct Today {
    int Year, Month, Day;
};

Today CurrentDate() {
    Today t{};
    SysUtils::DecodeDate(DovDateUtils::Clock(), t.Year, t.Month, t.Day);
    return t;
}

// The integer of the digits at [index, index + count) (0-based); 0 when
// absent.
int DigitsAt(const std::string& digits, size_t index, size_t count) {
    // Needed because substr throws when the start lies beyond the end of the string.
    if (index >= digits.size()) {
        return 0;
    }
    return SysUtils::StrToIntDef(digits.substr(index, count), 0);
}

// The tests run from low to high: 79 gives 2079, 80 gives 1980, 150 gives 1900 and 2500 gives
// 2199.
int ExpandYear(int year) {
    if (year < 80) {
        return year + 2000;
    }
    if (year < 100) {
        return year + 1900;
    }
    if (year < 1900) {
        return 1900;
    }
    if (year >= 2200) {
        return 2199;
    }
    return year;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

std::string TwoAndFour(int month, int year) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%04d", month, year);
    return buffer;
}

}  // namespace

// --- Completion ----------------------------------------------------------

TDateTime CompleteDate(std::string_view text) {
    // Separators are dropped before positions are read, so day and month need two digits each.
    // "1/2/2023" becomes 122023, read as day 12, month 20 and year 23, which ends as 12 December
    // 2023.
    std::string digits = OnlyNumbers(text);
    int day = DigitsAt(digits, 0, 2);
    int month = DigitsAt(digits, 2, 2);
    int year = DigitsAt(digits, 4, 4);
    Today today = CurrentDate();
    if (day == 0) {
        return SysUtils::EncodeDate(today.Year, today.Month, today.Day);
    }
    // Both month corrections must come before DaysInMonth, which raises outside 1 to 12.
    if (month > 12) {
        month = 12;
    }
    if (month == 0) {
        month = today.Month;
    }
    // A year typed as 00 is also 0 and becomes the current year, not 2000.
    if (year == 0) {
        year = today.Year;
    }
    // The month's length with the year as typed, before the century is added.
    day = std::min(day, DaysInMonth(month, year));
    year = ExpandYear(year);
    return SysUtils::EncodeDate(year, month, day);
}

TDateTime CompleteTime(std::string_view text) {
    std::u32string chars = Utf8::Decode(text);
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t i = 0;
    while (i < chars.size() && count < 3) {
        if (chars[i] == ':') {
            ++i;
            continue;
        }
        if (!IsDigit(chars[i])) {
            // Drops the parts already read as well: "10:x" gives midnight, not 10:00.
            return TDateTime(0.0);
        }
        int value = int(chars[i] - '0');
        if (i + 1 < chars.size() && IsDigit(chars[i + 1])) {
            value = value * 10 + int(chars[i + 1] - '0');
        }
        parts[count++] = value;
        // Two steps even after a single digit, where the second passes over the separator: "9:30"
        // and "0930" both give 9 and 30.
        i += 2;
    }
    return SysUtils::EncodeTime(std::min(parts[0], 23), std::min(parts[1], 59), std::min(parts[2], 59), 0);
}

TDateTime CompleteDateTime(std::string_view text) {
    size_t first = text.find(' ');
    // Without a blank, first is npos and the whole text is the date; the time part stays empty and
    // gives midnight.
    std::string_view datePart = text.substr(0, first);
    std::string_view timePart;
    if (first != std::string_view::npos) {
        timePart = text.substr(first + 1);
        timePart = timePart.substr(0, timePart.find(' '));
    }
    double date = CompleteDate(datePart);
    double time = CompleteTime(timePart);
    return TDateTime(date + time);
}

std::string CompleteDayMonth(std::string_view text) { return SysUtils::FormatDateTime("ddmm", CompleteDate(text)); }

std::string CompleteMonthYear(std::string_view text) {
    std::string digits = OnlyNumbers(text);
    int month = DigitsAt(digits, 0, 2);
    int year = DigitsAt(digits, 2, 4);
    Today today = CurrentDate();
    if (month == 0) {
        month = today.Month;
    }
    if (year == 0) {
        year = today.Year;
    }
    return TwoAndFour(month, ExpandYear(year));
}

// --- Calendar ------------------------------------------------------------

TDateTime AddMonths(TDateTime date, int months) { return SysUtils::IncMonth(date, months); }

int DaysInMonth(int month, int year) {
    if (month < 1 || month > 12) {
        throw EConvertError("Mês inválido: " + std::to_string(month));
    }
    // The arguments change places: this function takes the month first, SysUtils the year.
    return SysUtils::DaysInAMonth(year, month);
}

std::string MonthName(int month) {
    if (month < 1 || month > 12) {
        return "";
    }
    return CapitalizeFirst(SysUtils::FormatSettings.LongMonthNames[size_t(month - 1)]);
}

TDateTime EasterDate(int year) {
    // Anonymous Gregorian algorithm (Meeus/Jones/Butcher).
    int a = year % 19;
    int b = year / 100;
    int c = year % 100;
    int d = b / 4;
    int e = b % 4;
    int f = (b + 8) / 25;
    int g = (b - f + 1) / 3;
    int h = (19 * a + b - d - g + 15) % 30;
    int i = c / 4;
    int k = c % 4;
    // The 32 keeps the dividend from going negative, as h is at most 29 and k at most 3.
    int l = (32 + 2 * e + 2 * i - h - k) % 7;
    int m = (a + 11 * h + 22 * l) / 451;
    // For 2024, h is 4, l is 5 and m is 0, so the sum is 123: month 123 / 31 = 3 and day 123 % 31
    // + 1 = 31, giving 31 March.
    int month = (h + l - 7 * m + 114) / 31;
    int day = (h + l - 7 * m + 114) % 31 + 1;
    return SysUtils::EncodeDate(year, month, day);
}

bool IsHoliday(TDateTime date, std::string& name) {
    name.clear();
    // The time is cut off so that the day can be compared exactly with whole-day offsets from
    // Easter.
    double day = SysUtils::DateOf(date);
    int y, m, d;
    SysUtils::DecodeDate(day, y, m, d);
    double easter = EasterDate(y);
    struct Fixed {
        int month, day;
        const char* name;
    };
    static constexpr Fixed kFixed[] = {
        {4, 21, "Tiradentes"},
        {5, 1, "Dia Mundial do Trabalho"},
        {9, 7, "Independência do Brasil"},
        {10, 12, "Nossa Senhora Aparecida"},
        {11, 2, "Finados"},
        {11, 15, "Proclamação da República"},
        {11, 20, "Consciência Negra"},
        {12, 25, "Natal"},
    };
    // Dates tied to Easter are tested before the fixed table and win when both fall together: 21
    // April 2000 is reported as Good Friday, not as Tiradentes. With Easter on 31 March 2024,
    // Carnival Tuesday is 13 February and Corpus Christi 30 May.
    if (day == easter - 47) {
        name = "Carnaval (Terça-Feira)";
    } else if (day == easter - 46) {
        name = "Quarta-Feira de Cinzas";
    } else if (day == easter + 60) {
        name = "Corpus Christi";
    } else if (m == 1 && d == 1) {
        name = "Confraternização Universal";
    } else if (day == easter - 2) {
        name = "Sexta-feira Santa";
    } else {
        for (const auto& f : kFixed) {
            if (m == f.month && d == f.day) {
                name = f.name;
                break;
            }
        }
    }
    return !name.empty();
}

TDateTime AdjustToBusinessDay(TDateTime date) {
    double day = SysUtils::DateOf(date);
    std::string name;
    if (IsHoliday(day, name)) {
        // The text must stay identical to the one IsHoliday sets. Two days are added because the
        // next day, Ash Wednesday, is a holiday too.
        day += name == "Carnaval (Terça-Feira)" ? 2 : 1;
    }
    // Runs after the holiday step because that step can land on a weekend: Good Friday, 29 March
    // 2024, moves to Saturday and from there to Monday, 1 April. DayOfWeek counts Sunday as 1 and
    // Saturday as 7.
    int weekday = SysUtils::DayOfWeek(day);
    if (weekday == 7) {
        day += 2;
    } else if (weekday == 1) {
        day += 1;
    }
    return TDateTime(day);
}

// --- Texts ---------------------------------------------------------------

std::string DateToSQLText(TDateTime date) {
    if (!DovDateUtils::IsFormattable(date)) {
        return "Null";
    }
    return SysUtils::FormatDateTime("dd.mm.yyyy", date);
}

std::string DateToSQL(TDateTime date) {
    // Tested here as well, because Null inside quotes would be a text and not SQL's null.
    if (!DovDateUtils::IsFormattable(date)) {
        return "Null";
    }
    return "'" + DateToSQLText(date) + "'";
}

std::string DateToStrDMY(TDateTime date) {
    if (!DovDateUtils::IsFormattable(date)) {
        return "";
    }
    // The slashes are quoted so that FormatDateTime does not replace them with the locale's date
    // separator.
    return SysUtils::FormatDateTime("dd'/'mm'/'yyyy", date);
}

std::string DateToStrOrEmpty(TDateTime date) { return date > 0 ? SysUtils::DateToStr(date) : std::string(); }

TDateTime StrToDateTimeFmt(std::string_view format, std::string_view input, TDateTime fallback) {
    std::u32string pattern = Utf8::Decode(format);
    std::u32string chars = Utf8::Decode(input);
    // Lengths are compared in decoded characters, since the loop below pairs pattern and input by
    // position. Input beyond the pattern's length is ignored.
    if (chars.size() < pattern.size()) {
        if (fallback > 0) {
            return fallback;
        }
        throw EConvertError("Format \"" + std::string(format) + "\" is different from input Date \"" +
                            std::string(input) + "\"");
    }
    std::u32string day, month, year, hour, minute, second;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // M means month in either case, so minutes need N; "hh:mm" would append the minutes to the
        // month's digits.
        switch (Utf8::ToUpper(pattern[i])) {
            case 'D': day += chars[i]; break;
            case 'M': month += chars[i]; break;
            case 'Y': year += chars[i]; break;
            case 'H': hour += chars[i]; break;
            case 'N': minute += chars[i]; break;
            case 'S': second += chars[i]; break;
            default: break;
        }
    }
    auto required = [](const std::u32string& s) { return SysUtils::StrToInt(Utf8::Encode(s)); };
    auto optional = [](const std::u32string& s) { return SysUtils::StrToIntDef(Utf8::Encode(s), 0); };
    // The pattern must contain D, M and Y, because StrToInt raises on the empty text a missing
    // letter leaves.
    int d = required(day), m = required(month), y = required(year);
    int h = optional(hour), n = optional(minute), s = optional(second);
    return SysUtils::EncodeDateTime(y, m, d, h, n, s, 0);
}

// --- Competence month ----------------------------------------------------

TMonthYear ParseMonthYear(std::string_view text) {
    TMonthYear result;
    size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
        result.Month = uint8_t(SysUtils::StrToIntDef(text.substr(0, slash), 0));
        // The year is not expanded here: "05/24" gives year 24, which FirstDayOfMonthYear turns
        // into 2024 through CompleteDate.
        result.Year = uint16_t(SysUtils::StrToIntDef(Utf8::Substr(text.substr(slash + 1), 0, 4), 0));
    } else {
        result.Month = uint8_t(SysUtils::StrToIntDef(Utf8::Substr(text, 0, 2), 0));
        result.Year = uint16_t(CurrentDate().Year);
    }
    return result;
}

TMonthYear DateToMonthYear(TDateTime date) {
    int y, m, d;
    SysUtils::DecodeDate(date, y, m, d);
    return TMonthYear{uint16_t(y), uint8_t(m)};
}

std::string MonthYearToStr(TMonthYear value) {
    return IsMonthYearEmpty(value) ? std::string() : TwoAndFour(value.Month, value.Year);
}

TDateTime FirstDayOfMonthYear(TMonthYear value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "01%02d%04d", int(value.Month), int(value.Year));
    // A zero month or year would be filled with the current one, so callers for whom empty matters
    // must test it first, as IncMonthYear does.
    return CompleteDate(buffer);
}

TMonthYear IncMonthYear(TMonthYear value, int months) {
    if (IsMonthYearEmpty(value)) {
        return value;
    }
    // Counting from day 1 means no day is ever cut to a shorter month. November 2024 plus 3
    // becomes 1 February 2025, thus month 2 of 2025.
    return DateToMonthYear(SysUtils::IncMonth(FirstDayOfMonthYear(value), months));
}

bool IsMonthYearEmpty(TMonthYear value) { return value.Year == 0 || value.Month == 0; }
