/*
 * Turns record keys into SQL text or bound values, makes records from their class descriptors, and
 * gives the base record its connection, key numbering and deletion. A descriptor's Create runs
 * construction and then Initialize, and the connection taken in the constructor goes back to the
 * pool in the destructor. Query, builder and error list are made on first request, and the query
 * is shared by NewId, NextId and outside callers, so its contents last until the next of them uses
 * it. NextId and the delete operations also share the key knowledge held by DovKeys: NextId feeds
 * and consults it, the deletes drop it.
 */
#include "foundation/DovActiveRecord.h"

#include "foundation/DovConnectionPool.h"
#include "foundation/DovDataSetCopy.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovTableDefinitions.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <limits>
#include <optional>

// Indexed by the numeric value of TRecordState, so the order here must follow the enum, and a new
// state needs a caption here and a larger bound in the header.
const char* const RecordStateCaptions[4] = {"Incluindo", "Editando", "Consultando", "Excluindo"};

// ---------------------------------------------------------------------------
// Primary keys

TPrimaryKey MakePrimaryKey(std::initializer_list<TKeyValue> pairs) {
    // Names and values alternate, so {"Empresa", 1, "Id"} has three elements and is refused.
    if (pairs.size() % 2 != 0) {
        throw Exception("Invalid PrimaryKey definition");
    }
    return TPrimaryKey(pairs);
}

bool IsPrimaryKeyEmpty(const TPrimaryKey& key) {
    if (key.empty()) {
        return true;
    }
    // With names and values alternating, the last element is the last pair's value. {"Empresa", 1,
    // "Id", 0} is therefore empty, while {"Empresa", 0, "Id", 5} is not.
    const TKeyValue& last = key.back();
    switch (last.Kind()) {
    case TKeyValue::kInteger:
        return last.AsInteger() <= 0;
    case TKeyValue::kChar:
    case TKeyValue::kString:
        return last.AsString().empty();
    default:
        return true;
    }
}

std::string PrimaryKeyValueToStr(const TKeyValue& value, bool quote) {
    switch (value.Kind()) {
    case TKeyValue::kInteger:
        return std::to_string(value.AsInteger());
    case TKeyValue::kChar:
    case TKeyValue::kString: {
        if (!quote) {
            return value.AsString();
        }
        std::string out = "'";
        // Doubling the inner quotes keeps the literal closed where it should be: D'Avila becomes
        // 'D''Avila'.
        for (char c : value.AsString()) {
            if (c == '\'') {
                out += '\'';
            }
            out += c;
        }
        return out + "'";
    }
    default:
        return {};
    }
}

std::string PrimaryKeyToSQL(const TPrimaryKey& key) {
    std::string out;
    // TPrimaryKey is a plain vector and can be built without MakePrimaryKey; testing i + 1 skips a
    // name left without a value and also holds for an empty key, where size() - 1 would wrap
    // around.
    for (size_t i = 0; i + 1 < key.size(); i += 2) {
        if (!out.empty()) {
            out += " AND ";
        }
        // The column name is written bare. Asking for quotes on the value affects texts alone, so
        // integers stay unquoted.
        out += PrimaryKeyValueToStr(key[i], false) + "=" + PrimaryKeyValueToStr(key[i + 1], true);
    }
    return out;
}

void ApplyPrimaryKey(const TPrimaryKey& key,
                     const std::function<void(TQueryBuilder&, const std::string&, const Variant&)>& add,
                     TQueryBuilder& builder) {
    for (size_t i = 0; i + 1 < key.size(); i += 2) {
        const TKeyValue& value = key[i + 1];
        Variant v = value.IsText() ? Variant(value.AsString()) : Variant(PrimaryKeyValueToStr(value, false));
        add(builder, PrimaryKeyValueToStr(key[i], false), v);
    }
}

bool IsCompositePrimaryKey(const TPrimaryKey& key) { return key.size() > 2; }

// ---------------------------------------------------------------------------
// Class descriptors

