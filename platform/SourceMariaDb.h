#pragma once
// MySQL and MariaDB sources through MariaDB Connector/C.

#include "platform/SourceBackend.h"

#include <memory>

namespace SourceMariaDb {

std::unique_ptr<SourceBackend::TBackend> Connect(const TSourceSettings& settings);

}  // namespace SourceMariaDb
