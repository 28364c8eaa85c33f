/*
 * Loads source files into a throwaway SQLite database that is deleted with its object.
 * TStagingDatabase owns the connection and its temporary files, one for the main schema and one
 * per attached schema. TStagingFile writes one source file through that connection inside a
 * savepoint: AddTable prepares an INSERT, then rows go in as BeginRow, one Set call per column in
 * declared order, and EndRow, until Commit. FNext tells whether a row is open and which column
 * comes next, and FRows gives the row number for messages. A failure, or destruction without
 * Commit, undoes everything loaded from that source file.
 */
#include "platform/SourceStaging.h"

#include "platform/SafeFile.h"
#include "platform/SysUtils.h"
#include "platform/UserFolders.h"
#include "platform/Utf8.h"

#include <sqlite3.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The first part given opens the parenthesis and later ones follow a comma: row 3 with field Valor
// gives " (registro 3, campo Valor)". With no part set the result is empty, so the message stays
// as it was.
std::string positionText(const TFilePosition& where) {
    std::string out;
    auto add = [&out](const std::string& part) { out += (out.empty() ? " (" : ", ") + part; };
    if (where.Row) add("registro " + std::to_string(*where.Row));
    if (!where.Field.empty()) add("campo " + where.Field);
    if (where.Offset) add("posição " + std::to_string(*where.Offset));
    return out.empty() ? out : out + ")";
}

std::string declaredType(const TStagingColumn& c) {
    // The names are read back by SourceSQLite; each gives the affinity
    // that keeps the stored value as it was written.
    switch (c.Type) {
        // Texts compare as Jet compares them: without regard to case.
        case TStagingType::Text:
            // SQLite does not enforce the length; it is kept in the declaration for whoever reads
            // the column's type back. A size of zero or less leaves it out.
            return (c.Size > 0 ? "VARCHAR(" + std::to_string(c.Size) + ")" : std::string("VARCHAR")) + " COLLATE JET";
        case TStagingType::Memo: return "CLOB COLLATE JET";
        case TStagingType::Smallint: return "SMALLINT";
        case TStagingType::Integer: return "INTEGER";
        case TStagingType::Largeint: return "BIGINT";
        case TStagingType::Boolean: return "BOOLEAN";
        case TStagingType::Float: return "DOUBLE";
        case TStagingType::Currency: return "CURRENCY";
        case TStagingType::Decimal:
            return "DECIMAL(" + std::to_string(c.Precision) + "," + std::to_string(c.Scale) + ")";
        // This name, like TIME and DATETIME, gives NUMERIC affinity. A text such as "2024-03-05"
        // is no well-formed number, so SQLite leaves it as text.
        case TStagingType::Date: return "DATE";
        case TStagingType::Time: return "TIME";
        case TStagingType::DateTime: return "DATETIME";
        case TStagingType::Blob: return "BLOB";
    }
    return "VARCHAR";
}

// The "JET" collation, Jet's General sort order: letters compare
// without regard to case, an accented letter as its base letter first
// (a, á, ã and â sort beside a; ç beside c; æ as ae, ß as ss); only between
// texts of the same base letters do the accents decide, the plain letter
// first. So "É" = "é" but "e" < "é" < "f", and "éa" < "eb".
struct TSortKey {
    char32_t Base = 0, Then = 0;  // Then: the second letter of æ, œ, ß
    char32_t Accent = 0;          // 0 for none
};

