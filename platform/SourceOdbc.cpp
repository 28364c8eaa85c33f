#include "platform/SourceOdbc.h"

#include "platform/ConnectionString.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <string>
#include <vector>

namespace SourceOdbc {

namespace {

using ConnectionString::TPairs;

// Compares without regard to case and ignores what follows the prefix, so a versioned name such as
// "SQLNCLI11.1" matches "SQLNCLI".
bool providerIs(std::string_view provider, std::string_view prefix) {
    return provider.size() >= prefix.size() && SysUtils::SameText(provider.substr(0, prefix.size()), prefix);
}

// The SQL Server providers of OLE DB reach the server through FreeTDS.
TPairs sqlServerPairs(const TPairs& oledb) {
    TPairs odbc;
    odbc.push_back({"Driver", "FreeTDS"});
    std::string source = ConnectionString::Find(oledb, "Data Source");
    if (source.empty()) source = ConnectionString::Find(oledb, "Server");
    std::string port;
    // A port may follow the server name after a comma: "db1, 1500" becomes Server "db1" and Port
    // "1500". Without a comma no Port is sent.
    size_t comma = source.find(',');
    if (comma != std::string::npos) {
        port = SysUtils::Trim(source.substr(comma + 1));
        source = SysUtils::Trim(source.substr(0, comma));
    }
    if (SysUtils::SameText(source, "(local)") || source == ".") source = "127.0.0.1";
    odbc.push_back({"Server", source});
    if (!port.empty()) odbc.push_back({"Port", port});
    std::string database = ConnectionString::Find(oledb, "Initial Catalog");
    if (database.empty()) database = ConnectionString::Find(oledb, "Database");
    if (!database.empty()) odbc.push_back({"Database", database});
    // Tests for the key and not for a value: an empty user or password given here is still passed
    // on, and OdbcConnectionString then does not replace it from the settings.
    if (ConnectionString::Has(oledb, "User ID")) odbc.push_back({"UID", ConnectionString::Find(oledb, "User ID")});
    if (ConnectionString::Has(oledb, "Password")) odbc.push_back({"PWD", ConnectionString::Find(oledb, "Password")});
    odbc.push_back({"TDS_Version", "7.4"});
    odbc.push_back({"ClientCharset", "UTF-8"});
    return odbc;
}

// The OLE DB bridge to ODBC: its Data Source is the data source name, and
// an ODBC string may ride in Extended Properties.
TPairs bridgePairs(const TPairs& oledb) {
    TPairs odbc;
    std::string extended = ConnectionString::Find(oledb, "Extended Properties");
    // The embedded string is laid down first, so that the login and source name of the outer
    // string can replace its entries below.
    if (!extended.empty()) odbc = ConnectionString::Parse(extended);
    for (const auto& p : oledb) {
        if (SysUtils::SameText(p.Key, "Provider") || SysUtils::SameText(p.Key, "Persist Security Info") ||
            SysUtils::SameText(p.Key, "Extended Properties")) {
            continue;
        }
        if (SysUtils::SameText(p.Key, "Data Source")) {
            // Removing the old entry first leaves one DSN: Data Source "A" outside and DSN "B" in
            // Extended Properties give DSN "A". UID and PWD follow the same rule.
            ConnectionString::Remove(odbc, "DSN");
            odbc.push_back({"DSN", p.Value});
        } else if (SysUtils::SameText(p.Key, "User ID")) {
            ConnectionString::Remove(odbc, "UID");
            odbc.push_back({"UID", p.Value});
        } else if (SysUtils::SameText(p.Key, "Password")) {
            ConnectionString::Remove(odbc, "PWD");
            odbc.push_back({"PWD", p.Value});
        } else {
            odbc.push_back(p);
        }
    }
    return odbc;
}

// UTF-8 and the 16-bit wide characters of unixODBC.
std::u16string toWide(std::string_view text) {
    std::u16string out;
    // Valid UTF-8 never has fewer bytes than the UTF-16 units it turns into (four bytes give two
    // units), so the string need not grow in the loop.
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = Utf8::Next(text, pos);
        // Code points beyond 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600,
        // whose upper ten bits give 0xD83D and lower ten bits 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

// Appends to what is already in out, which lets readPieces build one value from several buffers.
// The count is in 16-bit units and no terminator is looked for.
void appendUtf8(std::string& out, const SQLWCHAR* text, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        char32_t cp = text[i];
        // The bound on i + 1 is tested before the next unit is read. A surrogate without its
        // partner falls to the next branch and becomes U+FFFD, as UTF-8 cannot carry it.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // The reverse of toWide: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which is
            // U+1F600. The extra step of i skips the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        Utf8::Append(out, cp);
    }
}

// ODBC takes non-const pointers to its own 16-bit type. The pointer holds only while the string
// lives and is not resized.
SQLWCHAR* wide(std::u16string& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

// Joins the messages of all diagnostic records with spaces, while state and native code come from
// the first record alone. The caller must pass state empty, because its emptiness is what marks
// the first record.
std::string diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, std::string& state, long* firstNative = nullptr) {
    std::string message;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR sqlState[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[1024];
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, sqlState, &native, text,
                                      SQLSMALLINT(sizeof text / sizeof text[0]), &length);
        if (!SQL_SUCCEEDED(rc)) break;
        std::string line;
        // The driver reports the full length of the message even when it was cut to fit, so the
        // count is held to the 1023 units the buffer can have.
        appendUtf8(line, text, std::min<size_t>(size_t(length), sizeof text / sizeof text[0] - 1));
        if (state.empty()) {
            appendUtf8(state, sqlState, 5);
            if (firstNative) *firstNative = long(native);
        }
        if (!message.empty()) message += " ";
        message += line;
    }
    return message.empty() ? "Falha ODBC sem mensagem do driver" : message;
}

// What Open learns about a column before fetching; readCell picks its conversion by Type for every
// row.
struct TColumn {
    TFieldType Type;
    SQLSMALLINT SqlType;
};

TStandIn& standIn() {
    static TStandIn current;
    return current;
}

// The type chosen here decides both the field definition and the way readCell fetches the value,
// so a new mapping needs a matching case there.
TFieldType fieldType(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits) {
    switch (sqlType) {
        case SQL_BIT: return TFieldType::ftBoolean;
        case SQL_TINYINT:
        case SQL_SMALLINT: return TFieldType::ftSmallint;
        case SQL_INTEGER: return TFieldType::ftInteger;
        case SQL_BIGINT: return TFieldType::ftLargeint;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE: return TFieldType::ftFloat;
        case SQL_DECIMAL:
        // Up to 18 digits with at most 4 decimals is read as exact decimal text; anything wider
        // goes through a double. So (18,4) gives ftBCD, while (19,4) and (10,6) give ftFloat.
        case SQL_NUMERIC: return digits <= 4 && size <= 18 ? TFieldType::ftBCD : TFieldType::ftFloat;
        case SQL_TYPE_DATE:
        case SQL_DATE: return TFieldType::ftDate;
        case SQL_TYPE_TIME:
        case SQL_TIME:
        case -154:  // SQL Server's time(n)
            return TFieldType::ftTime;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP: return TFieldType::ftDateTime;
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR: return TFieldType::ftMemo;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY: return TFieldType::ftBlob;
        // Plain and wide character columns land here, as does any type not listed: readCell asks
        // the driver for its text form.
        default: return TFieldType::ftString;
    }
}

// The one owner of an ODBC handle: freed when the owner goes, after the
// connection it may hold is closed. Not copyable.
template <SQLSMALLINT Type>
class THandle {
public:
    THandle() = default;
    ~THandle() { Free(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    // The source is left empty, so its destructor does nothing; otherwise the same handle would be
    // closed and freed twice.
    THandle(THandle&& other) noexcept : H(other.H), Connected(other.Connected) {
        other.H = SQL_NULL_HANDLE;
        other.Connected = false;
    }

    void Free() {
        if (H != SQL_NULL_HANDLE) {
            // An open connection must be disconnected first, because ODBC refuses to free a
            // connection handle that is still connected.
            if (Connected) SQLDisconnect(H);
            SQLFreeHandle(Type, H);
            H = SQL_NULL_HANDLE;
            Connected = false;
        }
    }

    SQLHANDLE H = SQL_NULL_HANDLE;
    bool Connected = false;  // a connection handle whose connection is open
};

using TEnvHandle = THandle<SQL_HANDLE_ENV>;
using TDbcHandle = THandle<SQL_HANDLE_DBC>;

// A live connection that runs statements for the data sets. Both public methods build a local
// TStmt, so no cursor outlives the call that opened it, and every failure leaves through fail.
class TOdbcBackend : public SourceBackend::TBackend {
public:
    // The connection goes before its environment.
    TOdbcBackend(TEnvHandle env, TDbcHandle dbc, std::string password)
        : FEnv(std::move(env)), FDbc(std::move(dbc)), FPassword(std::move(password)) {}

    void Open(std::string_view sql, const std::vector<Variant>& params, TMemDataSet& result) override {
        TStmt stmt(*this);
        run(stmt, sql, params);
        SQLSMALLINT count = 0;
        check(SQLNumResultCols(stmt.H, &count), stmt);
        // A statement without a result set leaves the data set as it was, with no field
        // definitions set.
        if (count == 0) return;
        std::vector<TColumn> columns;
        std::vector<TFieldDef> defs;
        for (SQLSMALLINT c = 1; c <= count; ++c) {
            SQLWCHAR name[256];
            SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            check(SQLDescribeColW(stmt.H, c, name, SQLSMALLINT(sizeof name / sizeof name[0]), &nameLength, &sqlType,
                                  &size, &digits, &nullable),
                  stmt);
            TFieldDef def;
            // The reported length is that of the whole name, so a longer one is cut to the 255
            // units that fit.
            appendUtf8(def.Name, name, std::min<size_t>(size_t(nameLength), sizeof name / sizeof name[0] - 1));
            def.DataType = fieldType(sqlType, size, digits);
            if (def.DataType == TFieldType::ftString) def.Size = int(size);
            // Precision and scale are kept for every decimal column, also for those that fieldType
            // sends to ftFloat, such as (38,10).
            if (sqlType == SQL_DECIMAL || sqlType == SQL_NUMERIC) {
                def.Precision = int(size);
                def.Scale = digits;
            }
            columns.push_back({def.DataType, sqlType});
            defs.push_back(std::move(def));
        }
        result.SetFieldDefs(std::move(defs));
        // One buffer serves all cells, so its memory is reused from row to row.
        std::string text;
        while (true) {
            SQLRETURN rc = SQLFetch(stmt.H);
            if (rc == SQL_NO_DATA) break;
            // The end of the rows has to be caught before this, since check treats SQL_NO_DATA as
            // a failure.
            check(rc, stmt);
            result.BeginRow();
            // Columns are read once each and in rising order, because many drivers do not let
            // SQLGetData go back. ODBC counts columns from 1, the vector from 0.
            for (SQLSMALLINT c = 0; c < count; ++c) readCell(stmt, SQLUSMALLINT(c + 1), columns[c], result, text);
            result.EndRow();
        }
    }

    // Returns the number of rows affected: 0 when the driver answers SQL_NO_DATA, as for an update
    // that matches no row, and -1 when the driver cannot tell the count.
    int64_t Execute(std::string_view sql, const std::vector<Variant>& params) override {
        TStmt stmt(*this);
        if (!run(stmt, sql, params)) return 0;
        SQLLEN rows = -1;
        SQLRowCount(stmt.H, &rows);
        return int64_t(rows);
    }

private:
    // Members are destroyed in reverse order of declaration, so FEnv has to stand before FDbc for
    // the connection to be closed and freed first.
    TEnvHandle FEnv;
    TDbcHandle FDbc;
    std::string FPassword;

    // A statement handle, freed (its cursor closed) on every way out: a
    // failure in the middle of a fetch leaves the connection usable.
    struct TStmt {
        explicit TStmt(TOdbcBackend& owner) {
            SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, owner.FDbc.H, &H);
            if (!SQL_SUCCEEDED(rc)) {
                // The destructor does not run when a constructor throws, and there is no statement
                // to ask about the error, so the diagnostics are read from the connection.
                H = SQL_NULL_HSTMT;
                owner.fail(SQL_HANDLE_DBC, owner.FDbc.H);
            }
        }
        ~TStmt() {
            if (H != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, H);
        }
        TStmt(const TStmt&) = delete;
        TStmt& operator=(const TStmt&) = delete;
        SQLHSTMT H = SQL_NULL_HSTMT;
        // Parameter values stay alive until the statement has run.
        std::vector<std::u16string> Texts;
        std::vector<SQLBIGINT> Ints;
        std::vector<double> Doubles;
        // Byte length or SQL_NULL_DATA for each parameter, bound by address like the values.
        std::vector<SQLLEN> Lengths;
    };

    // Has to be called before any other ODBC call on the same handle, since the next call discards
    // the diagnostic records.
    [[noreturn]] void fail(SQLSMALLINT type, SQLHANDLE handle) {
        std::string state;
        long native = 0;
        std::string message = diagnostics(type, handle, state, &native);
        SourceBackend::Fail(message, FPassword, SourceBackend::OdbcFailure(state, native));
    }

    // SQL_SUCCESS_WITH_INFO passes as success, while SQL_NO_DATA fails; callers for which that is
    // a normal answer test for it first.
    void check(SQLRETURN rc, TStmt& stmt) {
        if (!SQL_SUCCEEDED(rc)) fail(SQL_HANDLE_STMT, stmt.H);
    }

    // Runs the statement; false when it gave no result at all (SQL_NO_DATA).
    bool run(TStmt& stmt, std::string_view sql, const std::vector<Variant>& params) {
        std::u16string text = toWide(sql);
        // Without parameters there is nothing to bind, so the statement is run directly. The text
        // length is given in 16-bit units, not bytes.
        if (params.empty()) {
            SQLRETURN rc = SQLExecDirectW(stmt.H, wide(text), SQLINTEGER(text.size()));
            if (rc == SQL_NO_DATA) return false;
            check(rc, stmt);
            return true;
        }
        check(SQLPrepareW(stmt.H, wide(text), SQLINTEGER(text.size())), stmt);
        size_t n = params.size();
        // All four vectors get their final size before the first bind: the driver keeps the
        // addresses and reads them only at SQLExecute, so growing a vector later would leave it
        // with dead pointers.
        stmt.Texts.resize(n);
        stmt.Ints.resize(n);
        stmt.Doubles.resize(n);
        stmt.Lengths.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const Variant& p = params[i];
            SQLUSMALLINT number = SQLUSMALLINT(i + 1);
            SQLRETURN rc;
            if (p.IsNullOrEmpty()) {
                // The indicator alone carries the NULL, so no value buffer is bound. An empty
                // variant is sent as NULL too.
                stmt.Lengths[i] = SQL_NULL_DATA;
                rc = SQLBindParameter(stmt.H, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr, 0,
                                      &stmt.Lengths[i]);
            } else if (p.IsOrdinal()) {
                stmt.Ints[i] = p.AsInt64();
                // The length of a fixed-size value is ignored, but the indicator is still read and
                // must not hold SQL_NULL_DATA.
                stmt.Lengths[i] = 0;
                rc = SQLBindParameter(stmt.H, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                      &stmt.Ints[i], 0, &stmt.Lengths[i]);
            } else if (p.VarType() == varDouble || p.VarType() == varSingle) {
                stmt.Doubles[i] = p.AsDouble();
                stmt.Lengths[i] = 0;
                rc = SQLBindParameter(stmt.H, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                      &stmt.Doubles[i], 0, &stmt.Lengths[i]);
            } else {
                stmt.Texts[i] = toWide(SourceBackend::ParamText(p));
                // Length counts bytes and column size counts characters: "abc" gives 6 and 3. An
                // empty string has length 0, which keeps it apart from NULL, with the column size
                // raised to 1.
                stmt.Lengths[i] = SQLLEN(stmt.Texts[i].size() * sizeof(SQLWCHAR));
                SQLULEN columnSize = std::max<SQLULEN>(1, stmt.Texts[i].size());
                rc = SQLBindParameter(stmt.H, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, columnSize, 0,
                                      wide(stmt.Texts[i]), stmt.Lengths[i], &stmt.Lengths[i]);
            }
            check(rc, stmt);
        }
        SQLRETURN rc = SQLExecute(stmt.H);
        if (rc == SQL_NO_DATA) return false;
        check(rc, stmt);
        return true;
    }

