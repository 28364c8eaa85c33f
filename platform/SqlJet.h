#pragma once
// The SQL of the drivers written for the Windows Jet engine (Access and
// dBase files) made into SQLite's, in this one place. What changes:
//
//   [name]                    "name" (a quoted name)
//   "text"                    'text' (Jet's double-quoted texts are texts)
//   #12/31/2020#, #2020-12-31 10:30#
//                             '2020-12-31', '2020-12-31 10:30:00' (the form
//                             the staged dates have; US month/day/year)
//   a & b & c                 (coalesce(a,'') || coalesce(b,'') || ...): Jet
//                             joins a NULL as an empty text, and its & binds
//                             looser than + and tighter than comparisons
//   True, False               -1, 0
//   x Mod y                   x % y
//   SELECT TOP n ...          SELECT ... LIMIT n
//   DISTINCTROW               DISTINCT
//   file.mdb.table, [file.dbf].table
//                             "file.mdb".table: a table of another file of
//                             the same folder, staged as its own schema
//   Jet functions             renamed (Mid -> substr, Len -> length...) or
//                             given by RegisterFunctions (Left, Right, Nz,
//                             IsNull, UCase, Year, Date(), Now(), CInt ...)
//
// Texts, quoted names, comments and "?" parameters pass unchanged. A date
// literal that is no date raises ESourceDatabaseError.

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace SqlJet {

struct TTranslation {
    std::string Sql;
    // The files named before a table ("file.mdb"), as written, once each.
    std::vector<std::string> Files;
};

TTranslation Translate(std::string_view jetSql);

// Makes the functions of Jet that SQLite lacks known to the connection
// (under the names Translate gives them).
void RegisterFunctions(sqlite3* db);

}  // namespace SqlJet
