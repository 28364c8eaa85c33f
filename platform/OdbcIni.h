#pragma once
// The current user's ODBC data sources, as unixODBC keeps them: the user's
// ~/.odbc.ini (or the file named by ODBCINI), one section per data source
// and the list "ODBC Data Sources" naming each one's driver. This is where
// Linux declares what Windows keeps under the user's registry key.

#include "platform/Exception.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Writing or reading the data sources failed; the message is the
// installer's own.
class EOdbcIniError : public Exception {
public:
    using Exception::Exception;
};

namespace OdbcIni {

using TValores = std::vector<std::pair<std::string, std::string>>;

// Creates or overwrites the user data source: its section holds these
// values and no other (every key an older section held goes), and its entry
// in "ODBC Data Sources" names the driver's description.
// Names and values that hold a line break, and names with "[", "]" or "=",
// are refused with EOdbcIniError before anything is written: they would
// add sections or keys of their own.
void WriteUserDataSource(std::string_view name, std::string_view driverDescription, const TValores& values);
// A value of a user data source; "" when the source or the key is absent.
std::string ReadUserDataSourceValue(std::string_view name, std::string_view key);
// A value of a data source of the user's file or, failing that, of the
// system's; "" when neither has the source or the key.
std::string ReadDataSourceValue(std::string_view name, std::string_view key);
// The driver description listed for the source in "ODBC Data Sources"; "" when absent.
std::string UserDataSourceDriver(std::string_view name);

}  // namespace OdbcIni