std::unique_ptr<TActiveRecord> TActiveRecordClassInfo::Create() const {
    // CreateRaw hands over an owned raw pointer. Classes named with DOV_ACTIVE_RECORD return null
    // here when they are abstract, and otherwise a record whose Initialize has already run.
    TPersistent* made = CreateRaw();
    if (made == nullptr) {
        throw Exception("A classe " + ClassName() + " é abstrata e não pode ser criada");
    }
    return std::unique_ptr<TActiveRecord>(static_cast<TActiveRecord*>(made));
}

std::string TActiveRecordClassInfo::GetTableName() const {
    // Both a missing function and one that returns an empty name, as the base record's does, lead
    // to the class name.
    std::string name = FTableName ? FTableName() : std::string();
    return name.empty() ? ClassName() : name;
}

int TActiveRecordClassInfo::DeleteWhere(std::string_view condition) const {
    // The rows about to go may include the highest key, so what DovKeys holds for the table is
    // dropped first.
    DovKeys::Forget(TableDefinitions.Find(GetTableName()));
    // The leading :: is needed: inside this method the plain name finds the member, which hides
    // the free function.
    return ::DeleteWhere(GetTableName(), condition);
}

// ---------------------------------------------------------------------------
// TActiveRecord

TActiveRecordClass TActiveRecord::ClassInfo() {
    static const TActiveRecordClassInfo info(
        "TActiveRecord", TPersistent::ClassInfo(), nullptr,
        []() -> TPersistent* { return InitializeNew(new TActiveRecord()); }, &TActiveRecord::GetTableName);
    return &info;
}

std::unique_ptr<TActiveRecord> TActiveRecord::Create() { return ClassInfo()->Create(); }

// Without a pool the record is still usable for work in memory; Query, Builder and Delete of a
// filled key are what raise later.
TActiveRecord::TActiveRecord() : FConnection(ConnectionPool ? ConnectionPool->Acquire() : nullptr) {}

TActiveRecord::~TActiveRecord() {
    // The query and builder were made on the connection, so they are freed before it is released.
    // Left to the automatic destruction of members, they would go after this body, when the pool
    // may already have lent the connection out again.
    FErrorList.reset();
    FQuery.reset();
    FBuilder.reset();
    if (FConnection != nullptr && ConnectionPool != nullptr) {
        ConnectionPool->Release(FConnection);
    }
}

// Initialize is called from here and not from the constructor, because a virtual call during base
// construction would not reach the descendant's override.
TActiveRecord* TActiveRecord::InitializeNew(TActiveRecord* record) {
    try {
        record->Initialize();
    } catch (...) {
        delete record;
        throw;
    }
    return record;
}

void TActiveRecord::AssignTo(TActiveRecord& dest) const {
    throw EConvertError("Cannot assign a " + ClassName() + " to a " + dest.ClassName());
}

// The source does the copying, since it knows its own fields; a class that does not override
// AssignTo ends in the base's EConvertError.
void TActiveRecord::Assign(const TActiveRecord& source) { source.AssignTo(*this); }

bool TActiveRecord::Save() { return Validate(); }

// The id is not used and no row is read here. References obtained earlier from Query() are invalid
// after this call.
void TActiveRecord::Load(int) {
    State = rsEditing;
    ReleaseQuery();
}

TPrimaryKey TActiveRecord::GetPrimaryKey() const {
    throw Exception("Method " + ClassName() + "::GetPrimaryKey not implemented!");
}

namespace {

// The key after the highest, as the records keep it (32 bits): past the
// largest one it would wrap to a negative key, so the save stops instead.
int keyAfter(int64_t highest, std::string_view table, std::string_view column) {
    // The largest int32 is refused as a highest key because its successor would not fit:
    // 2147483646 still yields 2147483647, but 2147483647 raises.
    if (highest >= std::numeric_limits<int32_t>::max()) {
        throw DovException("Não há chave livre em " + std::string(table) + "." + std::string(column) +
                           ": a próxima passaria de " + std::to_string(std::numeric_limits<int32_t>::max()));
    }
    return int(highest + 1);
}

}  // namespace

int TActiveRecord::NewId() {
    // The text is obtained before the query is touched, so a class without its own
    // GetQueryProximoId raises with the query unchanged.
    std::string text = GetQueryProximoId();
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(text);
    if (!OpenDataSet(q)) {
        return 0;
    }
    return keyAfter(q.FieldByName("ID").AsLargeInt(), TableName(), "ID");
}

