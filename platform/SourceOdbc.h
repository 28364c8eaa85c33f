#pragma once
// ODBC sources through unixODBC: data sources, DSN-less driver strings,
// and the OLE DB strings that have an ODBC counterpart (see
// SourceConnection.h).

#include "platform/SourceBackend.h"

#include <memory>
#include <string>

namespace SourceOdbc {

std::unique_ptr<SourceBackend::TBackend> Connect(const TSourceSettings& settings);

// The ODBC string that the "ado" settings open: OLE DB providers mapped,
// UID and PWD filled from the settings when absent, every value braced as
// needed. Raises ESourceDatabaseError for a provider with no counterpart.
std::string OdbcConnectionString(const TSourceSettings& settings);

}  // namespace SourceOdbc
