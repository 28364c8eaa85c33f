/*
 * Runs SQL on a Firebird database through its C client and hands the rows over as an in-memory
 * data set. TSQLQuery turns ":name" markers into "?", gathers the parameters and calls Impl::run,
 * which finds or prepares the statement, binds, executes and fetches, inside the caller's
 * transaction or a short one of its own. Impl holds what these steps share: the attachment, the
 * open transaction and a cache of prepared statements ordered by last use. Failures leave as
 * EFirebirdError with a kind worked out from the server's codes, and that kind decides what
 * happens to cached statements.
 */
#include "platform/SqlExpr.h"

#include "platform/SysUtils.h"
#include "platform/UserFolders.h"
#include "platform/Utf8.h"
#include "platform/Win1252.h"

#include <ibase.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <mutex>
#include <unordered_map>

// The legacy (ISC) client API is used: it needs nothing beyond ibase.h and
// reaches both the embedded engine and a server through the same calls.

namespace {

// Character set ids as Firebird reports them: in the low byte of sqlsubtype for a text column, in
// sqlscale for a text blob. They decide below whether bytes need converting between Windows-1252
// and the UTF-8 held in memory.
constexpr short CharsetNone = 0;
constexpr short CharsetOctets = 1;
constexpr short CharsetUtf8 = 4;
constexpr int Dialect = 3;
// 30 December 1899 (day 0 of TDateTime) as a Firebird date (days since
// 17 November 1858).
constexpr int DateOffset = 15018;
// 24 * 60 * 60 * 10000.
constexpr int64_t TimeUnitsPerDay = 864000000;  // ISC_TIME counts 1/10000 s

// Compares without regard to case for ASCII letters alone, with no locale involved; accented
// letters must match byte for byte. Enough for parameter names and settings.
bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) {
            return false;
        }
    }
    return true;
}

// A good call leaves 1 and 0 in the first two cells. Warnings may follow after that zero, and they
// do not count as a failure.
bool failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }

// The status vector as our exception: the interpreted lines joined by line
// feeds, every GDS code, the SQL code and the SQLSTATE.
EFirebirdError statusError(const ISC_STATUS* status) {
    std::vector<int64_t> codes;
    std::vector<std::string> arguments;
    // The vector is a run of tags, each followed by its value; isc_arg_cstring has two, a length
    // and a pointer. Each case must step over exactly its own cells, or the next pointer would be
    // read as a tag. Warnings end the walk, so codes holds errors alone.
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        ISC_STATUS kind = *p++;
        if (kind == isc_arg_warning) {
            break;
        }
        switch (kind) {
        case isc_arg_gds:
            codes.push_back(int64_t(*p++));
            break;
        case isc_arg_string:
        case isc_arg_interpreted: {
            const char* text = reinterpret_cast<const char*>(*p++);
            arguments.push_back(Utf8::Sanitize(text ? text : ""));
            break;
        }
        case isc_arg_cstring: {
            auto length = size_t(*p++);
            const char* text = reinterpret_cast<const char*>(*p++);
            arguments.push_back(Utf8::Sanitize(text ? std::string(text, length) : std::string()));
            break;
        }
        default:
            ++p;
            break;
        }
    }
    std::string message;
    char line[1024];
    // fb_interpret moves the pointer it is given forward and answers 0 when no line is left. A
    // copy is moved, because status is still needed at its start for the SQLSTATE and the SQL
    // code.
    const ISC_STATUS* cursor = status;
    while (fb_interpret(line, sizeof line, &cursor) > 0) {
        if (!message.empty()) {
            message += '\n';
        }
        message += line;
    }
    char state[6] = {0};
    fb_sqlstate(state, status);
    int sqlCode = int(isc_sqlcode(status));
    // The state is five characters; the sixth byte of the buffer keeps it terminated, and strnlen
    // bounds the copy even if fewer were written.
    return EFirebirdError(Utf8::Sanitize(message), std::move(codes), sqlCode, std::string(state, strnlen(state, 5)),
                          std::move(arguments));
}

void check(const ISC_STATUS* status) {
    if (failed(status)) {
        throw statusError(status);
    }
}

// The embedded engine keeps its lock files in FIREBIRD_LOCK, by default
// /tmp/firebird: a folder every user may make first, or put a link in
// place of, so that the engine writes its lock table wherever another user
// chose. A private folder of the user's is used instead (refused unless it
// is the user's own real folder, mode 0700); one given in the environment
// is kept.
void prepareClientEnvironment() {
    // open and create come here before their first client call, so the variable is in place when
    // the engine looks for it. When the folder is refused the exception leaves call_once
    // unfinished, and the next attempt to connect tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        if (std::getenv("FIREBIRD_LOCK")) {
            return;
        }
        std::string folder = UserFolders::EngineLockFolder();
        try {
            UserFolders::ForcePrivateFolder(folder);
        } catch (const EInOutError& e) {
            throw EDatabaseError("Pasta de travas do Firebird recusada: " + e.Message());
        }
        setenv("FIREBIRD_LOCK", folder.c_str(), 1);
    });
}

// One entry of the parameter block: tag, length, bytes. The length is a single byte, so a value is
// cut at 255 bytes; "UTF8" gives the tag, 4 and the four letters.
std::string dpbString(char tag, std::string_view value) {
    std::string out;
    out += tag;
    out += char(std::min<size_t>(value.size(), 255));
    out.append(value.substr(0, 255));
    return out;
}

// The number follows its length of 4 with the lowest byte first, whatever the machine's own order:
// 8192 (0x2000) is written as 00 20 00 00.
std::string dpbInt(char tag, int value) {
    std::string out;
    out += tag;
    out += char(4);
    for (int i = 0; i < 4; ++i) {
        out += char((value >> (8 * i)) & 0xFF);
    }
    return out;
}

// Owns one descriptor area, not the value buffers its cells point to. sqln is the room in cells
// and sqld, set by the server, the number in use. There is room for one cell at least, so a
// statement without columns or parameters has a valid area too.
struct SqlDa {
    XSQLDA* p = nullptr;
    SqlDa() { allocate(1); }
    ~SqlDa() { std::free(p); }
    SqlDa(const SqlDa&) = delete;
    SqlDa& operator=(const SqlDa&) = delete;
    // The old cells are lost, not copied, so the caller has to describe the statement again
    // afterwards. calloc leaves every new pointer and length at zero.
    void allocate(int n) {
        std::free(p);
        p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(std::max(n, 1))));
        if (!p) {
            throw std::bad_alloc();
        }
        p->version = SQLDA_VERSION1;
        p->sqln = short(std::max(n, 1));
    }
};

// The one owner of a statement handle: freed (DSQL_drop) when the owner
// goes, so that no statement stays open on the server, whatever way out the
// code takes. Not copyable; the handle lives as long as its statement.
class TStatementHandle {
public:
    TStatementHandle() = default;
    ~TStatementHandle() { Free(); }
    TStatementHandle(const TStatementHandle&) = delete;
    TStatementHandle& operator=(const TStatementHandle&) = delete;

    // The client writes the handle through this pointer when it allocates the statement, and zero
    // stands for none.
    isc_stmt_handle* Ptr() { return &FHandle; }
    explicit operator bool() const { return FHandle != 0; }
    void Free() {
        if (FHandle) {
            // A handle of an attachment the server dropped cannot be freed
            // there; the client forgets it all the same.
            ISC_STATUS_ARRAY ignored;
            isc_dsql_free_statement(ignored, &FHandle, DSQL_drop);
            FHandle = 0;
        }
    }

private:
    isc_stmt_handle FHandle = 0;
};

// The one owner of an open blob. Close() ends it as written (or read);
// an owner that goes while the blob is still open cancels it, so a failed
// write leaves no half blob and no open handle.
class TBlobHandle {
public:
    TBlobHandle() = default;
    ~TBlobHandle() {
        if (FHandle) {
            ISC_STATUS_ARRAY ignored;
            isc_cancel_blob(ignored, &FHandle);
        }
    }
    TBlobHandle(const TBlobHandle&) = delete;
    TBlobHandle& operator=(const TBlobHandle&) = delete;

    isc_blob_handle* Ptr() { return &FHandle; }
    // The handle is forgotten only when the close succeeded. After a failure it stays set, so the
    // destructor still cancels the blob.
    void Close(ISC_STATUS* status) {
        isc_close_blob(status, &FHandle);
        if (!failed(status)) {
            FHandle = 0;
        }
    }

private:
    isc_blob_handle FHandle = 0;
};

// An open cursor of a statement, closed (DSQL_close) on every way out
// unless Close() was called: the statement stays reusable.
class TOpenCursor {
public:
    // Make one only after the execute succeeded, when there is a cursor to close. It points at the
    // statement's own handle, so it must go before the statement does.
    explicit TOpenCursor(isc_stmt_handle* handle) : FHandle(handle) {}
    ~TOpenCursor() {
        if (FHandle) {
            ISC_STATUS_ARRAY ignored;
            isc_dsql_free_statement(ignored, FHandle, DSQL_close);
        }
    }
    TOpenCursor(const TOpenCursor&) = delete;
    TOpenCursor& operator=(const TOpenCursor&) = delete;
    void Close(ISC_STATUS* status) {
        // The pointer is cleared before the call, so the destructor does not close a second time
        // even when this close fails; the caller sees the failure in status.
        isc_stmt_handle* handle = FHandle;
        FHandle = nullptr;
        isc_dsql_free_statement(status, handle, DSQL_close);
    }

private:
    isc_stmt_handle* FHandle;
};

bool isTextType(int type) { return type == SQL_TEXT || type == SQL_VARYING; }

