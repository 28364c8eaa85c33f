#pragma once
// Records whose table and columns are named once. A record class lists its
// table and each of its columns in one schema (a function-local static, so
// no order of static initialisation matters); the base derives from it the
// record's save (validate, then INSERT, UPDATE, UPDATE OR INSERT or DELETE
// through the query builder, then the record's detail tables), its loading
// from a data-set row, its copy and its primary key. The record keeps only
// what is its own: validation, derived values, detail tables, events.
//
//     class TMarca : public TTableRecord<TMarca> {
//         DOV_ACTIVE_RECORD(TMarca, TTableRecord<TMarca>)
//     public:
//         int32_t IdMarca = 0;
//         std::string Descricao;
//         static const TRecordSchema<TMarca>& Schema() {
//             static const TRecordSchema<TMarca> schema{
//                 "TEstMarca", {Col("IdMarca", &TMarca::IdMarca, Key), Col("Descricao", &TMarca::Descricao)}};
//             return schema;
//         }
//     };
//
// A column is
// - a data member (int32_t, uint8_t, bool, std::string, Currency, double,
//   TDateTime...): Col(name, &T::Member);
// - a data member stored in another form: Col(name, &T::Member, toStored,
//   fromStored), such as digits in the table and a laid-out CEP in memory;
// - a member of a value-record member: Col(name, &T::Limite, &TLimite::Valor);
// - a derived value: a getter and a setter, Col(name, &T::Get, &T::Set), or
//   functions of the record, ColFn<T>(name, getter[, loader]); a getter
//   alone is written, never loaded.
// Booleans reach text columns as "S"/"N", as the query builder writes them,
// and "S" (or "1") reads as true.
//
// Detail rows kept under an owner's key (TActiveRecordDetail) are declared
// the same way with TTableDetail<T>: their schema names the table and the
// columns other than the owner's key.

#include "foundation/DovActiveCollection.h"
#include "foundation/DovActiveRecord.h"
#include "foundation/DovPersistent.h"
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class TMemDataSet;
class TQueryBuilder;
class TSQLQuery;
enum TQueryKind : uint8_t;

// How a column takes part in the record's row.
enum TColumnFlag : uint32_t {
    Key = 1,         // part of the primary key (and of the UPDATE/DELETE condition)
    ReadOnly = 2,    // loaded, never written
    WriteOnly = 4,   // written, never loaded
    Optional = 8,    // a row without the column loads the member's empty value, as NULL does
    InsertOnly = 16, // written by an INSERT only, never by an UPDATE
    NotCopied = 32,  // left out of the record's copy (AssignTo)
};

// What a save writes.
enum class TWriteForm : uint8_t {
    // Inserting: INSERT; editing: UPDATE by the key; deleting: DELETE by the
    // key; viewing: nothing.
    ByState,
    // Inserting or editing: UPDATE OR INSERT (matching the Matching columns,
    // or the table's primary key when none are named); deleting: DELETE by
    // the key; viewing: nothing.
    UpdateOrInsert,
    // Every save but a viewing one inserts (rows written whole each time).
    Insert,
};

// Whether a failed validation stops the save.
enum class TValidation : uint8_t {
    Raise,   // EValidationError with the messages; nothing is written
    Ignore,  // the save writes anyway and answers the validation's result
};

struct TWriteOptions {
    TWriteForm Form = TWriteForm::ByState;
    // The MATCHING list of an UPDATE OR INSERT, as the statement takes it
    // ("IdCliente, Empresa"); empty: the table's primary key decides.
    std::string Matching;
    TValidation Validation = TValidation::Raise;
    // Whether the deleting state deletes the row (else it writes nothing).
    bool Deletes = true;
    // The row is written the same way in every state, viewing and deleting
    // included (a record whose save does not look at its state).
    bool AnyState = false;
    // The relation the record is read from when it is not its table (a
    // view); columns that are only loaded are found there.
    std::string ReadFrom;
};

