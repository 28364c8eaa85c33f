/*
 * Runs SQL on a MySQL or MariaDB server through the C client and copies the rows into a
 * TMemDataSet. Connect opens the session, fixes its character set and access mode, and passes the
 * handle to a backend that owns it. Statements without parameters use the text protocol; those
 * with parameters are prepared and bound, and their columns are fetched as text, so both ways
 * share fieldDef and appendCell. The connection carries one exchange at a time, so pending results
 * must be read or freed before the next command. Client errors are raised with the password at
 * hand, to keep it out of the message.
 */
#include "platform/SourceMariaDb.h"

#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

#include <mysql.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace SourceMariaDb {

namespace {

// A column with this charsetnr holds bytes, not characters; fieldDef uses it to tell ftBlob from
// ftMemo and ftString.
constexpr unsigned kBinaryCharset = 63;

// How a column's text reaches the data set.
enum class Decode { Text, Bits };

// What appendCell needs to know of a column, kept beside the field definitions because those are
// moved into the data set before the first row is read.
struct TColumn {
    TFieldType Type;
    Decode How = Decode::Text;
};

TFieldDef fieldDef(const MYSQL_FIELD& f, TColumn& column) {
    TFieldDef def;
    def.Name = f.name;
    // An unsigned column may need the next wider type: SMALLINT UNSIGNED reaches 65535, while
    // ftSmallint ends at 32767.
    bool isUnsigned = (f.flags & UNSIGNED_FLAG) != 0;
    bool binary = f.charsetnr == kBinaryCharset;
    switch (f.type) {
        case MYSQL_TYPE_TINY:
            // tinyint(1) is how these servers store Booleans.
            def.DataType = f.length == 1 ? TFieldType::ftBoolean : TFieldType::ftSmallint;
            break;
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_YEAR: def.DataType = isUnsigned ? TFieldType::ftInteger : TFieldType::ftSmallint; break;
        case MYSQL_TYPE_INT24: def.DataType = TFieldType::ftInteger; break;
        case MYSQL_TYPE_LONG: def.DataType = isUnsigned ? TFieldType::ftLargeint : TFieldType::ftInteger; break;
        case MYSQL_TYPE_LONGLONG: def.DataType = TFieldType::ftLargeint; break;
        case MYSQL_TYPE_FLOAT:
        case MYSQL_TYPE_DOUBLE: def.DataType = TFieldType::ftFloat; break;
        case MYSQL_TYPE_DECIMAL:
        case MYSQL_TYPE_NEWDECIMAL:
            def.Scale = int(f.decimals);
            // The reported length counts the decimal point and the sign as well as the digits. A
            // signed DECIMAL(10,2) reports 12, and 12 - 1 - 1 gives 10; an unsigned one reports 11
            // and loses the point alone.
            def.Precision = int(f.length) - (f.decimals > 0 ? 1 : 0) - (isUnsigned ? 0 : 1);
            // DECIMAL(18,4) still fits ftBCD; DECIMAL(18,6) has too many decimals and becomes
            // ftFloat.
            def.DataType = def.Scale <= 4 && def.Precision <= 18 ? TFieldType::ftBCD : TFieldType::ftFloat;
            break;
        case MYSQL_TYPE_BIT:
            // BIT values arrive as raw bytes, not as digits, so appendCell has to decode them
            // itself.
            column.How = Decode::Bits;
            def.DataType = f.length == 1 ? TFieldType::ftBoolean : TFieldType::ftLargeint;
            break;
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE: def.DataType = TFieldType::ftDate; break;
        case MYSQL_TYPE_TIME: def.DataType = TFieldType::ftTime; break;
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_TIMESTAMP: def.DataType = TFieldType::ftDateTime; break;
        // TEXT columns carry the same type codes as BLOB ones; the character set is what separates
        // them.
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BLOB: def.DataType = binary ? TFieldType::ftBlob : TFieldType::ftMemo; break;
        case MYSQL_TYPE_GEOMETRY: def.DataType = TFieldType::ftBlob; break;
        case MYSQL_TYPE_JSON: def.DataType = TFieldType::ftMemo; break;
        default:
            // CHAR and VARCHAR land here together with their binary forms. A VARCHAR(50) reports
            // 200 bytes, which gives a Size of 50.
            def.DataType = binary ? TFieldType::ftBlob : TFieldType::ftString;
            // Lengths count bytes; the connection's utf8mb4 takes up to four per character.
            def.Size = binary ? int(f.length) : int(f.length / 4);
            break;
    }
    column.Type = def.DataType;
    return def;
}

void appendCell(TMemDataSet& result, const TColumn& column, std::string_view text) {
    if (column.How == Decode::Bits) {
        uint64_t value = 0;
        // The high byte comes first: the bytes 1 and 2 give 1 * 256 + 2 = 258. Reading them as
        // unsigned char matters, as a signed byte above 127 would extend its sign over the higher
        // bits. BIT has at most 64 bits, so the value fits.
        for (unsigned char b : text) value = value << 8 | b;
        if (column.Type == TFieldType::ftBoolean) {
            result.SetBoolean(value != 0);
        } else {
            result.SetInteger(int64_t(value));
        }
        return;
    }
    SourceBackend::AppendText(result, column.Type, text);
}

// The one owner of each client object: freed when the owner goes. Freeing
// an unbuffered result reads what is left of it, so a reading that fails in
// the middle leaves the connection ready for the next statement.
struct TMyConnFree {
    void operator()(MYSQL* conn) const { mysql_close(conn); }
};
struct TMyResultFree {
    void operator()(MYSQL_RES* res) const { mysql_free_result(res); }
};
struct TMyStatementFree {
    void operator()(MYSQL_STMT* stmt) const { mysql_stmt_close(stmt); }
};
using TMyConn = std::unique_ptr<MYSQL, TMyConnFree>;
using TMyResult = std::unique_ptr<MYSQL_RES, TMyResultFree>;
using TMyStatement = std::unique_ptr<MYSQL_STMT, TMyStatementFree>;

// Owns the connection for the life of the source. The client refuses a new command while a result
// is pending, which is why Open and Execute drain what they do not use, on failure too.
class TMyBackend : public SourceBackend::TBackend {
public:
    TMyBackend(TMyConn conn, std::string password) : FConn(std::move(conn)), FPassword(std::move(password)) {}

