#include "platform/SourcePostgres.h"

#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <libpq-fe.h>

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

class TPgBackend : public SourceBackend::TBackend {
public:
    TPgBackend(PGconn* conn, std::string password, bool sqlAscii)
        : FConn(conn), FPassword(std::move(password)), FSqlAscii(sqlAscii) {}
    ~TPgBackend() override { PQfinish(FConn); }

    void Open(std::string_view sql, const std::vector<Variant>& params, TMemDataSet& result) override {
        send(sql, params);
        if (!PQsetSingleRowMode(FConn)) {
            drainAndFail(nullptr);
        }
        std::vector<TFieldType> types;
        bool defined = false;
        bool done = false;
        while (PGresult* res = PQgetResult(FConn)) {
            ExecStatusType status = PQresultStatus(res);
            if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
                if (!defined && !done) {
                    define(res, result, types);
                    defined = true;
                }
                if (status == PGRES_SINGLE_TUPLE && !done) {
                    appendRow(res, result, types);
                } else {
                    done = true;  // a later statement's rows in the same text are not read
                }
                PQclear(res);
            } else if (status == PGRES_COMMAND_OK || status == PGRES_EMPTY_QUERY) {
                PQclear(res);
            } else {
                drainAndFail(res);
            }
        }
    }

    int64_t Execute(std::string_view sql, const std::vector<Variant>& params) override {
        send(sql, params);
        int64_t rows = -1;
        while (PGresult* res = PQgetResult(FConn)) {
            ExecStatusType status = PQresultStatus(res);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
                drainAndFail(res);
            }
            const char* count = PQcmdTuples(res);
            if (count && *count) rows = SysUtils::StrToInt64Def(count, -1);
            PQclear(res);
        }
        return rows;
    }

private:
    PGconn* FConn;
    std::string FPassword;
    bool FSqlAscii;  // the server stores bytes unchecked: texts may not be UTF-8

    void send(std::string_view sql, const std::vector<Variant>& params) {
        int ok;
        if (params.empty()) {
            ok = PQsendQuery(FConn, std::string(sql).c_str());
        } else {
            // "?" becomes "$n", the server's own placeholders.
            std::vector<size_t> marks = SourceBackend::Placeholders(sql);
            if (marks.size() != params.size()) {
                throw ESourceDatabaseError("A consulta tem " + std::to_string(marks.size()) + " parâmetros e recebeu " +
                                           std::to_string(params.size()));
            }
            std::string text;
            size_t from = 0;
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
            for (size_t i = 0; i < params.size(); ++i) {
                pointers.push_back(params[i].IsNullOrEmpty() ? nullptr : values[i].c_str());
            }
            ok = PQsendQueryParams(FConn, text.c_str(), int(params.size()), nullptr, pointers.data(), nullptr,
                                   nullptr, 0);
        }
        if (!ok) {
            SourceBackend::Fail(PQerrorMessage(FConn), FPassword);
        }
    }

    [[noreturn]] void drainAndFail(PGresult* res) {
        std::string message = res ? PQresultErrorMessage(res) : PQerrorMessage(FConn);
        const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        std::string code = state ? state : "";
        if (res) PQclear(res);
        while (PGresult* rest = PQgetResult(FConn)) PQclear(rest);
        SourceBackend::Fail(message, FPassword, code);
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

}  // namespace

std::unique_ptr<SourceBackend::TBackend> Connect(const TSourceSettings& settings) {
    std::string host = settings.HostName;
    int port = settings.Port;
    SourceBackend::SplitHostPort(host, port);
    std::string portText = port > 0 ? std::to_string(port) : "";

    // Keyword and value arrays, never a conninfo text: no value can be read
    // as another setting.
    std::vector<std::pair<std::string, std::string>> pairs;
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
    add("options", "-c DateStyle=ISO,YMD -c IntervalStyle=iso_8601");

    std::vector<const char*> keys, values;
    for (const auto& p : pairs) {
        keys.push_back(p.first.c_str());
        values.push_back(p.second.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!conn) {
        throw ESourceDatabaseError("Sem memória para a conexão PostgreSQL");
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        SourceBackend::Fail(message, settings.Password);
    }
    const char* serverEncoding = PQparameterStatus(conn, "server_encoding");
    bool sqlAscii = serverEncoding && std::string_view(serverEncoding) == "SQL_ASCII";
    if (sqlAscii && PQsetClientEncoding(conn, "SQL_ASCII") != 0) {
        // A database that stores bytes unchecked refuses to send them as
        // UTF-8 when one is not; the bytes come as they are and are read here
        // (UTF-8 where they are, Windows-1252 otherwise).
        std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        SourceBackend::Fail(message, settings.Password);
    }
    return std::make_unique<TPgBackend>(conn, settings.Password, sqlAscii);
}

}  // namespace SourcePostgres