// The double the server reads from a plain decimal text ("-12.50", " 3"):
// it gathers the digits into a double, ten times the value so far plus the
// digit, and divides by the power of ten of the decimals. The same steps
// here give the same double, bit for bit, so a number written as text can
// travel as a number. Only texts whose every step is certain are taken:
// blanks before, a sign, digits and one point, at most 22 decimals (every
// power of ten up to there is exact); any other text (exponents, blanks
// after, anything the server would refuse) answers false and goes as text.
bool engineDouble(std::string_view text, double& out) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // "-12.50" is gathered as 1, 12, 125, 1250 with scale 2, then negated and divided by 100,
    // giving -12.5. The point itself only starts the counting of decimals; a second one refuses
    // the text.
    double value = 0.0;
    int scale = 0;
    bool digits = false, fraction = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            if (fraction) {
                ++scale;
            }
            value = value * 10. + (c - '0');
        } else if (c == '.' && !fraction) {
            fraction = true;
        } else {
            return false;
        }
    }
    // A text of blanks, a lone sign or "." has no digit and is refused here.
    if (!digits || scale > 22) {
        return false;
    }
    // One division by an exact power rounds once. Scaling digit by digit would round at each step
    // and could end in a different last bit.
    static const double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (negative) {
        value = -value;
    }
    if (scale > 0) {
        value /= powers[scale];
    }
    out = value;
    return true;
}

// Before day 0 a TDateTime counts days downwards but keeps the time of day as a plain magnitude.
// Date 15017 at 06:00 is day -1 with a fraction of 0.25, so it becomes -1.25 and not -0.75.
TDateTime fromIscDate(ISC_DATE date, ISC_TIME time) {
    double days = double(int64_t(date) - DateOffset);
    double fraction = double(time) / double(TimeUnitsPerDay);
    return TDateTime(days < 0 ? days - fraction : days + fraction);
}

// The way back from fromIscDate. The whole part gives the day and the size of the fraction the
// time, rounded to milliseconds; an ISC time unit is a tenth of one, hence the factor of 10 at the
// end.
void toIscDate(TDateTime value, ISC_DATE& date, ISC_TIME& time) {
    double v = value.Value();
    double whole = std::trunc(v);
    int64_t days = int64_t(whole);
    int64_t ms = std::llround(std::fabs(v - whole) * 86400000.0);
    // Rounding can reach a full day, which is no valid time: 1.999999999 gives 86400000 ms and
    // becomes day 2 at 00:00.
    if (ms >= 86400000) {
        ms -= 86400000;
        days += v < 0 ? -1 : 1;
    }
    date = ISC_DATE(days + DateOffset);
    time = ISC_TIME(ms * 10);
}

// Exact up to n = 18, the last power of ten an int64_t holds; zero or less gives 1. Callers must
// keep to that range.
int64_t pow10(int n) {
    int64_t r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

// The exact text of an unscaled integer with that many decimals, with the
// process decimal separator (as a number's text reads back).
std::string scaledText(int64_t unscaled, int decimals) {
    bool negative = unscaled < 0;
    // Subtracting as unsigned gives the magnitude of the lowest int64_t too, whose plain negation
    // would overflow.
    std::string digits = std::to_string(negative ? uint64_t(0) - uint64_t(unscaled) : uint64_t(unscaled));
    if (decimals > 0) {
        // Zeros are put in front until one digit stands before the separator: -5 with two decimals
        // goes from "5" to "005" to "0.05", and the sign is added last.
        if (digits.size() <= size_t(decimals)) digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - size_t(decimals), 1, SysUtils::FormatSettings.DecimalSeparator);
    }
    return negative ? "-" + digits : digits;
}

// A CHAR column arrives padded to its full length. A text of blanks alone becomes empty, because
// find_last_not_of then finds nothing.
std::string trimRightBlanks(std::string text) {
    size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// Used for names that go to the server as bare words, outside quotes and parameters (savepoints,
// the character set of a new database). Blanks, quotes and semicolons are refused with everything
// else outside the list, so a name cannot add SQL of its own.
bool isIdentifier(std::string_view name) {
    if (name.empty() || name.size() > 63) {
        return false;
    }
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(name[0])) {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$'; });
}

}  // namespace

// ---------------------------------------------------------------------------

const char* DatabaseErrorKindName(TDatabaseErrorKind kind) {
    // There is no default case, so a compiler that checks enumerations can point out a kind added
    // without a name. Other, and a value outside the enumeration, reach the last return.
    switch (kind) {
    case TDatabaseErrorKind::BadValue:
        return "valor inválido";
    case TDatabaseErrorKind::Constraint:
        return "restrição";
    case TDatabaseErrorKind::Conflict:
        return "conflito";
    case TDatabaseErrorKind::ConnectionLost:
        return "conexão perdida";
    case TDatabaseErrorKind::IoFailure:
        return "falha de E/S";
    case TDatabaseErrorKind::Other:
        break;
    }
    return "outro";
}

namespace {

// What classifyFirebird works out of a status vector. KeyCollision is set for duplicate keys
// alone, so a caller can tell them from other broken constraints; Constraint stays empty where no
// name is taken.
struct TFirebirdKind {
    TDatabaseErrorKind Kind;
    std::string Constraint;
    bool KeyCollision = false;
};

// The GDS codes that decide a kind, looked at in the status vector's order:
// the first one known wins.
TFirebirdKind classifyFirebird(const std::vector<int64_t>& codes, const std::vector<std::string>& arguments,
                               const std::string& sqlState) {
    // Arguments are not tied to their codes here: the first text of the whole vector is taken as
    // the constraint's name, or an empty one when the server sent none.
    auto constraintArgument = [&] { return arguments.empty() ? std::string() : arguments.front(); };
    // Codes the switch does not know are passed over, so a general code in front does not hide the
    // telling one: an unlisted code followed by isc_foreign_key gives Constraint.
    for (int64_t code : codes) {
        switch (code) {
        case isc_unique_key_violation:
        case isc_no_dup:
            return {TDatabaseErrorKind::Constraint, constraintArgument(), true};
        case isc_foreign_key:
        case isc_check_constraint:
            return {TDatabaseErrorKind::Constraint, constraintArgument()};
        case isc_not_valid:
        case isc_not_valid_for_var:
        case isc_not_valid_for:
            return {TDatabaseErrorKind::Constraint, {}};
        case isc_deadlock:
        case isc_lock_conflict:
        case isc_update_conflict:
        case isc_lock_timeout:
            return {TDatabaseErrorKind::Conflict, {}};
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_lost_db_connection:
        case isc_att_shutdown:
        case isc_shutdown:
        case isc_conn_lost:
        case isc_bad_db_handle:
            return {TDatabaseErrorKind::ConnectionLost, {}};
        case isc_io_error:
        case isc_io_read_err:
        case isc_io_write_err:
        case isc_io_create_err:
        case isc_io_open_err:
        case isc_io_close_err:
        case isc_io_access_err:
            return {TDatabaseErrorKind::IoFailure, {}};
        case isc_arith_except:
        case isc_convert_error:
        case isc_string_truncation:
        case isc_numeric_out_of_range:
        case isc_invalid_date_val:
        case isc_date_range_exceeded:
        case isc_transliteration_failed:
        case isc_malformed_string:
            return {TDatabaseErrorKind::BadValue, {}};
        default:
            break;
        }
    }
    // SQLSTATE classes for codes not listed: 22 data exception, 23 integrity
    // constraint, 40 transaction rollback, 08 connection exception.
    if (sqlState.size() >= 2) {
        // "23000" is cut to "23" and gives Constraint, though without a name and without
        // KeyCollision, since the class alone does not say which constraint failed.
        std::string cls = sqlState.substr(0, 2);
        if (cls == "22") return {TDatabaseErrorKind::BadValue, {}};
        if (cls == "23") return {TDatabaseErrorKind::Constraint, {}};
        if (cls == "40") return {TDatabaseErrorKind::Conflict, {}};
        if (cls == "08") return {TDatabaseErrorKind::ConnectionLost, {}};
    }
    return {TDatabaseErrorKind::Other, {}};
}

}  // namespace

// The base class gets a copy of the message and is built before the members, so the text is still
// whole when FServerMessage takes it by move. The body reads the members and not the arguments,
// which have been moved from by then.
EFirebirdError::EFirebirdError(std::string message, std::vector<int64_t> gdsCodes, int sqlCode, std::string sqlState,
                               std::vector<std::string> arguments)
    : EDatabaseError(message),
      FGdsCodes(std::move(gdsCodes)),
      FArguments(std::move(arguments)),
      FSqlCode(sqlCode),
      FSqlState(std::move(sqlState)),
      FServerMessage(std::move(message)) {
    TFirebirdKind kind = classifyFirebird(FGdsCodes, FArguments, FSqlState);
    SetKind(kind.Kind, std::move(kind.Constraint), kind.KeyCollision);
}

bool EFirebirdError::IsForeignKeyViolation() const { return HasGdsCode(isc_foreign_key); }

bool EFirebirdError::HasGdsCode(int64_t code) const {
    return std::find(FGdsCodes.begin(), FGdsCodes.end(), code) != FGdsCodes.end();
}

// ---------------------------------------------------------------------------

void TSQLStrings::Clear() {
    // The version is how TSQLQuery::refreshParams notices a new text. A method that changes FLines
    // without raising it would leave the query running the old SQL.
    FLines.clear();
    ++FVersion;
}

void TSQLStrings::Add(std::string_view line) {
    FLines.emplace_back(line);
    ++FVersion;
}

// Line feeds go between lines and not after the last, so a single line comes back unchanged.
std::string TSQLStrings::Text() const {
    std::string out;
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (i > 0) {
            out += '\n';
        }
        out += FLines[i];
    }
    return out;
}

