/*
 * Converts between TDateTime values, calendar parts and text. A value counts days from 30 December
 * 1899, with the time of day as its fraction. Encoding and decoding rest on one table of
 * cumulative days, and formatting and DateToStr and its kin go through the decoder. Text is read
 * by scanners that move a shared position forward: a date first, then an optional time, then a
 * check that only blanks remain. Formatting and parsing both read the global FormatSettings, so a
 * change to its separators or short date format alters what is written and what is accepted. The
 * Try functions answer false on bad input, while their counterparts raise EConvertError.
 */
#include "platform/DateTime.h"

#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <sys/time.h>

namespace SysUtils {

namespace {

// Row 1 is for leap years. Entry m - 1 holds the days before month m and entry 12 the length of
// the year, so the length of a month is the difference of two neighbours.
constexpr int kCumulativeDays[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// Days from 1 January of year 1 to 30 December 1899.
constexpr int kDateDelta = 693594;
// 1 January of year 1 and 31 December 9999, in days since 30 December 1899.
constexpr double kFirstDay = -693593.0;
constexpr double kLastDay = 2958465.0;

std::string twoDigits(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// Pads with zeros on the left and never cuts: padded(7, 3) gives "007", and a longer number stays
// whole.
std::string padded(int v, size_t width) {
    std::string s = std::to_string(v);
    while (s.size() < width) s = "0" + s;
    return s;
}

// Folds only ASCII letters. A word that would run past the end of the text answers false, so
// callers need not check the remaining length.
bool startsWithCI(std::string_view text, size_t pos, std::string_view word) {
    if (pos + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char a = text[pos + i], b = word[i];
        if (a >= 'A' && a <= 'Z') a += 32;
        if (b >= 'A' && b <= 'Z') b += 32;
        if (a != b) return false;
    }
    return true;
}

void formatInto(std::string& out, std::string_view fmt, TDateTime value, int depth);

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month must be 1 to 12, since it indexes the table unchecked; TryEncodeDate tests the month
// before calling.
int DaysInAMonth(int year, int month) {
    int leap = IsLeapYear(year) ? 1 : 0;
    return kCumulativeDays[leap][month] - kCumulativeDays[leap][month - 1];
}

// Leaves result untouched when it answers false. The order of the tests matters: the day is
// compared with the month's length only once the month is known to be a valid index.
bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) {
        return false;
    }
    int leap = IsLeapYear(year) ? 1 : 0;
    int y = year - 1;
    // Whole years before this one, plus their leap days, plus the days of this year. For 1 January
    // 1900: 693135 + 474 - 18 + 4 + 0 + 1 = 693596, and less kDateDelta that is day 2.
    long days = long(y) * 365 + y / 4 - y / 100 + y / 400 + kCumulativeDays[leap][month - 1] + day;
    result = TDateTime(double(days - kDateDelta));
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result;
    if (!TryEncodeDate(year, month, day, result)) {
        throw EConvertError("Argumento inválido para codificar data");
    }
    return result;
}

// The result is a fraction of a day from 0 up to but not including 1: 18:00 gives 0.75. Hour 24
// and second 60 are refused.
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result) {
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 || msec < 0 ||
        msec >= 1000) {
        return false;
    }
    result = TDateTime((hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    TDateTime result;
    if (!TryEncodeTime(hour, minute, second, msec, result)) {
        throw EConvertError("Argumento inválido para codificar hora");
    }
    return result;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
    double date = EncodeDate(year, month, day);
    double time = EncodeTime(hour, minute, second, msec);
    // The fraction counts forward in time even on days before zero, so it is subtracted there: 29
    // December 1899 at 06:00 is -1.25, not -0.75.
    return TDateTime(date >= 0 ? date + time : date - time);
}

// Splits the value into day and milliseconds, then peels years off the day count in cycles of 400,
// 100, 4 and 1 years. The parts are written only on success.
bool TryDecodeDateTime(TDateTime value, TDateParts& parts) {
    TDateParts p{};
    double v = value.Value();
    // Checked before any cast: a NaN or a value past the range of the
    // integers has no day.
    if (!std::isfinite(v) || v <= kFirstDay - 1.0 || v >= kLastDay + 1.0) {
        return false;
    }
    // Milliseconds rounded, so 23:59:59.9996 becomes the next day's midnight.
    double whole = std::trunc(v);
    // The fraction is taken without its sign, matching EncodeDateTime: -1.25 is day -1 and 06:00.
    long long ms = llround(std::fabs(v - whole) * MSecsPerDay);
    long long day = (long long)whole;
    if (ms >= (long long)MSecsPerDay) {
        ms -= (long long)MSecsPerDay;
        day += v >= 0 ? 1 : -1;
    }
    // Needed in addition to the first range check, because rounding can carry the last millisecond
    // of 31 December 9999 into a day past the range.
    if (day < (long long)kFirstDay || day > (long long)kLastDay) {
        return false;
    }
    long n = long(day) + kDateDelta - 1;  // days since 1 Jan 0001
    int y = 1;
    // 400 years hold 146097 days, a century without its extra leap day 36524, and four years with
    // a leap day 1461.
    long n400 = n / 146097;
    n %= 146097;
    y += int(n400 * 400);
    long n100 = n / 36524;
    // The last day of a 400-year cycle is day 146096, and 146096 / 36524 gives 4. It still belongs
    // to the fourth century, so the count is held at 3.
    if (n100 == 4) n100 = 3;
    n -= n100 * 36524;
    y += int(n100 * 100);
    long n4 = n / 1461;
    n %= 1461;
    y += int(n4 * 4);
    long n1 = n / 365;
    // The same edge for 31 December of a leap year: day 1460 of the four-year cycle divides to 4
    // but lies in the fourth year.
    if (n1 == 4) n1 = 3;
    n -= n1 * 365;
    y += int(n1);
    int leap = IsLeapYear(y) ? 1 : 0;
    // n is now the day of the year from 0. In a common year n = 59 passes the entries 31 and 59
    // and stops at month 3, which gives 1 March.
    int m = 1;
    while (m < 12 && n >= kCumulativeDays[leap][m]) ++m;
    p.Year = y;
    p.Month = m;
    p.Day = int(n - kCumulativeDays[leap][m - 1]) + 1;
    p.Hour = int(ms / 3600000);
    p.Minute = int(ms / 60000 % 60);
    p.Second = int(ms / 1000 % 60);
    p.MSec = int(ms % 1000);
    parts = p;
    return true;
}

TDateParts DecodeDateTime(TDateTime value) {
    TDateParts p{};
    if (!TryDecodeDateTime(value, p)) {
        throw EConvertError("Valor inválido para data: fora do intervalo de 01/01/0001 a 31/12/9999");
    }
    return p;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    auto p = DecodeDateTime(value);
    year = p.Year;
    month = p.Month;
    day = p.Day;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
    auto p = DecodeDateTime(value);
    hour = p.Hour;
    minute = p.Minute;
    second = p.Second;
    msec = p.MSec;
}

// Answers 1 for Sunday to 7 for Saturday, the order in which formatInto indexes the day names. The
// added 7 keeps the remainder positive before day zero: day -1 gives (-1 + 7 + 6) % 7 = 5, a
// Friday, answered as 6.
int DayOfWeek(TDateTime value) {
    DecodeDateTime(value);  // a value that is no date has no weekday
    long long day = (long long)std::trunc(value.Value());
    // 30 December 1899 was a Saturday.
    long long dow = ((day % 7) + 7 + 6) % 7;  // 0 = Sunday
    return int(dow) + 1;
}

// Truncation goes towards zero, which fits the sign rule of EncodeDateTime: -1.25 has date -1 and
// time 0.25.
TDateTime DateOf(TDateTime value) { return TDateTime(std::trunc(value.Value())); }
TDateTime TimeOf(TDateTime value) { return TDateTime(std::fabs(value.Value() - std::trunc(value.Value()))); }

// Keeps the time of day and shortens the day to fit the target month: 31 January 2023 plus one
// month gives 28 February 2023.
TDateTime IncMonth(TDateTime value, int months) {
    auto p = DecodeDateTime(value);
    // Months are counted from 0 so that division and remainder split them again: January 2023 plus
    // one is 24277, which is year 2023 and remainder 1, February.
    int total = p.Year * 12 + (p.Month - 1) + months;
    int year = total / 12;
    int month = total % 12 + 1;
    int day = std::min(p.Day, DaysInAMonth(year, month));
    double date = EncodeDate(year, month, day);
    double time = TimeOf(value);
    return TDateTime(date >= 0 ? date + time : date - time);
}

// The local wall clock to the millisecond. The tm fields count years from 1900 and months from 0,
// hence the additions.
TDateTime Now() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    std::tm local;
    time_t secs = tv.tv_sec;
    localtime_r(&secs, &local);
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec, int(tv.tv_usec / 1000));
}

TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }

// Day 25569 is 1 January 1970. No time zone is applied, so the value is read as UTC; 25569.5 gives
// 43200.
int64_t DateTimeToUnix(TDateTime value) { return llround((value.Value() - 25569.0) * 86400.0); }
TDateTime UnixToDateTime(int64_t seconds) { return TDateTime(seconds / 86400.0 + 25569.0); }

namespace {

// Walks the format left to right, each branch consuming its letters. The formats in FormatSettings
// are expanded by calling itself, and depth stops that at two levels, so a short date format that
// itself contains "c" or "ddddd" cannot recurse without end.
void formatInto(std::string& out, std::string_view fmt, TDateTime value, int depth) {
    const TFormatSettings& fs = FormatSettings;
    auto p = DecodeDateTime(value);
    bool previousWasHour = false;
    size_t i = 0;
    while (i < fmt.size()) {
        char c = fmt[i];
        char lower = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
        // Counts how often the letter repeats from i, in either case; the length of the run
        // chooses the form written.
        auto run = [&](char letter) {
            size_t n = 0;
            while (i + n < fmt.size() && (fmt[i + n] == letter || fmt[i + n] == letter - 32)) ++n;
            return n;
        };
        // Quoted text is copied without its quotes and not interpreted. Without a closing quote,
        // the rest of the format is literal.
        if (c == '\'' || c == '"') {
            size_t end = fmt.find(c, i + 1);
            if (end == std::string_view::npos) end = fmt.size();
            out.append(fmt.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (lower == 'd') {
            size_t n = run('d');
            if (n == 1) out += std::to_string(p.Day);
            else if (n == 2) out += twoDigits(p.Day);
            else if (n == 3) out += fs.ShortDayNames[DayOfWeek(value) - 1];
            else if (n == 4) out += fs.LongDayNames[DayOfWeek(value) - 1];
            else if (n == 5 && depth < 2) formatInto(out, fs.ShortDateFormat, value, depth + 1);
            else if (depth < 2) formatInto(out, fs.LongDateFormat, value, depth + 1);
            i += n;
            previousWasHour = false;
        } else if (lower == 'm') {
            size_t n = run('m');
            // After an hour, "m" or "mm" means minutes, so "hh:mm" works while "dd/mm" gives the
            // month. Separators and literals leave the flag as it is; "n" means minutes anywhere.
            if (previousWasHour && n <= 2) {
                out += n == 1 ? std::to_string(p.Minute) : twoDigits(p.Minute);
            } else if (n == 1) out += std::to_string(p.Month);
            else if (n == 2) out += twoDigits(p.Month);
            else if (n == 3) out += fs.ShortMonthNames[p.Month - 1];
            else out += fs.LongMonthNames[p.Month - 1];
            i += n;
            previousWasHour = false;
        } else if (lower == 'y') {
            size_t n = run('y');
            out += n <= 2 ? twoDigits(p.Year % 100) : padded(p.Year, 4);
            i += n;
            previousWasHour = false;
        } else if (lower == 'h') {
            size_t n = run('h');
            int hour = p.Hour;
            // a 12-hour clock when an am/pm marker follows
            if (fmt.find("am/pm", i) != std::string_view::npos || fmt.find("AM/PM", i) != std::string_view::npos ||
                fmt.find("a/p", i) != std::string_view::npos) {
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                hour = hour % 12 == 0 ? 12 : hour % 12;
            }
            out += n == 1 ? std::to_string(hour) : twoDigits(hour);
            i += n;
            previousWasHour = true;
        } else if (lower == 'n') {
            size_t n = run('n');
            out += n == 1 ? std::to_string(p.Minute) : twoDigits(p.Minute);
            i += n;
            previousWasHour = false;
        } else if (lower == 's') {
            size_t n = run('s');
            out += n == 1 ? std::to_string(p.Second) : twoDigits(p.Second);
            i += n;
            previousWasHour = false;
        } else if (lower == 'z') {
            size_t n = run('z');
            out += n == 1 ? std::to_string(p.MSec) : padded(p.MSec, 3);
            i += n;
        } else if (lower == 't') {
            size_t n = run('t');
            if (depth < 2) formatInto(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, depth + 1);
            i += n;
        } else if (lower == 'c') {
            if (depth < 2) {
                formatInto(out, fs.ShortDateFormat, value, depth + 1);
                // At exact midnight only the date is written.
                if (TimeOf(value) != 0.0) {
                    out += ' ';
                    formatInto(out, fs.LongTimeFormat, value, depth + 1);
                }
            }
            ++i;
        } else if (startsWithCI(fmt, i, "am/pm")) {
            // The marker is copied from the format itself, so its letter case carries over:
            // "AM/PM" writes "AM" or "PM".
            out += p.Hour < 12 ? std::string(fmt.substr(i, 2)) : std::string(fmt.substr(i + 3, 2));
            i += 5;
        } else if (startsWithCI(fmt, i, "a/p")) {
            out += p.Hour < 12 ? fmt[i] : fmt[i + 2];
            i += 3;
        } else if (c == '/') {
            out += fs.DateSeparator;
            ++i;
        } else if (c == ':') {
            out += fs.TimeSeparator;
            ++i;
        } else {
            // Other bytes pass through unchanged, including those of multi-byte UTF-8 characters.
            out += c;
            ++i;
        }
    }
}

// Reads up to three numbers separated by sep (or blanks) from pos. A number
// of more than nine digits reads as nothing (-1): it is no date or time, and
// its tail must not be taken for the next part.
int readNumbers(std::string_view text, size_t& pos, char sep, int numbers[3], int maxCount, int digits[3]) {
    // Blanks before a number are skipped, but a number not directly followed by sep ends the
    // reading. In "31/12/2024 10:30" with '/' it stops after 2024, leaving pos where scanTime can
    // go on. The width of each number goes to digits, which lets scanDate tell "24" from "0024".
    int count = 0;
    while (count < maxCount) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        size_t start = pos;
        long value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (pos - start == 9) return -1;
            value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        if (pos == start) break;
        digits[count] = int(pos - start);
        numbers[count++] = int(value);
        if (pos < text.size() && text[pos] == sep) {
            ++pos;
        } else {
            break;
        }
    }
    return count;
}

// Minutes and seconds may be absent and count as zero, so a lone "14" reads as 14:00. Ranges are
// left to TryEncodeTime.
bool scanTime(std::string_view text, size_t& pos, TDateTime& result) {
    int n[3] = {0, 0, 0};
    int d[3] = {0, 0, 0};
    int count = readNumbers(text, pos, FormatSettings.TimeSeparator, n, 3, d);
    if (count < 0) return false;
    if (count < 2 && !(count == 1 && pos < text.size())) {
        if (count < 1) return false;
    }
    int msec = 0;
    if (count == 3 && pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        ++pos;
        size_t start = pos;
        int value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Only the first three decimals count; later ones are passed over, and the loop below
            // scales up shorter ones: ".5" becomes 500 and ".1239" becomes 123.
            if (pos - start < 3) value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        for (size_t k = pos - start; k < 3; ++k) value *= 10;
        msec = value;
    }
    int hour = n[0];
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (startsWithCI(text, pos, "pm") || startsWithCI(text, pos, "am")) {
        bool pm = startsWithCI(text, pos, "pm");
        // With a marker the hour must be 1 to 12. Then 12 am becomes 0, 12 pm stays 12 and 3 pm
        // becomes 15.
        if (hour > 12 || hour == 0) return false;
        hour = pm ? (hour % 12) + 12 : hour % 12;
        pos += 2;
    }
    return TryEncodeTime(hour, count > 1 ? n[1] : 0, count > 2 ? n[2] : 0, msec, result);
}

// Needs at least two numbers, which also turns away the -1 of readNumbers. TryEncodeDate judges
// whether they form a real date.
bool scanDate(std::string_view text, size_t& pos, TDateTime& result) {
    int n[3] = {0, 0, 0};
    int d[3] = {0, 0, 0};
    int count = readNumbers(text, pos, FormatSettings.DateSeparator, n, 3, d);
    if (count < 2) return false;
    // Order of day, month and year from the short date format.
    std::string order;
    // Each letter counts at its first appearance, so "dd/mm/yyyy" yields "dmy". A format lacking
    // one of the three falls back to day, month, year.
    for (char c : FormatSettings.ShortDateFormat) {
        char l = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
        if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
    }
    if (order.size() != 3) order = "dmy";
    int day = 0, month = 0, year = 0;
    int yearDigits = 4;
    if (count == 2) {
        // Without a year: the current year, day and month in format order.
        int y, m, dd;
        DecodeDate(Date(), y, m, dd);
        year = y;
        std::string dm;
        for (char c : order) if (c != 'y') dm += c;
        // With the year removed, order is "dm" or "md", and its first letter tells which number is
        // the day.
        day = dm[0] == 'd' ? n[0] : n[1];
        month = dm[0] == 'd' ? n[1] : n[0];
    } else {
        for (int k = 0; k < 3; ++k) {
            if (order[k] == 'd') day = n[k];
            else if (order[k] == 'm') month = n[k];
            else {
                year = n[k];
                yearDigits = d[k];
            }
        }
        // Goes by the digits typed, not the value: "0024" stays year 24. For the others a window
        // of 100 years starts at the pivot. In 2024 with a window of 50 the pivot is 1974, so 80
        // becomes 1980, while 30 becomes 1930, lies before the pivot and moves to 2030.
        if (yearDigits <= 2) {
            int y, m, dd;
            DecodeDate(Date(), y, m, dd);
            int pivot = y - FormatSettings.TwoDigitYearCenturyWindow;
            year += (pivot / 100) * 100;
            if (FormatSettings.TwoDigitYearCenturyWindow > 0 && year < pivot) year += 100;
        }
    }
    return TryEncodeDate(year, month, day, result);
}

bool atEnd(std::string_view text, size_t pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    return pos == text.size();
}

}  // namespace

// An empty format means "c": the short date, then the long time unless it is midnight.
std::string FormatDateTime(std::string_view format, TDateTime value) {
    std::string out;
    formatInto(out, format.empty() ? std::string_view("c") : format, value, 0);
    return out;
}

std::string DateToStr(TDateTime value) { return FormatDateTime(FormatSettings.ShortDateFormat, value); }
std::string TimeToStr(TDateTime value) { return FormatDateTime(FormatSettings.LongTimeFormat, value); }
std::string DateTimeToStr(TDateTime value) { return FormatDateTime("c", value); }

// Also accepts a time after the date and keeps it in the result. Anything else left over refuses
// the whole text, and result is set only on success.
bool TryStrToDate(std::string_view text, TDateTime& result) {
    size_t pos = 0;
    TDateTime date;
    if (!scanDate(text, pos, date)) return false;
    if (!atEnd(text, pos)) {
        TDateTime time;
        if (!scanTime(text, pos, time) || !atEnd(text, pos)) return false;
        result = TDateTime(date >= 0 ? date + time : date - time);
        return true;
    }
    result = date;
    return true;
}

TDateTime StrToDate(std::string_view text) {
    TDateTime result;
    if (!TryStrToDate(text, result)) {
        throw EConvertError("'" + std::string(text) + "' não é uma data válida");
    }
    return result;
}

// Use result only when this answers true: scanTime fills it before the rest of the text is
// checked.
bool TryStrToTime(std::string_view text, TDateTime& result) {
    size_t pos = 0;
    return scanTime(text, pos, result) && atEnd(text, pos);
}

TDateTime StrToTime(std::string_view text) {
    TDateTime result;
    if (!TryStrToTime(text, result)) {
        throw EConvertError("'" + std::string(text) + "' não é uma hora válida");
    }
    return result;
}

// The date is tried first because TryStrToDate already covers a date with a time. A time alone
// gives a value on day 0, 30 December 1899.
bool TryStrToDateTime(std::string_view text, TDateTime& result) {
    if (TryStrToDate(text, result)) return true;
    return TryStrToTime(text, result);
}

TDateTime StrToDateTime(std::string_view text) {
    TDateTime result;
    if (!TryStrToDateTime(text, result)) {
        throw EConvertError("'" + std::string(text) + "' não é uma data e hora válida");
    }
    return result;
}

}  // namespace SysUtils
