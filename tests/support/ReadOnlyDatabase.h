#pragma once
// Sets a database file's read-only attribute through the embedded engine's
// service manager, as an administrator does with the engine's own tool: the
// file is not attached by anyone else while it is done.

#include <string>

namespace TestSupport {

// Marks the database at path read-only (or writable again); throws
// std::runtime_error with the engine's status when the service refuses.
void SetDatabaseReadOnly(const std::string& path, bool readOnly = true);

}  // namespace TestSupport
