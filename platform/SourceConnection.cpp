/*
 * Picks a database client by the protocol name, connects it on first use and runs statements
 * through it. Open and Execute both call Connect, which does nothing while FBackend is set, and
 * then pass the statement to the backend inside comServidor. That wrapper adds the server's
 * description to connection failures and drops a backend whose session has ended, so that the next
 * call connects again. The descriptions come from the settings alone and need no connection.
 */
#include "platform/SourceConnection.h"

#include "platform/OdbcIni.h"

#include "platform/ConnectionString.h"
#include "platform/SourceBackend.h"
#include "platform/SourceFirebird.h"
#include "platform/SourceJet.h"
#include "platform/SourceMariaDb.h"
#include "platform/SourceOdbc.h"
#include "platform/SourcePostgres.h"
#include "platform/SourceText.h"
#include "platform/SysUtils.h"

// Replaces the value of a name already present, so a name keeps a single entry and its place in
// the list.
void TSourceSettings::SetProperty(std::string_view name, std::string_view value) {
    for (auto& [key, current] : Properties) {
        if (SysUtils::SameText(key, name)) {
            current = std::string(value);
            return;
        }
    }
    Properties.emplace_back(std::string(name), std::string(value));
}

// A missing name and one set to an empty value both give "", so callers cannot tell them apart.
std::string TSourceSettings::Property(std::string_view name) const {
    for (const auto& [key, value] : Properties) {
        if (SysUtils::SameText(key, name)) return value;
    }
    return "";
}

TSourceConnection::TSourceConnection() = default;
TSourceConnection::TSourceConnection(TSourceSettings settings) : FSettings(std::move(settings)) {}
TSourceConnection::~TSourceConnection() = default;

namespace {

// Only the beginning counts, so a protocol name with a version after it, such as "postgresql-9",
// still finds its client.
bool startsWith(std::string_view protocol, std::string_view prefix) {
    return protocol.size() >= prefix.size() && SysUtils::SameText(protocol.substr(0, prefix.size()), prefix);
}

bool isPostgres(std::string_view protocol) { return startsWith(protocol, "postgresql"); }
bool isMariaDb(std::string_view protocol) { return startsWith(protocol, "mysql") || startsWith(protocol, "mariadb"); }

// An I/O failure counts as the end of the session too, so comServidor drops the backend for it as
// well.
bool endsConnection(TDatabaseErrorKind kind) {
    return kind == TDatabaseErrorKind::ConnectionLost || kind == TDatabaseErrorKind::IoFailure;
}

// "ado" stands for both Jet files and ODBC sources, so the protocol alone does not decide.
bool isOdbc(const TSourceSettings& settings) {
    return SysUtils::SameText(settings.Protocol, "ado") && !SourceJet::IsJet(settings);
}

// An ODBC source named by its data source, or by the server and database
// of the connection string it is reached with (the provider strings turned
// into ODBC's); "" when the string names neither. Only those keys are read:
// the rest of the string holds the password.
std::string odbcServidor(const TSourceSettings& settings) {
    ConnectionString::TPairs pares;
    try {
        pares = ConnectionString::Parse(SourceOdbc::OdbcConnectionString(settings));
    } catch (const std::exception&) {
        // A string that does not parse only costs the description: comServidor then passes the
        // client's own error on unchanged.
        return "";
    }
    if (std::string dsn = ConnectionString::Find(pares, "DSN"); !dsn.empty()) {
        // The server the data source names, where its file says: the one
        // the technician has to check.
        std::string texto = "servidor da fonte ODBC \"" + dsn + "\"";
        std::string host = OdbcIni::ReadDataSourceValue(dsn, "Server");
        // The key for the host differs between drivers, so the second name is tried when the first
        // gives nothing.
        if (host.empty()) host = OdbcIni::ReadDataSourceValue(dsn, "Servername");
        if (host.empty()) return texto;
        if (std::string porta = OdbcIni::ReadDataSourceValue(dsn, "Port"); !porta.empty()) host += ":" + porta;
        return texto + " (" + host + ")";
    }
    // Without a DSN the string itself names the server: host db1, port 5433 and database x give:
    // servidor ODBC db1:5433, banco "x".
    std::string host = ConnectionString::Find(pares, "Server");
    if (host.empty()) return "";
    if (std::string porta = ConnectionString::Find(pares, "Port"); !porta.empty()) host += ":" + porta;
    std::string banco = ConnectionString::Find(pares, "Database");
    return "servidor ODBC " + host + (banco.empty() ? "" : ", banco \"" + banco + "\"");
}

}  // namespace

// An empty result means there is no server to name, as for Firebird, Jet and unknown protocols.
// comServidor and Origem both rely on it.
std::string TSourceConnection::Servidor() const {
    if (isOdbc(FSettings)) return odbcServidor(FSettings);
    const char* kind = isPostgres(FSettings.Protocol) ? "PostgreSQL" : isMariaDb(FSettings.Protocol) ? "MariaDB/MySQL"
                                                                                                       : nullptr;
    if (!kind) return "";
    // Works on copies, so the split leaves the settings as given: the host "db:5433" with port 0
    // is shown as "db:5433", and an empty host as "localhost".
    std::string host = FSettings.HostName;
    int port = FSettings.Port;
    SourceBackend::SplitHostPort(host, port);
    if (host.empty()) host = "localhost";
    if (port > 0) host += ":" + std::to_string(port);
    return std::string("servidor ") + kind + " " + host + ", banco \"" + FSettings.Database + "\"";
}

namespace {

bool isFirebird(std::string_view protocol) {
    return startsWith(protocol, "firebird") || startsWith(protocol, "interbase");
}

}  // namespace

