/*
 * Reads a table's columns and primary key from Firebird's system tables and keeps them in a cache
 * shared by threads. TTableList::GetTable looks in the cache first and, on a miss, has
 * TTable::CreateFromDatabase run both queries before the result is stored. Column look-ups go
 * through an index built once the fields are loaded. Table names are trimmed and upper-cased both
 * on loading and on look-up, so the two agree on the key.
 */
#include "foundation/DovTableDefinitions.h"

#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

TTableList TableDefinitions;

// Several catalogue numbers can share one code, as 8 and 9 both give ftcInteger. An unlisted
// number throws, which makes the load of the whole table fail.
uint8_t FirebirdFieldTypeCode(int typeNumber) {
    switch (typeNumber) {
    case 14: case 15:
        return ftcChar;
    case 37: case 38: case 40: case 41:
        return ftcVarchar;
    case 7:
        return ftcSmallint;
    case 8: case 9:
        return ftcInteger;
    case 16:
        return ftcBigint;
    case 10: case 11:
        return ftcFloat;
    case 27:
        return ftcDouble;
    case 12:
        return ftcDate;
    case 13:
        return ftcTime;
    case 35:
        return ftcTimestamp;
    case 17: case 261:
        return ftcBlob;
    default:
        throw DovInvalidArgument(SysUtils::Format("Unknown Firebird field type number: \"%d\"", {typeNumber}));
    }
}

EFieldNotFound::EFieldNotFound(const std::string& table, const std::string& column)
    : Exception("Campo não econtrado !!!\nCampo: " + column + "\nTabela: " + table + " "), Table(table), Column(column) {}

namespace {

// The catalogue's parameter is the table name; it is bound, never written
// into the text.
constexpr const char* FieldsSQL =
    "SELECT DISTINCT A.RDB$FIELD_NAME, A.RDB$FIELD_POSITION, B.RDB$FIELD_TYPE, B.RDB$FIELD_SUB_TYPE, "
    "B.RDB$CHARACTER_LENGTH, B.RDB$FIELD_SCALE, B.RDB$FIELD_PRECISION, B.RDB$SEGMENT_LENGTH, "
    "COALESCE(A.RDB$NULL_FLAG, 0), B.RDB$CHARACTER_SET_ID, A.RDB$RELATION_NAME "
    "FROM RDB$RELATION_FIELDS A LEFT JOIN RDB$FIELDS B ON B.RDB$FIELD_NAME = A.RDB$FIELD_SOURCE "
    "WHERE A.RDB$SYSTEM_FLAG = 0 AND B.RDB$SYSTEM_FLAG = 0 AND A.RDB$RELATION_NAME = :TABELA "
    "ORDER BY A.RDB$RELATION_NAME, A.RDB$FIELD_POSITION";

// The join on index segments keeps only the columns of the primary key's index. Rows come in the
// order of the columns in the table, which may differ from their order within the key.
constexpr const char* PrimaryKeySQL =
    "SELECT DISTINCT A.RDB$FIELD_NAME, A.RDB$FIELD_POSITION, X.RDB$FIELD_TYPE "
    "FROM RDB$RELATION_FIELDS A "
    "JOIN RDB$RELATION_CONSTRAINTS C ON (C.RDB$RELATION_NAME = A.RDB$RELATION_NAME) "
    "JOIN RDB$FIELDS B ON (B.RDB$FIELD_NAME = A.RDB$FIELD_SOURCE) "
    "JOIN RDB$INDEX_SEGMENTS S ON (S.RDB$INDEX_NAME = C.RDB$INDEX_NAME) "
    "JOIN RDB$FIELDS X ON (X.RDB$FIELD_NAME = A.RDB$FIELD_SOURCE) "
    "WHERE C.RDB$RELATION_NAME = :TABELA AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
    "AND A.RDB$FIELD_NAME = S.RDB$FIELD_NAME ORDER BY A.RDB$FIELD_POSITION";

// NULL reads as 0; for a type number that means FirebirdFieldTypeCode refuses it.
int intOf(TField& field) { return field.IsNull() ? 0 : field.AsInteger(); }

}  // namespace

std::unique_ptr<TTable> TTable::CreateFromDatabase(TSQLConnection& connection, std::string_view name) {
    auto table = std::make_unique<TTable>();
    table->Name = SysUtils::UpperCase(SysUtils::Trim(name));
    table->LoadFields(connection);
    table->LoadPrimaryKey(connection);
    return table;
}

