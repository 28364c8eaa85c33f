/*
 * Runs statements on a PostgreSQL source through libpq's asynchronous calls. Connect turns the
 * settings into keyword and value arrays, opens the session under a time limit and hands it to a
 * TPgBackend, which owns it from then on. Open and Execute both send their text and then read
 * until libpq has no more results, since a connection takes no new statement while some are
 * queued. Open builds the field list from the first result with columns and appends rows as they
 * arrive, converting each value from text by its field type.
 */
#include "platform/SourcePostgres.h"

#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace SourcePostgres {

namespace {

// Type OIDs of the built-in types (pg_type.h).
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kChar = 18,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kMoney = 790,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kTimeTz = 1266,
    kNumeric = 1700,
};

// Maps a result column to a field by its type OID and type modifier. The modifier is -1 when the
// column carries no length or precision, as with a bare numeric, so it is tested before it is
// unpacked.
TFieldDef fieldDef(const PGresult* res, int column) {
    TFieldDef def;
    def.Name = PQfname(res, column);
    int mod = PQfmod(res, column);
    switch (PQftype(res, column)) {
        case kBool: def.DataType = TFieldType::ftBoolean; break;
        case kInt2: def.DataType = TFieldType::ftSmallint; break;
        case kInt4: def.DataType = TFieldType::ftInteger; break;
        case kInt8:
        case kOid: def.DataType = TFieldType::ftLargeint; break;
        case kFloat4:
        case kFloat8: def.DataType = TFieldType::ftFloat; break;
        case kNumeric:
            // The server packs precision into the high 16 bits and scale into the low 16, then
            // adds 4. numeric(10,2) arrives as 655366; less 4 it is 655362, which gives 10 and 2.
            if (mod >= 4) {
                def.Precision = ((mod - 4) >> 16) & 0xffff;
                def.Scale = (mod - 4) & 0xffff;
            }
            // Exact in fixed point only when it fits four decimals and 18 digits.
            def.DataType = mod >= 4 && def.Scale <= 4 && def.Precision <= 18 ? TFieldType::ftBCD
                                                                                : TFieldType::ftFloat;
            break;
        case kDate: def.DataType = TFieldType::ftDate; break;
        case kTime:
        case kTimeTz: def.DataType = TFieldType::ftTime; break;
        case kTimestamp:
        case kTimestampTz: def.DataType = TFieldType::ftDateTime; break;
        case kText: def.DataType = TFieldType::ftMemo; break;
        case kBytea: def.DataType = TFieldType::ftBlob; break;
        case kBpchar:
        case kVarchar:
            def.DataType = TFieldType::ftString;
            // The modifier of a character type is its length plus 4: varchar(40) arrives as 44 and
            // gives 40. Without a limit it is -1 and Size is 0.
            def.Size = mod >= 4 ? mod - 4 : 0;
            break;
        case kChar: def.DataType = TFieldType::ftString; def.Size = 1; break;
        case kName: def.DataType = TFieldType::ftString; def.Size = 63; break;
        default: def.DataType = TFieldType::ftString; break;  // money, uuid, json...: their text
    }
    return def;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// bytea arrives as "\x" and hex digits (the server's default output).
std::string byteaBytes(std::string_view text) {
    // A text without the prefix is returned unchanged. Otherwise each pair of digits makes one
    // byte, so \x4142 gives AB; decoding stops at the first character that is not hexadecimal and
    // keeps the bytes before it.
    if (text.size() < 2 || text[0] != '\\' || text[1] != 'x') return std::string(text);
    std::string out;
    out.reserve((text.size() - 2) / 2);
    for (size_t i = 2; i + 1 < text.size(); i += 2) {
        int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) break;
        out += char(hi * 16 + lo);
    }
    return out;
}

// The one owner of a connection and of a result: freed when the owner goes.
struct TPgConnFree {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
struct TPgResultFree {
    void operator()(PGresult* res) const { PQclear(res); }
};
using TPgConn = std::unique_ptr<PGconn, TPgConnFree>;
using TPgResult = std::unique_ptr<PGresult, TPgResultFree>;

// Whatever way a statement's reading ends, the results still queued are read
// and freed, so the connection takes the next statement.
class TDrainOnExit {
public:
    // Borrows the connection, so the guard must not outlive its owner. Open and Execute create it
    // right after a successful send, before the first step that can throw.
    explicit TDrainOnExit(PGconn* conn) : FConn(conn) {}
    ~TDrainOnExit() {
        while (TPgResult rest{PQgetResult(FConn)}) {
        }
    }
    TDrainOnExit(const TDrainOnExit&) = delete;
    TDrainOnExit& operator=(const TDrainOnExit&) = delete;

private:
    PGconn* FConn;
};

// One open session, used for one statement at a time: the results of a statement are drained
// before its call returns or throws, and the next send depends on that.
class TPgBackend : public SourceBackend::TBackend {
public:
    TPgBackend(TPgConn conn, std::string password, bool sqlAscii)
        : FConn(std::move(conn)), FPassword(std::move(password)), FSqlAscii(sqlAscii) {}