    // Reads a long value in pieces; false for NULL.
    bool readPieces(TStmt& stmt, SQLUSMALLINT column, SQLSMALLINT cType, std::string& out) {
        // Repeated SQLGetData calls on one column go on where the last one stopped. SQL_SUCCESS
        // marks the last piece, SQL_SUCCESS_WITH_INFO a cut one, and SQL_NO_DATA that nothing is
        // left. The text is cleared first, so a NULL leaves it empty.
        out.clear();
        if (cType == SQL_C_WCHAR) {
            SQLWCHAR buffer[4096];
            while (true) {
                SQLLEN indicator = 0;
                SQLRETURN rc = SQLGetData(stmt.H, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
                if (rc == SQL_NO_DATA) break;
                check(rc, stmt);
                if (indicator == SQL_NULL_DATA) return false;
                size_t chars = sizeof buffer / sizeof buffer[0] - 1;  // room left by the terminator
                // The indicator holds the bytes that were left before this call, not those
                // delivered. A value of 10000 characters reports 20000, then 11810, then 3620
                // bytes, and is taken as 4095, 4095 and 1810 characters.
                if (indicator != SQL_NO_TOTAL && size_t(indicator) / sizeof(SQLWCHAR) < chars) {
                    chars = size_t(indicator) / sizeof(SQLWCHAR);
                }
                appendUtf8(out, buffer, chars);
                if (rc == SQL_SUCCESS) break;
            }
            return true;
        }
        char buffer[8192];
        while (true) {
            SQLLEN indicator = 0;
            SQLRETURN rc = SQLGetData(stmt.H, column, cType, buffer, sizeof buffer, &indicator);
            if (rc == SQL_NO_DATA) break;
            check(rc, stmt);
            if (indicator == SQL_NULL_DATA) return false;
            // Character data loses one byte of the buffer to the terminator, binary data none:
            // 10000 binary bytes arrive as 8192 and 1808.
            size_t room = cType == SQL_C_CHAR ? sizeof buffer - 1 : sizeof buffer;
            size_t bytes = indicator == SQL_NO_TOTAL || size_t(indicator) > room ? room : size_t(indicator);
            out.append(buffer, bytes);
            if (rc == SQL_SUCCESS) break;
        }
        return true;
    }

    // Converts the current cell and adds one value or NULL to the open row, so the fields stay in
    // step with the definitions set in Open. The text buffer is scratch space and its old content
    // does not matter.
    void readCell(TStmt& stmt, SQLUSMALLINT column, const TColumn& info, TMemDataSet& result, std::string& text) {
        SQLLEN indicator = 0;
        switch (info.Type) {
            case TFieldType::ftBoolean:
            case TFieldType::ftSmallint:
            case TFieldType::ftInteger:
            case TFieldType::ftLargeint: {
                // Every integer width and the bit type are fetched as 64 bits, so one call covers
                // them all and the driver widens the value.
                SQLBIGINT value = 0;
                check(SQLGetData(stmt.H, column, SQL_C_SBIGINT, &value, 0, &indicator), stmt);
                if (indicator == SQL_NULL_DATA) {
                    result.SetNull();
                } else if (info.Type == TFieldType::ftBoolean) {
                    result.SetBoolean(value != 0);
                } else {
                    result.SetInteger(value);
                }
                return;
            }
            case TFieldType::ftFloat: {
                double value = 0;
                check(SQLGetData(stmt.H, column, SQL_C_DOUBLE, &value, 0, &indicator), stmt);
                if (indicator == SQL_NULL_DATA) {
                    result.SetNull();
                } else {
                    result.SetFloat(value);
                }
                return;
            }
            case TFieldType::ftTime: {
                SQL_TIME_STRUCT t{};
                check(SQLGetData(stmt.H, column, SQL_C_TYPE_TIME, &t, sizeof t, &indicator), stmt);
                if (indicator == SQL_NULL_DATA) {
                    result.SetNull();
                } else {
                    // The ODBC time structure has no fraction of a second, so that part is passed
                    // as 0.
                    result.SetDateTime(TDateTime(SourceBackend::TimeFraction(t.hour, t.minute, t.second, 0)));
                }
                return;
            }
            case TFieldType::ftDate:
            case TFieldType::ftDateTime: {
                SQL_TIMESTAMP_STRUCT ts{};
                check(SQLGetData(stmt.H, column, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator), stmt);
                if (indicator == SQL_NULL_DATA) {
                    result.SetNull();
                    return;
                }
                // The ODBC fraction counts billionths of a second: 500000000 becomes 0.5.
                double time = SourceBackend::TimeFraction(ts.hour, ts.minute, ts.second, ts.fraction / 1e9);
                // A date such as 0000-00-00, which MySQL can store, has no TDateTime and becomes
                // NULL. This must come before DateSerial is asked for the day number.
                if (ts.year < 1 || ts.month < 1 || ts.month > 12 || ts.day < 1) {
                    result.SetNull();
                    return;
                }
                double days = SourceBackend::DateSerial(ts.year, ts.month, ts.day);
                if (info.Type == TFieldType::ftDate) time = 0;
                // In a TDateTime the time part counts away from zero even for negative days: day
                // -1 at 06:00 is -1.25. Plain addition would give -0.75, which reads as day 0 at
                // 18:00.
                result.SetDateTime(TDateTime(days >= 0 ? days + time : days - time));
                return;
            }
            case TFieldType::ftBCD:
            case TFieldType::ftCurrency:
                // Fetched as text so that the decimal digits arrive exactly, without passing
                // through a double.
                if (!readPieces(stmt, column, SQL_C_CHAR, text)) {
                    result.SetNull();
                } else {
                    // Some drivers write the decimal with the locale's comma.
                    for (char& c : text) {
                        if (c == ',') c = '.';
                    }
                    SourceBackend::AppendText(result, info.Type, SysUtils::Trim(text));
                }
                return;
            case TFieldType::ftBlob:
                // Binary pieces are joined byte for byte, with no character conversion.
                if (!readPieces(stmt, column, SQL_C_BINARY, text)) {
                    result.SetNull();
                } else {
                    result.SetText(text);
                }
                return;
            default:
                // Strings and memos are asked for as wide characters, so the driver deals with the
                // server's character set and the result is always built as UTF-8.
                if (!readPieces(stmt, column, SQL_C_WCHAR, text)) {
                    result.SetNull();
                } else {
                    result.SetText(text);
                }
                return;
        }
    }
};

// A driver counts as installed when its section in odbcinst.ini has a Driver entry. The call
// returns the number of characters found, which is 0 with the empty default.
bool driverInstalled(const std::string& name) {
    char buffer[512] = {};
    return SQLGetPrivateProfileString(name.c_str(), "Driver", "", buffer, sizeof buffer, "odbcinst.ini") > 0;
}

// Ignores case. Pos counts from 1 and gives 0 when the part is absent.
bool contains(std::string_view text, std::string_view part) {
    return SysUtils::Pos(SysUtils::UpperCase(part), SysUtils::UpperCase(text)) > 0;
}

// Strings written for the Windows drivers name them as Windows installs
// them; where no driver of that name is installed here, the Debian driver
// of the same database takes its place.
std::string driverHere(const std::string& name) {
    // An installed name wins over any substitute. Otherwise "ODBC Driver 17 for SQL Server"
    // becomes "FreeTDS", and a name that fits no family is returned unchanged, leaving the driver
    // manager to report it.
    if (driverInstalled(name)) return name;
    if (contains(name, "MariaDB") || contains(name, "MySQL")) return "MariaDB Unicode";
    if (contains(name, "SQL Server") || contains(name, "SQL Native Client")) return "FreeTDS";
    if (contains(name, "PostgreSQL")) return "PostgreSQL Unicode";
    return name;
}

// Tells whether SQLConnectW can carry everything. One more key, such as Database, makes it false,
// and Connect then passes the whole string to SQLDriverConnectW.
bool onlyDataSourceAndLogin(const TPairs& pairs) {
    if (!ConnectionString::Has(pairs, "DSN")) return false;
    for (const auto& p : pairs) {
        if (!SysUtils::SameText(p.Key, "DSN") && !SysUtils::SameText(p.Key, "UID") && !SysUtils::SameText(p.Key, "PWD")) {
            return false;
        }
    }
    return true;
}

// The statement that makes every later transaction of the session
// read-only, by the name the driver gives its server; empty for a server
// that has none (SQL Server, Sybase): the access mode is all there is then.
std::string_view readOnlySession(std::string_view dbms) {
    struct TServer {
        std::string_view Name;
        std::string_view Statement;
    };
    static constexpr TServer servers[] = {
        {"MariaDB", "SET SESSION TRANSACTION READ ONLY"},
        {"MySQL", "SET SESSION TRANSACTION READ ONLY"},
        {"PostgreSQL", "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"},
        {"SQLite", "PRAGMA query_only = 1"},
    };
    // The first entry whose name occurs anywhere in the server's name is taken, so extra words
    // around it do no harm.
    for (const TServer& server : servers) {
        if (contains(dbms, server.Name)) return server.Statement;
    }
    return {};
}

// Gives an empty name when the driver does not answer, which readOnlySession maps to no statement.
std::string dbmsName(SQLHDBC dbc) {
    SQLWCHAR name[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_DBMS_NAME, name, SQLSMALLINT(sizeof name), &length))) return {};
    std::string text;
    // SQLGetInfoW counts in bytes, both for the buffer and the returned length, unlike
    // SQLDescribeColW; hence the division before the limit is applied.
    appendUtf8(text, name, std::min<size_t>(size_t(length) / sizeof(SQLWCHAR), sizeof name / sizeof name[0] - 1));
    return text;
}