// Splits at line feeds and drops a carriage return before one. "a\r\nb\n" gives "a" and "b", with
// no empty line for the final feed; "a\n\nb" keeps the empty one in the middle. An empty text
// leaves no lines.
void TSQLStrings::SetText(std::string_view text) {
    FLines.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            if (start < text.size()) {
                FLines.emplace_back(text.substr(start));
            }
            break;
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        FLines.emplace_back(line);
        start = end + 1;
    }
    ++FVersion;
}

// ---------------------------------------------------------------------------

void TParam::Clear() {
    // The data type is left as it was; binding a NULL uses the type the server described instead.
    FValue = Variant::Null();
    // -1 marks a value that is not scaled. The other setters reset it as well: bindOne looks at
    // the decimals before the type, so a value left from SetAsScaled would be sent in place of the
    // new one.
    FDecimals = -1;
}

// Keeps the integer and its decimals for the server, and beside them a value to show. 12345 with
// two decimals is sent as just that, while Value() gives 123.45 as Currency.
void TParam::SetAsScaled(int64_t unscaled, int decimals) {
    // 18 is the largest power of ten that fits in 64 bits, which pow10 below relies on.
    if (decimals < 0 || decimals > 18) {
        throw EDatabaseError("Casas decimais fora do intervalo: " + std::to_string(decimals));
    }
    FDataType = TFieldType::ftBCD;
    FDecimals = decimals;
    FUnscaled = unscaled;
    // What Value() shows: exact where four decimals hold it.
    __int128 asCurrency = __int128(unscaled) * pow10(4 - std::min(decimals, 4));
    // The product was formed in 128 bits, so this test sees the true number and not one that
    // wrapped. With more than four decimals, or beyond the range of Currency, Value() shows a
    // double, which may be rounded; the integer that gets bound is not touched.
    if (decimals <= 4 && asCurrency <= INT64_MAX && asCurrency >= INT64_MIN) {
        FValue = Variant(Currency::FromScaled(int64_t(asCurrency)));
    } else {
        FValue = Variant(double(unscaled) / double(pow10(decimals)));
    }
}

void TParam::SetValue(const Variant& value) {
    FDecimals = -1;
    // The type is left open, and bindOne chooses one from what the Variant holds at that time. An
    // empty Variant counts as NULL.
    FDataType = TFieldType::ftUnknown;
    FValue = value.IsEmpty() ? Variant::Null() : value;
}

void TParam::SetAsInteger(int value) {
    FDecimals = -1;
    FDataType = TFieldType::ftInteger;
    FValue = Variant(value);
}

void TParam::SetAsLargeInt(int64_t value) {
    FDecimals = -1;
    FDataType = TFieldType::ftLargeint;
    FValue = Variant(static_cast<long long>(value));
}

void TParam::SetAsFloat(double value) {
    FDecimals = -1;
    FDataType = TFieldType::ftFloat;
    FValue = Variant(value);
}

void TParam::SetAsCurrency(Currency value) {
    FDecimals = -1;
    FDataType = TFieldType::ftCurrency;
    FValue = Variant(value);
}

void TParam::SetAsString(std::string_view value) {
    FDecimals = -1;
    FDataType = TFieldType::ftString;
    FValue = Variant(value);
}

void TParam::SetAsDate(TDateTime value) {
    FDecimals = -1;
    FDataType = TFieldType::ftDate;
    FValue = Variant(value);
}

void TParam::SetAsTime(TDateTime value) {
    FDecimals = -1;
    FDataType = TFieldType::ftTime;
    FValue = Variant(value);
}

void TParam::SetAsDateTime(TDateTime value) {
    FDecimals = -1;
    FDataType = TFieldType::ftDateTime;
    FValue = Variant(value);
}

void TParam::SetAsBoolean(bool value) {
    FDecimals = -1;
    FDataType = TFieldType::ftBoolean;
    FValue = Variant(value);
}

void TParam::SetAsMemo(std::string_view text) {
    FDecimals = -1;
    FDataType = TFieldType::ftMemo;
    FValue = Variant(text);
}

// Stored just like a memo; the type makes the difference. Bytes marked ftBlob are bound as they
// are, while a memo's text may be converted to the column's character set.
void TParam::SetAsBlob(std::string_view bytes) {
    FDecimals = -1;
    FDataType = TFieldType::ftBlob;
    FValue = Variant(bytes);
}

// The first match wins, without regard to ASCII case, so ":Codigo" and ":CODIGO" are one
// parameter.
TParam* TParams::FindParam(std::string_view name) {
    for (auto& p : FItems) {
        if (sameText(p->Name(), name)) {
            return p.get();
        }
    }
    return nullptr;
}

TParam& TParams::ParamByName(std::string_view name) {
    if (TParam* p = FindParam(name)) {
        return *p;
    }
    throw EDatabaseError("Parâmetro '" + std::string(name) + "' não encontrado");
}

// The name is not checked against those present, and an empty one is allowed for a bare "?". The
// items are held by pointer, so references given out earlier stay valid when the list grows.
TParam& TParams::CreateParam(std::string_view name) {
    FItems.push_back(std::make_unique<TParam>(std::string(name)));
    return *FItems.back();
}

// ---------------------------------------------------------------------------

std::string TConnectionParams::Value(std::string_view name) const {
    // A missing entry and an empty one both come back as an empty text; callers treat them alike
    // and fall back to their defaults.
    for (const auto& [key, value] : FEntries) {
        if (sameText(key, name)) {
            return value;
        }
    }
    return {};
}

// An entry already there keeps its place and the spelling of its key, and only the value changes,
// so a key appears once whatever its case.
void TConnectionParams::SetValue(std::string_view name, std::string_view value) {
    for (auto& [key, current] : FEntries) {
        if (sameText(key, name)) {
            current = std::string(value);
            return;
        }
    }
    FEntries.emplace_back(std::string(name), std::string(value));
}

std::vector<std::string> TConnectionParams::Lines() const {
    std::vector<std::string> out;
    for (const auto& [key, value] : FEntries) {
        out.push_back(key + "=" + value);
    }
    return out;
}

// ---------------------------------------------------------------------------
// The connection's inside: the attachment, the open transaction and the
// prepared statements.

struct TSQLConnection::Impl {
    // The input values of one execution: a buffer per parameter, kept with
    // its statement and reused by the next execution (grown when a value
    // needs more room).
    struct InputBuffers {
        // Three lists with the same index, the parameter's position. Size is the room of the
        // buffer, not the length of the value in it.
        std::vector<std::unique_ptr<char[]>> Data;
        std::vector<size_t> Size;
        std::vector<short> Null;
        // Buffers grow in number and are not given back, so a repeated execution allocates nothing
        // new. The NULL flags start again from zero each time.
        void reset(size_t n) {
            if (Data.size() < n) {
                Data.resize(n);
                Size.resize(n, 0);
            }
            Null.assign(n, 0);
        }
        // Eight bytes at least, so a slot that first held a short can later take a 64-bit number
        // or a timestamp without growing. Growing discards the old contents, so the pointer is to
        // be asked for again at each binding and not kept.
        char* at(size_t index, size_t size) {
            size = std::max<size_t>(size, 8);
            if (Size[index] < size) {
                Data[index] = std::make_unique<char[]>(size);
                Size[index] = size;
            }
            return Data[index].get();
        }
    };

    // A prepared statement with the memory it runs on. In keeps what the server said about the
    // parameters and is not altered by binding; Bound is the working copy sent with each
    // execution. Out points into OutData and OutNull, so neither may be resized while the
    // statement is in use.
    struct Statement {
        std::string Text;
        TStatementHandle Handle;
        int Type = 0;
        SqlDa In;
        SqlDa Out;
        std::vector<std::unique_ptr<char[]>> OutData;
        std::vector<short> OutNull;
        // The input area bound for each execution, made once.
        SqlDa Bound;
        bool BoundMade = false;
        InputBuffers Buffers;
        // Prepared inside the open import: freed when it ends.
        bool OfImport = false;
    };
    using StatementList = std::list<std::unique_ptr<Statement>>;

    TSQLConnection& Owner;
    // Zero means closed, here and for Tr; the checks of the whole class rest on that.
    isc_db_handle Db = 0;
    isc_tr_handle Tr = 0;
    TTransactionDesc Desc;
    bool WaitOnLocks = true;
    bool ReadOnly = false;  // transactions that may not write
    // Lru owns the statements and Cache finds them by their exact SQL text. The two must change
    // together: an entry left in Cache would point at a list node that is gone. List iterators
    // stay valid when other nodes move or go.
    StatementList Lru;  // most recently used first
    std::unordered_map<std::string, StatementList::iterator> Cache;
    // Counts since the connection was opened; open and create set both back to zero.
    uint64_t Prepares = 0;
    uint64_t Executes = 0;
    bool Importing = false;  // an import's statements are kept (BeginImportStatements)

    explicit Impl(TSQLConnection& owner) : Owner(owner) {}

    void requireConnected() const {
        if (!Db) {
            throw EDatabaseError("Conexão com o banco de dados não está aberta");
        }
    }

