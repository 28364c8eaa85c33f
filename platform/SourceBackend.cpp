/*
 * Holds the conversions that the database clients share, in both directions. Failures go from a
 * client's own codes through one of the functions that build a TFailure, mostly by way of
 * SqlStateKind, to Fail, which masks the password and throws. Values go out as text through
 * ParamText, with Placeholders finding where a statement takes them, and come back through
 * AppendText, which parses each cell by field type into the data set. The functions keep no state
 * between calls; the process decimal separator is the one outside setting read here.
 */
#include "platform/SourceBackend.h"

#include "platform/Currency.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace SourceBackend {

// Masks the password, then copies the text while holding back blanks, so that each run of them
// becomes one.
std::string OneLine(std::string_view message, std::string_view password) {
    // The password goes first, before blanks are merged. A long one is
    // masked wherever it appears; a short one only where it stands quoted,
    // so that "a" does not take every "a" of the text.
    std::string masked(message);
    if (password.size() >= 4) {
        masked = SysUtils::StringReplace(masked, password, "***");
    } else if (!password.empty()) {
        for (const char* quote : {"\"", "'"}) {
            masked = SysUtils::StringReplace(masked, quote + std::string(password) + quote,
                                             quote + std::string("***") + quote);
        }
    }
    std::string out;
    out.reserve(masked.size());
    bool blank = false;
    for (char c : masked) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            // A blank is only remembered here and written before the next visible character.
            // Blanks at the start are therefore never noted and those at the end never written: "
            // a \n b " gives "a b".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

void Fail(std::string_view message, std::string_view password, std::string code) {
    TFailure failure;
    // The kind must be read before the next line moves the code away.
    failure.Kind = SqlStateKind(code);
    failure.Code = std::move(code);
    Fail(message, password, std::move(failure));
}

void Fail(std::string_view message, std::string_view password, TFailure failure) {
    throw ESourceDatabaseError(OneLine(message, password), std::move(failure.Code), failure.Kind,
                               std::move(failure.Constraint), failure.KeyCollision, failure.Fault);
}

// Accepts exactly five digits or capital letters; a client's own number such as "1062" is too
// short and gives Other. Whole codes are tested before the two-character class because their
// classes as a whole have no rule: 57P01 is a lost connection, while 57014 falls through to Other.
TDatabaseErrorKind SqlStateKind(std::string_view state) {
    bool isState = state.size() == 5 && std::all_of(state.begin(), state.end(), [](char c) {
                       return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
                   });
    if (!isState) return TDatabaseErrorKind::Other;
    if (state == "53100" || state == "58030") return TDatabaseErrorKind::IoFailure;
    if (state == "57P01" || state == "57P02" || state == "57P03") return TDatabaseErrorKind::ConnectionLost;
    std::string_view cls = state.substr(0, 2);
    if (cls == "08") return TDatabaseErrorKind::ConnectionLost;
    if (cls == "22") return TDatabaseErrorKind::BadValue;
    if (cls == "23") return TDatabaseErrorKind::Constraint;
    if (cls == "40") return TDatabaseErrorKind::Conflict;
    return TDatabaseErrorKind::Other;
}

// A connection that is gone overrides the state's own kind. The constraint name and the key
// collision are then left unset, even for 23505, since they are filled only under the kind
// Constraint.
TFailure PostgresFailure(std::string_view state, std::string_view constraint, bool connectionGone) {
    TFailure f;
    f.Code = std::string(state);
    f.Kind = connectionGone ? TDatabaseErrorKind::ConnectionLost : SqlStateKind(state);
    if (f.Kind == TDatabaseErrorKind::Constraint) {
        f.Constraint = std::string(constraint);
        f.KeyCollision = state == "23505";
    }
    if (state == "42P01" || state == "3F000") f.Fault = TSourceFault::NoTable;
    return f;
}

TFailure PostgresConnectFailure(bool reached, bool passwordNeeded, std::string_view state) {
    // Passing true makes the kind ConnectionLost whatever the state; the tests below only find the
    // cause. An unreached server comes first, since it can have refused neither login nor
    // database.
    TFailure f = PostgresFailure(state, "", true);
    if (!reached) {
        f.Fault = TSourceFault::Unreachable;
    } else if (passwordNeeded || state == "28P01" || state == "28000") {
        f.Fault = TSourceFault::LoginRefused;
    } else if (state == "3D000") {
        f.Fault = TSourceFault::NoDatabase;
    }
    return f;
}

// The error number decides first and the SQLSTATE serves where the number alone settles no kind.
// Code keeps the number as text, or stays empty for 0.
TFailure MariaDbFailure(unsigned error, std::string_view state) {
    TFailure f;
    f.Code = error ? std::to_string(error) : std::string();
    switch (error) {
        case 2002: case 2003:
            f.Kind = TDatabaseErrorKind::ConnectionLost;
            f.Fault = TSourceFault::Unreachable;
            return f;
        case 2005:
            // Only the fault is set; the kind stays Other, unlike for 2002 and 2003.
            f.Fault = TSourceFault::Unreachable;
            return f;
        case 1045:
            f.Kind = SqlStateKind(state);
            f.Fault = TSourceFault::LoginRefused;
            return f;
        // A user without rights on a database is not told whether it exists.
        case 1044: case 1049:
            f.Kind = SqlStateKind(state);
            f.Fault = TSourceFault::NoDatabase;
            return f;
        case 1146:
            f.Kind = SqlStateKind(state);
            f.Fault = TSourceFault::NoTable;
            return f;
        case 2006: case 2013: case 2055: case 1053: case 1927:
            f.Kind = TDatabaseErrorKind::ConnectionLost;
            return f;
        // The number is needed here: the SQLSTATE 23000 of a duplicate key is shared with other
        // broken constraints, and would give the kind but not the collision.
        case 1062: case 1586:
            f.Kind = TDatabaseErrorKind::Constraint;
            f.KeyCollision = true;
            return f;
        // Set by number because a lock wait timeout, 1205, comes with the general state HY000,
        // which SqlStateKind would make Other.
        case 1205: case 1213:
            f.Kind = TDatabaseErrorKind::Conflict;
            return f;
        case 1021:
            f.Kind = TDatabaseErrorKind::IoFailure;
            return f;
        default:
            f.Kind = SqlStateKind(state);
            return f;
    }
}

// Code keeps the SQLSTATE, not the native number. Kind and Fault are found separately, so one may
// be set without the other: HYT00 gives the kind Other and the fault Unreachable.
TFailure OdbcFailure(std::string_view state, long native) {
    TFailure f;
    f.Code = std::string(state);
    f.Kind = SqlStateKind(state);
    if (f.Kind == TDatabaseErrorKind::Constraint) {
        // 23000 covers every kind of constraint, so the native number has to tell a duplicate key
        // from the rest.
        f.KeyCollision = state == "23505" || native == 1062 || native == 2601 || native == 2627;
    }
    // The PostgreSQL driver gives 08001 for every failed connection, a
    // refused password too: that state alone says nothing of the cause.
    if (state == "HYT00" || state == "IM002" || native == 2002 || native == 2003 || native == 2005 ||
        native == 20009) {
        f.Fault = TSourceFault::Unreachable;
    } else if (state == "28000" || native == 18456) {
        f.Fault = TSourceFault::LoginRefused;
    } else if (state == "3D000" || native == 4060 || native == 1049) {
        f.Fault = TSourceFault::NoDatabase;
    } else if (state == "42S02" || state == "42P01") {
        f.Fault = TSourceFault::NoTable;
    }
    return f;
}

// Changes both arguments or neither: "db:5433" with port 0 becomes "db" and 5433, while a port
// already given leaves the host as it is.
void SplitHostPort(std::string& host, int& port) {
    if (port != 0) return;
    size_t colon = host.rfind(':');
    // A second colon means an IPv6 address such as "::1", whose last group must not be taken for a
    // port; "db:" has nothing to read.
    if (colon == std::string::npos || colon + 1 >= host.size() || host.find(':') != colon) return;
    int value = 0;
    auto [end, ec] = std::from_chars(host.data() + colon + 1, host.data() + host.size(), value);
    // The number must reach the end of the text and fit an int, or "db:54x" would lose its tail.
    if (ec != std::errc() || end != host.data() + host.size()) return;
    port = value;
    host.resize(colon);
}

namespace {

// Two digits with a leading zero, as 7 gives "07"; digits above the tens are dropped.
std::string two(int v) {
    char b[3] = {char('0' + v / 10 % 10), char('0' + v % 10), 0};
    return b;
}

// Writes a value scaled by 10000 without passing through a double, so no digit is lost: -12500
// gives "-1.25".
std::string decimalText(int64_t scaled) {
    bool negative = scaled < 0;
    // The lowest int64_t has no positive counterpart, so the sign is removed in unsigned
    // arithmetic, where this is defined.
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(scaled) : uint64_t(scaled);
    std::string text = std::to_string(magnitude / 10000);
    uint64_t fraction = magnitude % 10000;
    if (fraction != 0) {
        // Adding 10000 and dropping the leading 1 keeps the zeros after the point: 50 becomes
        // "10050", then "0050", then "005" once the last zero is cut.
        std::string digits = std::to_string(fraction + 10000).substr(1);
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return negative ? "-" + text : text;
}

}  // namespace

std::string ParamText(const Variant& value, std::string_view trueText, std::string_view falseText) {
    switch (value.VarType()) {
        case varBoolean: return std::string(value.AsBoolean() ? trueText : falseText);
        case varSingle:
        case varDouble: return SysUtils::FloatToSQL(value.AsDouble());
        case varCurrency: return decimalText(value.AsCurrency().Scaled());
        case varDate: {
            TDateTime dt = value.AsDateTime();
            auto p = SysUtils::DecodeDateTime(dt);
            std::string text = std::to_string(p.Year) + "-" + two(p.Month) + "-" + two(p.Day);
            // Any part of the time that is not zero, a lone millisecond included, brings in the
            // whole time. The milliseconds are padded as in decimalText: 7 becomes 1007, then
            // "007".
            if (p.Hour || p.Minute || p.Second || p.MSec) {
                text += " " + two(p.Hour) + ":" + two(p.Minute) + ":" + two(p.Second) + "." +
                        std::to_string(p.MSec + 1000).substr(1);
            }
            return text;
        }
        default:
            return value.AsString();
    }
}

// Scans once from left to right, jumping over each quoted piece or comment as a whole, so a "?" is
// noted only in plain statement text. "a = ? and b = '?'" gives the single position 4. Positions
// are byte offsets in ascending order.
std::vector<size_t> Placeholders(std::string_view sql) {
    std::vector<size_t> positions;
    size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            char close = c == '[' ? ']' : c;
            ++i;
            while (i < sql.size()) {
                if (sql[i] == close) {
                    // A doubled quote stands for the character itself and does not end the text:
                    // in 'it''s ?' the question mark is still inside.
                    if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps over the closing mark. When the text is never closed, i ends one past the
            // size, which also ends the outer loop.
            ++i;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            size_t end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
        } else {
            if (c == '?') positions.push_back(i);
            ++i;
        }
    }
    return positions;
}

namespace {

// Counts days from 1970-01-01 in the Gregorian calendar. The year is taken to begin in March,
// which puts the leap day last and lets one formula give the day of the year. For 1970-01-01, y
// becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Integer division rounds toward zero; taking 399 off first makes negative years round down,
    // so yoe stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

// This is -25569, so DateSerial gives 25569 for 1970-01-01.
const int64_t kEpoch = daysFromCivil(1899, 12, 30);

// Reads exactly count digits at pos. On failure value may hold a part of them, so callers must not
// use it. Callers pass at most nine digits, which an int can hold.
bool digits(std::string_view s, size_t pos, size_t count, int& value) {
    if (pos + count > s.size()) return false;
    value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// "yyyy-mm-dd" at the start of s; false for invalid dates ("0000-00-00"),
// among them years of more than nine digits (they would overflow).
bool readDate(std::string_view s, double& days, size_t& used) {
    // Starting at 1 skips a leading minus, which digits then refuses. For "2024-02-29" dash is 4,
    // the month is read at 5, the day at 8, and used becomes 10.
    size_t dash = s.find('-', 1);
    if (dash == std::string_view::npos || dash < 4 || dash > 9) return false;
    int year = 0, month = 0, day = 0;
    if (!digits(s, 0, dash, year) || s.size() < dash + 6 || s[dash + 3] != '-') return false;
    if (!digits(s, dash + 1, 2, month) || !digits(s, dash + 4, 2, day)) return false;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > SysUtils::DaysInAMonth(year, month)) return false;
    used = dash + 6;
    // A year before Christ would otherwise be read as the same year after it.
    if (s.size() >= used + 3 && s.substr(used, 3) == " BC") return false;
    days = DateSerial(year, month, day);
    return true;
}

// "hh:nn[:ss[.ffffff]]" at the start of s.
bool readTime(std::string_view s, double& fraction) {
    int hour = 0, minute = 0, second = 0;
    if (!digits(s, 0, 2, hour) || s.size() < 5 || s[2] != ':' || !digits(s, 3, 2, minute)) return false;
    size_t pos = 5;
    double part = 0;
    if (pos < s.size() && s[pos] == ':') {
        if (!digits(s, pos + 1, 2, second)) return false;
        pos += 3;
        if (pos < s.size() && s[pos] == '.') {
            ++pos;
            // Each digit weighs a tenth of the one before: ".25" gives 2 * 0.1 + 5 * 0.01. Any
            // number of digits is taken, and TimeFraction rounds the sum to milliseconds.
            double scale = 0.1;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                part += (s[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
        }
    }
    // Hour 24 is let through because PostgreSQL writes the end of a day as "24:00:00", which gives
    // a fraction of 1. Second 60, a leap second, carries into the next minute.
    if (hour > 24 || minute > 59 || second > 60) return false;
    fraction = TimeFraction(hour, minute, second, part);
    return true;
}

}  // namespace

// Days before the epoch are negative: 1899-12-29 gives -1. The arguments are not checked here;
// readDate checks them before its call.
double DateSerial(int year, int month, int day) { return double(daysFromCivil(year, month, day) - kEpoch); }

double TimeFraction(int hour, int minute, int second, double fraction) {
    // Whole milliseconds, as the data set's date-times hold them.
    double ms = std::round(((hour * 60.0 + minute) * 60.0 + second + fraction) * 1000.0);
    return ms / SysUtils::MSecsPerDay;
}

// Works on integers alone, so decimals that a double cannot hold stay exact. scaled is written
// only on success.
bool ParseDecimal(std::string_view text, int64_t& scaled) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    uint64_t whole = 0;
    size_t digitsSeen = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        whole = whole * 10 + uint64_t(text[i] - '0');
        // Testing after every digit keeps whole small enough that the next multiplication by ten
        // cannot wrap, however long the text is.
        if (whole > uint64_t(std::numeric_limits<int64_t>::max() / Currency::Scale)) return false;
        ++i;
        ++digitsSeen;
    }
    uint64_t fraction = 0;
    int fractionDigits = 0;
    int roundDigit = -1;
    bool beyond = false;  // non-zero digits after the rounding digit
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            int d = text[i] - '0';
            if (fractionDigits < 4) {
                fraction = fraction * 10 + uint64_t(d);
                ++fractionDigits;
            } else if (roundDigit < 0) {
                // The fifth decimal decides the rounding, and those after it matter only when it
                // is exactly 5.
                roundDigit = d;
            } else if (d != 0) {
                beyond = true;
            }
            ++i;
            ++digitsSeen;
        }
    }
    // The whole text must be used up and hold at least one digit: ".5" and "5." pass, while "",
    // "-", "." and "1e3" fail.
    if (digitsSeen == 0 || i != text.size()) return false;
    // Missing decimals count as zeros: "1.5" has read 5 so far and becomes 5000.
    while (fractionDigits < 4) {
        fraction *= 10;
        ++fractionDigits;
    }
    // Rounding acts on the magnitude, so both signs round alike. "1.00005" stays at the even
    // 10000, "1.00015" goes from 10001 to 10002, and "1.000051" goes up to 10001 because more
    // follows the 5.
    uint64_t magnitude = whole * uint64_t(Currency::Scale) + fraction;
    // Halves to even, as every conversion to fixed point rounds.
    if (roundDigit > 5 || (roundDigit == 5 && (beyond || (magnitude & 1)))) ++magnitude;
    // The earlier limit covers the whole part only; the fraction or the rounding can still pass
    // the maximum, as in "922337203685477.5808".
    if (magnitude > uint64_t(std::numeric_limits<int64_t>::max())) return false;
    scaled = negative ? -int64_t(magnitude) : int64_t(magnitude);
    return true;
}

