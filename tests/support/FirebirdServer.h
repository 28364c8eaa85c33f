#pragma once
// The loopback Firebird server that scripts/test-servers starts, as its
// exports name it (VEREDOR_TEST_FIREBIRD_HOST, _PORT, _USER, _PASSWORD and
// _DIR), and target databases on it: a copy of the schema fixture's
// template in the server's folder, opened as "host/port:path" with the test
// login, which administers nothing and has only the rights the test gives
// it in its own file.

#include <memory>
#include <string>

class TSQLConnection;

namespace TestSupport {

struct FirebirdServer {
    std::string Host;
    std::string Port;
    std::string User;
    std::string Password;
    std::string Dir;  // where the server opens database files
    // The first export that is missing ("" when all are there).
    std::string Missing;

    // From the environment.
    static FirebirdServer FromEnvironment();
    bool Available() const { return Missing.empty(); }
    // "host/port:path", the server's name for a file.
    std::string Target(const std::string& path) const;
};

// Readies a database file just made in the server's folder (and not yet
// opened by the server) for it: extraDdl runs on it first, the test user
// gets every right on the file's own tables, generators, procedures,
// functions and exceptions, and the file is handed to the folder's owner,
// the user the server runs as. From then on only the server opens it.
void HandToServer(const FirebirdServer& server, const std::string& path, const std::string& extraDdl = {});

class ServerTargetDatabase {
public:
    // A fresh copy of the template in the server's folder; extraDdl runs on
    // it first (seed rows, tables of a test's own). The test user gets every
    // right on the copy's own tables, generators, procedures, functions and
    // exceptions, and the file is handed to the folder's owner, the user
    // the server runs as.
    explicit ServerTargetDatabase(const FirebirdServer& server, const std::string& extraDdl = {});
    ~ServerTargetDatabase();
    ServerTargetDatabase(const ServerTargetDatabase&) = delete;
    ServerTargetDatabase& operator=(const ServerTargetDatabase&) = delete;

    const std::string& Path() const { return FPath; }
    // The target as the program's ini names it: "host/port:path".
    std::string Database() const { return FServer.Target(FPath); }
    // A connection over the server with the test login, open.
    std::unique_ptr<TSQLConnection> OpenConnection() const;

private:
    FirebirdServer FServer;
    std::string FPath;
};

}  // namespace TestSupport