    // Builds the parameter block for attaching or creating: a version byte, then tagged entries.
    // The last two arguments matter only when creating; open passes an empty name and 0.
    std::string buildDpb(bool creating, std::string_view defaultCharSet, int pageSize) {
        const TConnectionParams& params = Owner.Params();
        std::string charset = params.Value("ServerCharSet");
        if (!charset.empty() && !sameText(charset, "UTF8") && !sameText(charset, "UTF-8")) {
            // Text in memory is UTF-8: the connection must speak UTF8.
            throw EDatabaseError("Conjunto de caracteres da conexão não suportado: " + charset);
        }
        std::string dpb(1, char(isc_dpb_version1));
        std::string user = params.Value("User_Name");
        if (!user.empty()) {
            dpb += dpbString(isc_dpb_user_name, user);
        }
        std::string password = params.Value("Password");
        if (!password.empty()) {
            dpb += dpbString(isc_dpb_password, password);
        }
        dpb += dpbString(isc_dpb_lc_ctype, "UTF8");
        std::string triggers = params.Value("DatabaseTriggers");
        // Triggers of the database run unless the setting is "False" or "0", and the entry is sent
        // when attaching only.
        if (!creating && (sameText(triggers, "False") || triggers == "0")) {
            dpb += dpbInt(isc_dpb_no_db_triggers, 1);
        }
        if (creating) {
            dpb += dpbInt(isc_dpb_sql_dialect, Dialect);
            dpb += dpbInt(isc_dpb_page_size, pageSize);
            dpb += dpbString(isc_dpb_set_db_charset, defaultCharSet);
            // Scratch databases (the tests' own) may skip the flush after
            // every page write; real ones keep the engine's default.
            std::string forced = params.Value("ForcedWrites");
            if (sameText(forced, "False") || forced == "0") {
                dpb += dpbInt(isc_dpb_force_write, 0);
            }
        }
        return dpb;
    }

    std::string databasePath() const {
        std::string path = Owner.Params().Value("DataBase");
        if (path.empty()) {
            throw EDatabaseError("Banco de dados não informado (parâmetro DataBase)");
        }
        return path;
    }

    void readSettings() {
        std::string wait = Owner.Params().Value("WaitOnLocks");
        // The two settings lean opposite ways when missing: waiting on locks is on unless "False"
        // or "0" is given, read-only is off unless "True" or "1" is.
        WaitOnLocks = !(sameText(wait, "False") || wait == "0");
        std::string readOnly = Owner.Params().Value("ReadOnlyTransactions");
        ReadOnly = sameText(readOnly, "True") || readOnly == "1";
    }

    // Opening twice does nothing, whereas create raises on an open connection. The settings are
    // read once here, so a parameter changed later has no effect until the next opening.
    void open() {
        if (Db) {
            return;
        }
        prepareClientEnvironment();
        readSettings();
        std::string path = databasePath();
        std::string dpb = buildDpb(false, {}, 0);
        ISC_STATUS_ARRAY status;
        isc_attach_database(status, 0, path.c_str(), &Db, short(dpb.size()), dpb.data());
        if (failed(status)) {
            // Cleared after a failure so that the connection counts as closed and can be tried
            // again.
            Db = 0;
            throw statusError(status);
        }
        Prepares = 0;
        Executes = 0;
    }

    void create(std::string_view defaultCharSet, int pageSize) {
        if (Db) {
            throw EDatabaseError("A conexão já está aberta");
        }
        prepareClientEnvironment();
        readSettings();
        std::string path = databasePath();
        std::string dpb = buildDpb(true, defaultCharSet, pageSize);
        ISC_STATUS_ARRAY status;
        isc_create_database(status, 0, path.c_str(), &Db, short(dpb.size()), dpb.data(), 0);
        if (failed(status)) {
            Db = 0;
            throw statusError(status);
        }
        Prepares = 0;
        Executes = 0;
    }

    // The order matters: the transaction is rolled back and the statements are freed while the
    // attachment they belong to still exists, and the detach comes last. The status is not looked
    // at, since the handles are given up either way; uncommitted work is lost.
    void close() {
        if (!Db) {
            return;
        }
        ISC_STATUS_ARRAY status;
        if (Tr) {
            isc_rollback_transaction(status, &Tr);
            Tr = 0;
        }
        clearCache();
        isc_detach_database(status, &Db);
        Db = 0;
    }

    // Transactions -----------------------------------------------------------

    isc_tr_handle startRaw(int32_t isolation) {
        std::string tpb;
        tpb += char(isc_tpb_version3);
        tpb += char(ReadOnly ? isc_tpb_read : isc_tpb_write);
        // Repeatable read becomes a snapshot of the whole transaction. The other levels become
        // read committed with record versions, where a reader gets the last committed version
        // instead of waiting for a writer.
        if (isolation == xilREPEATABLEREAD) {
            tpb += char(isc_tpb_concurrency);
        } else {
            tpb += char(isc_tpb_read_committed);
            tpb += char(isc_tpb_rec_version);
        }
        tpb += char(WaitOnLocks ? isc_tpb_wait : isc_tpb_nowait);
        isc_tr_handle tr = 0;
        ISC_STATUS_ARRAY status;
        isc_start_transaction(status, &tr, 1, &Db, unsigned(tpb.size()), tpb.data());
        check(status);
        return tr;
    }

    // One transaction at a time per connection. Tr and Desc are set after startRaw came back, so a
    // failed start leaves the connection without one.
    void start(const TTransactionDesc& desc) {
        requireConnected();
        if (Tr) {
            throw EDatabaseError("Já existe uma transação ativa nesta conexão");
        }
        Tr = startRaw(desc.IsolationLevel);
        Desc = desc;
    }

    void commit() {
        if (!Tr) {
            return;
        }
        ISC_STATUS_ARRAY status;
        isc_commit_transaction(status, &Tr);
        if (failed(status)) {
            // The transaction stays open: the caller may still roll it back.
            throw statusError(status);
        }
        Tr = 0;
    }

    void rollback() {
        if (!Tr) {
            return;
        }
        ISC_STATUS_ARRAY status;
        isc_rollback_transaction(status, &Tr);
        Tr = 0;  // a failed rollback leaves nothing we could still use
        check(status);
    }

    // Runs work in the open transaction, or in one of its own that is
    // committed after it (rolled back when it fails).
    template <class Work>
    auto inTransaction(Work&& work) {
        requireConnected();
        // Inside the caller's transaction nothing is committed or rolled back here: when work
        // fails, what becomes of its earlier steps is for the caller to decide.
        if (Tr) {
            return work(Tr);
        }
        isc_tr_handle tr = startRaw(xilREADCOMMITTED);
        try {
            // Work that returns nothing has no result to hold, so the same steps are written
            // twice.
            if constexpr (std::is_void_v<decltype(work(tr))>) {
                work(tr);
                ISC_STATUS_ARRAY status;
                isc_commit_transaction(status, &tr);
                check(status);
            } else {
                // The result is kept until the commit went through, so the caller does not get one
                // for changes that were not saved.
                auto result = work(tr);
                ISC_STATUS_ARRAY status;
                isc_commit_transaction(status, &tr);
                check(status);
                return result;
            }
        } catch (...) {
            // A successful commit sets tr to zero. If it is still set, work or the commit failed
            // and the transaction is rolled back; the status of that is dropped in favour of the
            // first error.
            if (tr) {
                ISC_STATUS_ARRAY status;
                isc_rollback_transaction(status, &tr);
            }
            throw;
        }
    }

    // Statements -------------------------------------------------------------

    static void dropStatement(Statement& s) { s.Handle.Free(); }

    void clearCache() {
        for (auto& s : Lru) {
            dropStatement(*s);
        }
        Lru.clear();
        Cache.clear();
    }

    // Takes one statement out of the cache, or does nothing when the text is not there. The map
    // entry goes last because it holds the list position used just before.
    void forget(const std::string& text) {
        auto it = Cache.find(text);
        if (it == Cache.end()) {
            return;
        }
        dropStatement(**it->second);
        Lru.erase(it->second);
        Cache.erase(it);
    }

    // The statements prepared inside the import that ends.
    void dropImportStatements() {
        for (auto it = Lru.begin(); it != Lru.end();) {
            if ((*it)->OfImport) {
                // The map entry is removed first, as its key is read from the statement that the
                // next lines free. Statements cached before the import began stay, even if the
                // import used them too.
                Cache.erase((*it)->Text);
                dropStatement(**it);
                it = Lru.erase(it);
            } else {
                ++it;
            }
        }
    }

    size_t importStatementCount() const {
        return size_t(std::count_if(Lru.begin(), Lru.end(), [](const auto& s) { return s->OfImport; }));
    }

    // What a failed execution of the cached statement text leaves. Outside
    // an import the statement is prepared afresh next time. Inside one, a
    // row the database refused leaves the statement as it was prepared (the
    // next row runs it again); a lost connection leaves no statement that
    // could still run; anything else is prepared afresh.
    void afterFailure(const std::string& text, const EDatabaseError* error) {
        // error is null when the failure was not a database error. How far the statement got is
        // then unknown, so it is dropped as well.
        if (Importing && error != nullptr) {
            switch (error->Kind()) {
            case TDatabaseErrorKind::Constraint:
            case TDatabaseErrorKind::BadValue:
            case TDatabaseErrorKind::Conflict:
                return;
            case TDatabaseErrorKind::ConnectionLost:
                return;  // the whole cache goes (watchingLoss)
            default:
                break;
            }
        }
        forget(text);
    }

    // Numbers in the client's replies are stored lowest byte first; isc_vax_integer reads them the
    // same way on any machine.
    static int readInfoInt(const char* p, int len) { return int(isc_vax_integer(p, short(len))); }

    int statementType(isc_stmt_handle& handle) {
        char item = isc_info_sql_stmt_type;
        char buffer[16] = {0};
        ISC_STATUS_ARRAY status;
        isc_dsql_sql_info(status, &handle, 1, &item, sizeof buffer, buffer);
        check(status);
        if (buffer[0] != isc_info_sql_stmt_type) {
            return 0;
        }
        // The reply is the item's byte, a two-byte length and then the value, so the length starts
        // at 1 and the value at 3. A reply that starts otherwise gives type 0, which matches none
        // of the kinds tested later.
        int len = readInfoInt(buffer + 1, 2);
        return readInfoInt(buffer + 3, len);
    }

