#pragma once
// Connections to the databases of the other shop systems (the sources of a
// migration): one interface over the native clients, chosen by protocol.
//
//   "postgresql"            libpq; HostName, Port, Database, User, Password
//   "mysql-5" ("mysql", "mariadb")
//                           MariaDB Connector/C; same settings
//   "firebird-2.5" ("firebird", "interbase")
//                           libfbclient; Database is a local file (embedded
//                           engine) or "host:path", or HostName names the server;
//                           attached without the file's database triggers, and
//                           read-only unless WritableTransactions
//   "ado"                   ODBC through unixODBC; Database is a connection
//                           string (see below), or just a data source name
//
// "ado" takes the connection strings the drivers have always written: an
// ODBC string ("DSN=...;UID=...", "Driver={...};SERVER=..."), or an OLE DB
// string whose provider has an ODBC counterpart here: "MSDASQL" (the ODBC
// bridge: its Data Source is the data source name) and the SQL Server
// providers "SQLNCLI*", "SQLOLEDB", "MSOLEDBSQL" (FreeTDS: Data Source is
// "host", "host,port" or "host\instance"). User and Password fill UID and
// PWD when the string has none. Data sources are those of the user's
// ~/.odbc.ini and of the system's odbc.ini. A driver named as Windows
// installs it ("MariaDB ODBC 3.2 Driver", "SQL Server") and not installed
// here is replaced by the Debian driver of the same database.
// The Jet and ACE providers' strings (Access files, dBase folders) are
// not ODBC's: their files are staged into SQLite (see SourceJet.h).
//
// Text arrives as UTF-8: the server is asked to convert where it can, and
// Firebird text without a character set is read as Windows-1252. A query
// result is read whole into a TMemDataSet. Queries take positional "?"
// parameters, always bound, never pasted into the text.
//
// Failures raise ESourceDatabaseError with the client's own message on one
// line; the password never appears in it. A PostgreSQL or MariaDB server
// that cannot be reached, refuses the login or has no such database, and a
// connection to one that is lost while a statement runs, fail with one
// message that names the server and the database before the client's cause
// ("Não foi possível conectar ao servidor PostgreSQL 127.0.0.1:5432, banco
// \"loja\": ..."); a lost connection is closed, so nothing half read is
// taken for a whole result. An ODBC source is named the same way, by its
// data source ("servidor da fonte ODBC \"loja\"") or by the server and database of its
// connection string ("servidor ODBC 10.0.0.5:3307, banco \"loja\"").
//
// PostgreSQL and MariaDB sources, like Firebird ones, run every statement in
// a read-only transaction unless WritableTransactions is set: the source of a
// migration is only read. So do ODBC sources: the connection's access mode
// is read-only, and a MariaDB/MySQL, PostgreSQL or SQLite server behind the
// driver makes the session's transactions read-only; a server without
// read-only transactions (SQL Server, Sybase) has the access mode only,
// which its driver may take as a hint.

#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/SqlExpr.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a failure says of the source as the user gave it, so that the
// technician is told what to correct. Each client finds it from its own
// codes (SQLSTATE, error numbers, status codes), never from its words.
enum class TSourceFault : uint8_t {
    None,          // nothing of the source's address, login or contents
    Unreachable,   // nothing answers at the address (unknown host, refused, timed out), or no file at the path
    LoginRefused,  // the server refused the user or the password
    NoDatabase,    // the server has no database of that name, or the file is no database of the client's kind
    NoTable,       // the database has no table (or view) of the name read
};

// A database failure of a source, with its kind (set by the client from its
// SQLSTATE or error number) like every database failure.
class ESourceDatabaseError : public EDatabaseError {
public:
    ESourceDatabaseError(std::string message, std::string code = {},
                         TDatabaseErrorKind kind = TDatabaseErrorKind::Other, std::string constraintName = {},
                         bool keyCollision = false, TSourceFault fault = TSourceFault::None)
        : EDatabaseError(std::move(message)), Code(std::move(code)), Fault(fault) {
        SetKind(kind, std::move(constraintName), keyCollision);
    }
    // The client's error code where it has one (SQLSTATE, server error number).
    std::string Code;
    TSourceFault Fault;
};

struct TSourceSettings {
    std::string Protocol;
    std::string HostName;  // "host" or "host:port"
    int Port = 0;          // 0: the client's default (or the one in HostName)
    std::string Database;
    std::string User;
    std::string Password;
    // Extra client settings by name: for "postgresql" any libpq connection
    // keyword (connect_timeout, sslmode...), for "mysql-5" "connect_timeout".
    // "client_encoding" and "codepage" are accepted and ignored: text is
    // always asked for in UTF-8.
    std::vector<std::pair<std::string, std::string>> Properties;
    bool LoginPrompt = false;  // no dialog ever asks; kept for the drivers' settings
    // Firebird, PostgreSQL, MariaDB and ODBC sources run every statement in
    // a read-only transaction unless this is set, for a driver (or a test's
    // fixture) that writes to its source.
    bool WritableTransactions = false;

    void SetProperty(std::string_view name, std::string_view value);
    std::string Property(std::string_view name) const;  // "" when absent
};

namespace SourceBackend {
class TBackend;
}

class TSourceConnection {
public:
    TSourceConnection();
    explicit TSourceConnection(TSourceSettings settings);
    ~TSourceConnection();
    TSourceConnection(const TSourceConnection&) = delete;
    TSourceConnection& operator=(const TSourceConnection&) = delete;

    // The settings may be changed while disconnected; they apply at Connect.
    TSourceSettings& Settings() { return FSettings; }
    const TSourceSettings& Settings() const { return FSettings; }

    void Connect();  // no-op when connected
    void Disconnect();
    bool Connected() const { return FBackend != nullptr; }

    // Runs a query and reads its whole result into the data set, which is
    // closed first and left open on its first row. Connects when needed.
    void Open(std::string_view sql, TMemDataSet& result, const std::vector<Variant>& params = {});
    // Runs a statement; answers the rows it changed (-1 when unknown).
    int64_t Execute(std::string_view sql, const std::vector<Variant>& params = {});

    // The server and database a network source names in its failures
    // ("servidor PostgreSQL 127.0.0.1:5432, banco \"loja\""); empty for the
    // other kinds of source.
    std::string Servidor() const;
    // The source as the technician gave it, for telling what is wrong with
    // it: the server of a network source (as Servidor), else the Firebird
    // server and database, the file or the folder ("arquivo \"C:\\Dados\\LOJA.FDB\"");
    // "a origem" when the settings name none. Never a password.
    std::string Origem() const;
    // Whether the source is reached through a server (not a local file or folder).
    bool PorServidor() const;

private:
    // Runs a step on the backend; a failure of a network source that ends
    // the connection (or opens none) is told with the server's name, and a
    // lost connection is closed.
    template <class F>
    auto comServidor(bool conectando, F&& passo) -> decltype(passo());

    TSourceSettings FSettings;
    std::unique_ptr<SourceBackend::TBackend> FBackend;
};
