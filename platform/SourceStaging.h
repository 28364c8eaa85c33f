#pragma once
// Files of the desktop databases (Access, dBase, CSV exports) staged into
// one SQLite database, where the drivers' SQL then runs (SourceSQLite).
// The database is a file of its own in the user's private temporary folder
// and goes (with its attached files) when the TStagingDatabase does.
//
// How a reader adds a file: open a TStagingFile on the database with the
// file's path (it names the file in every error), add each table with its
// columns, append its rows, and Commit. Whatever goes wrong before Commit
// (an exception of the reader's, a call to Fail, the TStagingFile going out
// of scope) takes every table of that file back out: nothing is staged half.
//
//   TStagingFile file(staging, "/dados/clientes.csv");
//   file.AddTable("clientes", {{"CODIGO", TStagingType::Integer},
//                              {"NOME", TStagingType::Text, 60}});
//   for (each row) {
//       file.BeginRow();
//       file.SetInteger(codigo);            // one Set... per column, in order
//       nome.empty() ? file.SetNull() : file.SetText(nome);   // UTF-8
//       file.EndRow();
//   }
//   if (bad) file.Fail("aspas sem fechamento", {.Row = 12});  // raises
//   file.Commit();
//
// Values are converted to the column's type by SetValue; the typed setters
// store as the column keeps them: dates as "yyyy-mm-dd" (with
// " hh:nn:ss[.zzz]" only when there is a time), times as "hh:nn:ss",
// Booleans as -1 and 0 (the Jet values, so "= True", "= -1" and "<> 0" all
// hold), money as a number with four decimals at most. Text columns
// compare and sort as Jet's General sort order does: without regard to
// case, an accented letter beside its base letter (the accent decides only
// between texts of the same letters, so "É" = "é" and "e" < "é" < "f").
// A file's tables may
// go into an attached schema (Attach) when SQL names the file beside others.

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/SourceConnection.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

enum class TStagingType {
    Text,      // Size: characters (0 when unknown)
    Memo,
    Smallint,
    Integer,
    Largeint,
    Boolean,
    Float,
    Currency,  // fixed point, four decimals
    Decimal,   // Precision and Scale
    Date,
    Time,
    DateTime,
    Blob,
};

struct TStagingColumn {
    std::string Name;
    TStagingType Type = TStagingType::Text;
    int Size = 0;
    int Precision = 0;
    int Scale = 0;
};

// Where in a file a fault lies; what is unknown stays empty.
struct TFilePosition {
    std::optional<int64_t> Row;     // 1-based record or line
    std::optional<int64_t> Offset;  // byte position from 0
    std::string Field;
};

// A source file that cannot be read: the message names the file and,
// where known, the row and byte position.
class EStagingError : public ESourceDatabaseError {
public:
    EStagingError(std::string file, std::string_view problem, const TFilePosition& where = {});
    std::string File;
};

class TStagingDatabase {
public:
    // Makes the database file (EStagingError when the folder cannot be
    // had). folder: the private temporary folder (UserFolders) when empty.
    explicit TStagingDatabase(const std::string& folder = {});
    ~TStagingDatabase();  // closes and removes its files
    TStagingDatabase(const TStagingDatabase&) = delete;
    TStagingDatabase& operator=(const TStagingDatabase&) = delete;

    // Removes from the folder (the default one when empty) the staging
    // files of processes no longer running, as a killed run leaves them:
    // only plain files of this user named as the databases name their
    // files, never through a link. Answers how many went.
    static int RemoveStale(const std::string& folder = {});

    const std::string& Path() const { return FPath; }
    // Every file made for this database (the main one, attached ones).
    std::vector<std::string> Files() const;
    sqlite3* Handle() const { return FDb; }

    // Adds an empty database file under the schema name (a checked
    // identifier in quotes; any text will do). No-op when attached already.
    void Attach(const std::string& schema);
    bool HasSchema(std::string_view schema) const;
    bool HasTable(std::string_view table, std::string_view schema = "main") const;
    bool HasIndex(std::string_view index, std::string_view schema = "main") const;

    // Runs a statement of ours (no parameters); EStagingError on failure.
    void Exec(std::string_view sql);

    // A name in double quotes, inner ones doubled: safe for any text.
    static std::string Quoted(std::string_view name);

private:
    std::string FFolder;
    std::string FPath;
    std::vector<std::pair<std::string, std::string>> FAttached;  // schema, file
    sqlite3* FDb = nullptr;

    bool hasObject(std::string_view type, std::string_view name, std::string_view schema) const;
};

class TStagingFile {
public:
    TStagingFile(TStagingDatabase& db, std::string file, std::string schema = "main");
    ~TStagingFile();  // takes the file's tables back out unless committed
    TStagingFile(const TStagingFile&) = delete;
    TStagingFile& operator=(const TStagingFile&) = delete;

    const std::string& File() const { return FFile; }

    // A new table; the rows that follow go into it. A name that the schema
    // has already (of this file or of another) is refused.
    void AddTable(std::string_view name, std::vector<TStagingColumn> columns);
    const std::vector<TStagingColumn>& Columns() const { return FColumns; }
    // An index of the current table over the named columns (a file's own
    // indexes, so that lookups by key do not scan the table). Names not
    // among the columns are refused; an index made already is not repeated.
    void AddIndex(const std::vector<std::string>& columns);
    int64_t RowCount() const { return FRows; }  // of the current table

    void BeginRow();
    void SetNull();
    void SetText(std::string_view text);
    void SetBlob(std::string_view bytes);
    void SetInteger(int64_t value);
    void SetBoolean(bool value);
    void SetFloat(double value);
    void SetCurrency(Currency value);
    void SetDateTime(TDateTime value);
    void SetValue(const Variant& value);
    void EndRow();
    void AppendRow(const std::vector<Variant>& values);

    // Raises EStagingError naming this file; the staging is taken back.
    [[noreturn]] void Fail(std::string_view problem, const TFilePosition& where = {});
    void Commit();

    // The stored text of a date-time as a column of the type keeps it.
    static std::string DateText(TDateTime value, TStagingType type);

private:
    TStagingDatabase& FDb;
    std::string FFile;
    std::string FSchema;
    std::vector<TStagingColumn> FColumns;
    std::string FTable;
    std::vector<std::string> FIndexes;  // of the current table, columns in upper case
    sqlite3_stmt* FInsert = nullptr;
    int FNext = -1;  // next column of the row being set, -1 outside a row
    int64_t FRows = 0;
    bool FOpen = false;  // the file's savepoint is open

    void finishTable();
    void rollback() noexcept;
    int nextColumn();
    void check(int rc, std::string_view what);
};