    // Prepares and describes a statement once, so that later executions need just bind and run. It
    // is returned outside the cache; statementFor decides whether to keep it.
    std::unique_ptr<Statement> prepare(const std::string& text, isc_tr_handle& tr) {
        auto s = std::make_unique<Statement>();
        s->Text = text;
        ISC_STATUS_ARRAY status;
        isc_dsql_allocate_statement(status, &Db, s->Handle.Ptr());
        check(status);
        try {
            isc_dsql_prepare(status, &tr, s->Handle.Ptr(), 0, text.c_str(), Dialect, s->Out.p);
            check(status);
            ++Prepares;
            // Out starts with room for one column. With five, the server reports sqld = 5 against
            // sqln = 1 and describes too few, so the area is made larger and the description asked
            // for again. The parameters get the same treatment below.
            if (s->Out.p->sqld > s->Out.p->sqln) {
                s->Out.allocate(s->Out.p->sqld);
                isc_dsql_describe(status, s->Handle.Ptr(), 1, s->Out.p);
                check(status);
            }
            isc_dsql_describe_bind(status, s->Handle.Ptr(), 1, s->In.p);
            check(status);
            if (s->In.p->sqld > s->In.p->sqln) {
                s->In.allocate(s->In.p->sqld);
                isc_dsql_describe_bind(status, s->Handle.Ptr(), 1, s->In.p);
                check(status);
            }
            s->Type = statementType(*s->Handle.Ptr());
            // Must come after the last describe, which would overwrite the cells it points at the
            // buffers.
            allocateOutput(*s);
        } catch (...) {
            dropStatement(*s);
            throw;
        }
        return s;
    }

    static void allocateOutput(Statement& s) {
        XSQLDA* out = s.Out.p;
        s.OutData.clear();
        // Sized in full before the loop takes addresses of its elements; growing it afterwards
        // would leave the indicators pointing at freed memory.
        s.OutNull.assign(size_t(out->sqld), 0);
        for (int i = 0; i < out->sqld; ++i) {
            XSQLVAR& v = out->sqlvar[i];
            // The lowest bit of sqltype says that the column may be NULL and is cleared before
            // comparing types.
            int type = v.sqltype & ~1;
            // A VARYING value has a two-byte length in front of its text, which sqllen does not
            // count: sqllen 240 needs 242 bytes.
            size_t size = size_t(v.sqllen) + (type == SQL_VARYING ? 2 : 0);
            s.OutData.push_back(std::make_unique<char[]>(std::max<size_t>(size, 8)));
            v.sqldata = s.OutData.back().get();
            v.sqlind = &s.OutNull[size_t(i)];
            v.sqltype = short(type | 1);  // always report NULLs through the indicator
        }
    }

    // A statement for text: from the cache (moved to the front), or newly
    // prepared and kept unless it changes metadata.
    Statement* statementFor(const std::string& text, isc_tr_handle& tr, bool cacheIt,
                            std::unique_ptr<Statement>& uncached) {
        if (cacheIt) {
            auto it = Cache.find(text);
            if (it != Cache.end()) {
                // splice moves the node itself, so the position stored in Cache stays right
                // without an update.
                Lru.splice(Lru.begin(), Lru, it->second);
                return Lru.front().get();
            }
        }
        // A text the server refuses raises here, before anything was put in the cache.
        auto s = prepare(text, tr);
        if (s->Type == isc_info_sql_stmt_ddl) {
            // Prepared statements hold on to the objects they use; a change
            // of metadata must not find them in its way.
            clearCache();
            cacheIt = false;
        }
        if (!cacheIt) {
            // The caller's pointer takes ownership and must live until the execution is over; what
            // is returned is a plain pointer into it. For a cached statement uncached stays empty,
            // which is how runOnce tells the two apart.
            uncached = std::move(s);
            return uncached.get();
        }
        s->OfImport = Importing;
        Lru.push_front(std::move(s));
        Cache[text] = Lru.begin();
        // The least recently used go first, from the back. The text is removed from Cache before
        // the list node that owns it.
        while (Lru.size() > StatementCacheCapacity) {
            Cache.erase(Lru.back()->Text);
            dropStatement(*Lru.back());
            Lru.pop_back();
        }
        return Lru.front().get();
    }

    // Parameters -------------------------------------------------------------

    ISC_QUAD writeBlob(isc_tr_handle& tr, std::string_view bytes) {
        // Writes the bytes as a new blob in the given transaction and returns the id to bind in
        // the column's place. An empty text gives a blob without segments, which is not the same
        // as NULL.
        TBlobHandle blob;
        ISC_QUAD id{};
        ISC_STATUS_ARRAY status;
        isc_create_blob2(status, &Db, &tr, blob.Ptr(), &id, 0, nullptr);
        check(status);
        size_t pos = 0;
        while (pos < bytes.size()) {
            // A segment's length travels as an unsigned short, so long values go in pieces: 70000
            // bytes become 32768, 32768 and 4464.
            size_t chunk = std::min<size_t>(bytes.size() - pos, 32768);
            isc_put_segment(status, blob.Ptr(), static_cast<unsigned short>(chunk), bytes.data() + pos);
            check(status);  // the blob is cancelled on the way out
            pos += chunk;
        }
        blob.Close(status);
        check(status);
        return id;
    }

    static void setText(XSQLVAR& v, InputBuffers& buffers, size_t index, std::string_view bytes, short charset) {
        // The length has to fit both the two-byte prefix and sqllen, a short. A longer text is
        // refused here; texts for blob columns do not pass this way.
        if (bytes.size() > 32765) {
            throw EDatabaseError("Texto longo demais para um parâmetro (" + std::to_string(bytes.size()) +
                                 " bytes)");
        }
        // Two bytes of length in the machine's own order, then the text without a terminator: the
        // layout SQL_VARYING asks for.
        char* data = buffers.at(index, bytes.size() + 2);
        auto len = uint16_t(bytes.size());
        std::memcpy(data, &len, 2);
        std::memcpy(data + 2, bytes.data(), bytes.size());
        v.sqltype = SQL_VARYING | 1;
        v.sqlsubtype = charset;
        v.sqlscale = 0;
        v.sqllen = short(bytes.size());
        v.sqldata = data;
    }

    template <class T>
    static void setNumber(XSQLVAR& v, InputBuffers& buffers, size_t index, short type, T value, short scale = 0) {
        // The cell began as a copy of the described column, so subtype and scale are set again
        // here; left alone, they would belong to another type. A caller that needs its own
        // subtype, as for blobs, sets it afterwards.
        char* data = buffers.at(index, sizeof(T));
        std::memcpy(data, &value, sizeof(T));
        v.sqltype = short(type | 1);
        v.sqlsubtype = 0;
        v.sqlscale = scale;
        v.sqllen = short(sizeof(T));
        v.sqldata = data;
    }

    // An integer at the column's own type when the column is an integer of
    // scale 0 that holds it (the server would convert it so); otherwise as a
    // 64-bit integer, which the server converts or refuses as before.
    static void setInteger(XSQLVAR& v, InputBuffers& buffers, size_t index, const XSQLVAR& described,
                           int64_t value) {
        int type = described.sqltype & ~1;
        // 40000 for a SMALLINT column fails the range tests and goes as 64 bits, so it is not cut
        // to a wrong number on this side.
        if (described.sqlscale == 0 && type == SQL_LONG && value >= INT32_MIN && value <= INT32_MAX) {
            setNumber<ISC_LONG>(v, buffers, index, SQL_LONG, ISC_LONG(value));
        } else if (described.sqlscale == 0 && type == SQL_SHORT && value >= INT16_MIN && value <= INT16_MAX) {
            setNumber<short>(v, buffers, index, SQL_SHORT, short(value));
        } else {
            setNumber<ISC_INT64>(v, buffers, index, SQL_INT64, ISC_INT64(value));
        }
    }

