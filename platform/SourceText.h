#pragma once
// A text data source: a folder of CSV files described by its schema.ini,
// as the drivers read it through the Windows text driver. Its files are
// staged into SQLite (SourceStaging) as the SQL first names them, each
// table named after its file ("clientes.csv", also "clientes#csv"), and the
// drivers' SQL runs there (SourceSQLite) after two changes of the text
// driver's dialect:
//
//   clientes.csv              [clientes.csv]: a file's name is a table's
//                             (".csv", ".txt", ".tab", ".asc")
//   a + b                     a || b: every "+" of the drivers' text SQL
//                             joins texts, and "||" gives NULL with a NULL
//                             side, as the text driver's "+" does
//
// Files are found without regard to case. Opening lists the folder; a
// file's layout is read, and its faults (and those of its schema.ini
// section) show, when the SQL first names it, so one bad export does not
// stop the others. The staging database goes with the connection.

#include "platform/SourceBackend.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct TSourceSettings;

namespace SourceText {

// The driver a user data source of a text folder names.
inline constexpr std::string_view DriverName = "Microsoft Text Driver (*.txt; *.csv)";

// The folder when the "ado" settings name a text data source: an OLE DB
// string of the ODBC bridge ("Provider=MSDASQL...;Data Source=<name>"), an
// ODBC string "DSN=<name>" or a bare name, whose user data source has the
// text driver: its DefaultDir. Nothing otherwise.
std::optional<std::string> FolderOf(const TSourceSettings& settings);

// The source over the folder (ESourceDatabaseError when there is none or
// it cannot be read).
std::unique_ptr<SourceBackend::TBackend> Connect(const std::string& folder);

// The text driver's SQL as SQLite and the Jet translation read it.
std::string Adapt(std::string_view sql);

}  // namespace SourceText
