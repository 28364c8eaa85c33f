#pragma once
// Dates as the ERP handles them: completion of partly typed dates and times,
// Brazilian national holidays and the next business day, the date texts of
// SQL statements and screens, parsing by a format pattern, and the
// competence month. Dates are days since 30 December 1899 with the time as
// the fraction.

#include "platform/DateTime.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Competence month; empty when Year or Month is 0.
struct TMonthYear {
    uint16_t Year = 0;
    uint8_t Month = 0;
    friend bool operator==(const TMonthYear&, const TMonthYear&) = default;
};

// Sunday first.
constexpr std::array<std::string_view, 7> DayNames{"Domingo", "Segunda", "Terça", "Quarta",
                                                   "Quinta",  "Sexta",   "Sábado"};
constexpr std::array<std::string_view, 11> PeriodicityNames{
    "Indefinida", "Diária", "Semanal", "Quinzenal", "Mensal", "Bimestral",
    "Trimestral", "Semestral", "Anual", "Bienal", "Trienal"};

// Completion of typed input. CompleteDate reads the digits as ddmmyyyy: day
// 0 gives today; month 0 and year 0 the current ones; a month above 12
// becomes 12; a day past the month's end its last day; years below 80 are
// 20xx, 80 to 99 19xx, 100 to 1899 become 1900 and 2200 on 2199. An
// impossible result raises EConvertError.
TDateTime CompleteDate(std::string_view text);
// Hour, minute and second of up to two digits each, ":" skipped; a group
// that starts with anything else gives 0. Limited to 23:59:59.
TDateTime CompleteTime(std::string_view text);
// CompleteDate of the text before the first blank plus CompleteTime of the
// text between the first and the second blank.
TDateTime CompleteDateTime(std::string_view text);
// "ddmm" of CompleteDate.
std::string CompleteDayMonth(std::string_view text);
// "mm/yyyy" of the digits as mmyyyy (current month and year for 0; the year
// expanded as in CompleteDate; the month not limited).
std::string CompleteMonthYear(std::string_view text);

// The date moved by whole months, the day cut to the target month's end.
TDateTime AddMonths(TDateTime date, int months);
// Days of the month (Gregorian leap years); EConvertError for a month
// outside 1 to 12.
int DaysInMonth(int month, int year);
// The locale's long month name with its first letter upper-cased; empty for
// a month outside 1 to 12.
std::string MonthName(int month);
// Easter Sunday of the year (Gregorian computus).
TDateTime EasterDate(int year);
// Brazilian national holidays (Carnival Tuesday and Ash Wednesday
// included); name empty when none.
bool IsHoliday(TDateTime date, std::string& name);
// The whole day moved past a holiday (two days after Carnival Tuesday, one
// after any other), then past a Saturday (2 days) or Sunday (1 day). One
// pass: the day reached is not tested again.
TDateTime AdjustToBusinessDay(TDateTime date);

// "dd.mm.yyyy", or "Null" when the date cannot be formatted.
std::string DateToSQLText(TDateTime date);
// 'dd.mm.yyyy' with the quotes, or Null unquoted.
std::string DateToSQL(TDateTime date);
// "dd/mm/yyyy", or empty when the date cannot be formatted.
std::string DateToStrDMY(TDateTime date);
// The short date text for a date above 0, else empty.
std::string DateToStrOrEmpty(TDateTime date);
// Reads input by the positions of the pattern's letters D, M, Y, H, N, S
// (any case; other characters are separators). An input shorter than the
// pattern gives fallback when it is above 0, else EConvertError; day, month
// and year that are no integers and impossible dates raise EConvertError;
// hour, minute and second that are no integers are 0.
TDateTime StrToDateTimeFmt(std::string_view format, std::string_view input, TDateTime fallback);

// Competence month.
// "mm/yyyy": month before the "/", year of the four characters after it
// (0 for what is not a number); without "/", the first two characters are
// the month and the year is the current one.
TMonthYear ParseMonthYear(std::string_view text);
TMonthYear DateToMonthYear(TDateTime date);
// "mm/yyyy"; empty for an empty value.
std::string MonthYearToStr(TMonthYear value);
// Day 1 of the month (through CompleteDate).
TDateTime FirstDayOfMonthYear(TMonthYear value);
// Moved by whole months; an empty value stays empty.
TMonthYear IncMonthYear(TMonthYear value, int months);
bool IsMonthYearEmpty(TMonthYear value);

namespace DovDateUtils {
// The clock that gives today, the current month and year (local time).
extern TDateTime (*Clock)();
// True when a date-time can be written as a date (years 1 to 9999).
bool IsFormattable(TDateTime date);
}  // namespace DovDateUtils
