/*
 * Turns a table schema into the loading, copying, key building and writing of a record or detail
 * row. Columns are reached through accessors that take a bare object address, so schema and object
 * must belong to the same class. A record's Save validates, picks a statement kind from the state
 * and the options, lets the record prepare its values, then sends the row through Write before its
 * details. LoadByKey goes the other way, from OpenByKey to LoadColumns. Keys travel as one flat
 * list in which names and values alternate.
 */
#include "foundation/DovTableRecord.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

namespace {

// A name the program wrote itself (a table or a key column): letters,
// digits, "_" and "$". Anything else is a bug, refused before it reaches
// the statement text.
const std::string& checkedIdentifier(const std::string& name) {
    bool ok = !name.empty();
    for (char c : name) {
        ok = ok && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$');
    }
    if (!ok) {
        throw DovInvalidArgument("Nome de tabela ou coluna inválido: \"" + name + "\"");
    }
    return name;
}

TKeyValue keyValue(const Variant& value) {
    if (value.IsText()) {
        return TKeyValue(value.AsString());
    }
    // NULL or empty becomes 0, so such a key value searches for 0 rather than for NULL.
    return TKeyValue(value.IsNullOrEmpty() ? int64_t(0) : value.AsInt64());
}

Variant keyVariant(const TKeyValue& value) {
    if (value.IsText()) {
        return Variant(value.AsString());
    }
    return Variant((long long)value.AsInteger());
}

}  // namespace

// ---------------------------------------------------------------------------
// Schemas

std::vector<const TColumnDef*> TTableSchema::KeyColumns() const {
    // The pointers lead into Columns, so they hold only while the schema stays alive and
    // unchanged.
    std::vector<const TColumnDef*> keys;
    for (const TColumnDef& column : Columns) {
        if (column.Is(Key)) {
            keys.push_back(&column);
        }
    }
    return keys;
}

const TColumnDef* TTableSchema::FindColumn(std::string_view name) const {
    for (const TColumnDef& column : Columns) {
        if (SysUtils::SameText(column.Name, name)) {
            return &column;
        }
    }
    return nullptr;
}

namespace DovTableRecord {

void AddColumn(TQueryBuilder& builder, const TColumnDef& column, void* object) {
    builder.AddField(column.Name, column.Get(object));
}

void LoadColumns(const TTableSchema& schema, TMemDataSet& dataSet, void* object) {
    for (const TColumnDef& column : schema.Columns) {
        if (!column.Loads()) {
            continue;
        }
        TField* field = dataSet.FindField(column.Name);
        if (field == nullptr) {
            if (column.Is(Optional)) {
                // An empty Variant resets the member, so a reused object does not keep the value
                // of an earlier row.
                column.Set(object, Variant());
                continue;
            }
            dataSet.FieldByName(column.Name);  // raises the data set's own error
            continue;
        }
        column.Set(object, field->Value());
    }
}

void CopyColumns(const TTableSchema& schema, const void* source, void* dest) {
    for (const TColumnDef& column : schema.Columns) {
        if (column.Copy && !column.Is(NotCopied)) {
            column.Copy(source, dest);
        }
    }
}

TPrimaryKey PrimaryKey(const TTableSchema& schema, void* object) {
    TPrimaryKey key;
    // A key column IdMarca holding 7 gives the two entries "IdMarca" and 7; two key columns give
    // four entries.
    for (const TColumnDef* column : schema.KeyColumns()) {
        key.emplace_back(column->Name);
        key.push_back(keyValue(column->Get(object)));
    }
    return key;
}

void Write(TQueryBuilder& builder, const TTableSchema& schema, TQueryKind kind, void* object,
           const std::function<void(TQueryBuilder&)>& beforeExecute) {
    builder.Start(kind, schema.Table, kind == qkUpdateOrInsert ? std::string_view(schema.Options.Matching) : "");
    // The condition is built from the Key columns alone, so a schema written by UPDATE or DELETE
    // needs at least one.
    if (kind == qkUpdate || kind == qkDelete) {
        for (const TColumnDef* key : schema.KeyColumns()) {
            builder.AddWhere(key->Name, key->Get(object));
        }
    }
    if (kind != qkDelete) {
        for (const TColumnDef& column : schema.Columns) {
            if (!column.Writes()) {
                continue;
            }
            if (kind == qkUpdate && column.Is(Key)) {
                continue;
            }
            // This leaves InsertOnly columns out of UPDATE OR INSERT too, even when that statement
            // ends up inserting the row.
            if (kind != qkInsert && column.Is(InsertOnly)) {
                continue;
            }
            AddColumn(builder, column, object);
        }
    }
    if (beforeExecute) {
        beforeExecute(builder);
    }
    builder.Execute();
}

bool OpenByKey(TSQLQuery& query, const std::string& relation, const TPrimaryKey& key) {
    // The key's values are bound, never written into the statement.
    std::string sql = "SELECT * FROM " + checkedIdentifier(relation);
    // Steps over name and value pairs: "Empresa", 1, "Id", 7 gives " WHERE Empresa = :Chave0 AND
    // Id = :Chave2". The binding loop below must use the same numbering.
    for (size_t i = 0; i + 1 < key.size(); i += 2) {
        sql += (i == 0 ? " WHERE " : " AND ") + checkedIdentifier(PrimaryKeyValueToStr(key[i], false)) + " = :Chave" +
               std::to_string(i);
    }
    query.Close();
    query.SQL().SetText(sql);
    for (size_t i = 0; i + 1 < key.size(); i += 2) {
        TParam& p = query.ParamByName("Chave" + std::to_string(i));
        if (key[i + 1].IsText()) {
            p.SetAsString(key[i + 1].AsString());
        } else {
            p.SetAsLargeInt(key[i + 1].AsInteger());
        }
    }
    return OpenDataSet(query);
}

}  // namespace DovTableRecord