// Every path makes exactly one Set call, so each text adds one cell even when it does not parse. A
// new case must keep to this, or the cells after it would land in the wrong fields.
void AppendText(TMemDataSet& data, TFieldType type, std::string_view text) {
    switch (type) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint: {
            int64_t value = 0;
            // Integers are tried first, since a double holds whole numbers exactly only up to
            // 2^53.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (ec == std::errc() && end == text.data() + text.size()) {
                data.SetInteger(value);
                return;
            }
            // Takes whole numbers written otherwise, such as "12.00" or "1e3". The bound lies just
            // under 2^63, so the cast stays defined; isfinite turns away "inf" and "nan", which
            // from_chars accepts.
            double d = 0;
            auto [dend, dec] = std::from_chars(text.data(), text.data() + text.size(), d);
            if (dec == std::errc() && dend == text.data() + text.size() && std::isfinite(d) &&
                std::fabs(d) < 9.2e18) {
                data.SetInteger(int64_t(std::nearbyint(d)));
            } else {
                data.SetNull();
            }
            return;
        }
        case TFieldType::ftBoolean: {
            if (text.empty()) {
                data.SetNull();
                return;
            }
            // The first character alone decides, so "t" and "true" read alike; "f" and "0" give
            // false.
            char c = text[0];
            data.SetBoolean(c == 't' || c == 'T' || c == 'y' || c == 'Y' || c == 's' || c == 'S' ||
                            (c >= '1' && c <= '9'));
            return;
        }
        case TFieldType::ftFloat: {
            double value = 0;
            // from_chars knows only the point as decimal mark, whatever the process locale, and
            // must use up the whole text.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (ec == std::errc() && end == text.data() + text.size()) {
                data.SetFloat(value);
            } else {
                data.SetNull();
            }
            return;
        }
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD: {
            int64_t scaled = 0;
            if (ParseDecimal(text, scaled)) {
                data.SetCurrency(Currency::FromScaled(scaled));
                return;
            }
            // Reached by exponent forms, which ParseDecimal refuses: "1.5e3" becomes 1500. The
            // bound keeps the value inside what an int64_t with four decimals can hold.
            double value = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (ec == std::errc() && end == text.data() + text.size() && std::fabs(value) < 9.2e14) {
                data.SetCurrency(Currency(value));
                return;
            }
            // A decimal fixed point cannot hold is kept as its text (with
            // the process decimal mark, as numbers read back): it refuses
            // its own row when read, never becoming NULL or failing the
            // fetch.
            std::string kept(text);
            // The mark is exchanged only in a text that read as a number; other text keeps its
            // points.
            if (ec == std::errc() && end == text.data() + text.size()) {
                std::replace(kept.begin(), kept.end(), '.', SysUtils::FormatSettings.DecimalSeparator);
            }
            data.SetValue(Variant(std::move(kept)));
            return;
        }
        case TFieldType::ftDate: {
            double days = 0;
            size_t used = 0;
            // A time after the date is ignored, so "2024-03-05 10:00:00" gives the day alone.
            if (readDate(text, days, used)) {
                data.SetDateTime(TDateTime(days));
            } else {
                data.SetNull();
            }
            return;
        }
        case TFieldType::ftTime: {
            double fraction = 0;
            if (readTime(text, fraction)) {
                data.SetDateTime(TDateTime(fraction));
            } else {
                data.SetNull();
            }
            return;
        }
        case TFieldType::ftDateTime: {
            double days = 0, fraction = 0;
            size_t used = 0;
            if (!readDate(text, days, used)) {
                data.SetNull();
                return;
            }
            if (used < text.size() && (text[used] == ' ' || text[used] == 'T')) {
                // The result may be ignored: readTime writes fraction only when it succeeds, so an
                // unreadable time leaves 0 and the date is kept at midnight.
                readTime(text.substr(used + 1), fraction);
            }
            // In a TDateTime the fraction counts away from zero, also before the epoch: 1899-12-29
            // 06:00 is -1.25, not -0.75.
            data.SetDateTime(TDateTime(days >= 0 ? days + fraction : days - fraction));
            return;
        }
        default:
            data.SetText(text);
            return;
    }
}

}  // namespace SourceBackend