// Both cases of a letter must give the same key, or texts differing only in case would not be
// equal. So é (U+00E9) finds 'E' at latin1[41] and takes its capital, U+00C9, as accent, just as É
// does.
TSortKey sortKey(char32_t cp) {
    // Small letters move onto the capitals, so '_' (95) sorts after both 'z' and 'Z' (90).
    if (cp < 0x80) return {cp >= 'a' && cp <= 'z' ? cp - 32 : cp, 0, 0};
    // The base letters of U+00C0-U+00FF ('.': none; '2': a ligature).
    static constexpr char latin1[] = "AAAAAA2CEEEEIIIIDNOOOOO.OUUUUY.2AAAAAA2CEEEEIIIIDNOOOOO.OUUUUY.Y";
    // Of U+0100-U+017F ('.': none; '2': a ligature).
    static constexpr char extended[] =
        "AAAAAACCCCCCCCDDDDEEEEEEEEEEGGGGGGGGHHHHIIIIIIIIII22JJKK.LLLLLLLLLLNNNNNN...OOOOOO22RRRRRRSSSSSSSSTTTTTTUUUUUUUUUUUUWWYYYZZZZZZS";
    char base = '.';
    if (cp >= 0xC0 && cp <= 0xFF) base = latin1[cp - 0xC0];
    if (cp >= 0x100 && cp <= 0x17F) base = extended[cp - 0x100];
    if (base == '2') {
        switch (cp) {
            case 0xC6: case 0xE6: return {'A', 'E', 0xC6};
            case 0xDF: return {'S', 'S', 0xDF};
            case 0x132: case 0x133: return {'I', 'J', 0x132};
            case 0x152: case 0x153: return {'O', 'E', 0x152};
            default: break;
        }
    }
    // A character without a base letter sorts by its own capital's code point and has no accent,
    // so it is decided in the first pass of jetCompare.
    if (base == '.' || base == '2') return {Utf8::ToUpper(cp), 0, 0};
    char32_t accent = Utf8::ToUpper(cp);
    if (cp >= 0x100) {
        // Capital and small letter side by side, the capital first: at
        // odd code points in U+0139-U+0148 and U+0179-U+017E, else even.
        bool odd = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
        if (odd) {
            // For example, U+013A becomes U+0139, the capital beside it.
            accent = cp & 1 ? cp : cp - 1;
        } else if (cp != 0x130 && cp != 0x131 && cp != 0x178 && cp != 0x17F) {
            // Clearing the low bit takes U+0101 to U+0100. The four code points left out are not
            // halves of such a pair: masking U+0131 (dotless i) would give it the accent of U+0130
            // (dotted I).
            accent = cp & ~char32_t(1);
        }
    }
    return {char32_t(base), 0, accent};
}

// The letters of a text one by one, as their sort keys give them.
class TSortKeys {
public:
    // Keeps a view, so the text must outlive this object. NextBase and NextAccent move the same
    // position, so one object serves one pass, and jetCompare makes new ones for the second.
    explicit TSortKeys(std::string_view text) : FText(text) {}
    // The next base letter; false at the end.
    bool NextBase(char32_t& out) {
        // The second half of a ligature comes before more text is read: æ gives 'A' now and 'E' on
        // the next call, which makes it match "ae" base for base.
        if (FPending) {
            out = FPending;
            FPending = 0;
            return true;
        }
        if (FPos >= FText.size()) return false;
        TSortKey k = next();
        out = k.Base;
        FPending = k.Then;
        return true;
    }
    // The next letter's accent; false at the end.
    bool NextAccent(char32_t& out) {
        if (FPos >= FText.size()) return false;
        out = next().Accent;
        return true;
    }

private:
    std::string_view FText;
    size_t FPos = 0;
    char32_t FPending = 0;
    TSortKey next() {
        unsigned char c = static_cast<unsigned char>(FText[FPos]);
        if (c < 0x80) {
            ++FPos;
            return sortKey(c);
        }
        return sortKey(Utf8::Next(FText, FPos));
    }
};

// SQLite passes lengths, and the texts need not end in a zero. The first pass compares base
// letters over the whole text; the accents are looked at just when that pass finds no difference.
int jetCompare(void*, int n1, const void* p1, int n2, const void* p2) {
    std::string_view a(static_cast<const char*>(p1), size_t(n1)), b(static_cast<const char*>(p2), size_t(n2));
    TSortKeys x(a), y(b);
    while (true) {
        char32_t cx = 0, cy = 0;
        bool more = x.NextBase(cx), other = y.NextBase(cy);
        if (!more || !other) {
            // A text that is the beginning of the other sorts first.
            if (more != other) return more ? 1 : -1;
            break;
        }
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    // Starts over from the first letter. For "ae" against "æ" the bases tie as A, E; here the
    // accents are 0 and U+00C6, so "ae" comes first.
    TSortKeys u(a), v(b);
    while (true) {
        char32_t cx = 0, cy = 0;
        bool more = u.NextAccent(cx), other = v.NextAccent(cy);
        if (!more || !other) return more == other ? 0 : more ? 1 : -1;
        if (cx != cy) return cx < cy ? -1 : 1;
    }
}

// Keeps the last two digits, padded with a zero: 7 gives "07". The value must not be negative, or
// the characters would not be digits.
std::string two(int v) { return std::string{char('0' + v / 10 % 10), char('0' + v % 10)}; }

std::string removeFile(const std::string& path) {
    std::string failed;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::string name = path + suffix;
        // A missing file is no failure, since the side files often do not exist. The loop goes on
        // after an error, so one stubborn file does not keep the others.
        if (::unlink(name.c_str()) != 0 && errno != ENOENT) failed = name;
    }
    return failed;
}

