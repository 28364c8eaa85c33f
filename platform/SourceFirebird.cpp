#include "platform/SourceFirebird.h"

#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"

namespace SourceFirebird {

namespace {

// The status codes (ibase.h) that say what is wrong with the source given.
constexpr int64_t kBadDbFormat = 335544323;     // isc_bad_db_format: not a database file
constexpr int64_t kIoError = 335544344;         // isc_io_error: the file cannot be opened or read
constexpr int64_t kWrongOds = 335544379;        // isc_wrong_ods: a database of another engine's format
constexpr int64_t kLogin = 335544472;           // isc_login: user or password refused
constexpr int64_t kRelationUnknown = 335544580; // isc_dsql_relation_err: no such table
constexpr int64_t kNetLookup = 335544704;       // isc_net_lookup_err: unknown host
constexpr int64_t kNetwork = 335544721;         // isc_network_error: no server answers
constexpr int64_t kNetConnect = 335544722;      // isc_net_connect_err: connection refused
constexpr int64_t kIoOpen = 335544734;          // isc_io_open_err: with isc_io_error, no file to open

// A file a server cannot open is a database it does not have; a local one
// is not where it was looked for.
TSourceFault faultOf(const EFirebirdError& e, bool servidor) {
    if (e.HasGdsCode(kNetwork) || e.HasGdsCode(kNetLookup) || e.HasGdsCode(kNetConnect)) {
        return TSourceFault::Unreachable;
    }
    if (e.HasGdsCode(kIoError) && e.HasGdsCode(kIoOpen)) {
        return servidor ? TSourceFault::NoDatabase : TSourceFault::Unreachable;
    }
    if (e.HasGdsCode(kLogin)) return TSourceFault::LoginRefused;
    // A file that opens but cannot be read as a database (too short, a
    // folder) fails its read; a longer one fails its header.
    if (e.HasGdsCode(kBadDbFormat) || e.HasGdsCode(kWrongOds) || e.HasGdsCode(kIoError)) {
        return TSourceFault::NoDatabase;
    }
    if (e.HasGdsCode(kRelationUnknown)) return TSourceFault::NoTable;
    return TSourceFault::None;
}

[[noreturn]] void fail(const EDatabaseError& e, const std::string& password, bool servidor = false) {
    std::string code;
    TSourceFault fault = TSourceFault::None;
    if (auto* fb = dynamic_cast<const EFirebirdError*>(&e)) {
        code = !fb->SqlState().empty() ? fb->SqlState() : std::to_string(fb->GdsCode());
        fault = faultOf(*fb, servidor);
    }
    SourceBackend::TFailure failure;
    failure.Kind = SourceBackend::SqlStateKind(code);
    failure.Code = std::move(code);
    failure.Fault = fault;
    SourceBackend::Fail(e.Message(), password, std::move(failure));
}

class TFbBackend : public SourceBackend::TBackend {
public:
    TFbBackend(std::unique_ptr<TSQLConnection> conn, std::string password)
        : FConn(std::move(conn)), FPassword(std::move(password)) {}

    void Open(std::string_view sql, const std::vector<Variant>& params, TMemDataSet& result) override {
        TSQLQuery query(FConn.get());
        prepare(query, sql, params);
        try {
            query.Open();
        } catch (const EDatabaseError& e) {
            fail(e, FPassword);
        }
        // The query's result is handed over whole: no cell is copied.
        result = std::move(query.DataSet());
    }

    int64_t Execute(std::string_view sql, const std::vector<Variant>& params) override {
        TSQLQuery query(FConn.get());
        prepare(query, sql, params);
        try {
            query.ExecSQL();
        } catch (const EDatabaseError& e) {
            fail(e, FPassword);
        }
        return query.RowsAffected();
    }

private:
    std::unique_ptr<TSQLConnection> FConn;
    std::string FPassword;

    // "?" markers, as every source takes them: no names parsed from the text.
    static void prepare(TSQLQuery& query, std::string_view sql, const std::vector<Variant>& params) {
        query.SetParamCheck(false);
        query.SQL().SetText(sql);
        for (const Variant& p : params) query.Params().CreateParam().SetValue(p);
    }
};

}  // namespace

std::string DatabaseText(const TSourceSettings& settings) {
    if (settings.HostName.empty()) return settings.Database;
    std::string host = settings.HostName;
    int port = settings.Port;
    SourceBackend::SplitHostPort(host, port);
    return host + (port > 0 ? "/" + std::to_string(port) : "") + ":" + settings.Database;
}

std::unique_ptr<SourceBackend::TBackend> Connect(const TSourceSettings& settings) {
    auto conn = std::make_unique<TSQLConnection>();
    conn->LoginPrompt = false;
    conn->Params().SetValue("DataBase", DatabaseText(settings));
    conn->Params().SetValue("User_Name", settings.User);
    conn->Params().SetValue("Password", settings.Password);
    // Text in UTF-8; columns without a character set are read as Windows-1252.
    conn->Params().SetValue("ServerCharSet", "UTF8");
    // The file is another system's, opened with the engine's full rights:
    // its own database triggers do not run (an ON CONNECT trigger could
    // reach other databases), and it is only read unless the source asks.
    conn->Params().SetValue("DatabaseTriggers", "False");
    conn->Params().SetValue("ReadOnlyTransactions", settings.WritableTransactions ? "False" : "True");
    try {
        conn->Open();
    } catch (const EDatabaseError& e) {
        fail(e, settings.Password, !settings.HostName.empty());
    }
    return std::make_unique<TFbBackend>(std::move(conn), settings.Password);
}

}  // namespace SourceFirebird