    void Open(std::string_view sql, const std::vector<Variant>& params, TMemDataSet& result) override {
        send(sql, params);
        TDrainOnExit drain(FConn.get());
        // Single-row mode has to be chosen after the send and before the first PQgetResult.
        // Without it libpq would hold the whole result in memory before giving out the first row.
        if (!PQsetSingleRowMode(FConn.get())) {
            fail(nullptr);
        }
        std::vector<TFieldType> types;
        bool defined = false;
        bool done = false;
        while (TPgResult res{PQgetResult(FConn.get())}) {
            ExecStatusType status = PQresultStatus(res.get());
            // Each row comes as PGRES_SINGLE_TUPLE, and a PGRES_TUPLES_OK without rows closes the
            // set. A query that finds nothing sends only the closing result, which still describes
            // the columns, so the fields are defined from whichever comes first.
            if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
                if (!defined && !done) {
                    define(res.get(), result, types);
                    defined = true;
                }
                if (status == PGRES_SINGLE_TUPLE && !done) {
                    appendRow(res.get(), result, types);
                } else {
                    done = true;  // a later statement's rows in the same text are not read
                }
            } else if (status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY) {
                fail(res.get());
            }
        }
    }

    // Answers the count of the last result that carries one: an update of 3 rows followed by a
    // delete of 5 in one text gives 5. Commands without a count, such as CREATE TABLE, leave rows
    // as it was, which is -1 at the start.
    int64_t Execute(std::string_view sql, const std::vector<Variant>& params) override {
        send(sql, params);
        TDrainOnExit drain(FConn.get());
        int64_t rows = -1;
        while (TPgResult res{PQgetResult(FConn.get())}) {
            ExecStatusType status = PQresultStatus(res.get());
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
                fail(res.get());
            }
            const char* count = PQcmdTuples(res.get());
            if (count && *count) rows = SysUtils::StrToInt64Def(count, -1);
        }
        return rows;
    }

