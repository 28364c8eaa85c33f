#include "platform/SourceFirebird.h"

#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"

namespace SourceFirebird {

namespace {

[[noreturn]] void fail(const EDatabaseError& e, const std::string& password) {
    std::string code;
    if (auto* fb = dynamic_cast<const EFirebirdError*>(&e)) {
        code = !fb->SqlState().empty() ? fb->SqlState() : std::to_string(fb->GdsCode());
    }
    SourceBackend::Fail(e.Message(), password, code);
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
        fail(e, settings.Password);
    }
    return std::make_unique<TFbBackend>(std::move(conn), settings.Password);
}

}  // namespace SourceFirebird
