#pragma once
// Date-times as the ERP stores them in memory: days since 30 December 1899,
// the time of day as the fraction. Day arithmetic is plain addition; for
// values before that day the date is the whole part and the time the
// absolute fraction, as the ERP's other programs read them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TDateTime {
public:
    constexpr TDateTime(double value = 0.0) : FValue(value) {}
    constexpr operator double() const { return FValue; }
    constexpr double Value() const { return FValue; }

private:
    double FValue;
};

namespace SysUtils {

constexpr double MSecsPerDay = 86400000.0;

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day);  // EConvertError when invalid
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);

struct TDateParts {
    int Year, Month, Day, Hour, Minute, Second, MSec;
};
// The parts of a date-time from 1 January of year 1 to 31 December 9999;
// anything else (NaN, an infinity, a day before year 1 or after 9999) has
// none: the Try form answers false, the others raise EConvertError.
bool TryDecodeDateTime(TDateTime value, TDateParts& parts);
TDateParts DecodeDateTime(TDateTime value);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

// 1 = Sunday ... 7 = Saturday; a value that is no date raises EConvertError.
int DayOfWeek(TDateTime value);
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
TDateTime IncMonth(TDateTime value, int months);

TDateTime Now();
TDateTime Date();
TDateTime Time();
// Whole seconds since 1970 of a local date-time, and back.
int64_t DateTimeToUnix(TDateTime value);
TDateTime UnixToDateTime(int64_t seconds);

// Formats with the usual pattern letters: d dd ddd dddd, m mm mmm mmmm,
// yy yyyy, h hh, n nn, s ss, z zzz, am/pm, "/" and ":" as the process
// separators, text in single or double quotes kept, c and ddddd/tt forms.
std::string FormatDateTime(std::string_view format, TDateTime value);
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);
std::string DateTimeToStr(TDateTime value);

// Reads a date written in the process short date order and separator
// (two-digit years go to the century window of 50 years), optionally
// followed by a time.
bool TryStrToDate(std::string_view text, TDateTime& result);
TDateTime StrToDate(std::string_view text);
bool TryStrToTime(std::string_view text, TDateTime& result);
TDateTime StrToTime(std::string_view text);
bool TryStrToDateTime(std::string_view text, TDateTime& result);
TDateTime StrToDateTime(std::string_view text);

}  // namespace SysUtils
