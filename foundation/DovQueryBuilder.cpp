/*
 * Builds SQL statements piece by piece, keeping the values apart from the SQL text so that one
 * build can be shown with literals or run with bound parameters. Start or SetSQL opens a
 * statement, the Add methods convert each value by its column's definition, and Execute builds the
 * parameterized form and runs it. After a write the builder reports the integers and texts it
 * stored to the key notes. These notes, shared by all threads under one lock, let an import take
 * the next key or rule out a duplicate without asking the database for each row.
 */
#include "foundation/DovQueryBuilder.h"

#include "foundation/DovConnectionPool.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGenerators.h"
#include "foundation/DovMath.h"
#include "foundation/DovStrUtils.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"
#include "platform/Win1252.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <cmath>
#include <cstdio>
#include <iterator>

// Called without a null test while fields are added and statements run, so whatever replaces this
// do-nothing hook must not be null.
std::shared_ptr<IQueryBuilderHook> QueryBuilderHook = std::make_shared<TDummyQueryBuilderHook>();

namespace {

// Doubles each quote inside the text so that it cannot end the literal early: O'Neil becomes
// 'O''Neil'.
std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (char c : text) {
        if (c == '\'') {
            out += '\'';
        }
        out += c;
    }
    out += '\'';
    return out;
}

// Whole-second parts of a date-time, as the literals write them.
SysUtils::TDateParts partsOf(TDateTime value) { return SysUtils::DecodeDateTime(value); }

// Day first with dots, the form Firebird reads as dd.mm.yyyy whatever the machine's locale: 5
// March 2024 gives "05.03.2024".
std::string dateText(TDateTime value) {
    auto p = partsOf(value);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", p.Day, p.Month, p.Year);
    return buffer;
}

// Also serves as the midnight test of formatTime and rawValue, which compare the result with
// "00:00:00"; a change of format here must be made there too.
std::string timeText(TDateTime value) {
    auto p = partsOf(value);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", p.Hour, p.Minute, p.Second);
    return buffer;
}

// The text without the blanks and control characters around it, as
// SysUtils::Trim cuts them.
std::string_view trimmed(std::string_view text) {
    // Returns a view into the caller's text and copies nothing, so the result lives no longer than
    // that text. Bytes are compared as unsigned, since the bytes of an accented UTF-8 letter would
    // be negative as signed chars and be cut as if they were blanks.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') {
        --end;
    }
    return text.substr(begin, end - begin);
}

TSqlValue textValue(std::string text) {
    TSqlValue v;
    v.Bind = TSqlValue::bText;
    v.Text = std::move(text);
    return v;
}

// The number stays a text up to the server: it is written without quotes in the literal form and
// bound as a string in the parameterized one.
TSqlValue numberValue(std::string text) {
    TSqlValue v;
    v.Bind = TSqlValue::bNumber;
    v.Text = std::move(text);
    return v;
}

TSqlValue integerValue(int64_t n) {
    TSqlValue v;
    v.Bind = TSqlValue::bInteger;
    v.Integer = n;
    return v;
}

// The day of value, the time of day or both, in whole seconds: what the
// literals "dd.mm.yyyy", "hh:nn:ss" and "dd.mm.yyyy hh:nn:ss" hold.
TSqlValue dateTimeValue(TSqlValue::TBind bind, TDateTime value, const TFieldDefinition* def = nullptr) {
    SysUtils::TDateParts p{};
    TDateTime day = 0.0, time = 0.0;
    // A day the database cannot hold (before 01.01.0001, past 31.12.9999,
    // no number at all) is refused: written as day 0 it would be stored as
    // 30.12.1899 without a word.
    if (!SysUtils::TryDecodeDateTime(value, p) ||
        (!SysUtils::TryEncodeDate(p.Year, p.Month, p.Day, day) && bind != TSqlValue::bTime)) {
        throw EConvertError("Valor inválido para o campo " + (def ? def->Name : std::string("?")) +
                            ": data fora do intervalo aceito");
    }
    // The zero drops the milliseconds, so the value bound is the same whole second that the
    // literal form shows.
    SysUtils::TryEncodeTime(p.Hour, p.Minute, p.Second, 0, time);
    TSqlValue v;
    v.Bind = bind;
    switch (bind) {
    case TSqlValue::bDate:
        v.DateTime = day;
        break;
    case TSqlValue::bTime:
        v.DateTime = time;
        break;
    default:
        // In a TDateTime before day 0 the fraction still counts forward from midnight, so it is
        // subtracted from a negative day. 29.12.1899 06:00 is day -1 and time 0.25, stored as
        // -1.25; adding would give -0.75, which is 18:00 on 30.12.1899.
        v.DateTime = day.Value() < 0 ? TDateTime(day.Value() - time.Value()) : TDateTime(day.Value() + time.Value());
        break;
    }
    return v;
}

bool isNumber(const Variant& value) { return IsIntegerType(value) || IsFloatType(value); }

// The number path: quotes become blanks, commas points.
std::string numberText(std::string text) {
    for (char& c : text) {
        if (c == '\'') {
            c = ' ';
        } else if (c == ',') {
            c = '.';
        }
    }
    return text;
}

// The literal path of a text value (not a blob): double quotes become
// blanks. A text is always a text, the word "NULL" too (a client named
// "Null"): only a null value, or an empty text, is stored as NULL.
TSqlValue literalText(std::string text) {
    for (char& c : text) {
        if (c == '"') {
            c = ' ';
        }
    }
    // Single quotes are left alone here: the literal form doubles them in quoted, and a bound
    // value needs no quoting.
    return textValue(std::move(text));
}

// Names the column in the error, so that the user can tell which of many values was refused. It
// never returns, which lets callers carry on as if the number had been read.
[[noreturn]] void notANumber(const TFieldDefinition& def, const std::string& what) {
    throw EConvertError("Valor inválido para o campo " + def.Name + ": " + what);
}

// Decimal digits with an optional sign and one decimal separator ('.' or
// ',') read exactly as unscaled / 10^decimals, rounded half away from zero to
// that many decimals; false when the text is not such a number or does not
// fit 64 bits.
bool exactDecimal(std::string_view text, int decimals, int64_t& unscaled) {
    bool negative = false;
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    __int128 value = 0;
    int seen = -1;  // decimals read after the separator; -1 before it
    bool digits = false, roundUp = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.' || c == ',') {
            // A second separator makes the text no number, so "1.234,50" is refused here;
            // NumericText is applied before this for texts typed by users.
            if (seen >= 0) {
                return false;
            }
            seen = 0;
            continue;
        }
        if (c < '0' || c > '9') {
            return false;
        }
        digits = true;
        // Past the wanted decimals the digits no longer enter the value. Just the first of them
        // decides the rounding: "1.005" at 2 decimals reads 100, then the 5 sets roundUp and the
        // result is 101, that is 1.01.
        if (seen >= decimals) {
            if (seen == decimals) {
                roundUp = c >= '5';
            }
            seen += 1;
            continue;
        }
        value = value * 10 + (c - '0');
        if (seen >= 0) {
            ++seen;
        }
        // Stops a long run of digits well before the 128-bit value could overflow. The bound is
        // ten times the final range; the exact 64-bit test comes after scaling and rounding.
        if (value > __int128(INT64_MAX) * 10) {
            return false;
        }
    }
    if (!digits) {
        return false;
    }
    // Fills the missing decimals: "12.5" at 2 decimals has read 125 with one decimal seen, and
    // becomes 1250. A text without a separator has seen at -1, taken as 0.
    for (int k = std::max(seen, 0); k < decimals; ++k) {
        value *= 10;
    }
    // Rounding happens on the magnitude, before the sign is applied, which is what makes halves go
    // away from zero: "-1.005" becomes -101 and not -100.
    if (roundUp) {
        value += 1;
    }
    if (negative) {
        value = -value;
    }
    if (value > INT64_MAX || value < INT64_MIN) {
        return false;
    }
    unscaled = int64_t(value);
    return true;
}

// The decimal text of unscaled / 10^decimals with every decimal written.
std::string decimalText(int64_t unscaled, int decimals) {
    bool negative = unscaled < 0;
    // Negating in unsigned arithmetic also gives the right magnitude for the lowest 64-bit
    // integer, whose positive counterpart does not fit int64_t.
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(unscaled) : uint64_t(unscaled);
    std::string digits = std::to_string(magnitude);
    if (decimals > 0) {
        if (digits.size() <= size_t(decimals)) {
            // Pads with zeros until one digit is left before the point: -5 at 2 decimals goes from
            // "5" to "005", then "0.05", and returns as "-0.05".
            digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
        }
        digits.insert(digits.size() - size_t(decimals), ".");
    }
    return negative ? "-" + digits : digits;
}

// Carries the number twice: Integer and Scale are what gets bound, Text is what the literal form
// shows. Callers must pass a literal that stands for the same number.
TSqlValue scaledValue(int64_t unscaled, int decimals, std::string literal) {
    TSqlValue v;
    v.Bind = TSqlValue::bScaled;
    v.Integer = unscaled;
    v.Scale = decimals;
    v.Text = std::move(literal);
    return v;
}

