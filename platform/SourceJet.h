#pragma once
// The "ado" connection strings of the Jet and ACE providers, which open
// desktop database files: here their files are staged into SQLite
// (SourceStaging.h) and the drivers' SQL runs there (SourceSQLite.h).
//
//   Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<file.mdb or .accdb>;
//       Jet OLEDB:Database Password="..."
//                         the Access file, staged whole when connecting; a
//                         table of another file of its folder named in SQL
//                         ("outro.mdb.tabela") is staged when first named
//   Provider=Microsoft.JET.OLEDB.4.0;Data Source=<folder>;
//       Extended Properties=dBase IV
//                         the folder's .dbf files as one database: each
//                         table is staged when SQL first names it
//
// A path written the Windows way ("C:\dados\clientes.mdb" as the drivers
// join folders) is read with "/" when it does not exist as given, and file
// names are found without regard to case, as on Windows. The staging goes
// when the connection closes.

#include "platform/SourceBackend.h"

#include <functional>
#include <memory>
#include <string>

struct TSourceSettings;
class TStagingDatabase;

namespace SourceJet {

// Whether the "ado" settings name the Jet or ACE provider.
bool IsJet(const TSourceSettings& settings);

std::unique_ptr<SourceBackend::TBackend> Connect(const TSourceSettings& settings);

// The file or folder a path of the drivers names here: as given when it
// exists, else with "\" read as "/", and its last part found without
// regard to case. As given when none is found.
std::string LocalPath(const std::string& path);

// How an Access file is staged into the database: by LeitorAccess (libmdb)
// unless another reading is set. Nothing on this platform writes Access
// files, so the tests set one that stages their fixture tables, as libmdb's
// reading leaves them, for the files they made; an empty one restores
// libmdb's. Answers the reading it replaces.
using TStageAccess = std::function<void(TStagingDatabase& db, const std::string& file, const std::string& password,
                                        const std::string& schema)>;
TStageAccess SetStageAccess(TStageAccess stage);

}  // namespace SourceJet