// The source of a migration is only read: the driver is told so (most
// drivers take it as a hint only), and the server, where it has read-only
// transactions, refuses every write of the session.
void makeReadOnly(SQLHDBC dbc, const std::string& password) {
    // The result is not checked: a driver that refuses the attribute does not stop the connection.
    SQLSetConnectAttrW(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_MODE_READ_ONLY)), 0);
    std::string_view statement = readOnlySession(dbmsName(dbc));
    if (statement.empty()) return;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    std::string state;
    long native = 0;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) {
        std::string message = diagnostics(SQL_HANDLE_DBC, dbc, state, &native);
        SourceBackend::Fail(message, password, SourceBackend::OdbcFailure(state, native));
    }
    std::u16string text = toWide(statement);
    SQLRETURN rc = SQLExecDirectW(stmt, wide(text), SQLINTEGER(text.size()));
    // A server that refuses the statement makes the whole connection fail, so Connect returns no
    // backend whose session lacks the setting.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        // The message is read before the handle is freed, because the diagnostic records go with
        // it.
        std::string message = diagnostics(SQL_HANDLE_STMT, stmt, state, &native);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SourceBackend::Fail(message, password, SourceBackend::OdbcFailure(state, native));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

}  // namespace

// Accepts a data source name, an ODBC string or an OLE DB string, and returns one ODBC string with
// the login filled in. The last two are told apart by the Provider key.
std::string OdbcConnectionString(const TSourceSettings& settings) {
    std::string database = SysUtils::Trim(settings.Database);
    TPairs pairs;
    if (database.find('=') == std::string::npos) {
        // A bare name is a data source name.
        pairs.push_back({"DSN", database});
    } else {
        TPairs given;
        try {
            given = ConnectionString::Parse(database);
        } catch (const EConvertError& e) {
            // Callers get the same exception type for a malformed string as for other source
            // database errors.
            throw ESourceDatabaseError(e.Message());
        }
        std::string provider = ConnectionString::Find(given, "Provider");
        if (provider.empty()) {
            pairs = given;
            // Already an ODBC string: only the driver name may change, and the other pairs stay as
            // given.
            for (auto& p : pairs) {
                if (SysUtils::SameText(p.Key, "Driver")) p.Value = driverHere(p.Value);
            }
        } else if (providerIs(provider, "MSDASQL")) {
            pairs = bridgePairs(given);
        } else if (providerIs(provider, "SQLNCLI") || providerIs(provider, "SQLOLEDB") ||
                   providerIs(provider, "MSOLEDBSQL")) {
            pairs = sqlServerPairs(given);
        } else {
            throw ESourceDatabaseError("O provedor \"" + provider + "\" não está disponível nesta plataforma");
        }
        ConnectionString::Remove(pairs, "Persist Security Info");
    }
    // A login inside the string wins over the one in the settings. The test runs on the translated
    // pairs, so a User ID from an OLE DB string counts as UID, as does a UID that is present but
    // empty.
    if (!ConnectionString::Has(pairs, "UID") && !settings.User.empty()) pairs.push_back({"UID", settings.User});
    if (!ConnectionString::Has(pairs, "PWD") && !settings.Password.empty()) {
        pairs.push_back({"PWD", settings.Password});
    }
    try {
        return ConnectionString::BuildOdbc(pairs);
    } catch (const EConvertError& e) {
        throw ESourceDatabaseError(e.Message());
    }
}