// A new empty file of the user's in folder, made so that no other file
// of that name can be taken over. The name carries the process's id: a
// file a killed process left is known as stale by it (RemoveStale).
std::string newFile(const std::string& folder) {
    // RemoveStale recognises files by this pattern, so a change here needs the same change in
    // stagingOwner.
    std::string pattern = folder + "/staging-" + std::to_string(::getpid()) + "-XXXXXX.sqlite";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // The call writes the chosen letters over the X's, which is why it gets a writable, zero-ended
    // copy. The 7 is the length of ".sqlite", the part after the X's.
    int fd = ::mkstemps(name.data(), 7);
    if (fd < 0) {
        throw EStagingError(folder, std::string("não foi possível criar a base temporária: ") + std::strerror(errno));
    }
    ::close(fd);
    // The file is left with no bytes in it, which SQLite opens as an empty database.
    return std::string(name.data());
}

std::string defaultFolder() { return UserFolders::UserTempFolder() + "/veredor-staging"; }

// The id of the process in a staging file's name ("staging-<pid>-XXXXXX"
// + ".sqlite", then nothing or one of SQLite's "-journal", "-wal", "-shm");
// 0 for any other name.
long stagingOwner(std::string_view name) {
    constexpr std::string_view prefix = "staging-";
    if (name.substr(0, prefix.size()) != prefix) return 0;
    name.remove_prefix(prefix.size());
    size_t dash = name.find('-');
    // Takes one to ten digits, which a 64-bit long holds. For "staging-4711-a1B2c3.sqlite-wal" the
    // dash is at 4 and the result is 4711.
    if (dash == 0 || dash == std::string_view::npos || dash > 10) return 0;
    long pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    std::string_view rest = name.substr(dash + 1);
    if (rest.size() < 6) return 0;
    for (char c : rest.substr(0, 6)) {
        // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte in a
        // file name can be.
        if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
    }
    rest.remove_prefix(6);
    // These endings must match the suffixes that removeFile deletes, or files left behind would
    // stay unrecognised.
    for (std::string_view tail : {".sqlite", ".sqlite-journal", ".sqlite-wal", ".sqlite-shm"}) {
        if (rest == tail) return pid;
    }
    return 0;
}

}  // namespace