    // Fills one cell of the input area from a parameter. The order of the tests counts: NULL
    // first, then a type for untyped values, then scaled integers, then the typed values; what is
    // left is text or bytes. The type sent is mostly the value's own, and the server converts it
    // to the column's.
    void bindOne(XSQLVAR& v, const XSQLVAR& described, const TParam& param, InputBuffers& buffers, size_t index,
                 isc_tr_handle& tr) {
        int described_type = described.sqltype & ~1;
        const Variant& value = param.Value();
        TFieldType type = param.DataType();
        if (param.IsNull()) {
            // A NULL keeps the column's type and still gets a buffer, so sqldata is not left
            // without one; bind sets the indicator that makes it NULL.
            v.sqltype = short(described_type | 1);
            v.sqldata = buffers.at(index, size_t(described.sqllen) + 2);
            return;
        }
        if (type == TFieldType::ftUnknown) {
            switch (value.VarType()) {
            case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
                type = TFieldType::ftInteger;
                break;
            case varLongWord: case varInt64:
                type = TFieldType::ftLargeint;
                break;
            case varSingle: case varDouble:
                type = TFieldType::ftFloat;
                break;
            case varCurrency:
                type = TFieldType::ftCurrency;
                break;
            case varDate:
                type = TFieldType::ftDateTime;
                break;
            case varBoolean:
                type = TFieldType::ftBoolean;
                break;
            default:
                type = TFieldType::ftString;
                break;
            }
        }
        if (param.Decimals() >= 0) {
            // The scale is negative for decimals: 12345 with two decimals goes as the integer
            // 12345 at scale -2, with no rounding through a double.
            setNumber<ISC_INT64>(v, buffers, index, SQL_INT64, ISC_INT64(param.Unscaled()), short(-param.Decimals()));
            return;
        }
        switch (type) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
            setInteger(v, buffers, index, described, value.AsInteger());
            return;
        case TFieldType::ftLargeint:
            setInteger(v, buffers, index, described, value.AsInt64());
            return;
        case TFieldType::ftFloat:
            setNumber<double>(v, buffers, index, SQL_DOUBLE, value.AsDouble());
            return;
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
            // Currency already counts in ten-thousandths, so 12.5 goes as 125000 at scale -4.
            setNumber<ISC_INT64>(v, buffers, index, SQL_INT64, ISC_INT64(value.AsCurrency().Scaled()), -4);
            return;
        case TFieldType::ftBoolean:
            // A column that is not BOOLEAN, such as a SMALLINT flag, gets 1 or 0.
            if (described_type == SQL_BOOLEAN) {
                setNumber<FB_BOOLEAN>(v, buffers, index, SQL_BOOLEAN, FB_BOOLEAN(value.AsBoolean() ? 1 : 0));
            } else {
                setNumber<short>(v, buffers, index, SQL_SHORT, short(value.AsBoolean() ? 1 : 0));
            }
            return;
        case TFieldType::ftDate: {
            ISC_DATE date;
            ISC_TIME time;
            toIscDate(value.AsDateTime(), date, time);
            // Only the day is sent; the time of day worked out with it is dropped. ftTime does the
            // reverse.
            setNumber<ISC_DATE>(v, buffers, index, SQL_TYPE_DATE, date);
            return;
        }
        case TFieldType::ftTime: {
            ISC_DATE date;
            ISC_TIME time;
            toIscDate(value.AsDateTime(), date, time);
            setNumber<ISC_TIME>(v, buffers, index, SQL_TYPE_TIME, time);
            return;
        }
        case TFieldType::ftDateTime: {
            ISC_TIMESTAMP stamp;
            toIscDate(value.AsDateTime(), stamp.timestamp_date, stamp.timestamp_time);
            setNumber<ISC_TIMESTAMP>(v, buffers, index, SQL_TIMESTAMP, stamp);
            return;
        }
        default:
            break;
        }
        // Texts and blobs.
        std::string text = value.AsString();
        bool binary = type == TFieldType::ftBlob;
        double number = 0;
        // Applies to a floating column of scale 0 and to text that is not marked as bytes. When
        // engineDouble declines, the text goes on below and the server reads it itself.
        if (!binary && (described_type == SQL_DOUBLE || described_type == SQL_FLOAT) && described.sqlscale == 0 &&
            engineDouble(text, number)) {
            // The double the server would read from this text, sent as one.
            setNumber<double>(v, buffers, index, SQL_DOUBLE, number);
            return;
        }
        if (described_type == SQL_BLOB) {
            // For a text blob the character set is found in sqlscale. NONE means the server
            // converts nothing, so the UTF-8 is turned into Windows-1252 here, and appendRow turns
            // it back when reading.
            bool noneText = !binary && described.sqlsubtype == 1 && described.sqlscale == CharsetNone;
            ISC_QUAD id = writeBlob(tr, noneText ? Win1252::FromUtf8(text) : text);
            setNumber<ISC_QUAD>(v, buffers, index, SQL_BLOB, id);
            // setNumber has just set both to zero; they are put back so that the blob is announced
            // with the column's own subtype and character set.
            v.sqlsubtype = described.sqlsubtype;
            v.sqlscale = described.sqlscale;
            return;
        }
        short charset = CharsetUtf8;
        if (isTextType(described_type)) {
            // The high byte of sqlsubtype is the collation and has to be masked off: 260 (0x0104)
            // is character set 4, UTF8.
            charset = short(described.sqlsubtype & 0xFF);
        }
        if (binary) {
            charset = CharsetOctets;
        }
        // NONE gets Windows-1252 bytes and OCTETS the bytes as they are. Text for any other
        // character set is sent marked as UTF-8 and left to the server to convert.
        if (charset == CharsetNone) {
            setText(v, buffers, index, Win1252::FromUtf8(text), CharsetNone);
        } else if (charset == CharsetOctets) {
            setText(v, buffers, index, text, CharsetOctets);
        } else {
            setText(v, buffers, index, text, CharsetUtf8);
        }
    }

    // Fills the statement's input area for one execution. Too few parameters raise an error before
    // anything is sent; extra ones are ignored. tr is needed because binding may already write
    // blobs.
    void bind(Statement& s, const std::vector<const TParam*>& params, isc_tr_handle& tr) {
        int n = s.In.p->sqld;
        if (int(params.size()) < n) {
            throw EDatabaseError("A instrução espera " + std::to_string(n) + " parâmetro(s) e recebeu " +
                                 std::to_string(params.size()));
        }
        if (!s.BoundMade) {
            s.Bound.allocate(n);
            s.BoundMade = true;
        }
        SqlDa& in = s.Bound;
        in.p->sqld = short(n);
        InputBuffers& buffers = s.Buffers;
        buffers.reset(size_t(n));
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = in.p->sqlvar[i];
            const XSQLVAR& d = s.In.p->sqlvar[i];
            // Starts from the description again each time, since the last execution may have
            // changed type, scale and length: a number after a text must not inherit the text's
            // length.
            v = d;
            bindOne(v, d, *params[size_t(i)], buffers, size_t(i), tr);
            buffers.Null[size_t(i)] = params[size_t(i)]->IsNull() ? -1 : 0;
        }
        for (int i = 0; i < n; ++i) {
            // The copy from the description also replaced sqlind, so it is set anew. reset has
            // given Null its final size, so these addresses hold through the execution.
            in.p->sqlvar[i].sqlind = &buffers.Null[size_t(i)];
        }
    }

    // Results ----------------------------------------------------------------

    std::string readBlob(isc_tr_handle& tr, ISC_QUAD id) {
        TBlobHandle blob;
        ISC_STATUS_ARRAY status;
        isc_open_blob2(status, &Db, &tr, blob.Ptr(), &id, 0, nullptr);
        check(status);
        std::string out;
        char buffer[32768];
        for (;;) {
            unsigned short got = 0;
            ISC_STATUS rc = isc_get_segment(status, blob.Ptr(), &got, sizeof buffer, buffer);
            // isc_segment says the buffer was too small for the segment: the part read is valid
            // and the rest comes with the next call. Both answers therefore append and go on,
            // until isc_segstr_eof.
            if (rc == 0 || rc == isc_segment) {
                out.append(buffer, got);
                continue;
            }
            if (rc == isc_segstr_eof) {
                break;
            }
            check(status);  // the blob is let go on the way out
        }
        blob.Close(status);
        check(status);
        return out;
    }

    static std::vector<TFieldDef> fieldDefs(const Statement& s) {
        std::vector<TFieldDef> defs;
        XSQLDA* out = s.Out.p;
        for (int i = 0; i < out->sqld; ++i) {
            const XSQLVAR& v = out->sqlvar[i];
            TFieldDef def;
            // The client's name field comes with a length and is not relied on to be terminated.
            def.Name = Utf8::Sanitize(std::string(v.aliasname, size_t(std::max<short>(v.aliasname_length, 0))));
            int type = v.sqltype & ~1;
            short charset = short(v.sqlsubtype & 0xFF);
            switch (type) {
            case SQL_TEXT:
            case SQL_VARYING:
                def.DataType = TFieldType::ftString;
                // sqllen counts bytes, and a UTF8 column reserves four for each character:
                // VARCHAR(60) is reported as 240 and gives 60.
                def.Size = charset == CharsetUtf8 ? v.sqllen / 4 : v.sqllen;
                break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                if (v.sqlscale == 0) {
                    def.DataType = type == SQL_SHORT   ? TFieldType::ftSmallint
                                   : type == SQL_LONG  ? TFieldType::ftInteger
                                                       : TFieldType::ftLargeint;
                } else {
                    // Up to four decimals are exact in fixed point; more
                    // decimals than that only fit a double.
                    def.DataType = v.sqlscale >= -4 ? TFieldType::ftBCD : TFieldType::ftFloat;
                    // The scale is stored negative, and the precision is what the storage type
                    // holds, not the declared one: NUMERIC(9,2) in a LONG at scale -2 gives Scale
                    // 2 and Precision 9.
                    def.Scale = -v.sqlscale;
                    def.Precision = type == SQL_SHORT ? 4 : type == SQL_LONG ? 9 : 18;
                }
                break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                def.DataType = TFieldType::ftFloat;
                break;
            case SQL_TYPE_DATE:
                def.DataType = TFieldType::ftDate;
                break;
            case SQL_TYPE_TIME:
                def.DataType = TFieldType::ftTime;
                break;
            case SQL_TIMESTAMP:
                def.DataType = TFieldType::ftDateTime;
                break;
            case SQL_BLOB:
                def.DataType = v.sqlsubtype == 1 ? TFieldType::ftMemo : TFieldType::ftBlob;
                break;
            case SQL_BOOLEAN:
                def.DataType = TFieldType::ftBoolean;
                break;
            case SQL_NULL:
                def.DataType = TFieldType::ftString;
                break;
            default:
                throw EDatabaseError("Tipo de coluna não suportado (" + std::to_string(type) + ") em " + def.Name);
            }
            defs.push_back(std::move(def));
        }
        return defs;
    }

    // Adds the row now in the output buffers to the data set, one Set call for each column in the
    // order of fieldDefs. Blobs are read at once through tr, so the finished data set needs
    // neither cursor nor transaction.
    void appendRow(Statement& s, TMemDataSet& data, isc_tr_handle& tr) {
        XSQLDA* out = s.Out.p;
        data.BeginRow();
        for (int i = 0; i < out->sqld; ++i) {
            const XSQLVAR& v = out->sqlvar[i];
            if (*v.sqlind < 0) {
                data.SetNull();
                continue;
            }
            int type = v.sqltype & ~1;
            const char* p = v.sqldata;
            short charset = short(v.sqlsubtype & 0xFF);
            switch (type) {
            case SQL_TEXT: {
                // The padding is cut before the conversion, while the text is still sqllen bytes
                // long.
                std::string text = trimRightBlanks(std::string(p, size_t(v.sqllen)));
                data.SetText(charset == CharsetNone ? Win1252::ToUtf8(text) : text);
                break;
            }
            case SQL_VARYING: {
                uint16_t len;
                std::memcpy(&len, p, 2);
                std::string text(p + 2, len);
                data.SetText(charset == CharsetNone ? Win1252::ToUtf8(text) : text);
                break;
            }
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64: {
                int64_t raw;
                if (type == SQL_SHORT) {
                    int16_t x;
                    std::memcpy(&x, p, 2);
                    raw = x;
                } else if (type == SQL_LONG) {
                    int32_t x;
                    std::memcpy(&x, p, 4);
                    raw = x;
                } else {
                    std::memcpy(&raw, p, 8);
                }
                if (v.sqlscale == 0) {
                    data.SetInteger(raw);
                } else if (v.sqlscale >= -4) {
                    // Brings the number to four decimals: 12345 at scale -2 is multiplied by 100
                    // and gives 1234500, which is 123.45. The product needs 128 bits, since a
                    // large NUMERIC(18,2) would not fit 64.
                    __int128 scaled = __int128(raw) * pow10(4 + v.sqlscale);
                    if (scaled > INT64_MAX || scaled < INT64_MIN) {
                        // Beyond fixed point: kept as its exact text, so that
                        // this value refuses its own row when it is read, and
                        // the others are fetched.
                        data.SetValue(Variant(scaledText(raw, -v.sqlscale)));
                    } else {
                        data.SetCurrency(Currency::FromScaled(int64_t(scaled)));
                    }
                } else {
                    data.SetFloat(double(raw) / double(pow10(-v.sqlscale)));
                }
                break;
            }
            case SQL_FLOAT: {
                float x;
                std::memcpy(&x, p, 4);
                data.SetFloat(x);
                break;
            }
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                double x;
                std::memcpy(&x, p, 8);
                data.SetFloat(x);
                break;
            }
            case SQL_TYPE_DATE: {
                ISC_DATE d;
                std::memcpy(&d, p, sizeof d);
                data.SetDateTime(fromIscDate(d, 0));
                break;
            }
            case SQL_TYPE_TIME: {
                ISC_TIME t;
                std::memcpy(&t, p, sizeof t);
                data.SetDateTime(TDateTime(double(t) / double(TimeUnitsPerDay)));
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP ts;
                std::memcpy(&ts, p, sizeof ts);
                data.SetDateTime(fromIscDate(ts.timestamp_date, ts.timestamp_time));
                break;
            }
            case SQL_BOOLEAN:
                data.SetBoolean(*reinterpret_cast<const unsigned char*>(p) != 0);
                break;
            case SQL_BLOB: {
                ISC_QUAD id;
                std::memcpy(&id, p, sizeof id);
                std::string bytes = readBlob(tr, id);
                if (v.sqlsubtype == 1 && v.sqlscale == CharsetNone) {
                    bytes = Win1252::ToUtf8(bytes);
                }
                data.SetText(bytes);
                break;
            }
            default:
                // A SQL_NULL column ends here. Other types not listed do not get this far, because
                // fieldDefs raises an error for them before the first row.
                data.SetNull();
                break;
            }
        }
        data.EndRow();
    }

    // Asks the server for the counts of the last execution and adds up rows inserted, updated and
    // deleted. If the question itself fails the answer is 0 and no error, as the statement has
    // already run.
    static int rowsAffected(Statement& s) {
        char item = isc_info_sql_records;
        char buffer[64] = {0};
        ISC_STATUS_ARRAY status;
        isc_dsql_sql_info(status, s.Handle.Ptr(), 1, &item, sizeof buffer, buffer);
        if (failed(status) || buffer[0] != isc_info_sql_records) {
            return 0;
        }
        int total = 0;
        // The item's byte and its two-byte length are stepped over. Then come groups of kind,
        // two-byte length and count, closed by isc_info_end; the count of rows selected is read
        // past but not added.
        const char* p = buffer + 3;
        const char* end = buffer + sizeof buffer;
        while (p < end && *p != isc_info_end) {
            char kind = *p++;
            int len = readInfoInt(p, 2);
            p += 2;
            int count = readInfoInt(p, len);
            p += len;
            if (kind == isc_info_req_insert_count || kind == isc_info_req_update_count ||
                kind == isc_info_req_delete_count) {
                total += count;
            }
        }
        return total;
    }

    // Runs work; inside an import a lost connection, wherever it shows
    // (starting a transaction, running, committing), lets go of every
    // statement, none of which could run again.
    template <class Work>
    auto watchingLoss(Work&& work) {
        try {
            return work();
        } catch (const EDatabaseError& e) {
            if (Importing && e.Kind() == TDatabaseErrorKind::ConnectionLost) {
                // By now work has unwound, so no pointer into the cache is still in use; clearing
                // it deeper down would free a statement in the middle of its execution.
                clearCache();
            }
            throw;
        }
    }

    // Runs text with params (one per "?" in order). With result, the rows
    // are read into it; a statement without a result then fails. Returns
    // the rows affected.
    int run(const std::string& text, const std::vector<const TParam*>& params, TMemDataSet* result,
            bool cacheIt, bool countRows = true) {
        return watchingLoss([&] { return runOnce(text, params, result, cacheIt, countRows); });
    }

    int runOnce(const std::string& text, const std::vector<const TParam*>& params, TMemDataSet* result,
                bool cacheIt, bool countRows) {
        return inTransaction([&](isc_tr_handle& tr) -> int {
            // Owns a statement that is not cached and frees it when the work ends, before
            // inTransaction commits.
            std::unique_ptr<Statement> uncached;
            Statement* s = statementFor(text, tr, cacheIt, uncached);
            try {
                return execute(*s, params, result, tr, countRows);
            } catch (const EDatabaseError& e) {
                // An uncached statement goes by itself, so there is nothing to forget for it.
                if (!uncached) {
                    afterFailure(text, &e);
                }
                throw;
            } catch (...) {
                if (!uncached) {
                    afterFailure(text, nullptr);
                }
                throw;
            }
        });
    }

    // Takes one of three ways: a cursor read to its end, a single row returned with the execution,
    // or no columns at all. A data set passed in is closed first and opened again as the last
    // step, so it is open only with the complete result.
    int execute(Statement& s, const std::vector<const TParam*>& params, TMemDataSet* result, isc_tr_handle& tr,
                bool countRows) {
        bind(s, params, tr);
        XSQLDA* inDa = s.In.p->sqld > 0 ? s.Bound.p : nullptr;
        XSQLDA* out = s.Out.p;
        bool hasColumns = out->sqld > 0;
        // Columns alone do not make a cursor: EXECUTE PROCEDURE and RETURNING have them too, and
        // their single row comes with the execute call, not by fetching.
        bool cursor = hasColumns && (s.Type == isc_info_sql_stmt_select || s.Type == isc_info_sql_stmt_select_for_upd);
        if (result && !hasColumns) {
            throw EDatabaseError("A instrução não retornou um cursor");
        }
        ISC_STATUS_ARRAY status;
        // Counted before the call, so executions that fail are included.
        ++Executes;
        if (cursor) {
            isc_dsql_execute(status, &tr, s.Handle.Ptr(), 1, inDa);
            check(status);
            TOpenCursor open(s.Handle.Ptr());
            // A SELECT run without a data set is executed and its rows are not fetched.
            if (!result) {
                open.Close(status);
                return 0;
            }
            result->Close();
            result->SetFieldDefs(fieldDefs(s));
            try {
                for (;;) {
                    ISC_STATUS rc = isc_dsql_fetch(status, s.Handle.Ptr(), 1, out);
                    // 100 is the fetch's answer for "no more rows", not an error, so it has to be
                    // tested before check.
                    if (rc == 100) {
                        break;
                    }
                    check(status);
                    appendRow(s, *result, tr);
                }
            } catch (...) {
                // No half result; the cursor is closed on the way out, so
                // the statement and the connection stay usable.
                result->Close();
                throw;
            }
            // Closed by hand here so that a failure to close is reported; the destructor would
            // swallow it.
            open.Close(status);
            check(status);
            result->Open();
            return 0;
        }
        if (hasColumns) {
            // A singleton result: EXECUTE PROCEDURE, or a statement with RETURNING.
            isc_dsql_execute2(status, &tr, s.Handle.Ptr(), 1, inDa, out);
            check(status);
            int rows = countRows ? rowsAffected(s) : 0;
            if (result) {
                result->Close();
                result->SetFieldDefs(fieldDefs(s));
                appendRow(s, *result, tr);
                result->Open();
            }
            return rows;
        }
        isc_dsql_execute(status, &tr, s.Handle.Ptr(), 1, inDa);
        check(status);
        return countRows ? rowsAffected(s) : 0;
    }
};