// One column, independent of the record's class: its accessors take the
// object by address.
struct TColumnDef {
    std::string Name;
    uint32_t Flags = 0;
    std::function<Variant(void*)> Get;               // none: never written
    std::function<void(void*, const Variant&)> Set;  // none: never loaded
    std::function<void(const void*, void*)> Copy;    // none: not copied

    bool Is(TColumnFlag flag) const { return (Flags & flag) != 0; }
    bool Writes() const { return Get && !Is(ReadOnly); }
    bool Loads() const { return Set && !Is(WriteOnly); }
};

// A table and its columns, independent of the record's class.
struct TTableSchema {
    std::string Table;
    std::vector<TColumnDef> Columns;
    TWriteOptions Options;

    const std::string& ReadRelation() const { return Options.ReadFrom.empty() ? Table : Options.ReadFrom; }
    // The key columns in declaration order.
    std::vector<const TColumnDef*> KeyColumns() const;
    const TColumnDef* FindColumn(std::string_view name) const;
};

// A column of class T.
template <class T>
struct TColumn : TColumnDef {};

namespace DovTableRecord {

template <class V>
using Traits = DovPersistent::PropertyTraits<std::remove_cv_t<std::remove_reference_t<V>>>;

// Adds column's value to builder (AddField).
void AddColumn(TQueryBuilder& builder, const TColumnDef& column, void* object);
// Loads the mapped columns of the current row into object; a column the row
// lacks raises the data set's field-not-found error unless it is Optional.
// NULL gives the member's empty value (0, false, "").
void LoadColumns(const TTableSchema& schema, TMemDataSet& dataSet, void* object);
void CopyColumns(const TTableSchema& schema, const void* source, void* dest);
TPrimaryKey PrimaryKey(const TTableSchema& schema, void* object);
// Writes object's row as a statement of kind (qkInsert, qkUpdate by the key
// columns, qkUpdateOrInsert with the schema's matching list, qkDelete by
// the key columns), through builder; beforeExecute, when given, receives
// the builder just before the statement runs. For rows that are not a
// record of their own, such as a record's rows in a side table.
void Write(TQueryBuilder& builder, const TTableSchema& schema, TQueryKind kind, void* object,
           const std::function<void(TQueryBuilder&)>& beforeExecute = nullptr);
// Opens "SELECT * FROM <relation>" with one bound condition per key pair;
// true when the row exists.
bool OpenByKey(TSQLQuery& query, const std::string& relation, const TPrimaryKey& key);

}  // namespace DovTableRecord

// A data member.
template <class T, class M>
TColumn<T> Col(std::string name, M T::*member, uint32_t flags = 0) {
    static_assert(!std::is_member_function_pointer_v<M T::*>, "a getter alone is declared with Col(name, getter)");
    using Tr = DovTableRecord::Traits<M>;
    TColumn<T> c;
    c.Name = std::move(name);
    c.Flags = flags;
    c.Get = [member](void* o) { return Tr::ToVariant(static_cast<T*>(o)->*member); };
    c.Set = [member](void* o, const Variant& v) { static_cast<T*>(o)->*member = Tr::FromVariant(v); };
    c.Copy = [member](const void* s, void* d) { static_cast<T*>(d)->*member = static_cast<const T*>(s)->*member; };
    return c;
}

// A data member stored in another form: toStored gives the stored value
// of the member, fromStored the member of a stored value (of the type
// toStored gives). The member is copied as it is.
template <class T, class M, class ToStored, class FromStored,
          class = std::enable_if_t<std::is_invocable_v<ToStored, const M&> &&
                                   std::is_invocable_v<FromStored, std::invoke_result_t<ToStored, const M&>>>>
TColumn<T> Col(std::string name, M T::*member, ToStored toStored, FromStored fromStored, uint32_t flags = 0) {
    using R = std::remove_cv_t<std::remove_reference_t<std::invoke_result_t<ToStored, const M&>>>;
    using Tr = DovTableRecord::Traits<R>;
    TColumn<T> c;
    c.Name = std::move(name);
    c.Flags = flags;
    c.Get = [member, toStored](void* o) { return Tr::ToVariant(R(toStored(static_cast<T*>(o)->*member))); };
    c.Set = [member, fromStored](void* o, const Variant& v) {
        static_cast<T*>(o)->*member = fromStored(Tr::FromVariant(v));
    };
    c.Copy = [member](const void* s, void* d) { static_cast<T*>(d)->*member = static_cast<const T*>(s)->*member; };
    return c;
}