TFieldType FieldType(short sqlType, unsigned long size, short digits) {
    return fieldType(SQLSMALLINT(sqlType), SQLULEN(size), SQLSMALLINT(digits));
}

TStandIn SetStandIn(TStandIn replacement) {
    TStandIn before = std::move(standIn());
    standIn() = std::move(replacement);
    return before;
}

std::unique_ptr<SourceBackend::TBackend> Connect(const TSourceSettings& settings) {
    if (standIn()) {
        if (auto backend = standIn()(settings)) return backend;
    }
    std::string text = OdbcConnectionString(settings);
    // The password may come inside the connection string too.
    std::string password = settings.Password;
    // The password is needed apart from the string because each error report passes it to
    // SourceBackend::Fail.
    if (password.empty()) password = ConnectionString::Find(ConnectionString::Parse(text), "PWD");

    // Declared before the connection handle, so that an exception on the way frees the connection
    // first and the environment after it.
    TEnvHandle env;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env.H))) {
        env.H = SQL_NULL_HANDLE;
        throw ESourceDatabaseError("Não foi possível iniciar o ODBC");
    }
    // The version must be set before a connection handle is allocated, or the driver manager
    // refuses the allocation.
    SQLSetEnvAttr(env.H, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    TDbcHandle owned;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env.H, &owned.H))) {
        owned.H = SQL_NULL_HANDLE;
        throw ESourceDatabaseError("Não foi possível iniciar o ODBC");
    }
    SQLHDBC dbc = owned.H;
    // Login timeout in seconds; it has effect only when set before connecting.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(15)), 0);
    SQLRETURN rc;
    TPairs pairs = ConnectionString::Parse(text);
    if (onlyDataSourceAndLogin(pairs)) {
        // Name, user and password travel apart: not every driver takes a
        // braced user name out of a connection string (the PostgreSQL one
        // keeps the braces), so none of them has to be braced.
        std::u16string dsn = toWide(ConnectionString::Find(pairs, "DSN"));
        std::u16string uid = toWide(ConnectionString::Find(pairs, "UID"));
        std::u16string pwd = toWide(ConnectionString::Find(pairs, "PWD"));
        rc = SQLConnectW(dbc, wide(dsn), SQLSMALLINT(dsn.size()), wide(uid), SQLSMALLINT(uid.size()), wide(pwd),
                         SQLSMALLINT(pwd.size()));
        std::fill(pwd.begin(), pwd.end(), u'\0');
    } else {
        std::u16string wideText = toWide(text);
        SQLWCHAR out[1024];
        SQLSMALLINT outLength = 0;
        // With no prompting allowed, no window handle is needed, and a string that lacks something
        // fails instead of opening a dialog.
        rc = SQLDriverConnectW(dbc, nullptr, wide(wideText), SQLSMALLINT(wideText.size()), out,
                               SQLSMALLINT(sizeof out / sizeof out[0]), &outLength, SQL_DRIVER_NOPROMPT);
        // The completed connection string holds the password: wipe it.
        std::memset(out, 0, sizeof out);
        std::fill(wideText.begin(), wideText.end(), u'\0');
    }
    // The handle is not yet marked as connected, so after a failed login the cleanup frees it
    // without a disconnect.
    if (!SQL_SUCCEEDED(rc)) {
        std::string state;
        long native = 0;
        std::string message = diagnostics(SQL_HANDLE_DBC, dbc, state, &native);
        SourceBackend::Fail(message, password, SourceBackend::OdbcFailure(state, native));
    }
    // Set before makeReadOnly, which may throw: the connection is open by now and has to be closed
    // on that way out too.
    owned.Connected = true;
    if (!settings.WritableTransactions) makeReadOnly(dbc, password);
    // Ownership of both handles passes to the backend, and the local owners are left empty.
    return std::make_unique<TOdbcBackend>(std::move(env), std::move(owned), password);
}

}  // namespace SourceOdbc
