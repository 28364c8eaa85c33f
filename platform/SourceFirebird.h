#pragma once
// Firebird and InterBase database files as sources, through the program's
// own Firebird access layer (platform/SqlExpr.h). Attached without the
// file's database triggers; transactions are read-only unless the settings
// ask for WritableTransactions.

#include "platform/SourceBackend.h"

#include <memory>
#include <string>

namespace SourceFirebird {

std::unique_ptr<SourceBackend::TBackend> Connect(const TSourceSettings& settings);

// The database text the client opens: the file as given, or
// "host:file" / "host/port:file" when the settings name a server.
std::string DatabaseText(const TSourceSettings& settings);

}  // namespace SourceFirebird