// ---------------------------------------------------------------------------

TSQLConnection::TSQLConnection() : FImpl(std::make_unique<Impl>(*this)) {}

TSQLConnection::~TSQLConnection() {
    // An exception leaving a destructor would end the program, so whatever Close raises is
    // dropped.
    try {
        Close();
    } catch (...) {
    }
}

void TSQLConnection::Open() { FImpl->open(); }
void TSQLConnection::Close() { FImpl->close(); }
bool TSQLConnection::Connected() const { return FImpl->Db != 0; }

void TSQLConnection::CreateDatabase(std::string_view defaultCharSet, int pageSize) {
    // Checked before the server is reached, so a bad name creates no file.
    if (!isIdentifier(defaultCharSet)) {
        throw EDatabaseError("Conjunto de caracteres inválido: " + std::string(defaultCharSet));
    }
    FImpl->create(defaultCharSet, pageSize);
}

bool TSQLConnection::InTransaction() const { return FImpl->Tr != 0; }
void TSQLConnection::StartTransaction(const TTransactionDesc& desc) {
    // A lost connection often shows first when a transaction starts or commits, so both go through
    // watchingLoss and not just the running of statements.
    FImpl->watchingLoss([&] { FImpl->start(desc); });
}
void TSQLConnection::Commit(const TTransactionDesc&) {
    FImpl->watchingLoss([&] { FImpl->commit(); });
}
void TSQLConnection::Rollback(const TTransactionDesc&) { FImpl->rollback(); }