// A member of a value-record member (Filiacao.Pai).
template <class T, class M, class F, class = std::enable_if_t<std::is_class_v<M>>>
TColumn<T> Col(std::string name, M T::*outer, F M::*inner, uint32_t flags = 0) {
    using Tr = DovTableRecord::Traits<F>;
    TColumn<T> c;
    c.Name = std::move(name);
    c.Flags = flags;
    c.Get = [outer, inner](void* o) { return Tr::ToVariant((static_cast<T*>(o)->*outer).*inner); };
    c.Set = [outer, inner](void* o, const Variant& v) { (static_cast<T*>(o)->*outer).*inner = Tr::FromVariant(v); };
    c.Copy = [outer, inner](const void* s, void* d) {
        (static_cast<T*>(d)->*outer).*inner = (static_cast<const T*>(s)->*outer).*inner;
    };
    return c;
}

// Leaves a value as it is (one side of a stored form that needs no change).
struct TSameValue {
    template <class V>
    V operator()(V value) const {
        return value;
    }
};
inline constexpr TSameValue Same{};

// A derived column: the getter gives the stored value, the setter takes the
// loaded one (by value or by const reference). Derived columns are not
// copied: the fields they rest on are.
template <class T, class G, class S>
TColumn<T> Col(std::string name, G (T::*getter)() const, void (T::*setter)(S), uint32_t flags = 0) {
    using Tr = DovTableRecord::Traits<G>;
    using SetArg = std::remove_cv_t<std::remove_reference_t<S>>;
    TColumn<T> c;
    c.Name = std::move(name);
    c.Flags = flags;
    c.Get = [getter](void* o) { return Tr::ToVariant((static_cast<T*>(o)->*getter)()); };
    c.Set = [setter](void* o, const Variant& v) {
        (static_cast<T*>(o)->*setter)(DovTableRecord::Traits<SetArg>::FromVariant(v));
    };
    return c;
}

// A written-only derived column from a getter (const or not: a getter may
// draw a value, as a new key).
template <class T, class G>
TColumn<T> Col(std::string name, G (T::*getter)(), uint32_t flags = 0) {
    using Tr = DovTableRecord::Traits<G>;
    TColumn<T> c;
    c.Name = std::move(name);
    c.Flags = flags | WriteOnly;
    c.Get = [getter](void* o) { return Tr::ToVariant((static_cast<T*>(o)->*getter)()); };
    return c;
}

template <class T, class G>
TColumn<T> Col(std::string name, G (T::*getter)() const, uint32_t flags = 0) {
    using Tr = DovTableRecord::Traits<G>;
    TColumn<T> c;
    c.Name = std::move(name);
    c.Flags = flags | WriteOnly;
    c.Get = [getter](void* o) { return Tr::ToVariant((static_cast<const T*>(o)->*getter)()); };
    return c;
}

// A derived column written from a function of the record (and, with a
// loader, loaded through it); for values that are not a member function of
// their own, such as the parts of a value record.
template <class T, class Getter>
TColumn<T> ColFn(std::string name, Getter getter, uint32_t flags = 0) {
    using R = std::invoke_result_t<Getter, T&>;
    using Tr = DovTableRecord::Traits<R>;
    TColumn<T> c;
    c.Name = std::move(name);
    c.Flags = flags | WriteOnly;
    c.Get = [getter](void* o) { return Tr::ToVariant(getter(*static_cast<T*>(o))); };
    return c;
}

