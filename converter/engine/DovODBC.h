#pragma once
// The user ODBC data sources that some drivers name in their connection
// strings: over a folder of CSV files, a SQL Server database and the target
// Firebird database. Each writer creates or overwrites one data source of
// the current user (unixODBC's user file: ~/.odbc.ini). No writer stores a
// password.
//
// Drivers, as Debian installs them: SQL Server is reached through FreeTDS
// ("FreeTDS"); the Firebird source keeps the driver name it was written
// for, to be declared in odbcinst.ini where such a driver is installed; a
// text source names the text driver, and Veredor reads its folder itself
// (SourceText).

#include "platform/SourceText.h"

#include <string_view>

class IDatabaseConfig;

namespace DovODBC {

// A text data source is read by Veredor itself (SourceText), which knows it
// by this driver.
constexpr std::string_view DriverTexto = SourceText::DriverName;
constexpr std::string_view DriverSQLServer = "FreeTDS";
constexpr std::string_view DriverFirebird = "Firebird/InterBase(r) driver";

}  // namespace DovODBC

// A text data source over the folder (its CSV files are described by the
// schema.ini the CSV drivers write beside them).
void CriaDSNTexto(std::string_view nome, std::string_view pasta);
// A SQL Server data source from the config's server, database and user name
// (kept as the last user).
void CriaDSNSQLServer(std::string_view nome, const IDatabaseConfig& config);
// A Firebird data source; nothing is written when the source already names
// the same database and user. The password is neither stored nor needed.
void CriaDSNFirebird(std::string_view nome, std::string_view banco, std::string_view usuario,
                     std::string_view senha, std::string_view role);