// ---------------------------------------------------------------------------
// TTableRecordBase

bool TTableRecordBase::Save() {
    const TTableSchema& schema = TableSchema();
    bool valid = TActiveRecord::Save();
    // With TValidation::Ignore the save goes on, so a false result can still mean that the row was
    // written.
    if (!valid && schema.Options.Validation == TValidation::Raise) {
        throw EValidationError(ErrorList());
    }
    // With AnyState set, the viewing and deleting exits below are skipped and the row is written.
    bool porEstado = !schema.Options.AnyState;
    if (porEstado && State == rsViewing) {
        return valid;
    }
    void* object = self();
    TQueryBuilder& builder = Builder();
    if (porEstado && State == rsDeleting) {
        // A deletion ends here: PrepareWrite, AdicionaCampos and the detail tables are not run.
        if (schema.Options.Deletes && schema.Options.Form != TWriteForm::Insert) {
            DovTableRecord::Write(builder, schema, qkDelete, object);
        }
        return valid;
    }
    TQueryKind kind = qkInsert;
    switch (schema.Options.Form) {
        case TWriteForm::ByState:
            // AnyState with this form inserts whatever the state is.
            kind = State == rsInserting || !porEstado ? qkInsert : qkUpdate;
            break;
        case TWriteForm::UpdateOrInsert:
            kind = qkUpdateOrInsert;
            break;
        case TWriteForm::Insert:
            kind = qkInsert;
            break;
    }
    // Runs before AssignNewKey, so values derived here cannot rely on a freshly drawn key. An
    // UPDATE OR INSERT does not call AssignNewKey, so its key must be set by other means.
    PrepareWrite();
    if (kind == qkInsert) {
        AssignNewKey();
    }
    DovTableRecord::Write(builder, schema, kind, object, [this](TQueryBuilder& b) { AdicionaCampos(b); });
    // The key is read after AssignNewKey and the row's statement, so details are saved under the
    // new key, with the owner's row already sent.
    if (TActiveRecordDetails* details = DetailTables()) {
        details->SaveAll(GetPrimaryKey());
    }
    return valid;
}

void TTableRecordBase::LoadFromDataSet(TMemDataSet& dataSet) {
    DovTableRecord::LoadColumns(TableSchema(), dataSet, self());
    // Comes last, so a column error thrown while loading leaves the record unmarked.
    MarkLoaded();
}

void TTableRecordBase::AssignTo(TActiveRecord& dest) const {
    void* other = SameClass(dest);
    if (other == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    DovTableRecord::CopyColumns(TableSchema(), SelfAddress(), other);
}

TPrimaryKey TTableRecordBase::GetPrimaryKey() const {
    const TTableSchema& schema = TableSchema();
    if (schema.KeyColumns().empty()) {
        return TActiveRecord::GetPrimaryKey();
    }
    return DovTableRecord::PrimaryKey(schema, self());
}

bool TTableRecordBase::LoadByKey(const std::vector<Variant>& values) {
    const TTableSchema& schema = TableSchema();
    std::vector<const TColumnDef*> keys = schema.KeyColumns();
    // Values pair with key columns by position, so both lists must have equal length.
    if (keys.size() != values.size()) {
        throw DovInvalidArgument("A chave de " + schema.Table + " tem " + std::to_string(keys.size()) + " colunas");
    }
    TPrimaryKey key;
    for (size_t i = 0; i < keys.size(); ++i) {
        key.emplace_back(keys[i]->Name);
        key.push_back(keyValue(values[i]));
    }
    if (!DovTableRecord::OpenByKey(Query(), schema.ReadRelation(), key)) {
        return false;
    }
    LoadFromDataSet(Query().DataSet());
    return true;
}

// ---------------------------------------------------------------------------
// TTableDetailBase

void TTableDetailBase::Load(const TPrimaryKey& primaryKey) {
    const TTableSchema& schema = TableSchema();
    TSQLQuery& query = Query();
    if (!DovTableRecord::OpenByKey(query, schema.ReadRelation(), primaryKey)) {
        return;
    }
    DovTableRecord::LoadColumns(schema, query.DataSet(), self());
}

void TTableDetailBase::Save(const TPrimaryKey& primaryKey) {
    const TTableSchema& schema = TableSchema();
    TQueryBuilder& builder = Builder();
    // The owner's key supplies the column names as well as the values, so the detail table must
    // name those columns as the owner does. Of the schema's options only Matching counts here.
    builder.Start(qkUpdateOrInsert, schema.Table, schema.Options.Matching);
    for (size_t i = 0; i + 1 < primaryKey.size(); i += 2) {
        builder.AddField(PrimaryKeyValueToStr(primaryKey[i], false), keyVariant(primaryKey[i + 1]));
    }
    void* object = self();
    for (const TColumnDef& column : schema.Columns) {
        if (column.Writes() && !column.Is(InsertOnly)) {
            DovTableRecord::AddColumn(builder, column, object);
        }
    }
    builder.Execute();
}

void TTableDetailBase::AssignTo(TActiveRecordDetail& dest) const {
    void* other = SameClass(dest);
    // An object of another class is left untouched; unlike the record's AssignTo, this does not
    // fall back to the base.
    if (other != nullptr) {
        DovTableRecord::CopyColumns(TableSchema(), SelfAddress(), other);
    }
}