std::string TActiveRecord::MaxIdQuery(const std::string& table, const std::string& idColumn, int company) {
    std::string text = "SELECT MAX(" + idColumn + ") Id FROM " + table + " ";
    if (company > 0) {
        text += "WHERE Empresa = " + std::to_string(company);
    }
    return text;
}

namespace {

// The integer key column's definition, or none (then the plain statement
// below runs and reports what is wrong).
const TFieldDefinition* integerColumn(TSQLConnection& connection, const std::string& table,
                                      const std::string& column, const TTable*& definition) {
    try {
        definition = &TableDefinitions.GetTable(table, connection);
        const TFieldDefinition* def = definition->FindField(column);
        // Firebird keeps NUMERIC and DECIMAL in the same integer types with a positive subtype, so
        // the subtype test leaves out scaled columns.
        bool integer = def != nullptr && def->SubType <= 0 &&
                       (def->TypeCode == ftcSmallint || def->TypeCode == ftcInteger || def->TypeCode == ftcBigint);
        return integer ? def : nullptr;
    } catch (const Exception&) {
        definition = nullptr;
        return nullptr;
    }
}

}  // namespace

// The highest key plus one, and a key that is free: it is read, or counted
// from a reading (DovKeys in the query builder), never guessed.
// - Inside an import on this record's connection, the highest key was read
//   once in the import's transaction and is counted up by every row the
//   builders write there; the next key follows it without asking.
// - Otherwise the table is asked. Firebird finds a maximum only by reading
//   every row (its ascending key indexes serve minimums), so when a key of
//   the table was seen before, only the rows at or above it are read, which
//   the key's index finds at once: when such rows exist their maximum is the
//   table's. When none is left (rows were deleted) the whole table is read.
int TActiveRecord::NextId(const std::string& table, const std::string& idColumn, int company) {
    const TTable* definition = nullptr;
    // A null column, whether from no connection, an unknown table or a column that is not a plain
    // integer, turns off each DovKeys step below. Without a connection, Query() then raises.
    const TFieldDefinition* column =
        FConnection != nullptr ? integerColumn(*FConnection, table, idColumn, definition) : nullptr;
    int64_t key = 0;
    if (column != nullptr && DovKeys::TakeNext(definition, column->Name, company, FConnection, key)) {
        // TakeNext gives the key to use, not the highest one; passing key - 1 gets the same value
        // back through the 32-bit limit check, so 501 goes in as 500 and returns as 501.
        return keyAfter(key - 1, table, idColumn);
    }
    TSQLQuery& q = Query();
    std::optional<int64_t> highest;
    int64_t known = 0;
    if (column != nullptr && DovKeys::KnownHighest(definition, column->Name, company, known)) {
        q.Close();
        // With 120 known and rows 120 to 123 stored, this reads 123 and the method returns 124.
        // The company condition here must match the one that binds Empresa below.
        q.SQL().SetText("SELECT MAX(" + idColumn + ") Id FROM " + table + " WHERE " + idColumn + " >= :Conhecido" +
                        (company > 0 ? " AND Empresa = :Empresa" : ""));
        q.ParamByName("Conhecido").SetAsLargeInt(known);
        if (company > 0) {
            q.ParamByName("Empresa").SetAsInteger(company);
        }
        // MAX over no rows still returns one row, holding null, so the null test is what sends the
        // method on to the full read.
        if (OpenDataSet(q) && !q.FieldByName("Id").IsNull()) {
            highest = SysUtils::StrToInt64Def(q.FieldByName("Id").AsString(), 0);
        }
    }
    if (!highest) {
        q.Close();
        q.SQL().SetText(MaxIdQuery(table, idColumn, company));
        if (!OpenDataSet(q)) {
            return 1;
        }
        highest = SysUtils::StrToInt64Def(q.FieldByName("Id").AsString(), 0);
    }
    if (column != nullptr) {
        // Records the highest key as read, before adding one, so that a later call can start from
        // it.
        DovKeys::Read(definition, column->Name, company, FConnection, *highest);
    }
    return keyAfter(*highest, table, idColumn);
}

