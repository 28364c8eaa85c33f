#pragma once
// PostgreSQL sources through libpq.

#include "platform/SourceBackend.h"

#include <memory>

namespace SourcePostgres {

std::unique_ptr<SourceBackend::TBackend> Connect(const TSourceSettings& settings);

}  // namespace SourcePostgres
