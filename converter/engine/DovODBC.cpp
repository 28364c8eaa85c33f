/*
 * Turns each kind of connection into a fixed list of driver attributes and passes it to
 * OdbcIni::WriteUserDataSource under the caller's data source name. The functions are independent
 * of each other and keep no state. The text and SQL Server writers write on each call, while the
 * Firebird one first reads the stored entry and may leave it as it is. Names, folder, database,
 * server, user and role come from the caller; the other attributes are constants set here.
 */
#include "converter/engine/DovODBC.h"

#include "foundation/DovDatabaseConfig.h"
#include "platform/OdbcIni.h"

#include <string>

void CriaDSNTexto(std::string_view nome, std::string_view pasta) {
    // The driver constant goes in twice, as the writer's driver argument and as the Driver
    // attribute. SourceText knows the source by this name, so a change belongs in the constant and
    // not here.
    OdbcIni::WriteUserDataSource(nome, DovODBC::DriverTexto,
                                 {
                                     {"Driver", std::string(DovODBC::DriverTexto)},
                                     {"DefaultDir", std::string(pasta)},
                                     {"Description", std::string(nome)},
                                     {"DriverId", "27"},
                                     {"FIL", "text;"},
                                     {"SafeTransactions", "0"},
                                     {"UID", ""},
                                 });
}

// The writer's driver argument is "SQL Server" while the Driver attribute names FreeTDS, so the
// two are not interchangeable here as they are for the other two sources.
void CriaDSNSQLServer(std::string_view nome, const IDatabaseConfig& config) {
    // FreeTDS reads Server, Database, Trusted_Connection and Encryption
    // ("request" is the optional encryption asked for); the certificate and
    // key-store values have no FreeTDS counterpart and are left out.
    OdbcIni::WriteUserDataSource(nome, "SQL Server",
                                 {
                                     {"Driver", std::string(DovODBC::DriverSQLServer)},
                                     {"Database", config.GetDatabase()},
                                     {"LastUser", config.GetUserName()},
                                     {"Server", config.GetServer()},
                                     {"Trusted_Connection", "No"},
                                     {"Encryption", "request"},
                                     {"TDS_Version", "7.4"},
                                     {"ClientCharset", "UTF-8"},
                                 });
}

void CriaDSNFirebird(std::string_view nome, std::string_view banco, std::string_view usuario,
                     std::string_view senha, std::string_view role) {
    // Database and user alone decide whether the entry is current. A call that differs just in the
    // role returns without writing, and attributes edited by hand survive until the database or
    // the user changes.
    if (OdbcIni::ReadUserDataSourceValue(nome, "Dbname") == banco &&
        OdbcIni::ReadUserDataSourceValue(nome, "User") == usuario) {
        return;
    }
    OdbcIni::WriteUserDataSource(nome, DovODBC::DriverFirebird,
                                 {
                                     {"Driver", std::string(DovODBC::DriverFirebird)},
                                     {"Description", std::string(nome)},
                                     {"Dbname", std::string(banco)},
                                     {"Client", "libfbclient.so.2"},
                                     {"Role", std::string(role)},
                                     {"CharacterSet", "NONE"},
                                     {"JdbcDriver", "IscDbc"},
                                     {"ReadOnly", "N"},
                                     {"NoWait", "N"},
                                     {"LockTimeoutWaitTransactions", ""},
                                     {"Dialect", "3"},
                                     {"QuotedIdentifier", "Y"},
                                     {"SensitiveIdentifier", "N"},
                                     {"AutoQuotedIdentifier", "N"},
                                     {"UseSchemaIdentifier", "0"},
                                     {"SafeThread", "Y"},
                                     {"User", std::string(usuario)},
                                 });
}