// A fixed-point value at the column's decimals, exactly: the scaled integer
// rescaled, halves away from zero as the decimal texts round.
bool currencyAt(Currency value, int decimals, int64_t& unscaled) {
    // Currency holds four decimals, so its scaled integer is multiplied for wider columns and
    // divided for narrower ones. 1.2350 is 12350; for 2 decimals the divisor is 100 and (12350 +
    // 50) / 100 gives 124, that is 1.24. A result beyond 64 bits returns false and leaves unscaled
    // untouched.
    __int128 scaled = value.Scaled();
    if (decimals >= 4) {
        for (int k = 4; k < decimals; ++k) {
            scaled *= 10;
        }
    } else {
        int64_t divisor = 1;
        for (int k = decimals; k < 4; ++k) {
            divisor *= 10;
        }
        __int128 half = divisor / 2;
        scaled = scaled >= 0 ? (scaled + half) / divisor : -((-scaled + half) / divisor);
    }
    if (scaled > INT64_MAX || scaled < INT64_MIN) {
        return false;
    }
    unscaled = int64_t(scaled);
    return true;
}

// The number a NUMERIC/DECIMAL column receives, as unscaled / 10^decimals.
// Fixed point and integers are exact; a text is read from its digits (the
// first comma the decimal separator, points dropped); a floating value is
// written with the column's decimals first, as before. A value that cannot
// be written so raises instead of reaching the server empty.
int64_t exactScaled(const TFieldDefinition& def, const Variant& value, int decimals) {
    int64_t unscaled = 0;
    // Nothing counts as zero here; formatScaled then decides between zero and NULL by the column's
    // NOT NULL.
    if (value.IsNullOrEmpty()) {
        return 0;
    }
    if (value.VarType() == varCurrency) {
        if (!currencyAt(value.AsCurrency(), decimals, unscaled)) {
            notANumber(def, value.AsCurrency().ToString());
        }
        return unscaled;
    }
    if (IsIntegerType(value)) {
        if (!exactDecimal(std::to_string(value.AsInt64()), decimals, unscaled)) {
            notANumber(def, std::to_string(value.AsInt64()));
        }
        return unscaled;
    }
    if (IsFloatType(value)) {
        double x = value.AsDouble();
        // Infinity and not-a-number become an empty text, which exactDecimal refuses for want of
        // digits, so they raise instead of being stored.
        std::string text = std::isfinite(x) ? FormatDecimals(x, decimals) : std::string();
        if (!exactDecimal(text, decimals, unscaled)) {
            notANumber(def, VarToStr(value));
        }
        return unscaled;
    }
    std::string digits = NumericText(VarToStr(value));
    // A text without a single digit is zero, not an error.
    if (digits.empty() || digits == "-") {
        return 0;
    }
    if (!exactDecimal(digits, decimals, unscaled)) {
        notANumber(def, VarToStr(value));
    }
    return unscaled;
}

// Never raises on a text: one that is no integer counts as 0, which formatInteger then stores as
// NULL in a column that allows it.
int64_t integerOf(const Variant& value) {
    if (value.IsNullOrEmpty()) {
        return 0;
    }
    if (value.VarType() == varBoolean) {
        return value.AsBoolean() ? 1 : 0;
    }
    if (value.IsText()) {
        return SysUtils::StrToInt64Def(value.AsString(), 0);
    }
    return value.AsInt64();
}

// Returns NULL for null and empty values even when the column is NOT NULL; FormatValue puts the
// single blank in for such columns.
TSqlValue formatText(const TFieldDefinition& def, const Variant& value) {
    if (value.IsNull()) {
        return TSqlValue::Null();
    }
    std::string text = value.VarType() == varBoolean ? BoolToSN(value.AsBoolean()) : VarToStr(value);
    if (text.empty()) {
        return TSqlValue::Null();
    }
    // CharLength counts characters, not bytes: with a length of 3, "ação" is cut to "açã",
    // although that takes five bytes. A length of 0 means no cut.
    if (def.CharLength > 0 && Utf8::Length(text) > size_t(def.CharLength)) {
        text = Utf8::Left(text, size_t(def.CharLength));
    }
    if (def.StoresWin1252()) {
        text = Win1252::Fit(text);
    }
    return literalText(std::move(text));
}

// In a column that allows NULL a zero is stored as NULL, so an unset reference does not point to a
// row numbered 0. A NOT NULL column keeps the zero.
TSqlValue formatInteger(const TFieldDefinition& def, const Variant& value) {
    int64_t n = integerOf(value);
    if (n == 0 && !def.NotNull) {
        return TSqlValue::Null();
    }
    return integerValue(n);
}

// Follows the rule of formatInteger after rounding: 0.004 at 2 decimals is already 0, and so NULL
// where the column allows it. The sign of Scale does not matter, since its absolute value is the
// number of decimals.
TSqlValue formatScaled(const TFieldDefinition& def, const Variant& value) {
    int decimals = std::abs(def.Scale);
    int64_t unscaled = exactScaled(def, value, decimals);
    if (unscaled == 0) {
        return def.NotNull ? scaledValue(0, decimals, "0.00") : TSqlValue::Null();
    }
    return scaledValue(unscaled, decimals, decimalText(unscaled, decimals));
}

TSqlValue formatFloat(const TFieldDefinition& def, const Variant& value) {
    // Money and integers into a scaled 64-bit column go as the exact scaled
    // integer; everything else takes the floating path.
    if (def.Scale != 0 && (value.VarType() == varCurrency || IsIntegerType(value))) {
        int decimals = std::abs(def.Scale);
        int64_t unscaled = exactScaled(def, value, decimals);
        std::string literal = value.VarType() == varCurrency ? decimalText(unscaled, decimals) : VarToStr(value);
        return scaledValue(unscaled, decimals, std::move(literal));
    }
    std::string text = VarToStr(value);
    if (text.empty()) {
        return def.NotNull ? numberValue("0.00") : TSqlValue::Null();
    }
    return numberValue(numberText(std::move(text)));
}

// The column's type picks the binding: a DATE column drops the time of day, a TIMESTAMP keeps it.
// A column that allows NULL gets NULL for a missing date, and a NOT NULL one gets 01.01.1900.
TSqlValue formatDate(const TFieldDefinition& def, const Variant& value) {
    TSqlValue::TBind bind = def.TypeCode == ftcDate ? TSqlValue::bDate : TSqlValue::bTimestamp;
    if (def.NotNull) {
        // 2.0 is 01.01.1900, the ERP's "no date"; a zero (a date never set)
        // is no date either.
        TDateTime d = 2.0;
        // A value that is no date, or a text that cannot be read as one, leaves d at 01.01.1900
        // instead of raising.
        if (value.VarType() == varDate || isNumber(value)) {
            if (value.AsDouble() != 0.0) {
                d = value.AsDouble();
            }
        } else if (value.IsText()) {
            TDateTime read;
            if (SysUtils::TryStrToDate(value.AsString(), read)) {
                d = read;
            }
        }
        return dateTimeValue(bind, d, &def);
    }
    double x = 0.0;
    if (value.VarType() == varDouble || value.VarType() == varDate) {
        x = value.AsDouble();
    } else if (value.IsText()) {
        TDateTime read;
        if (SysUtils::TryStrToDate(value.AsString(), read)) {
            x = read;
        }
    } else {
        TDateTime read;
        if (SysUtils::TryStrToDateTime(VarToStr(value), read)) {
            x = read;
        }
    }
    // Written as a negated comparison so that not-a-number is caught as well. Zero and negative
    // days, which are 30.12.1899 and earlier, are stored as NULL.
    if (!(x > 0.0)) {
        return TSqlValue::Null();
    }
    return dateTimeValue(bind, x, &def);
}

TSqlValue formatTime(const TFieldDefinition& def, const Variant& value) {
    if (def.NotNull) {
        // Only the time of day of this value is used, so the whole number 2.0 stands for 00:00:00
        // when nothing usable was given.
        TDateTime t = 2.0;
        if (value.VarType() == varDate || isNumber(value)) {
            t = value.AsDouble();
        } else if (value.IsText()) {
            TDateTime read;
            if (SysUtils::TryStrToTime(value.AsString(), read)) {
                t = read;
            }
        }
        return dateTimeValue(TSqlValue::bTime, t);
    }
    double x = 0.0;
    if (value.IsNullOrEmpty()) {
        return TSqlValue::Null();
    }
    if (value.IsText()) {
        std::string text = value.AsString();
        if (text.empty() || text == "00:00:00" || text == "00/00/00" || SysUtils::SameText(text, "NULL")) {
            return TSqlValue::Null();
        }
        TDateTime read;
        if (!SysUtils::TryStrToTime(text, read)) {
            return TSqlValue::Null();
        }
        x = read;
    } else if (value.VarType() == varDate || isNumber(value)) {
        x = value.AsDouble();
    } else {
        return TSqlValue::Null();
    }
    TSqlValue v = dateTimeValue(TSqlValue::bTime, x);
    // Tested after the cut to whole seconds, so that a time under one second past midnight, or a
    // bare date without time, is NULL just like "00:00:00".
    if (timeText(v.DateTime) == "00:00:00") {
        return TSqlValue::Null();
    }
    return v;
}