// Firebird without a host opens a local file, and an "ado" source that SourceText finds a folder
// for reads files, so neither counts as a server.
bool TSourceConnection::PorServidor() const {
    if (isFirebird(FSettings.Protocol)) return !FSettings.HostName.empty();
    if (isOdbc(FSettings)) return !SourceText::FolderOf(FSettings);
    return isPostgres(FSettings.Protocol) || isMariaDb(FSettings.Protocol);
}

// Tries the most exact description first: server, Firebird file or server, text folder, Jet file,
// then the general "a origem". It serves in messages, so it has an answer for every protocol.
std::string TSourceConnection::Origem() const {
    if (std::string servidor = Servidor(); !servidor.empty()) return servidor;
    if (isFirebird(FSettings.Protocol)) {
        if (FSettings.HostName.empty()) return "arquivo \"" + FSettings.Database + "\"";
        std::string host = FSettings.HostName;
        int port = FSettings.Port;
        SourceBackend::SplitHostPort(host, port);
        if (port > 0) host += ":" + std::to_string(port);
        return "servidor Firebird " + host + ", banco \"" + FSettings.Database + "\"";
    }
    if (std::optional<std::string> pasta = SourceText::FolderOf(FSettings)) return "pasta \"" + *pasta + "\"";
    if (SourceJet::IsJet(FSettings)) {
        // Only the keys of the file are read: the string also holds its password.
        std::string arquivo;
        bool pasta = false;
        try {
            ConnectionString::TPairs pares = ConnectionString::Parse(FSettings.Database);
            arquivo = ConnectionString::Find(pares, "Data Source");
            std::string formato = SysUtils::LowerCase(ConnectionString::Find(pares, "Extended Properties"));
            // For dBase the data source is a folder of tables, not one file. Pos counts from 1, so
            // 0 means not found.
            pasta = SysUtils::Pos("dbase", formato) > 0;
        } catch (const std::exception&) {
        }
        if (!arquivo.empty()) return (pasta ? "pasta \"" : "arquivo \"") + arquivo + "\"";
    }
    return "a origem";
}

// Runs passo and hands back its result. While connecting, every ESourceDatabaseError gets the
// server's name; afterwards only one that ends the session does, so an ordinary statement error
// keeps its own text.
template <class F>
auto TSourceConnection::comServidor(bool conectando, F&& passo) -> decltype(passo()) {
    try {
        return passo();
    } catch (const ESourceDatabaseError& e) {
        std::string servidor = Servidor();
        // A bare throw passes on the original exception, with its type and contents intact.
        if (servidor.empty() || !(conectando || endsConnection(e.Kind()))) throw;
        // Connect returns early while FBackend is set, so without the reset later calls would go
        // on using the dead session.
        if (!conectando) {
            // Whatever the client still holds of it is no longer a session.
            FBackend.reset();
        }
        std::string texto = (conectando ? "Não foi possível conectar ao " : "A conexão com o ") + servidor +
                            (conectando ? ": " : " foi perdida: ") + e.Message();
        // Only the text changes; code, kind, constraint and fault are carried over for callers
        // that decide by them.
        throw ESourceDatabaseError(std::move(texto), e.Code, e.Kind(), e.ConstraintName(), e.IsKeyCollision(),
                                   e.Fault);
    }
}

// FBackend is assigned only once a client has connected, so after a failure it stays empty and the
// next call tries again.
void TSourceConnection::Connect() {
    if (FBackend) return;
    const std::string& protocol = FSettings.Protocol;
    if (isPostgres(protocol)) {
        FBackend = comServidor(true, [&] { return SourcePostgres::Connect(FSettings); });
    } else if (isMariaDb(protocol)) {
        FBackend = comServidor(true, [&] { return SourceMariaDb::Connect(FSettings); });
    } else if (isFirebird(protocol)) {
        // Not wrapped in comServidor: Servidor gives "" for Firebird, so the error would pass
        // through unchanged.
        FBackend = SourceFirebird::Connect(FSettings);
    } else if (std::optional<std::string> pasta = SourceText::FolderOf(FSettings)) {
        FBackend = SourceText::Connect(*pasta);
    } else if (SysUtils::SameText(protocol, "ado")) {
        // The Jet provider's files are staged; every other string is ODBC's.
        if (SourceJet::IsJet(FSettings)) {
            FBackend = SourceJet::Connect(FSettings);
        } else {
            FBackend = comServidor(true, [&] { return SourceOdbc::Connect(FSettings); });
        }
    } else {
        throw ESourceDatabaseError("Protocolo de conexão desconhecido: \"" + protocol + "\"");
    }
}

// Not final: the next Open or Execute connects again with the same settings.
void TSourceConnection::Disconnect() { FBackend.reset(); }

void TSourceConnection::Open(std::string_view sql, TMemDataSet& result, const std::vector<Variant>& params) {
    Connect();
    // Closed only after Connect has succeeded, so a failed connection leaves the earlier result
    // untouched.
    result.Close();
    try {
        comServidor(false, [&] { FBackend->Open(sql, params, result); });
    } catch (...) {
        // No half-read result is left behind.
        result.Close();
        throw;
    }
    // Opened only when the backend has returned without an error, so callers never see a partial
    // result as open.
    result.Open();
}

// A statement cut off by a lost connection is not repeated, as the server may already have carried
// it out; the caller has to decide.
int64_t TSourceConnection::Execute(std::string_view sql, const std::vector<Variant>& params) {
    Connect();
    return comServidor(false, [&] { return FBackend->Execute(sql, params); });
}
