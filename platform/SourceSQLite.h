#pragma once
// A source over a staging database (SourceStaging.h): the drivers' Jet SQL
// made SQLite's (SqlJet), parameters bound, and results read into the data
// set typed as the staged columns were declared (text, integers, Boolean,
// money, dates...). For expressions SQLite knows no declared type of, the
// values decide: whole numbers are ftLargeint, other numbers ftFloat, texts
// that are all staged dates ftDate or ftDateTime, other texts ftString.
//
// Tables may be staged as they are first named: when a statement names a
// table or a file ("file.mdb".table) not staged yet, the loader is asked to
// stage it, and the statement is prepared again.

#include "platform/SourceBackend.h"
#include "platform/SourceStaging.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace SourceSQLite {

// Stages what SQL names: a table of the main schema (schema "main"), or a
// whole file into a schema of its own (table empty). Answers false when it
// has no such table or file; its EStagingError for a bad file goes through.
using TLoader = std::function<bool(TStagingDatabase& db, const std::string& schema, const std::string& table)>;

std::unique_ptr<SourceBackend::TBackend> Open(std::unique_ptr<TStagingDatabase> staging, TLoader loader = {});

}  // namespace SourceSQLite