// Subtype 1 is Firebird's text blob and is bound as a memo; the other subtypes are bound as raw
// bytes. Only the text blobs are fitted to the Windows-1252 character set when the column stores
// it.
TSqlValue formatBlob(const TFieldDefinition& def, const Variant& value) {
    std::string text = VarToStr(value);
    bool isText = def.SubType == 1;
    if (isText && def.StoresWin1252()) {
        text = Win1252::Fit(text);
    }
    TSqlValue v;
    v.Bind = isText ? TSqlValue::bMemo : TSqlValue::bBlob;
    if (def.NotNull) {
        if (text.empty()) {
            // An empty value in a NOT NULL blob is written as one blank, as FormatValue does for
            // texts.
            text = " ";
        }
        v.Text = std::move(text);
        return v;
    }
    if (value.IsNull() || text.empty()) {
        return TSqlValue::Null();
    }
    // Long contents get a marker, so the statement shown by GetSQL has ":NAME" in their place
    // unless blobs are asked for inline. The bound value is the full text either way.
    if (Utf8::Length(text) > 255) {
        v.Marker = def.Name;
    }
    v.Text = std::move(text);
    return v;
}

// The value of a raw statement's marker.
TSqlValue rawValue(const Variant& value) {
    // A raw statement has no column definition at hand, so the conversion goes by the type of the
    // value alone, without the zero-to-NULL rules of the column paths.
    switch (value.VarType()) {
    case varEmpty:
    case varNull:
        return TSqlValue::Null();
    case varDouble:
        return numberValue(SysUtils::FloatToSQL(value.AsDouble()));
    case varString:
    case varOleStr:
        return textValue(SysUtils::Trim(value.AsString()));
    case varBoolean:
        return textValue(BoolToSN(value.AsBoolean()));
    case varSingle:
    case varCurrency:
        return integerValue(int64_t(std::trunc(value.AsDouble())));
    case varDate: {
        TDateTime d = value.AsDateTime();
        // A date at midnight is written without a time, "05.03.2024", and any other as "05.03.2024
        // 14:30:00".
        return textValue(timeText(d) == "00:00:00" ? dateText(d) : dateText(d) + " " + timeText(d));
    }
    default:
        return integerValue(value.AsInt64());
    }
}

// Bytes from 0x80 up count as part of a name, so a marker with accented letters, several bytes
// each in UTF-8, is taken whole.
bool identChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           (static_cast<unsigned char>(c) >= 0x80);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Writes two digits for each byte, high half first: the bytes 10 and 255 give x'0AFF'. The three
// extra characters reserved are the x and the two quotes. Bytes are read as unsigned, since a
// negative one would index outside the digit table.
std::string HexLiteral(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "x'";
    out.reserve(bytes.size() * 2 + 3);
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    out += '\'';
    return out;
}

// ---------------------------------------------------------------------------
// TSqlValue, TSqlText

std::string TSqlValue::Literal(bool inlineBlobs) const {
    // Numbers go in bare, while texts and dates are quoted. A blob is hexadecimal when asked for
    // inline; otherwise its marker stands for it if it has one, and without a marker a memo shows
    // as quoted text and a binary blob as hexadecimal.
    switch (Bind) {
    case bNull:
        return "NULL";
    case bInteger:
        return std::to_string(Integer);
    case bNumber:
    case bScaled:
        return Text;
    case bText:
        return quoted(Text);
    case bDate:
        return quoted(dateText(DateTime));
    case bTime:
        return quoted(timeText(DateTime));
    case bTimestamp:
        return quoted(dateText(DateTime) + " " + timeText(DateTime));
    case bMemo:
    case bBlob:
        if (inlineBlobs) {
            return HexLiteral(Text);
        }
        if (!Marker.empty()) {
            return ":" + Marker;
        }
        return Bind == bBlob ? HexLiteral(Text) : quoted(Text);
    }
    return "NULL";
}

void TSqlText::Add(std::string_view sql) {
    // A part is a piece of SQL optionally followed by one value. New text joins the last part
    // while that part has no value yet, and opens a new part once it has, which keeps text and
    // values in the order they were added.
    if (!FParts.empty() && !FParts.back().IsValue) {
        FParts.back().Sql += sql;
        return;
    }
    Part part;
    part.Sql = sql;
    FParts.push_back(std::move(part));
}

size_t TSqlText::ValueCount() const {
    size_t n = 0;
    for (const Part& part : FParts) {
        n += part.IsValue ? 1 : 0;
    }
    return n;
}

// Turns the index-th value, counted from 0, into plain SQL in the same place. The text before it
// in the part, such as the ", ", stays. Afterwards ValueCount is one lower and the later values
// have moved down by one index.
void TSqlText::ReplaceValue(size_t index, std::string_view sql) {
    for (Part& part : FParts) {
        // The index is counted down at value parts only, because the && skips the decrement for
        // plain text.
        if (part.IsValue && index-- == 0) {
            part.IsValue = false;
            part.Value = TSqlValue();
            part.Sql += sql;
            return;
        }
    }
    throw DovException("Valor inexistente na instrução");
}

// Does nothing when the last part ends in a value, so a bound value is never cut.
void TSqlText::DropLastSqlChar() {
    if (!FParts.empty() && !FParts.back().IsValue && !FParts.back().Sql.empty()) {
        FParts.back().Sql.pop_back();
    }
}

void TSqlText::Add(TSqlValue value) {
    // Completes the open text part with the value: "ID=" and 5 become one part. Two values in a
    // row make two parts, the second with empty text.
    if (!FParts.empty() && !FParts.back().IsValue) {
        FParts.back().IsValue = true;
        FParts.back().Value = std::move(value);
        return;
    }
    Part part;
    part.IsValue = true;
    part.Value = std::move(value);
    FParts.push_back(std::move(part));
}

void TSqlText::AppendLiteral(std::string& out, bool inlineBlobs) const {
    for (const Part& part : FParts) {
        out += part.Sql;
        if (part.IsValue) {
            out += part.Value.Literal(inlineBlobs);
        }
    }
}

// Writes the same text as AppendLiteral with a "?" for each value, and collects the values in the
// order of their question marks. The pointers lead into this object's parts, so they hold only
// until it is changed or destroyed.
void TSqlText::AppendParameterized(std::string& out, std::vector<const TSqlValue*>& values) const {
    values.reserve(values.size() + FParts.size());
    for (const Part& part : FParts) {
        out += part.Sql;
        if (part.IsValue) {
            // Firebird gives a bare "?" the type and length of the column it is compared with, and
            // a LIKE pattern may be longer than that. The cast gives the parameter a length of its
            // own; 8191 characters of up to 4 bytes make 32764, just within the 32765 bytes a
            // VARCHAR may hold.
            out += part.Value.AnyLength ? "CAST(? AS VARCHAR(8191) CHARACTER SET UTF8)" : "?";
            values.push_back(&part.Value);
        }
    }
}

// ---------------------------------------------------------------------------
// TAbstractQueryBuilder

TAbstractQueryBuilder::TAbstractQueryBuilder() = default;
TAbstractQueryBuilder::~TAbstractQueryBuilder() = default;

// The base only remembers that a field was given; TQueryBuilder formats and places the value.
void TAbstractQueryBuilder::AddField(std::string_view, const Variant&) { FHasFields = true; }

void TAbstractQueryBuilder::AddBlobParam(std::string_view, std::istream&) {}

// Adds SQL text as a value, such as a function call. It is not counted by ValueCount, so a
// generated key cannot afterwards replace a value already placed in the same statement.
void TAbstractQueryBuilder::AddValueText(std::string_view text) {
    if (!FValues.Empty()) {
        FValues.Add(", ");
    }
    FValues.Add(text);
    FHasFields = true;
}

void TAbstractQueryBuilder::AddValue(TSqlValue value) {
    if (!FValues.Empty()) {
        FValues.Add(", ");
    }
    FValues.Add(std::move(value));
}

// Opens a statement and drops all parts of the one before. What extra means depends on the kind:
// the column to return, the whole tail with its own WHERE for an update or delete, or the matching
// columns. A plain insert ignores it.
void TAbstractQueryBuilder::Start(TQueryKind kind, std::string_view table, std::string_view extra) {
    FKind = kind;
    FTableName = SysUtils::Trim(table);
    FHasFields = false;
    if (FTableName.empty()) {
        throw Exception("Nome da tabela não informado!");
    }
    // Lets the derived builder drop what it recorded for the previous statement, so that old
    // values are not reported as written by the new one.
    StatementStarted();
    FHead.clear();
    FColumns.clear();
    FValues.Clear();
    FWhere.Clear();
    FTail.Clear();
    switch (kind) {
    case qkInsert:
        FHead = "INSERT INTO " + FTableName;
        break;
    case qkInsertReturning:
        FHead = "INSERT INTO " + FTableName;
        FTail.Add("RETURNING " + std::string(extra));
        break;
    case qkUpdate:
        FHead = "UPDATE " + FTableName + " SET ";
        FTail.Add(extra);
        break;
    case qkDelete:
        FHead = "DELETE FROM " + FTableName;
        FTail.Add(extra);
        break;
    case qkUpdateOrInsert:
        FHead = "UPDATE OR INSERT INTO " + FTableName;
        if (!extra.empty()) {
            FTail.Add("MATCHING (" + std::string(extra) + ")");
        }
        break;
    default:
        break;
    }
}