namespace {

// A savepoint's name cannot be a parameter and is written into the SQL, hence the check.
std::string savepointStatement(std::string_view prefix, std::string_view name) {
    if (!isIdentifier(name)) {
        throw EDatabaseError("Nome de savepoint inválido: " + std::string(name));
    }
    return std::string(prefix) + std::string(name);
}

}  // namespace

// A savepoint statement touches no rows: the server is not asked how many
// (one round trip less for each row an import runs inside its savepoint).
void TSQLConnection::StartSavepoint(std::string_view name) {
    std::string sql = savepointStatement("SAVEPOINT ", name);
    // Without this test run would open a transaction of its own and commit it at once, and the
    // savepoint would be gone before its first use.
    if (!InTransaction()) {
        throw EDatabaseError("Savepoint sem transação ativa");
    }
    // Cached, so an import that uses the same name for each row prepares this statement once.
    FImpl->run(sql, {}, nullptr, true, false);
}

void TSQLConnection::ReleaseSavepoint(std::string_view name) {
    std::string sql = savepointStatement("RELEASE SAVEPOINT ", name);
    if (!InTransaction()) {
        throw EDatabaseError("Savepoint sem transação ativa");
    }
    FImpl->run(sql, {}, nullptr, true, false);
}

void TSQLConnection::RollbackToSavepoint(std::string_view name) {
    // The savepoint itself survives this and can be rolled back to again, until it is released or
    // the transaction ends.
    std::string sql = savepointStatement("ROLLBACK TO SAVEPOINT ", name);
    if (!InTransaction()) {
        throw EDatabaseError("Savepoint sem transação ativa");
    }
    FImpl->run(sql, {}, nullptr, true, false);
}

// Not cached: the statement is prepared for this one run and freed after it.
int TSQLConnection::ExecuteDirect(std::string_view sql) { return FImpl->run(std::string(sql), {}, nullptr, false); }

// From here on newly cached statements are marked as the import's, and a refused row no longer
// drops its statement. Imports do not nest; pair each call with EndImportStatements.
void TSQLConnection::BeginImportStatements() {
    if (FImpl->Importing) {
        throw EDatabaseError("Já existe uma importação em andamento nesta conexão");
    }
    FImpl->Importing = true;
}

// Does nothing when no import is open, so cleanup code may call it on every way out.
void TSQLConnection::EndImportStatements() {
    if (!FImpl->Importing) {
        return;
    }
    FImpl->Importing = false;
    FImpl->dropImportStatements();
}

bool TSQLConnection::ImportStatementsOpen() const { return FImpl->Importing; }

size_t TSQLConnection::CachedStatementCount() const { return FImpl->Lru.size(); }
size_t TSQLConnection::ImportStatementCount() const { return FImpl->importStatementCount(); }
uint64_t TSQLConnection::PrepareCount() const { return FImpl->Prepares; }
uint64_t TSQLConnection::ExecuteCount() const { return FImpl->Executes; }

// ---------------------------------------------------------------------------

namespace {

// The text to send (":name" replaced by "?") and the parameter names in
// order of appearance, one per marker. Quoted texts, quoted names and
// comments are left alone; a bare "?" is an unnamed parameter.
void parseParams(std::string_view sql, std::string& serverText, std::vector<std::string>& markerNames) {
    // "A = :X AND B = ':Y' OR C = :X" becomes "A = ? AND B = ':Y' OR C = ?" with the names X and
    // X. A repeated name is listed again, because the server counts markers and not names.
    serverText.clear();
    markerNames.clear();
    auto identStart = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto identChar = [&](char c) { return identStart(c) || (c >= '0' && c <= '9') || c == '$'; };
    size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        if (c == '\'' || c == '"') {
            size_t end = i + 1;
            while (end < sql.size()) {
                if (sql[end] == c) {
                    // A doubled quote belongs to the text, so both are skipped and the search for
                    // the end goes on.
                    if (end + 1 < sql.size() && sql[end + 1] == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // Takes in the closing quote; in an unclosed text it stops at the end of the SQL.
            end = std::min(end + 1, sql.size());
            serverText.append(sql.substr(i, end - i));
            i = end;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            size_t end = sql.find('\n', i);
            end = end == std::string_view::npos ? sql.size() : end;
            serverText.append(sql.substr(i, end - i));
            i = end;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            size_t end = sql.find("*/", i + 2);
            end = end == std::string_view::npos ? sql.size() : end + 2;
            serverText.append(sql.substr(i, end - i));
            i = end;
        } else if (c == ':' && i + 1 < sql.size() && identStart(sql[i + 1])) {
            // A colon counts as a marker only before a letter or an underscore, so one before a
            // digit, as in a subscript 1:3, stays in the text.
            size_t end = i + 1;
            while (end < sql.size() && identChar(sql[end])) {
                ++end;
            }
            markerNames.emplace_back(sql.substr(i + 1, end - i - 1));
            serverText += '?';
            i = end;
        } else if (c == '?') {
            markerNames.emplace_back();
            serverText += '?';
            ++i;
        } else {
            serverText += c;
            ++i;
        }
    }
}

}  // namespace

TSQLQuery::TSQLQuery(TSQLConnection* connection) : FConnection(connection) {}

TSQLQuery::~TSQLQuery() = default;

void TSQLQuery::SetSQLConnection(TSQLConnection* connection) {
    // The rows of the old connection are dropped before the new one is set.
    Close();
    FConnection = connection;
}

void TSQLQuery::SetParamCheck(bool value) {
    FParamCheck = value;
    refreshParams();
}

// Reads the SQL again first if it changed, so parameters can be set right after the text. A new
// reading replaces the list, so a TParam reference kept from before an SQL change must not be used
// after it.
TParams& TSQLQuery::Params() {
    refreshParams();
    return FParams;
}

void TSQLQuery::refreshParams() {
    // Executing again with the same text costs no parsing. Both the text's version and the
    // ParamCheck setting count, since either changes what is sent.
    if (FParsedVersion == FSQL.FVersion && FParsedWithCheck == FParamCheck) {
        return;
    }
    FParsedVersion = FSQL.FVersion;
    FParsedWithCheck = FParamCheck;
    std::string text = FSQL.Text();
    FMarkerParams.clear();
    if (!FParamCheck) {
        // Positional: the caller's own parameters, one per "?" in order.
        FServerText = std::move(text);
        return;
    }
    std::vector<std::string> names;
    parseParams(text, FServerText, names);
    TParams fresh;
    // Equal names share one parameter, while each bare "?" gets its own. ":A, ?, :A" gives two
    // parameters and the marker list 0, 1, 0.
    for (const std::string& name : names) {
        TParam* p = name.empty() ? nullptr : fresh.FindParam(name);
        if (!p) {
            p = &fresh.CreateParam(name);
            // A value already set survives a change of the SQL when its name appears again.
            // Unnamed parameters have nothing to be matched by and start anew.
            if (TParam* old = name.empty() ? nullptr : FParams.FindParam(name)) {
                p->AssignValue(*old);
            }
        }
        // Finds the parameter's index by its address, as two unnamed ones could not be told apart
        // by name.
        for (int k = 0; k < fresh.Count(); ++k) {
            if (&fresh[k] == p) {
                FMarkerParams.push_back(k);
                break;
            }
        }
    }
    FParams = std::move(fresh);
}

TSQLConnection& TSQLQuery::connection() {
    if (!FConnection) {
        throw EDatabaseError("Consulta sem conexão");
    }
    return *FConnection;
}

namespace {

// Lines the parameters up with the "?" of the sent text: through the marker list when names were
// parsed, where one may appear several times, and otherwise in the order the caller made them. The
// pointers hold only while the query's list is left alone.
std::vector<const TParam*> bindings(TParams& params, const std::vector<int>& markers, bool paramCheck) {
    std::vector<const TParam*> out;
    if (paramCheck) {
        for (int index : markers) {
            out.push_back(&params[index]);
        }
    } else {
        for (int i = 0; i < params.Count(); ++i) {
            out.push_back(&params[i]);
        }
    }
    return out;
}

}  // namespace

void TSQLQuery::Open() {
    refreshParams();
    if (FServerText.find_first_not_of(" \t\r\n") == std::string::npos) {
        throw EDatabaseError("Nenhuma instrução SQL informada");
    }
    // Closed before running, so a failed Open does not leave the rows of the previous one on view.
    FData.Close();
    // Open gives rows, not a count: a statement that returns its row
    // (INSERT ... RETURNING) does not ask the server how many it touched.
    connection().FImpl->run(FServerText, bindings(FParams, FMarkerParams, FParamCheck), &FData, true, false);
}

void TSQLQuery::Close() { FData.Close(); }

void TSQLQuery::ExecSQL() {
    refreshParams();
    if (FServerText.find_first_not_of(" \t\r\n") == std::string::npos) {
        throw EDatabaseError("Nenhuma instrução SQL informada");
    }
    // Set to zero first: if the run raises, the count of an earlier statement does not remain.
    // With FCountRows off it stays zero and a round trip to the server is saved.
    FRowsAffected = 0;
    FRowsAffected =
        connection().FImpl->run(FServerText, bindings(FParams, FMarkerParams, FParamCheck), nullptr, true, FCountRows);
}
