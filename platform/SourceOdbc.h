#pragma once
// ODBC sources through unixODBC: data sources, DSN-less driver strings,
// and the OLE DB strings that have an ODBC counterpart (see
// SourceConnection.h).

#include "platform/SourceBackend.h"

#include <functional>
#include <memory>
#include <string>

namespace SourceOdbc {

std::unique_ptr<SourceBackend::TBackend> Connect(const TSourceSettings& settings);

// The field type a column of the given ODBC SQL type, size and decimal
// digits is read as (SQL_DECIMAL and SQL_NUMERIC with at most four decimals
// and 18 digits as fixed point, wider ones as floating point).
TFieldType FieldType(short sqlType, unsigned long size, short digits);

// What answers in place of the ODBC client: asked first by Connect with
// the settings; nullptr leaves the connection to the client. Servers that
// cannot run here (SQL Server) are stood in for this way by the tests.
using TStandIn = std::function<std::unique_ptr<SourceBackend::TBackend>(const TSourceSettings&)>;
// Puts a stand-in in place (an empty one removes it); answers the one it
// replaces.
TStandIn SetStandIn(TStandIn standIn);

// The ODBC string that the "ado" settings open: OLE DB providers mapped,
// UID and PWD filled from the settings when absent, every value braced as
// needed. Raises ESourceDatabaseError for a provider with no counterpart.
std::string OdbcConnectionString(const TSourceSettings& settings);

}  // namespace SourceOdbc