// Switches the kind but keeps the head, columns and values already collected; only Start clears
// them.
void TAbstractQueryBuilder::SetKind(TQueryKind kind) {
    FKind = kind;
    FHasFields = false;
}

// An insert keeps the columns and values as two lists in step, the nth value belonging to the nth
// column. An update puts "column=" and the value together in FValues and leaves FColumns empty.
// Other kinds place nothing.
void TAbstractQueryBuilder::PlaceValue(const std::string& column, TSqlValue value) {
    switch (FKind) {
    case qkInsert:
    case qkInsertReturning:
    case qkUpdateOrInsert:
        FColumns.push_back(column);
        AddValue(std::move(value));
        break;
    case qkUpdate:
        if (!FValues.Empty()) {
            FValues.Add(", ");
        }
        FValues.Add(column + "=");
        FValues.Add(std::move(value));
        break;
    default:
        break;
    }
}

// Gives the column an SQL expression, such as a generator call, in place of a value and makes the
// statement return what was stored. A plain insert changes its kind to the returning one, so that
// it is opened as a query when run.
void TAbstractQueryBuilder::PlaceReturnedExpression(const std::string& column, std::string_view expression) {
    if (FKind != qkInsert && FKind != qkInsertReturning && FKind != qkUpdateOrInsert) {
        throw DovException("Chave gerada só numa inclusão: " + FTableName);
    }
    std::string returning = "RETURNING " + column;
    if (FKind == qkInsertReturning) {
        TSqlText only;
        only.Add(returning);
        std::string current, wanted;
        FTail.AppendLiteral(current, false);
        only.AppendLiteral(wanted, false);
        // A returning insert gives back one column, so a second request passes only if it asks for
        // the same one.
        if (current != wanted) {
            throw DovException("A instrução já devolve outra coluna: " + FTableName);
        }
    } else if (FKind == qkInsert) {
        FKind = qkInsertReturning;
        FTail.Clear();
        FTail.Add(returning);
    } else {
        // An update-or-insert keeps its kind and may already have a MATCHING list, after which the
        // clause follows: "MATCHING (CODIGO) RETURNING CODIGO".
        FTail.Add(std::string(FTail.Empty() ? "" : " ") + returning);
    }
    auto placed = std::find(FColumns.begin(), FColumns.end(), column);
    if (placed != FColumns.end()) {
        // The position of the column serves as the index of its value, which is right only while
        // each column has a bound value. An expression placed earlier breaks that count, and the
        // statement is refused rather than overwrite a neighbour's value.
        if (FValues.ValueCount() != FColumns.size()) {
            throw DovException("Colunas e valores desencontrados em " + FTableName);
        }
        FValues.ReplaceValue(size_t(placed - FColumns.begin()), expression);
        return;
    }
    FColumns.push_back(column);
    if (!FValues.Empty()) {
        FValues.Add(", ");
    }
    FValues.Add(expression);
}

void TAbstractQueryBuilder::PlaceWhere(const std::string& column, TSqlValue value) {
    FWhere.Add(FWhere.Empty() ? " WHERE " : " AND ");
    FWhere.Add(column + "=");
    FWhere.Add(std::move(value));
    // The tail is replaced by the conditions gathered so far, so a tail text given to Start does
    // not survive the first condition. It is a copy, made anew after each one.
    FTail = FWhere;
}

// The condition goes in as it stands and is joined with AND, so one that contains OR needs its own
// parentheses to keep its meaning beside the others.
void TAbstractQueryBuilder::AddWhereText(std::string_view condition) {
    FWhere.Add(FWhere.Empty() ? " WHERE " : " AND ");
    FWhere.Add(condition);
    FTail = FWhere;
}