private:
    TPgConn FConn;
    std::string FPassword;
    bool FSqlAscii;  // the server stores bytes unchecked: texts may not be UTF-8

    void send(std::string_view sql, const std::vector<Variant>& params) {
        int ok;
        if (params.empty()) {
            // Without parameters the simple protocol is used, which accepts several statements in
            // one text; PQsendQueryParams accepts just one.
            ok = PQsendQuery(FConn.get(), std::string(sql).c_str());
        } else {
            // "?" becomes "$n", the server's own placeholders.
            std::vector<size_t> marks = SourceBackend::Placeholders(sql);
            if (marks.size() != params.size()) {
                throw ESourceDatabaseError("A consulta tem " + std::to_string(marks.size()) + " parâmetros e recebeu " +
                                           std::to_string(params.size()));
            }
            std::string text;
            size_t from = 0;
            // Copies the text between the marks and numbers them from 1: a = ? AND b = ? becomes a
            // = $1 AND b = $2. The + 1 steps over the question mark itself.
            for (size_t i = 0; i < marks.size(); ++i) {
                text.append(sql.substr(from, marks[i] - from));
                text += "$" + std::to_string(i + 1);
                from = marks[i] + 1;
            }
            text.append(sql.substr(from));
            std::vector<std::string> values;
            std::vector<const char*> pointers;
            values.reserve(params.size());
            for (const Variant& p : params) {
                values.push_back(p.IsNullOrEmpty() ? std::string() : SourceBackend::ParamText(p, "true", "false"));
            }
            // The pointers are taken in a second pass, when values no longer grows, because a
            // string moved by a reallocation could leave its pointer dangling. A null pointer is
            // how libpq is given SQL NULL.
            for (size_t i = 0; i < params.size(); ++i) {
                pointers.push_back(params[i].IsNullOrEmpty() ? nullptr : values[i].c_str());
            }
            // The null arrays leave the parameter types to the server and send the values as text.
            // The final 0 asks for text results, the form appendRow reads.
            ok = PQsendQueryParams(FConn.get(), text.c_str(), int(params.size()), nullptr, pointers.data(), nullptr,
                                   nullptr, 0);
        }
        if (!ok) {
            fail(nullptr);
        }
    }

    // The failure of res (or of the connection); the caller's owners free
    // res and drain what is left.
    [[noreturn]] void fail(const PGresult* res) {
        // Without a result there is no SQLSTATE to read, and the failure is told by the
        // connection's message and state alone. The fields point into res, so they are used here
        // while the caller still holds it.
        std::string message = res ? PQresultErrorMessage(res) : PQerrorMessage(FConn.get());
        const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        const char* constraint = res ? PQresultErrorField(res, PG_DIAG_CONSTRAINT_NAME) : nullptr;
        bool gone = PQstatus(FConn.get()) == CONNECTION_BAD;
        SourceBackend::Fail(message, FPassword,
                            SourceBackend::PostgresFailure(state ? state : "", constraint ? constraint : "", gone));
    }

    void define(const PGresult* res, TMemDataSet& result, std::vector<TFieldType>& types) {
        std::vector<TFieldDef> defs;
        int n = PQnfields(res);
        for (int c = 0; c < n; ++c) {
            defs.push_back(fieldDef(res, c));
            types.push_back(defs.back().DataType);
        }
        result.SetFieldDefs(std::move(defs));
    }

    void appendRow(const PGresult* res, TMemDataSet& result, const std::vector<TFieldType>& types) {
        int n = int(types.size());
        result.BeginRow();
        for (int c = 0; c < n; ++c) {
            // A single-row result has row 0 and no other. Null is tested first because PQgetvalue
            // gives an empty string for it, which could not be told from an empty text.
            if (PQgetisnull(res, 0, c)) {
                result.SetNull();
                continue;
            }
            std::string_view text(PQgetvalue(res, 0, c), size_t(PQgetlength(res, 0, c)));
            TFieldType type = types[c];
            if (type == TFieldType::ftBlob) {
                result.SetText(byteaBytes(text));
            } else if (FSqlAscii && (type == TFieldType::ftString || type == TFieldType::ftMemo) &&
                       !Utf8::IsValid(text)) {
                result.SetText(Utf8::Sanitize(text));
            } else {
                SourceBackend::AppendText(result, type, text);
            }
        }
        result.EndRow();
    }
};

// The SQLSTATE of a server's refusal in a message libpq wrote verbosely
// ("...: FATAL:  28P01: ..."): libpq keeps a failed connection's error
// fields to itself, and that place of its message is the only one that
// hands the code over. Empty when the message carries none (the failure
// was the client's own).
std::string verboseState(std::string_view message) {
    // Looks behind each colon with two spaces for five digits or capitals and a colon: after
    // "FATAL:  " the six characters are "28P01:" and the answer is 28P01. The search runs to the
    // end, so of several matches the last one counts.
    std::string state;
    for (size_t at = message.find(":  "); at != std::string_view::npos; at = message.find(":  ", at + 1)) {
        std::string_view code = message.substr(at + 3, 6);
        if (code.size() == 6 && code[5] == ':' &&
            std::all_of(code.begin(), code.begin() + 5, [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
            })) {
            state = std::string(code.substr(0, 5));
        }
    }
    return state;
}

// Connects step by step so that a failure tells whether any server was
// reached, and asks for the server's error fields in the message.
TPgConn connect(const char* const* keys, const char* const* values, int timeout, const std::string& password) {
    // The 0 turns off the expansion of dbname, so a database name that looks like a connection
    // string stays a name. The handshake itself is driven by the loop below.
    TPgConn conn{PQconnectStartParams(keys, values, 0)};
    if (!conn) {
        throw ESourceDatabaseError("Sem memória para a conexão PostgreSQL");
    }
    // Has to precede the handshake, because verboseState finds the code only in messages written
    // in the verbose form.
    PQsetErrorVerbosity(conn.get(), PQERRORS_VERBOSE);
    bool reached = false;
    // As libpq's own wait: 0 waits as long as it takes.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (PQstatus(conn.get()) != CONNECTION_BAD && polling != PGRES_POLLING_OK &&
           polling != PGRES_POLLING_FAILED) {
        // The socket is asked for on each turn because libpq may open another during the attempt,
        // for instance for the next address of a host.
        pollfd descriptor{PQsocket(conn.get()), short(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (timeout > 0 && left.count() <= 0) {
            SourceBackend::Fail("tempo de espera da conexão esgotado (" + std::to_string(timeout) + " s)", password,
                                SourceBackend::PostgresConnectFailure(reached, false, ""));
        }
        // -1 makes poll wait without limit. When the time runs out during the wait and the
        // handshake is still unfinished, the check at the top of the next turn reports it.
        int espera = timeout > 0 ? int(left.count()) : -1;
        if (descriptor.fd >= 0 && ::poll(&descriptor, 1, espera) < 0 && errno != EINTR) break;
        polling = PQconnectPoll(conn.get());
        ConnStatusType status = PQstatus(conn.get());
        // A state past the start means that the other end accepted the connection. The flag is
        // kept across turns because a later failure turns the status into CONNECTION_BAD.
        reached = reached || (status != CONNECTION_BAD && status != CONNECTION_STARTED && status != CONNECTION_NEEDED);
    }
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        const char* message = PQerrorMessage(conn.get());
        SourceBackend::Fail(message, password,
                            SourceBackend::PostgresConnectFailure(reached, PQconnectionNeedsPassword(conn.get()) != 0,
                                                                  verboseState(message)));
    }
    PQsetErrorVerbosity(conn.get(), PQERRORS_DEFAULT);
    return conn;
}

}  // namespace