template <class T, class Getter, class Loader>
TColumn<T> ColFn(std::string name, Getter getter, Loader loader, uint32_t flags = 0) {
    using R = std::invoke_result_t<Getter, T&>;
    using Tr = DovTableRecord::Traits<R>;
    TColumn<T> c;
    c.Name = std::move(name);
    c.Flags = flags;
    c.Get = [getter](void* o) { return Tr::ToVariant(getter(*static_cast<T*>(o))); };
    c.Set = [loader](void* o, const Variant& v) { loader(*static_cast<T*>(o), v); };
    return c;
}

// A table and its columns, for class T.
template <class T>
struct TRecordSchema : TTableSchema {
    TRecordSchema(std::string table, std::initializer_list<TColumn<T>> columns, TWriteOptions options = {}) {
        Table = std::move(table);
        Columns.assign(columns.begin(), columns.end());
        Options = std::move(options);
    }
};

// ---------------------------------------------------------------------------
// The record base

class TTableRecordBase : public TActiveRecord {
public:
    // Validate; a failure raises EValidationError with the messages unless
    // the schema ignores it. Then by state and write form (see
    // TWriteForm); an INSERT first runs AssignNewKey; PrepareWrite runs
    // before anything is written and AdicionaCampos just before the row's
    // statement runs; then the detail tables save under the key. Answers
    // the validation's result.
    bool Save() override;
    // The mapped columns of the current row; marks the record loaded.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The mapped members, into a record of the same class.
    void AssignTo(TActiveRecord& dest) const override;
    // The key columns and their values.
    TPrimaryKey GetPrimaryKey() const override;

    // The record's schema (its class's Schema()).
    virtual const TTableSchema& TableSchema() const = 0;

    // Receives the builder of the row's statement just before it runs: a
    // descendant adds columns of its own.
    virtual void AdicionaCampos(TQueryBuilder& builder) { (void)builder; }

protected:
    TTableRecordBase() = default;

    // Before an INSERT of the row: the record draws its key (nothing here).
    virtual void AssignNewKey() {}
    // After validation, before anything is written: stamps and derived
    // values of the row (nothing here).
    virtual void PrepareWrite() {}
    // The detail tables saved under the key after the row (none here).
    virtual TActiveRecordDetails* DetailTables() { return nullptr; }

    // Reads the row whose key columns hold values (in the order of the key
    // columns) from the schema's read relation into Query and loads it;
    // false (and the record unchanged) when there is none.
    bool LoadByKey(const std::vector<Variant>& values);

private:
    void* self() const { return const_cast<void*>(SelfAddress()); }
    virtual const void* SelfAddress() const = 0;
    // dest as this record's class (nullptr when it is not one).
    virtual void* SameClass(TActiveRecord& dest) const = 0;
};

template <class T>
class TTableRecord : public TTableRecordBase {
public:
    // The table, as the class descriptor asks for it.
    static std::string GetTableName() { return T::Schema().Table; }
    const TTableSchema& TableSchema() const override { return T::Schema(); }

protected:
    TTableRecord() = default;

private:
    const void* SelfAddress() const override { return static_cast<const T*>(this); }
    void* SameClass(TActiveRecord& dest) const override { return dynamic_cast<T*>(&dest); }
};

// ---------------------------------------------------------------------------
// Detail rows under an owner's key

class TTableDetailBase : public TActiveRecordDetail {
public:
    // The row of the owner's key; without one the fields keep their values.
    void Load(const TPrimaryKey& primaryKey) override;
    // UPDATE OR INSERT by the table's primary key: the key's columns, then
    // the mapped ones.
    void Save(const TPrimaryKey& primaryKey) override;
    void AssignTo(TActiveRecordDetail& dest) const override;

    virtual const TTableSchema& TableSchema() const = 0;

private:
    void* self() const { return const_cast<void*>(SelfAddress()); }
    virtual const void* SelfAddress() const = 0;
    virtual void* SameClass(TActiveRecordDetail& dest) const = 0;
};

template <class T>
class TTableDetail : public TTableDetailBase {
public:
    const TTableSchema& TableSchema() const override { return T::Schema(); }

private:
    const void* SelfAddress() const override { return static_cast<const T*>(this); }
    void* SameClass(TActiveRecordDetail& dest) const override { return dynamic_cast<T*>(&dest); }
};