std::string TActiveRecord::GetQueryProximoId() {
    throw Exception("GetQueryProximoId não implementado na classe " + ClassName() + " !");
}

void TActiveRecord::LoadFromDataSet(TMemDataSet& dataSet) {
    // The record is marked loaded after the copy, so a copy that raises leaves the flag as it was.
    LoadObjectFromDataSet(*this, dataSet);
    MarkLoaded();
}

void TActiveRecord::SaveToDataSet(TMemDataSet& dataSet) { ObjectToDataSet(dataSet, *this); }

void TActiveRecord::DoSave() { throw Exception("TActiveRecord.Save is not implemented!"); }

void TActiveRecord::Delete() {
    TPrimaryKey key = GetPrimaryKey();
    if (IsPrimaryKeyEmpty(key)) {
        return;
    }
    if (FConnection == nullptr) {
        throw DovException("Registro sem conexão com o banco de dados");
    }
    // The key's values are bound, never written into the statement.
    std::string sql = "DELETE FROM " + TableName() + " WHERE ";
    // A query of its own leaves whatever the record's shared Query() holds undisturbed.
    TSQLQuery q(FConnection);
    // Parameter parsing is turned off because the parameters are created by hand below, one for
    // each "?".
    q.SetParamCheck(false);
    for (size_t i = 0; i + 1 < key.size(); i += 2) {
        if (i > 0) {
            sql += " AND ";
        }
        sql += PrimaryKeyValueToStr(key[i], false) + "=?";
    }
    q.SQL().SetText(sql);
    // Values are bound by position, so this loop must visit the pairs in the order of the one
    // above: {"Empresa", 1, "Id", 7} gives "Empresa=? AND Id=?" with 1, then 7.
    for (size_t i = 1; i < key.size(); i += 2) {
        TParam& p = q.Params().CreateParam();
        if (key[i].IsText()) {
            p.SetAsString(key[i].AsString());
        } else {
            p.SetAsLargeInt(key[i].AsInteger());
        }
    }
    DovKeys::Forget(TableDefinitions.Find(TableName()));
    try {
        q.ExecSQL();
    } catch (const EDatabaseError& e) {
        // A foreign key failure gets its own type so callers can tell a row still in use from
        // other database errors, which pass through unchanged.
        if (IsForeignKeyError(e)) {
            throw EForeignKeyViolation(e);
        }
        throw;
    }
}

TActiveRecord& TActiveRecord::Refresh() {
    FChanged = false;
    return *this;
}

bool TActiveRecord::Validate() { return true; }

bool TActiveRecord::Equals(const TActiveRecord* other) const { return other == this; }

std::string TActiveRecord::ToString() const {
    return "<" + ClassName() + " instance at $" + SysUtils::IntToHex(reinterpret_cast<uintptr_t>(this), 8) + ">";
}

TSQLQuery& TActiveRecord::Query() {
    if (!FQuery) {
        if (FConnection == nullptr) {
            throw DovException("Registro sem conexão com o banco de dados");
        }
        FQuery = std::make_unique<TSQLQuery>(FConnection);
    }
    return *FQuery;
}

TQueryBuilder& TActiveRecord::Builder() {
    if (!FBuilder) {
        if (FConnection == nullptr) {
            throw DovException("Registro sem conexão com o banco de dados");
        }
        FBuilder = std::make_unique<TQueryBuilder>(FConnection);
    }
    return *FBuilder;
}

// Needs no connection. Merely asking for the list creates it, after which HasErrorList answers
// true even with no messages.
TErrorList& TActiveRecord::ErrorList() {
    if (!FErrorList) {
        FErrorList = std::make_unique<TErrorList>();
    }
    return *FErrorList;
}

void TActiveRecord::ReleaseQuery() { FQuery.reset(); }

void TActiveRecord::RefreshIfChanged() {
    if (FChanged) {
        Refresh();
        // Cleared again because an override of Refresh may not call the base, or may mark the
        // record changed while it reloads.
        FChanged = false;
    }
}

void TActiveRecord::NotifyChange() {
    // Calling an empty std::function would throw, so a record without a listener is skipped.
    if (OnChange) {
        OnChange(*this);
    }
}