void TTable::LoadFields(TSQLConnection& connection) {
    Fields.clear();
    TSQLQuery query(&connection);
    query.SQL().SetText(FieldsSQL);
    query.ParamByName("TABELA").SetAsString(Name);
    query.Open();
    if (query.IsEmpty()) {
        throw Exception("Tabela \"" + Name + "\" não possui campos");
    }
    for (query.First(); !query.Eof(); query.Next()) {
        TFieldDefinition def;
        def.Name = SysUtils::Trim(query.Fields(0).AsString());
        def.Position = intOf(query.Fields(1));
        def.TypeCode = FirebirdFieldTypeCode(intOf(query.Fields(2)));
        def.SubType = intOf(query.Fields(3));
        def.CharLength = intOf(query.Fields(4));
        def.Scale = intOf(query.Fields(5));
        def.Precision = intOf(query.Fields(6));
        def.SegmentLength = intOf(query.Fields(7));
        def.NotNull = intOf(query.Fields(8)) == 1;
        def.CharacterSetId = intOf(query.Fields(9));
        // A 64-bit column with decimals or a declared precision is treated as a double: scale -2
        // changes ftcBigint to ftcDouble, while scale 0 with precision 0 stays ftcBigint. Scaled
        // 16-bit and 32-bit columns keep their integer codes.
        if (def.TypeCode == ftcBigint && (def.Scale != 0 || def.Precision != 0)) {
            def.TypeCode = ftcDouble;
        }
        Fields.push_back(std::move(def));
    }
    // Must follow the loop, since the index holds positions in the finished Fields; code that
    // alters Fields afterwards leaves the index out of step.
    index();
}

void TTable::LoadPrimaryKey(TSQLConnection& connection) {
    PrimaryKey.clear();
    TSQLQuery query(&connection);
    query.SQL().SetText(PrimaryKeySQL);
    query.ParamByName("TABELA").SetAsString(Name);
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        // Only name, position and type code are filled here; the other members keep their
        // defaults, so scale or length must be taken from Fields.
        TFieldDefinition def;
        def.Name = SysUtils::UpperCase(SysUtils::Trim(query.Fields(0).AsString()));
        def.Position = intOf(query.Fields(1));
        def.TypeCode = FirebirdFieldTypeCode(intOf(query.Fields(2)));
        PrimaryKey.push_back(std::move(def));
    }
}

namespace {

// Only a to z are folded; other bytes, accented letters included, must match exactly.
unsigned char maiuscula(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

}  // namespace

// Has to fold case just as the comparison below does: "Id" and "ID" compare equal, so they must
// hash alike or a look-up could miss.
size_t TTable::TNomeSemCaixa::operator()(std::string_view nome) const {
    size_t hash = 14695981039346656037ull;  // FNV-1a over the upper-cased bytes
    for (char c : nome) {
        hash = (hash ^ maiuscula(c)) * 1099511628211ull;
    }
    return hash;
}

bool TTable::TNomeSemCaixa::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (maiuscula(a[i]) != maiuscula(b[i])) {
            return false;
        }
    }
    return true;
}

void TTable::index() {
    FIndex.clear();
    for (size_t i = 0; i < Fields.size(); ++i) {
        FIndex.emplace(Fields[i].Name, i);  // the first of equal names wins
    }
}

const TFieldDefinition* TTable::FindField(std::string_view name) const {
    auto it = FIndex.find(name);
    return it == FIndex.end() ? nullptr : &Fields[it->second];
}

const TFieldDefinition& TTable::FieldByName(std::string_view name) const {
    if (const TFieldDefinition* def = FindField(name)) {
        return *def;
    }
    throw EFieldNotFound(Name, std::string(name));
}

const TTable& TTableList::GetTable(std::string_view name, TSQLConnection& connection) {
    if (const TTable* found = Find(name)) {
        return *found;
    }
    std::unique_ptr<TTable> table = TTable::CreateFromDatabase(connection, name);
    std::lock_guard<std::mutex> guard(FLock);
    // Another thread may have read the same table meanwhile: both are kept,
    // and look-ups answer the first.
    auto it = FByName.emplace(table->Name, table.get()).first;
    // FByName holds plain pointers, so FTables must own the table for as long as the list lives.
    // Moving the unique_ptr leaves the table at its address, which keeps returned references valid
    // as the vector grows.
    FTables.push_back(std::move(table));
    return *it->second;
}

const TTable* TTableList::Find(std::string_view name) const {
    std::string key = SysUtils::UpperCase(SysUtils::Trim(name));
    std::lock_guard<std::mutex> guard(FLock);
    auto it = FByName.find(key);
    return it == FByName.end() ? nullptr : it->second;
}

size_t TTableList::Count() const {
    std::lock_guard<std::mutex> guard(FLock);
    // Two threads that read the same table at once leave two entries, so this can exceed the
    // number of names.
    return FTables.size();
}