int TStagingDatabase::RemoveStale(const std::string& given) {
    std::string folder = given.empty() ? defaultFolder() : given;
    // The folder is held open and its entries are checked and deleted relative to this descriptor,
    // so renaming or replacing the path meanwhile cannot lead the deletion elsewhere. A folder
    // that is missing or is itself a link counts as nothing to remove.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    // On success the directory stream owns the descriptor and closedir closes it; only the failure
    // branch closes it by hand.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    int removed = 0;
    while (dirent* entry = ::readdir(dir)) {
        long owner = stagingOwner(entry->d_name);
        if (owner == 0 || SafeFile::ProcessRuns(owner)) continue;
        // Only a plain file of this user's own, never through a link.
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid()) {
            continue;
        }
        // Counts files, not databases: a database with a leftover journal adds two. One that
        // cannot be deleted is passed over.
        if (::unlinkat(fd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

// The base class is initialised before the member, so the message is built from file before File
// takes its contents by move.
EStagingError::EStagingError(std::string file, std::string_view problem, const TFilePosition& where)
    : ESourceDatabaseError("Arquivo \"" + file + "\": " + std::string(problem) + positionText(where)),
      File(std::move(file)) {}

TStagingDatabase::TStagingDatabase(const std::string& folder) {
    FFolder = folder.empty() ? defaultFolder() : folder;
    try {
        UserFolders::ForcePrivateFolder(FFolder);
    } catch (const Exception& e) {
        throw EStagingError(FFolder, e.Message());
    }
    FPath = newFile(FFolder);
    // Without the CREATE flag the file must exist already, as newFile left it. NOMUTEX means that
    // two threads must not use this connection at the same time.
    int rc = sqlite3_open_v2(FPath.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The handle is null when SQLite could not even allocate it, and then just the code can be
        // turned into text.
        std::string message = FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(rc);
        sqlite3_close(FDb);
        FDb = nullptr;
        removeFile(FPath);
        throw EStagingError(FPath, message);
    }
    sqlite3_extended_result_codes(FDb, 1);
    // A collation belongs to the connection, not to the file. It must be registered before a table
    // declared with COLLATE JET is created or compared.
    sqlite3_create_collation_v2(FDb, "JET", SQLITE_UTF8, nullptr, jetCompare, nullptr);
    // A scratch copy: nothing to keep across a crash, so no journal on
    // disk and no waiting for the disk. Rollback still works (in memory).
    try {
        Exec("PRAGMA journal_mode=MEMORY");
        Exec("PRAGMA synchronous=OFF");
        Exec("PRAGMA temp_store=FILE");
        Exec("PRAGMA case_sensitive_like=OFF");
    } catch (...) {
        // The destructor does not run when a constructor throws, so the connection and the file
        // are cleared away here.
        sqlite3_close(FDb);
        removeFile(FPath);
        throw;
    }
}

TStagingDatabase::~TStagingDatabase() {
    // This form of close accepts statements still unfinalised and puts off the real close until
    // they are gone. The files can be unlinked meanwhile, as POSIX keeps an open file usable
    // without its name.
    sqlite3_close_v2(FDb);
    removeFile(FPath);
    for (const auto& [schema, file] : FAttached) removeFile(file);
}

std::vector<std::string> TStagingDatabase::Files() const {
    std::vector<std::string> files{FPath};
    for (const auto& [schema, file] : FAttached) files.push_back(file);
    return files;
}

std::string TStagingDatabase::Quoted(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
        // early.
        if (c == '"') out += '"';
    }
    return out + "\"";
}

void TStagingDatabase::Exec(std::string_view sql) {
    char* error = nullptr;
    std::string text(sql);
    if (sqlite3_exec(FDb, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The text belongs to SQLite's allocator, so it is copied before being freed.
        std::string message = error ? error : sqlite3_errmsg(FDb);
        sqlite3_free(error);
        throw EStagingError(FPath, message);
    }
}

bool TStagingDatabase::HasSchema(std::string_view schema) const {
    if (SysUtils::SameText(schema, "main")) return true;
    for (const auto& [name, file] : FAttached) {
        if (SysUtils::SameText(name, schema)) return true;
    }
    return false;
}

void TStagingDatabase::Attach(const std::string& schema) {
    if (HasSchema(schema)) return;
    std::string file = newFile(FFolder);
    // The file's name is bound, the schema's quoted.
    sqlite3_stmt* stmt = nullptr;
    std::string sql = "ATTACH DATABASE ? AS " + Quoted(schema);
    int rc = sqlite3_prepare_v2(FDb, sql.c_str(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, file.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    // A finished statement gives SQLITE_DONE, so this one test covers a failed prepare as well as
    // a failed step.
    if (rc != SQLITE_DONE) {
        std::string message = sqlite3_errmsg(FDb);
        removeFile(file);
        throw EStagingError(FPath, message);
    }
    FAttached.emplace_back(schema, file);
    Exec("PRAGMA " + Quoted(schema) + ".journal_mode=MEMORY");
    Exec("PRAGMA " + Quoted(schema) + ".synchronous=OFF");
}

bool TStagingDatabase::HasTable(std::string_view table, std::string_view schema) const {
    return hasObject("table", table, schema);
}

bool TStagingDatabase::HasIndex(std::string_view index, std::string_view schema) const {
    return hasObject("index", index, schema);
}

bool TStagingDatabase::hasObject(std::string_view type, std::string_view name, std::string_view schema) const {
    if (!HasSchema(schema)) return false;
    // The type goes into the SQL as it is, so it must be a plain literal like those of HasTable
    // and HasIndex. The name, which comes from outside, is bound.
    std::string sql = "SELECT 1 FROM " + Quoted(schema) + ".sqlite_master WHERE type = '" + std::string(type) +
                      "' AND name = ? COLLATE NOCASE";
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(FDb, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
        found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    return found;
}

TStagingFile::TStagingFile(TStagingDatabase& db, std::string file, std::string schema)
    : FDb(db), FFile(std::move(file)), FSchema(std::move(schema)) {
    // Attaching comes before the savepoint because SQLite refuses to change the synchronous
    // setting inside a transaction. A rollback therefore leaves the schema attached, without this
    // load's tables.
    if (!FDb.HasSchema(FSchema)) FDb.Attach(FSchema);
    try {
        FDb.Exec("SAVEPOINT staging_file");
    } catch (const EStagingError& e) {
        // Raised again under the source file's name, since Exec would name the staging database.
        throw EStagingError(FFile, e.Message());
    }
    FOpen = true;
}

TStagingFile::~TStagingFile() { rollback(); }

void TStagingFile::rollback() noexcept {
    // The prepared INSERT goes first, so that it is not left in use while its table is undone.
    if (FInsert) {
        sqlite3_finalize(FInsert);
        FInsert = nullptr;
    }
    if (!FOpen) return;
    // Cleared before the SQL runs, so the destructor's call after Fail does nothing more.
    FOpen = false;
    // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE after it is what
    // ends it.
    sqlite3_exec(FDb.Handle(), "ROLLBACK TO staging_file", nullptr, nullptr, nullptr);
    sqlite3_exec(FDb.Handle(), "RELEASE staging_file", nullptr, nullptr, nullptr);
}

// Does not return, and callers count on that by carrying on without a check. It undoes all tables
// of the source file, not just the current one.
void TStagingFile::Fail(std::string_view problem, const TFilePosition& where) {
    rollback();
    throw EStagingError(FFile, problem, where);
}

void TStagingFile::check(int rc, std::string_view what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    // Read before Fail, whose rollback runs more SQL on the connection and would replace the
    // message.
    std::string message = std::string(what) + ": " + sqlite3_errmsg(FDb.Handle());
    TFilePosition where;
    // FRows counts finished rows, so with four stored the error names row 5.
    if (FNext >= 0 || FInsert) where.Row = FRows + 1;
    Fail(message, where);
}

void TStagingFile::finishTable() {
    if (FNext >= 0) Fail("registro incompleto", {.Row = FRows + 1});
    if (FInsert) {
        sqlite3_finalize(FInsert);
        FInsert = nullptr;
    }
}

void TStagingFile::AddTable(std::string_view name, std::vector<TStagingColumn> columns) {
    if (!FOpen) Fail("a gravação do arquivo já terminou");
    finishTable();
    if (columns.empty()) Fail("a tabela \"" + std::string(name) + "\" não tem colunas");
    if (FDb.HasTable(name, FSchema)) Fail("a tabela \"" + std::string(name) + "\" aparece mais de uma vez");
    std::string create = "CREATE TABLE " + TStagingDatabase::Quoted(FSchema) + "." + TStagingDatabase::Quoted(name) + " (";
    std::string insert = "INSERT INTO " + TStagingDatabase::Quoted(FSchema) + "." + TStagingDatabase::Quoted(name) + " VALUES (";
    for (size_t i = 0; i < columns.size(); ++i) {
        const TStagingColumn& c = columns[i];
        if (c.Name.empty()) Fail("coluna sem nome na tabela \"" + std::string(name) + "\"");
        for (size_t j = 0; j < i; ++j) {
            // SQLite would refuse names differing only in case too; checking here gives a message
            // that names the column and the table.
            if (Utf8::UpperCase(columns[j].Name) == Utf8::UpperCase(c.Name)) {
                Fail("a coluna \"" + c.Name + "\" aparece mais de uma vez na tabela \"" + std::string(name) + "\"");
            }
        }
        create += (i ? ", " : "") + TStagingDatabase::Quoted(c.Name) + " " + declaredType(c);
        // Three columns give "VALUES (?, ?, ?)", so the column at index i is parameter i + 1.
        insert += i ? ", ?" : "?";
    }
    create += ")";
    insert += ")";
    char* error = nullptr;
    if (sqlite3_exec(FDb.Handle(), create.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "CREATE TABLE";
        sqlite3_free(error);
        Fail(message);
    }
    check(sqlite3_prepare_v2(FDb.Handle(), insert.c_str(), -1, &FInsert, nullptr), "INSERT");
    FColumns = std::move(columns);
    FTable = std::string(name);
    FIndexes.clear();
    // Rows are counted per table, so positions in messages start again at 1.
    FRows = 0;
}

void TStagingFile::AddIndex(const std::vector<std::string>& columns) {
    if (FColumns.empty() || columns.empty()) Fail("índice fora de uma tabela");
    if (FNext >= 0) Fail("registro incompleto", {.Row = FRows + 1});
    std::string key, list;
    for (const auto& c : columns) {
        bool known = false;
        for (const auto& column : FColumns) known = known || Utf8::UpperCase(column.Name) == Utf8::UpperCase(c);
        if (!known) Fail("o índice da tabela \"" + FTable + "\" cita a coluna \"" + c + "\", que ela não tem");
        // The line break keeps column lists apart: "AB", "C" and "A", "BC" would otherwise give
        // the same key. Order counts, so (A, B) and (B, A) are two indexes.
        key += Utf8::UpperCase(c) + '\n';
        list += (list.empty() ? "" : ", ") + TStagingDatabase::Quoted(c);
    }
    for (const auto& k : FIndexes) {
        // Asking again for the same columns in the same order is accepted and does nothing.
        if (k == key) return;
    }
    // A name no table or index of the schema has.
    std::string name;
    for (size_t n = FIndexes.size() + 1;; ++n) {
        name = FTable + " #" + std::to_string(n);
        if (!FDb.HasTable(name, FSchema) && !FDb.HasIndex(name, FSchema)) break;
    }
    // SQLite wants the schema on the index's name and the table's name without one. The index
    // takes each column's own collation, so text columns are indexed by JET.
    std::string sql = "CREATE INDEX " + TStagingDatabase::Quoted(FSchema) + "." + TStagingDatabase::Quoted(name) +
                      " ON " + TStagingDatabase::Quoted(FTable) + " (" + list + ")";
    char* error = nullptr;
    if (sqlite3_exec(FDb.Handle(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "CREATE INDEX";
        sqlite3_free(error);
        Fail(message);
    }
    FIndexes.push_back(key);
}

void TStagingFile::BeginRow() {
    if (!FInsert) Fail("registro fora de uma tabela");
    if (FNext >= 0) Fail("registro incompleto", {.Row = FRows + 1});
    // SQLite refuses new bindings on a statement that was stepped and not reset. Reset keeps the
    // old values, hence the clearing after it.
    sqlite3_reset(FInsert);
    sqlite3_clear_bindings(FInsert);
    FNext = 0;
}

int TStagingFile::nextColumn() {
    if (FNext < 0) Fail("valor fora de um registro", {.Row = FRows + 1});
    if (FNext >= int(FColumns.size())) Fail("valores demais no registro", {.Row = FRows + 1});
    // Gives an index from 0 and moves on; callers add 1 because SQLite numbers parameters from 1.
    return FNext++;
}

void TStagingFile::SetNull() { check(sqlite3_bind_null(FInsert, nextColumn() + 1), "NULL"); }

void TStagingFile::SetText(std::string_view text) {
    int column = nextColumn();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text need not last until
    // EndRow.
    check(sqlite3_bind_text(FInsert, column + 1, text.data(), int(text.size()), SQLITE_TRANSIENT), "texto");
}

void TStagingFile::SetBlob(std::string_view bytes) {
    int column = nextColumn();
    check(sqlite3_bind_blob(FInsert, column + 1, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT), "binário");
}

void TStagingFile::SetInteger(int64_t value) {
    int column = nextColumn();
    // In a Boolean column any value but zero is stored as -1, so a 1 or a 5 equals what SetBoolean
    // writes for true.
    check(sqlite3_bind_int64(FInsert, column + 1, FColumns[column].Type == TStagingType::Boolean && value ? -1 : value),
          "inteiro");
}

void TStagingFile::SetBoolean(bool value) {
    int column = nextColumn();
    check(sqlite3_bind_int64(FInsert, column + 1, value ? -1 : 0), "lógico");
}

void TStagingFile::SetFloat(double value) {
    int column = nextColumn();
    // NaN and the infinities are stored as NULL.
    if (!std::isfinite(value)) {
        check(sqlite3_bind_null(FInsert, column + 1), "NULL");
        return;
    }
    check(sqlite3_bind_double(FInsert, column + 1, value), "número");
}

void TStagingFile::SetCurrency(Currency value) {
    int column = nextColumn();
    // Whole amounts stay integers; the rest read back with four decimals.
    int64_t scaled = value.Scaled();
    // With a Scale of 10000, 12.00 is held as 120000 and stored as the integer 12, while 12.50 is
    // held as 125000 and stored as the double 12.5.
    if (scaled % Currency::Scale == 0) {
        check(sqlite3_bind_int64(FInsert, column + 1, scaled / Currency::Scale), "valor");
    } else {
        check(sqlite3_bind_double(FInsert, column + 1, double(scaled) / Currency::Scale), "valor");
    }
}

std::string TStagingFile::DateText(TDateTime value, TStagingType type) {
    auto p = SysUtils::DecodeDateTime(value);
    // Padding the year to four digits makes the texts sort in date order.
    std::string date = std::to_string(p.Year);
    while (date.size() < 4) date.insert(date.begin(), '0');
    date += "-" + two(p.Month) + "-" + two(p.Day);
    std::string time = two(p.Hour) + ":" + two(p.Minute) + ":" + two(p.Second);
    // Adding 1000 and dropping the first digit pads to three: 7 gives 1007, then ".007".
    if (p.MSec) time += "." + std::to_string(p.MSec + 1000).substr(1);
    switch (type) {
        case TStagingType::Date: return date;
        case TStagingType::Time: return time;
        default:
            // Midnight is written as the date alone, which as a shorter text still sorts before
            // later times of that day.
            return p.Hour || p.Minute || p.Second || p.MSec ? date + " " + time : date;
    }
}

void TStagingFile::SetDateTime(TDateTime value) {
    int column = nextColumn();
    TStagingType type = FColumns[column].Type;
    // A column of another type, such as Text, gets the date and time form.
    if (type != TStagingType::Date && type != TStagingType::Time) type = TStagingType::DateTime;
    std::string text = DateText(value, type);
    check(sqlite3_bind_text(FInsert, column + 1, text.data(), int(text.size()), SQLITE_TRANSIENT), "data");
}

void TStagingFile::SetValue(const Variant& value) {
    if (FNext < 0 || FNext >= int(FColumns.size())) nextColumn();  // raises
    // Looks at the column without moving on; the Set call chosen below does that, so FNext must
    // not be advanced here as well.
    const TStagingColumn& column = FColumns[size_t(FNext)];
    if (value.IsNullOrEmpty()) {
        SetNull();
        return;
    }
    try {
        switch (column.Type) {
            case TStagingType::Smallint:
            case TStagingType::Integer:
            case TStagingType::Largeint: SetInteger(value.AsInt64()); return;
            case TStagingType::Boolean: SetBoolean(value.AsBoolean()); return;
            case TStagingType::Float: SetFloat(value.AsDouble()); return;
            case TStagingType::Currency:
            // Decimal values also pass through Currency, so they keep no more decimals than it
            // holds, whatever scale the column declares.
            case TStagingType::Decimal: SetCurrency(value.AsCurrency()); return;
            case TStagingType::Date:
            case TStagingType::Time:
            case TStagingType::DateTime: SetDateTime(value.AsDateTime()); return;
            case TStagingType::Blob: SetBlob(value.AsString()); return;
            default: SetText(value.AsString()); return;
        }
    } catch (const EConvertError& e) {
        // Conversion fails before the Set call is entered, so FNext has not moved and the message
        // can name this column.
        Fail(e.Message(), {.Row = FRows + 1, .Field = column.Name});
    }
}

void TStagingFile::EndRow() {
    if (FNext < 0) Fail("registro fora de uma tabela");
    // A short row is refused, not filled up with NULLs; a missing value has to be given through
    // SetNull.
    if (FNext != int(FColumns.size())) Fail("valores de menos no registro", {.Row = FRows + 1});
    check(sqlite3_step(FInsert), "INSERT");
    // Marks the row as closed, after the insert succeeded, so a failing insert is still reported
    // with its row number.
    FNext = -1;
    ++FRows;
}

void TStagingFile::AppendRow(const std::vector<Variant>& values) {
    BeginRow();
    // Too many values fail in SetValue, too few in EndRow, so the list must match the columns
    // exactly.
    for (const Variant& v : values) SetValue(v);
    EndRow();
}

void TStagingFile::Commit() {
    if (!FOpen) Fail("a gravação do arquivo já terminou");
    finishTable();
    // Releasing the outermost savepoint commits; inside another transaction the changes still
    // depend on that one.
    int rc = sqlite3_exec(FDb.Handle(), "RELEASE staging_file", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = sqlite3_errmsg(FDb.Handle());
        Fail(message);
    }
    // Set after the release succeeded: until then Fail can still roll back, and from here on the
    // destructor leaves the data alone.
    FOpen = false;
}