    void Open(std::string_view sql, const std::vector<Variant>& params, TMemDataSet& result) override {
        if (!params.empty()) {
            openPrepared(sql, params, result);
            return;
        }
        MYSQL* conn = FConn.get();
        // Stays outside the try: when the query itself is refused there is no result to drain.
        if (mysql_real_query(conn, sql.data(), sql.size()) != 0) fail();
        bool reading = true;
        try {
            // Rows are streamed, so the client does not hold a second copy of the whole result.
            // The owner is declared inside the try so that unwinding frees this result before the
            // catch block asks for the next one.
            TMyResult res{mysql_use_result(conn)};
            if (!res) {
                // A null result means either a statement without columns or a failure, and the
                // error number alone tells which. In the first case the data set is left
                // untouched.
                if (mysql_errno(conn) != 0) fail();
            } else {
                unsigned n = mysql_num_fields(res.get());
                MYSQL_FIELD* fields = mysql_fetch_fields(res.get());
                std::vector<TColumn> columns(n);
                std::vector<TFieldDef> defs;
                for (unsigned c = 0; c < n; ++c) defs.push_back(fieldDef(fields[c], columns[c]));
                result.SetFieldDefs(std::move(defs));
                while (MYSQL_ROW row = mysql_fetch_row(res.get())) {
                    // The lengths belong to the current row and must be asked for again after each
                    // fetch. They are needed because a cell may contain zero bytes.
                    unsigned long* lengths = mysql_fetch_lengths(res.get());
                    result.BeginRow();
                    for (unsigned c = 0; c < n; ++c) {
                        if (!row[c]) {
                            result.SetNull();
                        } else {
                            appendCell(result, columns[c], std::string_view(row[c], lengths[c]));
                        }
                    }
                    result.EndRow();
                }
                // The fetch answers null at the end of the rows and also on an error. Without this
                // test a connection lost halfway would pass for a short but complete result.
                if (mysql_errno(conn) != 0) fail();
            }
            reading = false;
        } catch (...) {
            if (reading) drainQuietly();
            throw;
        }
        // A procedure call can send more results after the first. They are discarded, but an error
        // among them is still raised.
        drainResults();
    }

