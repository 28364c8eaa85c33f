/*
 * Makes a test database in the server's folder and passes it from this process to the server.
 * FromEnvironment gathers the settings; ServerTargetDatabase copies the template under an unused
 * name, HandToServer runs DDL and grants on it through a local connection and then gives the file
 * away, and OpenConnection reaches it through the server with the test login. The order matters:
 * once the file belongs to the folder's owner with mode 0600, a process of another ordinary user
 * can no longer open it.
 */
#include "tests/support/FirebirdServer.h"

#include "foundation/DovSqlScript.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// The test user's name goes into GRANT statements as an identifier: only a
// plain one is taken, upper-cased as the server stores it.
std::string userIdentifier(const std::string& user) {
    // The emptiness test comes first, so user[0] is not examined for an empty name. For example,
    // tester becomes TESTER, while 9test or a name with a space or a quote is refused.
    bool plain = !user.empty() && user.size() <= 63 && std::isalpha(static_cast<unsigned char>(user[0]));
    std::string upper;
    for (char c : user) {
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$');
        upper += char(std::toupper(static_cast<unsigned char>(c)));
    }
    if (!plain) {
        throw std::runtime_error("VEREDOR_TEST_FIREBIRD_USER is no plain identifier: " + user);
    }
    return upper;
}

// Every right on the database's own objects, for the user.
std::string grantsTo(const std::string& user) {
    // More leaves out routines that live inside a package, since the grant on the package covers
    // them.
    struct TKind {
        const char* Column;
        const char* Table;
        const char* Grant;
        const char* More;  // a further condition
    } kinds[] = {
        {"RDB$RELATION_NAME", "RDB$RELATIONS", "GRANT ALL ON", ""},
        {"RDB$GENERATOR_NAME", "RDB$GENERATORS", "GRANT USAGE ON SEQUENCE", ""},
        {"RDB$PROCEDURE_NAME", "RDB$PROCEDURES", "GRANT EXECUTE ON PROCEDURE", " AND RDB$PACKAGE_NAME IS NULL"},
        {"RDB$FUNCTION_NAME", "RDB$FUNCTIONS", "GRANT EXECUTE ON FUNCTION", " AND RDB$PACKAGE_NAME IS NULL"},
        {"RDB$PACKAGE_NAME", "RDB$PACKAGES", "GRANT EXECUTE ON PACKAGE", ""},
        {"RDB$EXCEPTION_NAME", "RDB$EXCEPTIONS", "GRANT USAGE ON EXCEPTION", ""},
    };
    std::string sql = "EXECUTE BLOCK AS\n  DECLARE name VARCHAR(63);\nBEGIN\n";
    for (const TKind& kind : kinds) {
        // The object's name is quoted and its own quotes are doubled, so mixed-case names work
        // too; user goes in bare, which is why it must have passed userIdentifier. EXECUTE
        // STATEMENT is needed because a block cannot contain GRANT directly.
        sql += std::string("  FOR SELECT TRIM(") + kind.Column + ") FROM " + kind.Table +
               " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0" + kind.More + " INTO :name DO\n    EXECUTE STATEMENT '" +
               kind.Grant + " \"' || REPLACE(name, '\"', '\"\"') || '\" TO USER " + user + "';\n";
    }
    return sql + "END";
}

// The server runs as the folder's owner: the file becomes that user's,
// readable by nobody else.
void handToFolderOwner(const std::string& path, const std::string& folder) {
    struct stat folderStat {};
    struct stat fileStat {};
    if (::stat(folder.c_str(), &folderStat) != 0 || ::stat(path.c_str(), &fileStat) != 0) {
        throw std::runtime_error("cannot read the owner of " + path + ": " + std::strerror(errno));
    }
    // When the owner already matches, chown is skipped, so that case needs no special privilege.
    if (fileStat.st_uid != folderStat.st_uid && ::chown(path.c_str(), folderStat.st_uid, folderStat.st_gid) != 0) {
        throw std::runtime_error("cannot hand " + path + " to the owner of " + folder + ": " + std::strerror(errno));
    }
    if (::chmod(path.c_str(), 0600) != 0) {
        throw std::runtime_error("cannot make " + path + " private: " + std::strerror(errno));
    }
}

std::string environment(const char* name, std::string& missing) {
    const char* value = std::getenv(name);
    // An empty value counts as missing, and just the first name is kept: with the port and the
    // user both unset, Missing names the port.
    if ((!value || !*value) && missing.empty()) {
        missing = name;
    }
    return value ? value : "";
}

}  // namespace

FirebirdServer FirebirdServer::FromEnvironment() {
    FirebirdServer server;
    server.Host = environment("VEREDOR_TEST_FIREBIRD_HOST", server.Missing);
    server.Port = environment("VEREDOR_TEST_FIREBIRD_PORT", server.Missing);
    server.User = environment("VEREDOR_TEST_FIREBIRD_USER", server.Missing);
    server.Password = environment("VEREDOR_TEST_FIREBIRD_PASSWORD", server.Missing);
    server.Dir = environment("VEREDOR_TEST_FIREBIRD_DIR", server.Missing);
    return server;
}

std::string FirebirdServer::Target(const std::string& path) const { return Host + "/" + Port + ":" + path; }

void HandToServer(const FirebirdServer& server, const std::string& path, const std::string& extraDdl) {
    const std::string user = userIdentifier(server.User);
    // The rights are given through the file itself, before the server
    // opens it.
    TSQLConnection local;
    local.Params().SetValue("DataBase", path);
    local.Params().SetValue("User_Name", "SYSDBA");
    local.Open();
    // extraDdl comes before the grants because grantsTo covers the objects that exist when it
    // runs.
    if (!extraDdl.empty()) {
        DovSqlScript::RunScript(local, extraDdl);
    }
    local.ExecuteDirect(grantsTo(user));
    // Closed before the hand-over, so that this connection is finished with the file when the
    // server takes it.
    local.Close();
    handToFolderOwner(path, server.Dir);
}

ServerTargetDatabase::ServerTargetDatabase(const FirebirdServer& server, const std::string& extraDdl)
    : FServer(server) {
    // A plain user name is checked before any file is made.
    userIdentifier(server.User);
    std::random_device random;
    for (int attempt = 0; FPath.empty(); ++attempt) {
        std::string candidate = (std::filesystem::path(server.Dir) / ("veredor-" + std::to_string(::getpid()) + "-" +
                                                                       std::to_string(random()) + ".fdb"))
                                    .string();
        try {
            CopyTargetTemplate(candidate);
            FPath = candidate;
        } catch (const std::filesystem::filesystem_error& e) {
            // Only a name already in use leads to another try with a new random number; other
            // failures, or a clash at attempt 100, go up to the caller.
            if (attempt >= 100 || e.code() != std::errc::file_exists) {
                throw;
            }
        }
    }
    try {
        HandToServer(server, FPath, extraDdl);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the file is removed here.
        // The error_code form keeps a failed removal from replacing the original exception.
        std::error_code ignored;
        std::filesystem::remove(FPath, ignored);
        throw;
    }
}

ServerTargetDatabase::~ServerTargetDatabase() {
    std::error_code ignored;
    std::filesystem::remove(FPath, ignored);
}

std::unique_ptr<TSQLConnection> ServerTargetDatabase::OpenConnection() const {
    auto connection = std::make_unique<TSQLConnection>();
    connection->Params().SetValue("DataBase", Database());
    connection->Params().SetValue("User_Name", FServer.User);
    connection->Params().SetValue("Password", FServer.Password);
    connection->Open();
    return connection;
}

}  // namespace TestSupport
