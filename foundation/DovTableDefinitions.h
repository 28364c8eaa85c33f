#pragma once
// The column definitions of the target tables, read from the database's
// catalogue the first time a table is written and kept for the rest of the
// run in the process-wide cache TableDefinitions. The query builder formats
// every value by the type found here. Nothing ever removes or refreshes an
// entry: schema changes made while the program runs are not seen.
//
// (The constraint description TConstraint lives with the constraint
// statements in foundation/DovFirebird.h.)

#include "foundation/DovExceptions.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TSQLConnection;

// The framework's column types.
enum TFieldTypeCode : uint8_t {
    ftcChar = 0,       // fixed-length text
    ftcVarchar = 1,    // variable-length text
    ftcSmallint = 2,   // 16-bit integer
    ftcInteger = 3,    // 32-bit integer
    ftcBigint = 4,     // 64-bit integer (6 when scaled)
    ftcFloat = 5,      // single precision
    ftcDouble = 6,     // double precision, and scaled 64-bit numbers
    ftcDate = 7,
    ftcTime = 8,
    ftcTimestamp = 9,
    ftcBlob = 10,
};

// Character-set ids of the catalogue that matter here.
constexpr int CharsetIdNone = 0;
constexpr int CharsetIdWin1252 = 53;

struct TFieldDefinition {
    std::string Name;        // as the catalogue stores it, trimmed
    int Position = 0;
    uint8_t TypeCode = 0;    // TFieldTypeCode
    int SubType = 0;         // above 0 for NUMERIC/DECIMAL stored as integers; 1 for text blobs
    int CharLength = 0;      // characters of a text column
    int Scale = 0;           // 0 or minus the number of decimals
    int Precision = 0;
    int SegmentLength = 0;
    bool NotNull = false;
    int CharacterSetId = CharsetIdNone;  // of text columns and text blobs

    bool IsText() const { return TypeCode == ftcChar || TypeCode == ftcVarchar; }
    // Text stored in Windows-1252 (or in no declared set, which the access
    // layer writes as Windows-1252): characters that code page lacks must be
    // replaced before the value is sent.
    bool StoresWin1252() const { return CharacterSetId == CharsetIdWin1252 || CharacterSetId == CharsetIdNone; }
};

// The framework's type code of a catalogue field type number; any other
// number raises DovInvalidArgument "Unknown Firebird field type number: "<n>"".
uint8_t FirebirdFieldTypeCode(int typeNumber);

// A column asked of a table that lacks it.
class EFieldNotFound : public Exception {
public:
    EFieldNotFound(const std::string& table, const std::string& column);
    std::string Table;
    std::string Column;
};

class TTable {
public:
    // Reads the columns and the primary key of table name (upper-cased)
    // through connection. A table without columns (or that does not exist)
    // raises Exception "Tabela "<name>" não possui campos".
    static std::unique_ptr<TTable> CreateFromDatabase(TSQLConnection& connection, std::string_view name);

    std::string Name;                         // upper-cased
    std::vector<TFieldDefinition> Fields;     // in catalogue position order
    std::vector<TFieldDefinition> PrimaryKey; // name (upper-cased), position, type code; may be empty

    // The column of that name, compared without regard to case; missing:
    // EFieldNotFound.
    const TFieldDefinition& FieldByName(std::string_view name) const;
    const TFieldDefinition* FindField(std::string_view name) const;

    void LoadFields(TSQLConnection& connection);
    void LoadPrimaryKey(TSQLConnection& connection);

private:
    // Column names hashed and compared without regard to ASCII case, so that
    // a look-up (one per column of every statement built) copies nothing.
    struct TNomeSemCaixa {
        using is_transparent = void;
        size_t operator()(std::string_view nome) const;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    void index();
    std::unordered_map<std::string, size_t, TNomeSemCaixa, TNomeSemCaixa> FIndex;  // name -> Fields
};

// The process-wide list of definitions; shared by all threads.
class TTableList {
public:
    // The cached definition, read through connection when missing. Reading
    // happens outside the lock; a failure leaves the cache unchanged.
    const TTable& GetTable(std::string_view name, TSQLConnection& connection);
    // The cached definition of that name (compared upper-cased), or nullptr.
    const TTable* Find(std::string_view name) const;
    size_t Count() const;

private:
    mutable std::mutex FLock;
    std::vector<std::unique_ptr<TTable>> FTables;
    std::unordered_map<std::string, const TTable*> FByName;
};

extern TTableList TableDefinitions;