void TAbstractQueryBuilder::SetSQL(std::string_view text) {
    // Leading blanks go so that the statement's first words can be compared from position 0.
    FRawSQL = SysUtils::TrimLeft(text);
    FRawParams.clear();
    StatementStarted();
    FKind = qkSQL;
    std::string upper = SysUtils::UpperCase(FRawSQL);
    std::vector<std::string> words;
    std::string word;
    for (char c : upper) {
        if (c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty()) {
                words.push_back(std::move(word));
                // The word was moved from just before; clearing it puts it back in a known empty
                // state for the next one.
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    auto startsWith = [&](std::string_view prefix) { return upper.rfind(prefix, 0) == 0; };
    // The table is found by its position among the words, counted from 1: in "DELETE FROM PEDIDO
    // WHERE ..." it is the third. The name comes from the upper-case copy and is used after the
    // run to find the table's key notes.
    auto take = [&](size_t n) {
        if (words.size() >= n) {
            FTableName = words[n - 1];
        }
    };
    if (startsWith("INSERT INTO")) {
        take(3);
    } else if (startsWith("UPDATE OR INSERT INTO")) {
        take(5);
    } else if (startsWith("UPDATE")) {
        take(2);
    } else if (startsWith("DELETE FROM")) {
        take(3);
    } else if (startsWith("DELETE * FROM")) {
        take(4);
    }
}

void TAbstractQueryBuilder::ReplaceParam(std::string_view name, const Variant& value) {
    TSqlValue v = rawValue(value);
    // The marker may stand where the server would expect a shorter text, so text values get the
    // cast with its own length.
    v.AnyLength = v.Bind == TSqlValue::bText;
    // Values are appended and none is overwritten; SetSQL empties the list, so it has to be called
    // before the parameters are given.
    FRawParams.push_back(RawParam{std::string(name), std::move(v)});
}

// The raw statement with its markers replaced: by literals (values ==
// nullptr) or by "?" with the values collected. A marker is a colon and a
// whole name outside quoted text; names compare without regard to case.
void TAbstractQueryBuilder::rawText(std::string& out, std::vector<const TSqlValue*>* values,
                                    bool inlineBlobs) const {
    const std::string& sql = FRawSQL;
    size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        // Quoted text is copied whole, so a colon in '10:30' is not taken for a marker. A doubled
        // quote stays inside the text, and a quote that is never closed runs to the end of the
        // statement.
        if (c == '\'') {
            size_t end = sql.find('\'', i + 1);
            while (end != std::string::npos && end + 1 < sql.size() && sql[end + 1] == '\'') {
                end = sql.find('\'', end + 2);
            }
            end = end == std::string::npos ? sql.size() : end + 1;
            out.append(sql, i, end - i);
            i = end;
            continue;
        }
        if (c == ':' && i + 1 < sql.size() && identChar(sql[i + 1])) {
            size_t end = i + 1;
            // Takes the longest run of name characters, so a value given for Cod does not touch
            // the marker :CodFilial.
            while (end < sql.size() && identChar(sql[end])) {
                ++end;
            }
            std::string_view name(sql.data() + i + 1, end - i - 1);
            const RawParam* match = nullptr;
            for (const RawParam& p : FRawParams) {
                if (SysUtils::SameText(p.Name, name)) {
                    match = &p;  // the last value given for a name wins
                }
            }
            if (match) {
                if (values) {
                    out += match->Value.AnyLength ? "CAST(? AS VARCHAR(8191) CHARACTER SET UTF8)" : "?";
                    values->push_back(&match->Value);
                } else {
                    out += match->Value.Literal(inlineBlobs);
                }
            } else {
                // A marker without a value stays in the text as it was written.
                out.append(sql, i, end - i);
            }
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
}

// One layout serves both forms: emit writes either the literals or the question marks. It is
// called in the order in which the pieces stand in the text, values before tail, because the
// collected values are bound by position. An insert comes out as "INSERT INTO T (A, B) VALUES (?,
// ?)".
template <class Emit>
void TAbstractQueryBuilder::build(std::string& out, Emit emit) const {
    auto columns = [&] {
        for (size_t i = 0; i < FColumns.size(); ++i) {
            if (i > 0) {
                out += ", ";
            }
            out += FColumns[i];
        }
    };
    switch (FKind) {
    case qkInsert:
        out += FHead;
        out += " (";
        columns();
        out += ") VALUES (";
        emit(FValues);
        out += ") ";
        break;
    case qkInsertReturning:
    case qkUpdateOrInsert:
        out += FHead;
        out += " (";
        columns();
        out += ") VALUES (";
        emit(FValues);
        out += ") ";
        emit(FTail);
        break;
    case qkUpdate:
        out += FHead;
        emit(FValues);
        out += " ";
        emit(FTail);
        break;
    case qkDelete:
        out += FHead;
        out += " ";
        emit(FTail);
        break;
    default:
        break;
    }
}

// For display and logs, with the values written into the text; running the statement goes through
// BuildStatement instead.
std::string TAbstractQueryBuilder::GetSQL() const {
    std::string out;
    if (FKind == qkSQL) {
        rawText(out, nullptr, FInlineBlobs);
    } else {
        build(out, [&](const TSqlText& t) { t.AppendLiteral(out, FInlineBlobs); });
    }
    return SysUtils::Trim(out);
}

// The values in the result are pointers into this builder, so the statement must be run before the
// builder is changed or destroyed.
TSqlStatement TAbstractQueryBuilder::BuildStatement() const {
    TSqlStatement statement;
    statement.Kind = FKind;
    std::string& out = statement.Text;
    out.reserve(256);
    if (FKind == qkSQL) {
        rawText(out, &statement.Values, false);
    } else {
        build(out, [&](const TSqlText& t) { t.AppendParameterized(out, statement.Values); });
    }
    // Trimmed at both ends, as GetSQL shows it.
    size_t end = out.find_last_not_of(" \t\r\n");
    out.erase(end == std::string::npos ? 0 : end + 1);
    size_t begin = out.find_first_not_of(" \t\r\n");
    out.erase(0, begin == std::string::npos ? out.size() : begin);
    return statement;
}

void TAbstractQueryBuilder::Execute() {
    // Runs before the statement is built, so fields or conditions the handler adds still go in.
    if (OnBeforeExecute) {
        OnBeforeExecute(*this);
    }
    ExecuteSQL(BuildStatement());
}

// The text becomes the tail as it is, so it has to bring its own WHERE; an empty one deletes all
// rows of the table.
void TAbstractQueryBuilder::DeleteFrom(std::string_view table, std::string_view whereText) {
    Start(qkDelete, table, whereText);
    Execute();
}

void TAbstractQueryBuilder::DeleteFmt(std::string_view table, std::string_view fmt,
                                      const std::vector<Variant>& args) {
    // Reads a Format pattern but binds each argument instead of writing it into the SQL.
    // "Empresa=%d AND Nome LIKE '%s%%'" with 3 and "Ana" becomes "WHERE Empresa=? AND Nome LIKE
    // CAST(? ...)", bound to 3 and "Ana%". The pattern is read to its end before Execute, so a bad
    // specifier raises with nothing deleted.
    auto invalid = [&]() {
        return EConvertError("Format '" + std::string(fmt) + "' inválido ou incompatível com o argumento");
    };
    size_t next = 0;
    auto argument = [&](size_t index) -> const Variant& {
        if (index >= args.size()) {
            throw invalid();
        }
        return args[index];
    };
    // The specifier at fmt[i] ("%[index:][-][width][.precision]type"): its
    // text without the index, the argument it takes, and where it ends.
    auto readSpecifier = [&](size_t i, std::string& specifier, const Variant*& arg) {
        size_t j = i + 1;
        size_t digitsStart = j;
        while (j < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[j]))) {
            ++j;
        }
        size_t index = next;
        if (j < fmt.size() && fmt[j] == ':' && j > digitsStart) {
            // An index too long for a number is no argument of the list.
            auto [end, error] = std::from_chars(fmt.data() + digitsStart, fmt.data() + j, index);
            if (error != std::errc() || end != fmt.data() + j) {
                throw invalid();
            }
            ++j;
        } else {
            // Digits without a colon after them are the width, not an index, so reading starts
            // over from them: "%5d" is width 5, "%1:d" is the argument with index 1.
            j = digitsStart;
        }
        specifier = "%";
        while (j < fmt.size() && (fmt[j] == '-' || fmt[j] == '.' || std::isdigit(static_cast<unsigned char>(fmt[j])))) {
            specifier += fmt[j++];
        }
        if (j >= fmt.size() || !std::isalpha(static_cast<unsigned char>(fmt[j]))) {
            throw invalid();  // "*" widths and unfinished specifiers
        }
        specifier += fmt[j];
        arg = &argument(index);
        // An explicit index also moves the count: after "%1:s" a plain "%s" takes the argument
        // with index 2.
        next = index + 1;
        return j + 1;
    };
    auto formatted = [&](const std::string& specifier, const Variant& arg) {
        // The specifier comes here without its index, so a list holding just this argument fits
        // it.
        return SysUtils::Format(specifier, std::vector<Variant>{arg}, SQLFormatSettings());
    };

    Start(qkDelete, table, {});
    TSqlText tail;
    tail.Add("WHERE ");
    size_t i = 0;
    while (i < fmt.size()) {
        char c = fmt[i];
        if (c == '\'') {
            // A quoted text with specifiers inside (Nome LIKE '%s%%') is one
            // value: the text as the pattern formats it, bound whole.
            std::string text;
            bool hasSpec = false;
            size_t j = i + 1;
            for (;;) {
                if (j >= fmt.size()) {
                    throw invalid();
                }
                char d = fmt[j];
                if (d == '\'') {
                    if (j + 1 < fmt.size() && fmt[j + 1] == '\'') {
                        text += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                if (d == '%') {
                    if (j + 1 < fmt.size() && fmt[j + 1] == '%') {
                        text += '%';
                        j += 2;
                        continue;
                    }
                    std::string specifier;
                    const Variant* arg = nullptr;
                    j = readSpecifier(j, specifier, arg);
                    text += formatted(specifier, *arg);
                    hasSpec = true;
                    continue;
                }
                text += d;
                ++j;
            }
            if (hasSpec) {
                TSqlValue value = textValue(std::move(text));
                value.AnyLength = true;
                tail.Add(std::move(value));
            } else {
                // Without a specifier the quoted text is a constant of the pattern and is copied
                // from the source, so its doubled quotes stay doubled.
                tail.Add(fmt.substr(i, j + 1 - i));
            }
            i = j + 1;
            continue;
        }
        if (c == '"') {
            // A quoted name is never made of a value.
            size_t end = fmt.find('"', i + 1);
            if (end == std::string_view::npos || fmt.substr(i, end - i).find('%') != std::string_view::npos) {
                throw invalid();
            }
            tail.Add(fmt.substr(i, end + 1 - i));
            i = end + 1;
            continue;
        }
        if (c != '%') {
            tail.Add(std::string_view(&fmt[i], 1));
            ++i;
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            tail.Add("%");
            i += 2;
            continue;
        }
        std::string specifier;
        const Variant* argp = nullptr;
        i = readSpecifier(i, specifier, argp);
        const Variant& arg = *argp;
        char type = char(std::tolower(static_cast<unsigned char>(specifier.back())));
        bool plain = specifier.size() == 2;  // no width or precision
        TSqlValue value;
        // A null argument is bound as NULL whatever the specifier. In SQL a comparison
        // "COLUNA=NULL" is never true, so that condition matches no row.
        if (arg.IsNullOrEmpty()) {
            value = TSqlValue::Null();
        } else if (type == 's' && plain && IsIntegerType(arg)) {
            value = integerValue(arg.AsInt64());
        } else if (type == 's' && plain && arg.VarType() == varCurrency) {
            // All four decimals are written from the scaled integer, without passing through a
            // double: 12.5 gives "12.5000".
            value = numberValue(decimalText(arg.AsCurrency().Scaled(), 4));
        } else if (type == 's' && plain && IsFloatType(arg)) {
            value = numberValue(SysUtils::FloatToSQL(arg.AsDouble()));
        } else if (type == 's' && plain && arg.VarType() == varBoolean) {
            value = textValue(BoolToSN(arg.AsBoolean()));
        } else if (type == 'd' || type == 'u') {
            // The pattern's width and precision as Format writes them; the
            // number bound as the integer that text reads.
            std::string text = SysUtils::Trim(formatted(specifier, arg));
            int64_t n = 0;
            if (!SysUtils::TryStrToInt64(text, n)) {
                throw invalid();
            }
            value = integerValue(n);
        } else if (type == 'f' || type == 'n' || type == 'e' || type == 'g' || type == 'm') {
            std::string text;
            for (char ch : formatted(specifier, arg)) {
                if (ch != ',' && ch != ' ') {
                    text += ch;  // thousands marks and padding go; the point stays
                }
            }
            // The parsed number is not used; the test only makes sure that what is bound reads as
            // a number.
            double check = 0;
            SysUtils::TFormatSettings point;
            point.DecimalSeparator = '.';
            if (!SysUtils::TryStrToFloat(text, check, point)) {
                throw invalid();
            }
            value = numberValue(std::move(text));
        } else if (type == 's' || type == 'x') {
            value = textValue(formatted(specifier, arg));
            value.AnyLength = true;
        } else {
            throw invalid();
        }
        tail.Add(std::move(value));
    }
    // Replaces the empty tail that Start made. The conditions already carry their WHERE.
    SetTail(std::move(tail));
    Execute();
}

// ---------------------------------------------------------------------------
// Key notes

namespace {

// Tables are told apart by the address of their definition, not by name. Company 0 stands for the
// table as a whole.
struct TKeyOf {
    const TTable* Table;
    std::string Column;
    int Company;
    bool operator==(const TKeyOf&) const = default;
};

struct TKeyOfHash {
    size_t operator()(const TKeyOf& k) const {
        return std::hash<const void*>()(k.Table) ^ (std::hash<std::string>()(k.Column) * 31) ^ size_t(k.Company);
    }
};

// The highest key of each table, column and company: as last seen anywhere
// (a hint for the next reading), and per import, as read and counted on its
// connection.
using TKeyNotes = std::unordered_map<TKeyOf, int64_t, TKeyOfHash>;

// Guards the four maps of notes below. It is not recursive: a method holding it must not call
// another that takes it, and no key or text query runs under it.
std::mutex KeyLock;
TKeyNotes Seen;
std::unordered_map<TSQLConnection*, TKeyNotes> Imports;
// Per import: the columns whose highest NoneStoredUnder has read.
std::unordered_map<TSQLConnection*, std::vector<TKeyOf>> Probed;

// Per import: every text a noted text column may hold, trailing blanks cut
// (only plain ASCII texts: no other text can equal a plain ASCII one in a
// binary collation). The columns NoneStoredWithText has looked at, noted or
// not, are in Probed with the integer ones.
struct TTextNote {
    const TTable* Table;
    std::string Column;
    std::unordered_set<std::string> Texts;
};
std::unordered_map<TSQLConnection*, std::vector<TTextNote>> TextNotes;
// Kept beside the maps so that AddField can ask on each value, without the lock, whether texts
// need to be recorded at all.
std::atomic<int> TextNotesLive{0};
std::atomic<uint64_t> TextNotesStarted{0};

// Recounts from the map, so it has to be called with KeyLock held after each change to TextNotes.
void countTextNotes() {
    int live = 0;
    for (const auto& [connection, notes] : TextNotes) {
        live += int(notes.size());
    }
    TextNotesLive.store(live);
}

void forgetTexts(std::vector<TTextNote>& notes, const TTable* table) {
    std::erase_if(notes, [table](const TTextNote& note) { return note.Table == table; });
}

// Plain ASCII, blanks among it: a text whose every character is one byte in
// every character set the answer is given for.
bool plainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// SQL compares blank-padded texts, so "ABC" and "ABC  " are equal; both the noted and the wanted
// texts are cut this way before they are compared.
std::string_view withoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

void noteText(TTextNote& note, std::string_view text) {
    if (plainAscii(text)) {
        note.Texts.emplace(withoutTrailingBlanks(text));
    }
}

// Raises a note that exists but never creates one: a single written key does not tell what the
// highest in the table is. It never lowers one either.
void raise(TKeyNotes& notes, const TKeyOf& key, int64_t value) {
    auto it = notes.find(key);
    if (it != notes.end() && value > it->second) {
        it->second = value;
    }
}

void forgetTable(TKeyNotes& notes, const TTable* table) {
    for (auto it = notes.begin(); it != notes.end();) {
        // Erasing ends the validity of the iterator, so the loop goes on from the one erase
        // returns.
        it = it->first.Table == table ? notes.erase(it) : std::next(it);
    }
}

}  // namespace

// Answers only within an import on this connection and after Read has noted the column's highest
// key; on false the caller must read the database.
bool DovKeys::TakeNext(const TTable* table, const std::string& column, int company, TSQLConnection* connection,
                       int64_t& key) {
    std::lock_guard<std::mutex> guard(KeyLock);
    auto import = Imports.find(connection);
    if (connection == nullptr || import == Imports.end()) {
        return false;
    }
    auto note = import->second.find(TKeyOf{table, column, company});
    if (note == import->second.end()) {
        return false;
    }
    // Counted up only when a row with it is written: a row refused before
    // its INSERT leaves the key free for the next.
    key = note->second + 1;
    return true;
}

// The highest may come from another connection, whose rows might have been rolled back or passed
// by others since, so it is a starting point for a reading and not a free key.
bool DovKeys::KnownHighest(const TTable* table, const std::string& column, int company, int64_t& highest) {
    std::lock_guard<std::mutex> guard(KeyLock);
    auto it = Seen.find(TKeyOf{table, column, company});
    if (it == Seen.end()) {
        return false;
    }
    highest = it->second;
    return true;
}

// Overwrites the note even with a lower value, since a fresh reading counts for more than what was
// remembered. The import's note is set only for a connection with an import open.
void DovKeys::Read(const TTable* table, const std::string& column, int company, TSQLConnection* connection,
                   int64_t highest) {
    std::lock_guard<std::mutex> guard(KeyLock);
    TKeyOf key{table, column, company};
    Seen[key] = highest;
    auto import = Imports.find(connection);
    if (connection != nullptr && import != Imports.end()) {
        import->second[key] = highest;
    }
}

void DovKeys::Written(const TTable* table, TSQLConnection* connection,
                      const std::vector<std::pair<std::string, int64_t>>& values) {
    if (table == nullptr || values.empty()) {
        return;
    }
    int64_t company = 0;
    bool hasCompany = false;
    for (const auto& [name, value] : values) {
        // The company is looked for in a pass of its own, because it may stand after the key among
        // the row's values.
        if (name == "EMPRESA") {
            company = value;
            hasCompany = true;
        }
    }
    std::lock_guard<std::mutex> guard(KeyLock);
    auto import = connection ? Imports.find(connection) : Imports.end();
    for (const auto& [name, value] : values) {
        // The note of every company the row belongs to: the table's own
        // (company 0) and, when the row names one, that company's.
        for (int c : {0, hasCompany ? int(company) : 0}) {
            TKeyOf key{table, name, c};
            raise(Seen, key, value);
            if (import != Imports.end()) {
                raise(import->second, key, value);
            }
            if (!hasCompany) {
                break;
            }
        }
    }
}

// Drops the table's notes of all connections, not just the caller's. Probed is left as it is, so
// NoneStoredUnder and NoneStoredWithText do not read the same column again in that import.
void DovKeys::Forget(const TTable* table) {
    if (table == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(KeyLock);
    forgetTable(Seen, table);
    for (auto& [connection, notes] : Imports) {
        forgetTable(notes, table);
    }
    for (auto& [connection, notes] : TextNotes) {
        forgetTexts(notes, table);
    }
    countTextNotes();
}

namespace {
// Turned off, it makes both NoneStored questions return false, which sends their callers to the
// database; the notes themselves are still kept up to date.
std::atomic<bool> NotesAnswer{true};
}  // namespace

void DovKeys::AnswerFromNotes(bool on) { NotesAnswer.store(on); }

// True means that no row holds the key, false only that the notes cannot tell. With 100 as the
// highest, 101 is surely absent, while 50 may or may not be stored and has to be looked up.
bool DovKeys::NoneStoredUnder(TSQLConnection* connection, std::string_view tableName, std::string_view columnName,
                              int64_t key) {
    if (connection == nullptr || key <= 0 || !NotesAnswer.load()) {
        return false;
    }
    {
        // Checked first and then released, because fetching the table definition below may need
        // the connection, which should not hold up other threads.
        std::lock_guard<std::mutex> guard(KeyLock);
        if (Imports.find(connection) == Imports.end()) {
            return false;
        }
    }
    const TTable& table = TableDefinitions.GetTable(tableName, *connection);
    const TFieldDefinition* column = table.FindField(columnName);
    // A subtype above 0 is a NUMERIC or DECIMAL kept as a scaled integer, which the integer notes
    // do not cover.
    if (column == nullptr || column->SubType > 0 ||
        !(column->TypeCode == ftcSmallint || column->TypeCode == ftcInteger || column->TypeCode == ftcBigint)) {
        return false;
    }
    TKeyOf of{&table, column->Name, 0};
    {
        std::lock_guard<std::mutex> guard(KeyLock);
        auto import = Imports.find(connection);
        // Looked up again, since the import may have ended while the lock was free.
        if (import == Imports.end()) {
            return false;
        }
        auto note = import->second.find(of);
        if (note != import->second.end()) {
            return key > note->second;
        }
        // Read once per import: a table whose notes were dropped (rows
        // deleted or written another way) is answered by the database.
        std::vector<TKeyOf>& probed = Probed[connection];
        if (std::find(probed.begin(), probed.end(), of) != probed.end()) {
            return false;
        }
        // Marked before the reading, so even a query that fails is not tried again for each
        // following row.
        probed.push_back(of);
    }
    TSQLQuery query(connection);
    query.SQL().SetText("SELECT MAX(" + QuotedIdentifier(column->Name) + ") FROM " + QuotedIdentifier(table.Name));
    query.Open();
    // MAX over an empty table returns one row holding NULL, taken as 0; any positive key is then
    // known to be absent.
    int64_t highest = query.IsEmpty() || query.Fields(0).IsNull() ? 0 : query.Fields(0).AsLargeInt();
    // Read takes KeyLock itself, so it must be called here, outside the block that held it.
    Read(&table, column->Name, 0, connection, highest);
    return key > highest;
}

void DovKeys::ForgetAll() {
    std::lock_guard<std::mutex> guard(KeyLock);
    Seen.clear();
    // Empties each import's notes but keeps its entry, because the entry is what marks the import
    // as open.
    for (auto& [connection, notes] : Imports) {
        notes.clear();
    }
    for (auto& [connection, notes] : TextNotes) {
        notes.clear();
    }
    countTextNotes();
}

namespace {

// Whether column compares by its bytes, trailing blanks ignored: the binary
// collation (number 0) of a character set that pads with blanks (OCTETS
// pads with zero bytes), given to the column, its domain, or as the
// character set's default.
bool comparesByBytes(TSQLConnection& connection, const TTable& table, const TFieldDefinition& column) {
    // Takes the column's own collation first, then that of its domain. When the answer is not
    // clear the result is false, which costs a query but cannot miss a stored text that the
    // collation holds equal, such as one in other letter case.
    TSQLQuery q(&connection);
    q.SQL().SetText(
        "SELECT COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID), F.RDB$CHARACTER_SET_ID, "
        "TRIM(CS.RDB$CHARACTER_SET_NAME), TRIM(CS.RDB$DEFAULT_COLLATE_NAME) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        "WHERE RF.RDB$RELATION_NAME = :Tabela AND RF.RDB$FIELD_NAME = :Coluna");
    q.ParamByName("Tabela").SetAsString(table.Name);
    q.ParamByName("Coluna").SetAsString(column.Name);
    q.Open();
    if (q.IsEmpty()) {
        return false;
    }
    constexpr int CharsetIdOctets = 1;
    if (!q.Fields(1).IsNull() && q.Fields(1).AsInteger() == CharsetIdOctets) {
        return false;
    }
    if (!q.Fields(0).IsNull()) {
        return q.Fields(0).AsInteger() == 0;
    }
    // The character set's default collation, unless another was made its default.
    return q.Fields(3).IsNull() || q.Fields(3).AsString() == q.Fields(2).AsString();
}

}  // namespace

// Like NoneStoredUnder, true is certain and false means that the database must be asked. The first
// call for a column reads all its distinct texts into a note, and later calls in the same import
// are answered from memory.
bool DovKeys::NoneStoredWithText(TSQLConnection* connection, std::string_view tableName, std::string_view columnName,
                                 std::string_view value) {
    if (connection == nullptr || !NotesAnswer.load()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(KeyLock);
        if (Imports.find(connection) == Imports.end()) {
            return false;
        }
    }
    const TTable& table = TableDefinitions.GetTable(tableName, *connection);
    const TFieldDefinition* column = table.FindField(columnName);
    // A text longer than the column fails when it is bound: the database
    // says so.
    if (column == nullptr || !column->IsText() || !plainAscii(value) ||
        value.size() > size_t(std::max(column->CharLength, 0))) {
        return false;
    }
    const std::string wanted(withoutTrailingBlanks(value));
    TKeyOf of{&table, column->Name, 0};
    {
        std::lock_guard<std::mutex> guard(KeyLock);
        auto import = TextNotes.find(connection);
        if (import != TextNotes.end()) {
            for (const TTextNote& note : import->second) {
                if (note.Table == &table && note.Column == column->Name) {
                    // The note holds what the column may contain, including texts since
                    // overwritten, so presence proves nothing and only absence is a firm answer.
                    return !note.Texts.contains(wanted);
                }
            }
        }
        // Looked at once per import: a column that cannot be answered for,
        // or whose notes were dropped, is answered by the database. The
        // integer columns' probes share the list: a column is one or the
        // other.
        std::vector<TKeyOf>& probed = Probed[connection];
        if (std::find(probed.begin(), probed.end(), of) != probed.end()) {
            return false;
        }
        probed.push_back(of);
    }
    if (!comparesByBytes(*connection, table, *column)) {
        return false;
    }
    // Begun before the reading: a statement that adds this column's text
    // before it and runs after it drops the note (see WrittenTexts).
    TextNotesStarted.fetch_add(1);
    TTextNote note{&table, column->Name, {}};
    TSQLQuery query(connection);
    query.SQL().SetText("SELECT DISTINCT " + QuotedIdentifier(column->Name) + " FROM " +
                        QuotedIdentifier(table.Name) + " WHERE " + QuotedIdentifier(column->Name) + " IS NOT NULL");
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        // Texts outside plain ASCII are passed over by noteText, which loses nothing because the
        // wanted text is plain ASCII.
        noteText(note, query.Fields(0).AsString());
    }
    // Must be worked out before the note is moved into the map below.
    const bool none = !note.Texts.contains(wanted);
    std::lock_guard<std::mutex> guard(KeyLock);
    if (Imports.find(connection) == Imports.end()) {
        // The import may have ended during the reading; storing the note now would leave it behind
        // with nothing to remove it.
        return false;
    }
    TextNotes[connection].push_back(std::move(note));
    countTextNotes();
    return none;
}

// Relaxed order is enough, as the answer only decides whether to record texts. A note begun in
// between is caught by comparing TextNotesBegun in ExecuteSQL.
bool DovKeys::TextsNoted() { return TextNotesLive.load(std::memory_order_relaxed) > 0; }

uint64_t DovKeys::TextNotesBegun() { return TextNotesStarted.load(); }

// Adds the written texts to the notes of this connection's import, or with drop set throws away
// the table's notes because some text was not recorded. A missing text would make
// NoneStoredWithText deny a value that is stored.
void DovKeys::WrittenTexts(const TTable* table, TSQLConnection* connection,
                           const std::vector<std::pair<const TFieldDefinition*, std::string>>& texts, bool drop) {
    if (table == nullptr || connection == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(KeyLock);
    auto import = TextNotes.find(connection);
    if (import == TextNotes.end()) {
        return;
    }
    if (drop) {
        forgetTexts(import->second, table);
        countTextNotes();
        return;
    }
    for (TTextNote& note : import->second) {
        if (note.Table != table) {
            continue;
        }
        // Texts are only added: one that an update has replaced stays noted, which at worst leads
        // to a needless query.
        for (const auto& [def, text] : texts) {
            if (def->Name == note.Column) {
                noteText(note, text);
            }
        }
    }
}

// The object marks its connection as importing for as long as it lives, and keeps a reference to
// it, so the connection must outlive it. A second import on the same connection is refused.
DovKeys::TImportacao::TImportacao(TSQLConnection& connection) : FConnection(connection) {
    std::lock_guard<std::mutex> guard(KeyLock);
    if (!Imports.emplace(&connection, TKeyNotes{}).second) {
        throw DovException("Já existe uma importação em andamento nesta conexão");
    }
    // Each statement shape the import's rows run is prepared once and kept
    // until the import ends.
    try {
        connection.BeginImportStatements();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the entry is taken out here;
        // otherwise the connection could not start another import.
        Imports.erase(&connection);
        throw;
    }
}

DovKeys::TImportacao::~TImportacao() {
    // Done before the lock is taken, so closing the prepared statements does not hold up other
    // threads' notes.
    FConnection.EndImportStatements();
    std::lock_guard<std::mutex> guard(KeyLock);
    Imports.erase(&FConnection);
    Probed.erase(&FConnection);
    TextNotes.erase(&FConnection);
    countTextNotes();
}

// ---------------------------------------------------------------------------
// TQueryBuilder

TQueryBuilder::TQueryBuilder(TSQLConnection* connection)
    : FConnection(connection ? connection : AcquirePooledConnection()),
      FPooled(connection == nullptr),
      FQuery(std::make_unique<TSQLQuery>(FConnection)) {
    // ExecuteSQL creates one parameter for each value, so the query need not search the text for
    // markers.
    FQuery->SetParamCheck(false);
    // Nothing reads how many rows a builder's statement touched.
    FQuery->SetCountRows(false);
}

void TQueryBuilder::StatementStarted() {
    // Runs from Start and SetSQL. The count of text notes begun is remembered here so that
    // ExecuteSQL can tell whether one was started while this statement was being put together.
    FIntegers.clear();
    FGenerated.clear();
    FTexts.clear();
    FTextMissed = false;
    FTextNotesBegun = DovKeys::TextNotesBegun();
}

TQueryBuilder::~TQueryBuilder() {
    // The query uses the connection, so it has to go before the connection returns to the pool,
    // where another thread may take it at once. A connection passed in by the caller is left to
    // the caller.
    FQuery.reset();
    if (FPooled) {
        ReleasePooledConnection(FConnection);
    }
}

const TFieldDefinition& TQueryBuilder::lookUp(std::string_view column) {
    // The definition is kept from field to field and fetched again only when the statement is for
    // another table.
    if (FTable == nullptr || FTableOf != FTableName) {
        FTable = &TableDefinitions.GetTable(FTableName, *FConnection);
        FTableOf = FTableName;
    }
    const TFieldDefinition& def = FTable->FieldByName(column);
    FLastField = &def;
    return def;
}

// Sends the value to the converter for the column's type. Integer columns with a subtype above 0
// hold scaled decimals and go to formatScaled.
TSqlValue TQueryBuilder::FormatValue(const TFieldDefinition& def, const Variant& value) {
    switch (def.TypeCode) {
    case ftcChar:
    case ftcVarchar: {
        TSqlValue v = formatText(def, value);
        if (def.NotNull && v.Bind == TSqlValue::bNull) {
            // formatText gives NULL for an empty text, which a NOT NULL column would refuse, so a
            // single blank is stored instead.
            return textValue(" ");
        }
        return v;
    }
    case ftcSmallint:
    case ftcInteger:
    case ftcBigint:
        return def.SubType > 0 ? formatScaled(def, value) : formatInteger(def, value);
    case ftcFloat:
    case ftcDouble:
        return formatFloat(def, value);
    case ftcDate:
    case ftcTimestamp:
        return formatDate(def, value);
    case ftcTime:
        return formatTime(def, value);
    case ftcBlob:
        return formatBlob(def, value);
    default:
        throw Exception("tipo de campo desconhecido");
    }
}

// In a raw statement the name is a marker and the value replaces it. Otherwise the value is
// formatted by its column, recorded for the key notes if the statement writes it, and placed.
void TQueryBuilder::AddField(std::string_view column, const Variant& value) {
    FHasFields = true;
    // Every column of every row passes here: the name is trimmed in place.
    std::string_view name = trimmed(column);
    if (FKind == qkSQL) {
        ReplaceParam(name, value);
        return;
    }
    const TFieldDefinition& def = lookUp(name);
    TSqlValue formatted = FormatValue(def, value);
    const bool writes =
        FKind == qkInsert || FKind == qkInsertReturning || FKind == qkUpdateOrInsert || FKind == qkUpdate;
    // Values bound as NULL or as scaled decimals are not recorded, since only plain integers can
    // raise a key note.
    if (formatted.Bind == TSqlValue::bInteger && writes) {
        FIntegers.emplace_back(def.Name, formatted.Integer);
    }
    if (formatted.Bind == TSqlValue::bText && writes) {
        // The texts are kept only while some text column is noted.
        if (DovKeys::TextsNoted()) {
            FTexts.emplace_back(&def, formatted.Text);
        } else {
            // Remembers that a text went unrecorded. This matters only if a note starts before the
            // statement has run; ExecuteSQL then drops the table's text notes instead of adding to
            // them.
            FTextMissed = true;
        }
    }
    // The value is moved away here, so the records above have to be taken first.
    PlaceValue(def.Name, std::move(formatted));
    QueryBuilderHook->OnAddField(*this, name, value);
}

void TQueryBuilder::AddGeneratedKey(std::string_view column, std::string_view generator) {
    std::string name = GeneratorName(generator);
    const TFieldDefinition& def = lookUp(trimmed(column));
    // Placed before the records are touched: if the statement cannot return the key this raises
    // and FIntegers stays as it was.
    PlaceReturnedExpression(def.Name, "GEN_ID(" + name + ", 1)");
    // The value written before for the column is not the row's.
    FIntegers.erase(std::remove_if(FIntegers.begin(), FIntegers.end(),
                                   [&](const auto& entry) { return entry.first == def.Name; }),
                    FIntegers.end());
    // Makes ExecuteSQL open the statement, read the generated key from its row and report it to
    // the notes.
    FGenerated = def.Name;
    FHasFields = true;
}

// The value goes through the same conversion as a written one, so both sides of the comparison
// have the same form. It is not recorded for the notes, because a condition stores nothing.
void TQueryBuilder::AddWhere(std::string_view column, const Variant& value) {
    std::string_view name = trimmed(column);
    const TFieldDefinition& def = lookUp(name);
    PlaceWhere(def.Name, FormatValue(def, value));
    QueryBuilderHook->OnAddField(*this, name, value);
}

void TQueryBuilder::AddBlobParam(std::string_view column, std::istream& stream) {
    const TFieldDefinition& def = lookUp(SysUtils::Trim(column));
    TSqlValue v;
    v.Bind = TSqlValue::bBlob;
    // Reads from the stream's current position to its end. An empty stream gives an empty blob and
    // not NULL, unlike an empty value given to AddField.
    v.Text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    v.Marker = def.Name;
    PlaceValue(def.Name, std::move(v));
}

void TQueryBuilder::AddHexBlob(std::string_view column, const TFirebirdHexBLOB& blob) {
    std::string_view text = blob.Text;
    // Needs the x, both quotes and an even number of digits between them. x'0AFF' has 7
    // characters, and 7 - 3 leaves 4 digits for 2 bytes; x'' passes as an empty blob.
    bool ok = text.size() >= 3 && (text[0] == 'x' || text[0] == 'X') && text[1] == '\'' && text.back() == '\'' &&
              (text.size() - 3) % 2 == 0;
    std::string bytes;
    // Stops before the closing quote: with 7 characters i takes 2 and 4, and at 6 there is no pair
    // left.
    for (size_t i = 2; ok && i + 1 < text.size(); i += 2) {
        int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) {
            ok = false;
            break;
        }
        bytes += char(hi * 16 + lo);
    }
    if (!ok) {
        // Raised before the column is looked up or placed, so a bad literal leaves the statement
        // unchanged.
        throw DovInvalidArgument("Literal hexadecimal inválido para o campo " + std::string(column));
    }
    const TFieldDefinition& def = lookUp(SysUtils::Trim(column));
    TSqlValue v;
    v.Bind = TSqlValue::bBlob;
    v.Text = std::move(bytes);
    PlaceValue(def.Name, std::move(v));
}

namespace {

// Chooses the setter by the kind of value. Numbers kept as text are bound as strings, leaving the
// conversion to the server, while a scaled decimal goes as its integer and scale.
void bind(TParam& param, const TSqlValue& value) {
    switch (value.Bind) {
    case TSqlValue::bNull:
        param.Clear();
        break;
    case TSqlValue::bInteger:
        param.SetAsLargeInt(value.Integer);
        break;
    case TSqlValue::bNumber:
    case TSqlValue::bText:
        param.SetAsString(value.Text);
        break;
    case TSqlValue::bScaled:
        param.SetAsScaled(value.Integer, value.Scale);
        break;
    case TSqlValue::bDate:
        param.SetAsDate(value.DateTime);
        break;
    case TSqlValue::bTime:
        param.SetAsTime(value.DateTime);
        break;
    case TSqlValue::bTimestamp:
        param.SetAsDateTime(value.DateTime);
        break;
    case TSqlValue::bMemo:
        param.SetAsMemo(value.Text);
        break;
    case TSqlValue::bBlob:
        param.SetAsBlob(value.Text);
        break;
    }
}

}  // namespace

void TQueryBuilder::ExecuteSQL(const TSqlStatement& statement) {
    QueryBuilderHook->BeforeExecute(*this);
    // The text holds no bound values, so rows with the same columns give the same text and the
    // query set up for the first is used again with new parameters.
    if (statement.Text != FPrepared) {
        FQuery->Close();
        FQuery->SQL().SetText(statement.Text);
        FPrepared = statement.Text;
    }
    TParams& params = FQuery->Params();
    // The parameters are made anew only when their number changes; otherwise each one just
    // receives its new value by position.
    if (params.Count() != int(statement.Values.size())) {
        params.Clear();
        for (size_t i = 0; i < statement.Values.size(); ++i) {
            params.CreateParam();
        }
    }
    for (size_t i = 0; i < statement.Values.size(); ++i) {
        bind(params[int(i)], *statement.Values[i]);
    }
    bool inserts = statement.Kind == qkInsert || statement.Kind == qkInsertReturning ||
                   statement.Kind == qkUpdateOrInsert;
    // An update may write a key column too: its values raise the notes as an
    // insert's do.
    bool writes = inserts || statement.Kind == qkUpdate;
    // The cached definition serves if it belongs to this table. A raw statement looks its table up
    // by the name SetSQL found, and may find none, which the calls below allow for.
    const TTable* table = statement.Kind == qkSQL ? TableDefinitions.Find(FTableName)
                          : FTableOf == FTableName ? FTable
                                                   : TableDefinitions.Find(FTableName);
    // Deleted rows may have held the highest key, and a raw statement may have written keys the
    // builder did not see. The notes go before the run, so they are gone even if it fails.
    if (statement.Kind == qkDelete || statement.Kind == qkSQL) {
        DovKeys::Forget(table);
    }
    try {
        // A statement with RETURNING gives back a row and has to be opened. FGenerated covers the
        // update-or-insert, whose kind does not show that it returns a key.
        if (statement.Kind == qkInsertReturning || !FGenerated.empty()) {
            FQuery->Open();
            FReturning = FQuery->IsEmpty() || FQuery->FieldCount() == 0 ? 0 : FQuery->Fields(0).AsInteger();
            if (!FGenerated.empty()) {
                FIntegers.emplace_back(FGenerated, FReturning);
            }
        } else {
            FQuery->ExecSQL();
        }
        if (writes && table != nullptr) {
            // Reported only after the statement has succeeded, so a refused row does not use up
            // its key.
            DovKeys::Written(table, FConnection, FIntegers);
            // A note begun after this statement's texts were added may lack one.
            const bool missed = FTextMissed && DovKeys::TextNotesBegun() != FTextNotesBegun;
            if (!FTexts.empty() || missed) {
                DovKeys::WrittenTexts(table, FConnection, FTexts, missed);
            }
        }
    } catch (const EDatabaseError& e) {
        if (inserts && e.IsKeyCollision()) {
            // A collision shows that the noted highest is out of date, perhaps because another
            // connection inserted rows. Without the notes the next key is read from the database
            // instead of colliding again.
            DovKeys::Forget(table);
        }
        // The message shows the statement with its markers, not the values
        // (they may hold what must not be shown, a scrambled password among them).
        RaiseDatabaseError(e, statement.Text, true);
    }
    QueryBuilderHook->AfterExecute(*this);
}

int TQueryBuilder::GetReturningInteger() { return FReturning; }

IQueryBuilderPtr NewQueryBuilder(TSQLConnection* connection) {
    return std::make_shared<TQueryBuilderAdapter>(connection);
}
