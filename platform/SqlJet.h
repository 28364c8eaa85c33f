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
//   x Mod y                   jet_mod(x, y): both rounded half to even;
//                             Mod binds looser than \ and tighter than + -
//   SELECT TOP n ...          SELECT ... LIMIT n
//   DISTINCTROW               DISTINCT
//   file.mdb.table, [file.dbf].table
//                             "file.mdb".table: a table of another file of
//                             the same folder, staged as its own schema
//   a \ b                     jet_intdiv(a, b): both rounded half to even,
//                             then divided toward zero; \ binds looser
//                             than * and /
//   a / b                     a * 1.0 / b (Jet's / never drops the fraction)
//   Jet functions             renamed (Mid -> substr, Len -> length...) or
//                             given by RegisterFunctions (Left, Right, Nz,
//                             IsNull, UCase, Year, Date(), Now(), CInt,
//                             Round, String, Sum and Avg exact on money ...)
//   names with accented letters
//                             written as the staged copy (or else the
//                             statement's first use) spells them: SQLite
//                             matches names without regard to case only
//                             for the letters A to Z
//
// Texts, quoted names, comments and "?" parameters pass unchanged. A date
// literal that is no date raises ESourceDatabaseError; so does what Jet
// would answer otherwise than SQLite and is not translated (Format(),
// Hex(), Log(), TOP n PERCENT), naming it.

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace SqlJet {

// A table the outermost SELECT reads, as its FROM names it.
struct TSource {
    std::string Schema;  // the file named before it ("file.mdb"), or empty
    std::string Table;
    std::string Alias;  // empty when none
};

// A column of the outermost SELECT that is Sum, Min, Max or Avg of a
// table's column (its type is that column's when the column holds money).
struct TAggregate {
    int Column = 0;         // from 0, in the select list
    std::string Qualifier;  // the table or alias before the column, or empty
    std::string Name;
};

struct TTranslation {
    std::string Sql;
    // The files named before a table ("file.mdb"), as written, once each.
    std::vector<std::string> Files;
    std::vector<TSource> Sources;
    std::vector<TAggregate> Aggregates;
};

// names: the tables and columns of the staged copy, as staged (for the
// names with accented letters).
TTranslation Translate(std::string_view jetSql, const std::vector<std::string>& names = {});

// Makes the functions of Jet that SQLite lacks known to the connection
// (under the names Translate gives them).
void RegisterFunctions(sqlite3* db);

}  // namespace SqlJet