    int64_t Execute(std::string_view sql, const std::vector<Variant>& params) override {
        if (!params.empty()) {
            TMyStatement stmt = prepare(sql, params);
            // The client reports an unknown count as the largest unsigned value, which the cast
            // turns into -1.
            return int64_t(mysql_stmt_affected_rows(stmt.get()));
        }
        MYSQL* conn = FConn.get();
        if (mysql_real_query(conn, sql.data(), sql.size()) != 0) fail();
        // Stays -1 when the statement yields result sets alone. With several results, the last one
        // without columns sets the count.
        int64_t rows = -1;
        try {
            do {
                // The result is read whole and freed at the end of the loop body, before the
                // condition asks for the next one.
                TMyResult res{mysql_store_result(conn)};
                if (!res) {
                    if (mysql_errno(conn) != 0) fail();
                    rows = int64_t(mysql_affected_rows(conn));
                }
            } while (nextResult());
        } catch (...) {
            drainQuietly();
            throw;
        }
        return rows;
    }

private:
    TMyConn FConn;
    std::string FPassword;

    // Reads the error kept in the connection handle, so it must be called before another client
    // call replaces that error.
    [[noreturn]] void fail() {
        MYSQL* conn = FConn.get();
        SourceBackend::Fail(mysql_error(conn), FPassword,
                            SourceBackend::MariaDbFailure(mysql_errno(conn), mysql_sqlstate(conn)));
    }

    // A prepared statement keeps its own error, apart from the connection's, so its failures must
    // be read from the statement handle.
    [[noreturn]] void failStatement(MYSQL_STMT* stmt) {
        SourceBackend::Fail(mysql_stmt_error(stmt), FPassword,
                            SourceBackend::MariaDbFailure(mysql_stmt_errno(stmt), mysql_stmt_sqlstate(stmt)));
    }

    bool nextResult() {
        // The client answers 0 when another result follows, -1 when there is none, and a positive
        // number on failure.
        int status = mysql_next_result(FConn.get());
        if (status > 0) fail();
        return status == 0;
    }

    void drainResults() {
        while (nextResult()) {
            // A result that has been announced must be read and freed before the next one can be
            // requested.
            TMyResult res{mysql_store_result(FConn.get())};
        }
    }

    // After a failure: the results still queued are read and freed, their
    // own failures ignored (the first one is what is reported).
    void drainQuietly() {
        // Stops at the first result that fails, and does not call fail, which would replace the
        // exception being handled.
        while (mysql_more_results(FConn.get()) && mysql_next_result(FConn.get()) == 0) {
            TMyResult res{mysql_store_result(FConn.get())};
        }
    }