std::unique_ptr<SourceBackend::TBackend> Connect(const TSourceSettings& settings) {
    std::string host = settings.HostName;
    int port = settings.Port;
    SourceBackend::SplitHostPort(host, port);
    std::string portText = port > 0 ? std::to_string(port) : "";

    // Keyword and value arrays, never a conninfo text: no value can be read
    // as another setting.
    std::vector<std::pair<std::string, std::string>> pairs;
    // Keeps each key once: a repeated key replaces the earlier value. So the default timeout gives
    // way to Properties, and the settings added after Properties win over them.
    auto add = [&](std::string key, std::string value) {
        for (auto& p : pairs) {
            if (p.first == key) {
                p.second = std::move(value);
                return;
            }
        }
        pairs.emplace_back(std::move(key), std::move(value));
    };
    add("connect_timeout", "15");
    for (const auto& [key, value] : settings.Properties) {
        // Properties cannot supply the host, login, encoding or session options: these come from
        // the dedicated settings and the fixed values below. The read-only default travels in
        // options, so a property must not replace it.
        std::string k = SysUtils::LowerCase(key);
        if (k == "client_encoding" || k == "codepage" || k == "options" || k == "dbname" || k == "password" ||
            k == "user" || k == "host" || k == "port" || k == "passfile") {
            continue;
        }
        add(k, value);
    }
    if (!host.empty()) add("host", host);
    if (!portText.empty()) add("port", portText);
    if (!settings.Database.empty()) add("dbname", settings.Database);
    if (!settings.User.empty()) add("user", settings.User);
    add("password", settings.Password);
    add("client_encoding", "UTF8");
    // Every transaction of the session read-only, autocommitted statements
    // included, unless the caller writes to its source.
    add("options", std::string("-c DateStyle=ISO,YMD -c IntervalStyle=iso_8601") +
                       (settings.WritableTransactions ? "" : " -c default_transaction_read_only=on"));

    // The pointers refer to strings inside pairs, so they are collected once pairs is complete,
    // and pairs must live until connect returns. The null entries end both arrays.
    std::vector<const char*> keys, values;
    for (const auto& p : pairs) {
        keys.push_back(p.first.c_str());
        values.push_back(p.second.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    // With libpq's step-by-step connection the caller keeps the time, so the limit is read back
    // for connect. A negative number or a text that is no number gives 0, which waits without
    // limit.
    int timeout = 15;
    for (const auto& p : pairs) {
        if (p.first == "connect_timeout") timeout = std::max(0, std::atoi(p.second.c_str()));
    }
    TPgConn conn = connect(keys.data(), values.data(), timeout, settings.Password);
    const char* serverEncoding = PQparameterStatus(conn.get(), "server_encoding");
    bool sqlAscii = serverEncoding && std::string_view(serverEncoding) == "SQL_ASCII";
    if (sqlAscii && PQsetClientEncoding(conn.get(), "SQL_ASCII") != 0) {
        // A database that stores bytes unchecked refuses to send them as
        // UTF-8 when one is not; the bytes come as they are and are read here
        // (UTF-8 where they are, Windows-1252 otherwise).
        SourceBackend::Fail(PQerrorMessage(conn.get()), settings.Password);
    }
    return std::make_unique<TPgBackend>(std::move(conn), settings.Password, sqlAscii);
}

}  // namespace SourcePostgres
