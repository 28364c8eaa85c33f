#pragma once
// Access databases (Jet 3, Jet 4 and the unencrypted ACE files) read with
// mdbtools' libmdb and staged whole (SourceStaging.h): every user table
// with its columns and types and every row; text comes out UTF-8. Linked
// tables, queries and system tables are not staged.
//
// The file is checked here before libmdb sees it: it must be an Access
// database, and a database password it holds must be the one given. libmdb
// then reads in a child process of its own, which streams the rows back:
// a damaged file that would make it crash, loop or eat memory ends that
// process and gives EStagingError, never a crash or hang of the program.

#include "platform/SourceStaging.h"

#include <string>

namespace LeitorAccess {

struct TOptions {
    std::string Password;     // "Jet OLEDB:Database Password"
    std::string Schema = "main";
    int StallSeconds = 60;    // the reading is given up after this long without progress
};

// Stages every user table of the file; all of them or none.
void Stage(TStagingDatabase& db, const std::string& file, const TOptions& options = {});

// What the file's header holds.
struct THeader {
    int Version = 0;         // 0 Jet 3, 1 Jet 4, 2 and up ACE
    int CodePage = 0;        // of Jet 3 texts
    bool HasPassword = false;
    std::string Password;    // UTF-8
};
// EStagingError for a file that cannot be read or is no Access database.
THeader ReadHeader(const std::string& file);

}  // namespace LeitorAccess