    // Prepares and executes a statement with its parameters bound.
    TMyStatement prepare(std::string_view sql, const std::vector<Variant>& params) {
        TMyStatement stmt{mysql_stmt_init(FConn.get())};
        // There is no statement to ask yet, so the cause is taken from the connection.
        if (!stmt) fail();
        if (mysql_stmt_prepare(stmt.get(), sql.data(), sql.size()) != 0) failStatement(stmt.get());
        // The client reads as many binds as the statement has markers, so a shorter list would be
        // read past its end.
        if (mysql_stmt_param_count(stmt.get()) != params.size()) {
            size_t expected = mysql_stmt_param_count(stmt.get());
            throw ESourceDatabaseError("A consulta tem " + std::to_string(expected) + " parâmetros e recebeu " +
                                       std::to_string(params.size()));
        }
        // The binds store addresses inside these vectors, which are therefore sized once and never
        // grow. They have to last until mysql_stmt_execute has sent the values, and may go after
        // that.
        std::vector<MYSQL_BIND> binds(params.size());
        std::vector<std::string> texts(params.size());
        std::vector<long long> ints(params.size());
        std::vector<double> doubles(params.size());
        std::vector<my_bool> nulls(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            MYSQL_BIND& b = binds[i];
            std::memset(&b, 0, sizeof b);
            const Variant& p = params[i];
            // A null Variant and an empty one are both sent as SQL NULL.
            if (p.IsNullOrEmpty()) {
                nulls[i] = 1;
                b.buffer_type = MYSQL_TYPE_NULL;
                b.is_null = &nulls[i];
            } else if (p.IsOrdinal()) {
                // Bound as 64 bits whatever the width of the Variant, and the server converts to
                // the column's type.
                ints[i] = p.AsInt64();
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &ints[i];
            } else if (p.VarType() == varDouble || p.VarType() == varSingle) {
                doubles[i] = p.AsDouble();
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &doubles[i];
            } else {
                // Whatever is neither an ordinal nor a floating-point number goes as text. With no
                // length pointer set, the client takes buffer_length as the length of the text.
                texts[i] = SourceBackend::ParamText(p);
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = texts[i].data();
                b.buffer_length = texts[i].size();
            }
        }
        if (!binds.empty() && mysql_stmt_bind_param(stmt.get(), binds.data())) failStatement(stmt.get());
        if (mysql_stmt_execute(stmt.get()) != 0) failStatement(stmt.get());
        return stmt;
    }

    void openPrepared(std::string_view sql, const std::vector<Variant>& params, TMemDataSet& result) {
        TMyStatement stmt = prepare(sql, params);
        TMyResult meta{mysql_stmt_result_metadata(stmt.get())};
        // Without metadata the statement has no columns: it has already run, and the data set is
        // left as it was.
        if (!meta) return;
        unsigned n = mysql_num_fields(meta.get());
        MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
        std::vector<TColumn> columns(n);
        std::vector<TFieldDef> defs;
        for (unsigned c = 0; c < n; ++c) defs.push_back(fieldDef(fields[c], columns[c]));
        // The fields array lives inside the metadata, so it can be released only now that the loop
        // has finished with it.
        meta.reset();
        result.SetFieldDefs(std::move(defs));

        // Every column is fetched as text (the client writes dates and
        // numbers as the text protocol does); longer values are read again
        // whole. Closing the statement on any way out discards the rows not
        // read.
        std::vector<MYSQL_BIND> binds(n);
        std::vector<std::string> buffers(n, std::string(256, '\0'));
        std::vector<unsigned long> lengths(n);
        // my_bool is a plain one-byte type in this client, so each element has an address to bind,
        // which a vector of bool would not give.
        std::vector<my_bool> nulls(n), errors(n);
        for (unsigned c = 0; c < n; ++c) {
            std::memset(&binds[c], 0, sizeof binds[c]);
            binds[c].buffer_type = MYSQL_TYPE_STRING;
            binds[c].buffer = buffers[c].data();
            binds[c].buffer_length = buffers[c].size();
            binds[c].length = &lengths[c];
            binds[c].is_null = &nulls[c];
            binds[c].error = &errors[c];
        }
        if (n > 0 && mysql_stmt_bind_result(stmt.get(), binds.data())) failStatement(stmt.get());
        std::string whole;
        while (true) {
            int status = mysql_stmt_fetch(stmt.get());
            if (status == MYSQL_NO_DATA) break;
            // A truncated row has a status of its own, neither this one nor MYSQL_NO_DATA. It goes
            // on as a normal row, and the lengths below show which cells were cut.
            if (status == 1) failStatement(stmt.get());
            result.BeginRow();
            for (unsigned c = 0; c < n; ++c) {
                if (nulls[c]) {
                    result.SetNull();
                    continue;
                }
                // The client stores the full length of the value even when the buffer took just
                // part of it. A text of 256 bytes is used straight from the buffer; one of 300 is
                // fetched again.
                if (lengths[c] <= buffers[c].size()) {
                    appendCell(result, columns[c], std::string_view(buffers[c].data(), lengths[c]));
                    continue;
                }
                whole.assign(lengths[c], '\0');
                MYSQL_BIND again;
                std::memset(&again, 0, sizeof again);
                unsigned long length = 0;
                again.buffer_type = MYSQL_TYPE_STRING;
                again.buffer = whole.data();
                again.buffer_length = whole.size();
                again.length = &length;
                // Offset 0 reads the column again from its start, into a buffer of exactly the
                // reported length.
                if (mysql_stmt_fetch_column(stmt.get(), &again, c, 0) != 0) failStatement(stmt.get());
                // The smaller of the two sizes keeps the view inside the buffer should the second
                // reading report a greater length.
                appendCell(result, columns[c], std::string_view(whole.data(), std::min<size_t>(length, whole.size())));
            }
            result.EndRow();
        }
    }
};

}  // namespace

std::unique_ptr<SourceBackend::TBackend> Connect(const TSourceSettings& settings) {
    std::string host = settings.HostName;
    int port = settings.Port;
    // Separates a port written into HostName from the host, changing both local variables and
    // leaving the settings as they were.
    SourceBackend::SplitHostPort(host, port);

    // Owned from the start, so that each failure below closes the handle as it leaves.
    TMyConn owned{mysql_init(nullptr)};
    if (!owned) throw ESourceDatabaseError("Sem memória para a conexão MySQL");
    MYSQL* conn = owned.get();
    // Text in UTF-8, converted by the server from whatever its columns hold.
    mysql_options(conn, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // A missing or non-numeric setting gives 15 seconds.
    unsigned timeout = unsigned(SysUtils::StrToIntDef(settings.Property("connect_timeout"), 15));
    mysql_options(conn, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    // An empty host or database becomes a null pointer, and port 0 is passed on, which leaves each
    // to the client's default. CLIENT_MULTI_RESULTS lets a procedure return result sets; it does
    // not allow several statements in one text.
    if (!mysql_real_connect(conn, host.empty() ? nullptr : host.c_str(), settings.User.c_str(),
                            settings.Password.c_str(), settings.Database.empty() ? nullptr : settings.Database.c_str(),
                            unsigned(port), nullptr, CLIENT_MULTI_RESULTS)) {
        SourceBackend::Fail(mysql_error(conn), settings.Password,
                            SourceBackend::MariaDbFailure(mysql_errno(conn), mysql_sqlstate(conn)));
    }
    // Every later transaction of the session read-only, autocommitted
    // statements included, unless the caller writes to its source.
    if (!settings.WritableTransactions) {
        static constexpr std::string_view kSomenteLeitura = "SET SESSION TRANSACTION READ ONLY";
        // If the server refuses this, the connection fails as a whole instead of going on with a
        // session that could write. The statement returns no rows, so nothing has to be drained.
        if (mysql_real_query(conn, kSomenteLeitura.data(), kSomenteLeitura.size()) != 0) {
            SourceBackend::Fail(mysql_error(conn), settings.Password,
                                SourceBackend::MariaDbFailure(mysql_errno(conn), mysql_sqlstate(conn)));
        }
    }
    return std::make_unique<TMyBackend>(std::move(owned), settings.Password);
}

}  // namespace SourceMariaDb
