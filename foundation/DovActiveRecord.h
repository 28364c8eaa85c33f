#pragma once
// The base of every business record the system persists: a record binds
// one row of one table, knows its table and its key, loads itself by key or
// from a data-set row, validates itself into an error list, saves itself
// through the query builder and deletes itself.
//
// Records are made in two phases: the object is constructed, then its
// virtual Initialize runs for the most derived class. A record class names
// itself with DOV_ACTIVE_RECORD(Class, Base), which makes its constructor
// protected and gives it Create(); collections and detail lists make
// records from the class descriptor (Class::ClassInfo()) the same way. So
// every record class does its per-object setup in Initialize; a class that
// wants arguments adds a static Create(args) that calls Create() and then
// sets them.
//
//     class TMarca : public TActiveRecord {
//         DOV_ACTIVE_RECORD(TMarca, TActiveRecord)
//     public:
//         static std::string GetTableName() { return "TEstMarca"; }
//         void Initialize() override { Usuario = "IMPLANTACAO"; }
//         bool Save() override;
//         ...
//     };
//     auto marca = TMarca::Create();
//
// The table name is a static GetTableName of the class (or of its nearest
// ancestor that has one); without any, the class name is the table name.
//
// A record that maps one row of one table names its table and columns once
// and derives from TTableRecord (foundation/DovTableRecord.h), which owns
// its save, loading, copy and key; the operations here stay for records
// whose rows are their own.

#include "foundation/DovErrorList.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovPersistent.h"
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class TSQLConnection;
class TSQLQuery;
class TMemDataSet;
class TQueryBuilder;
class TActiveRecord;

// ---------------------------------------------------------------------------
// Record states

enum TRecordState : uint8_t {
    rsInserting = 0,  // a new record: the next save inserts
    rsEditing = 1,    // loaded from the database: the next save updates
    rsViewing = 2,    // the next save writes nothing
    rsDeleting = 3,   // the next save deletes (in classes that support it)
};

// "Incluindo", "Editando", "Consultando", "Excluindo".
extern const char* const RecordStateCaptions[4];

// ---------------------------------------------------------------------------
// Primary keys

// One value of a key: an integer, a single character or a text.
class TKeyValue {
public:
    enum TKind : uint8_t { kInteger, kChar, kString, kOther };

    TKeyValue() : FKind(kOther) {}
    TKeyValue(int value) : FKind(kInteger), FInteger(value) {}
    TKeyValue(int64_t value) : FKind(kInteger), FInteger(value) {}
    TKeyValue(char value) : FKind(kChar), FText(1, value) {}
    TKeyValue(const char* value) : FKind(kString), FText(value ? value : "") {}
    TKeyValue(std::string value) : FKind(kString), FText(std::move(value)) {}
    TKeyValue(std::string_view value) : FKind(kString), FText(value) {}

    TKind Kind() const { return FKind; }
    bool IsText() const { return FKind == kChar || FKind == kString; }
    int64_t AsInteger() const { return FInteger; }
    const std::string& AsString() const { return FText; }

private:
    TKind FKind;
    int64_t FInteger = 0;
    std::string FText;
};

// A record's key: column names and values alternating.
using TPrimaryKey = std::vector<TKeyValue>;

// A copy of the pairs; an odd number of elements raises Exception
// "Invalid PrimaryKey definition".
TPrimaryKey MakePrimaryKey(std::initializer_list<TKeyValue> pairs);
// Judged on the last value alone: an integer 0 or below is empty, a text
// without characters is empty, anything else is empty too.
bool IsPrimaryKeyEmpty(const TPrimaryKey& key);
// An integer in decimal, a text as it is (quoted, inner quotes doubled,
// with quote); any other kind "".
std::string PrimaryKeyValueToStr(const TKeyValue& value, bool quote);
// "Col1=v1 AND Col2='v2'": for display and logs; statements take the key
// as bound values (ApplyPrimaryKey with AddWhere).
std::string PrimaryKeyToSQL(const TPrimaryKey& key);
// Calls add (builder, column, value) for each pair in order; integers are
// given as their decimal text, texts as texts.
void ApplyPrimaryKey(const TPrimaryKey& key,
                     const std::function<void(TQueryBuilder&, const std::string&, const Variant&)>& add,
                     TQueryBuilder& builder);
bool IsCompositePrimaryKey(const TPrimaryKey& key);

// ---------------------------------------------------------------------------
// Validation

class EValidationError : public DovException {
public:
    using DovException::DovException;
    explicit EValidationError(const TErrorList& errors) : DovException(errors.GetText()) {}
};

// ---------------------------------------------------------------------------
// Record class descriptors

class TActiveRecordClassInfo : public TClassInfo {
public:
    using TTableNameFn = std::string (*)();
    TActiveRecordClassInfo(std::string_view name, TClass parent, TPublishFn publish, TCreateFn create,
                           TTableNameFn tableName)
        : TClassInfo(name, parent, publish, create), FTableName(tableName) {}

    // A new record of this class, initialised.
    std::unique_ptr<TActiveRecord> Create() const;
    // The class's table name (the class name when no class in its line
    // names one).
    std::string GetTableName() const;
    // Deletes the rows of the class's table that meet condition (a format
    // pattern, as the free DeleteWhere takes it); the rows deleted.
    int DeleteWhere(std::string_view condition) const;

private:
    TTableNameFn FTableName;
};

using TActiveRecordClass = const TActiveRecordClassInfo*;

// ---------------------------------------------------------------------------
// The record base

class TActiveRecord : public TPersistent {
public:
    using inherited = TPersistent;
    static TActiveRecordClass ClassInfo();
    TActiveRecordClass ClassType() const override { return ClassInfo(); }
    static std::unique_ptr<TActiveRecord> Create();

    ~TActiveRecord() override;
    TActiveRecord(const TActiveRecord&) = delete;
    TActiveRecord& operator=(const TActiveRecord&) = delete;

    // --- the operations descendants override, in this order ---

    // Copies this record's fields into dest, a record of the same class;
    // the base refuses with EConvertError "Cannot assign a <this> to a
    // <dest>".
    virtual void AssignTo(TActiveRecord& dest) const;
    // Asks source to AssignTo this record.
    virtual void Assign(const TActiveRecord& source);
    // Defaults and owned satellite objects; runs once, right after the
    // record is made.
    virtual void Initialize() {}
    // The base answers Validate().
    virtual bool Save();
    // The base sets State to editing and frees Query.
    virtual void Load(int id);
    // The base raises Exception "Method <class>::GetPrimaryKey not
    // implemented!".
    virtual TPrimaryKey GetPrimaryKey() const;
    // GetQueryProximoId opened on Query: 0 without a row, else its column
    // "ID" + 1.
    virtual int NewId();
    // The highest stored key of table.idColumn (of that company when
    // company > 0) plus one; 1 for an empty table. See the .cpp for how a
    // long import avoids reading the whole table each time.
    virtual int NextId(const std::string& table, const std::string& idColumn, int company);
    // "SELECT MAX(<idColumn>) Id FROM <table> " + "WHERE Empresa = <company>"
    // when company > 0.
    virtual std::string MaxIdQuery(const std::string& table, const std::string& idColumn, int company);
    // The base raises Exception "GetQueryProximoId não implementado na
    // classe <class> !".
    virtual std::string GetQueryProximoId();
    // The base copies every field of the current row into the published
    // property of the same name and marks the record loaded.
    virtual void LoadFromDataSet(TMemDataSet& dataSet);
    // The base appends a row holding the published properties in the fields
    // of the same name.
    virtual void SaveToDataSet(TMemDataSet& dataSet);
    // The base raises Exception "TActiveRecord.Save is not implemented!".
    virtual void DoSave();
    // Deletes the row by its key (nothing when the key is empty); a row
    // still referenced raises EForeignKeyViolation.
    virtual void Delete();
    // The base clears the changed flag.
    virtual TActiveRecord& Refresh();
    // The base answers true.
    virtual bool Validate();
    // The base: other is this very object.
    virtual bool Equals(const TActiveRecord* other) const;
    // The base: "<class instance at $XXXXXXXX>".
    virtual std::string ToString() const;

    // The table of the class (slot 20 of the class); records call it on
    // their own class.
    static std::string GetTableName() { return {}; }
    // The table of this object's class.
    std::string TableName() const { return ClassType()->GetTableName(); }

    // --- the base's own operations ---

    // The record's query and builder, made on first use on its connection;
    // without a connection (no ConnectionPool) they raise DovException.
    TSQLQuery& Query();
    TQueryBuilder& Builder();
    TErrorList& ErrorList();
    bool HasErrorList() const { return FErrorList != nullptr; }
    void ReleaseQuery();
    TSQLConnection* Connection() const { return FConnection; }

    void MarkChanged() { FChanged = true; }
    void MarkLoaded() { FLoaded = true; }
    bool Changed() const { return FChanged; }
    bool Loaded() const { return FLoaded; }
    // Refresh once when a key property changed since the last refresh.
    void RefreshIfChanged();
    void NotifyChange();

    TRecordState State = rsInserting;
    std::function<void(TActiveRecord&)> OnChange;

protected:
    // Takes the calling thread's connection from ConnectionPool (none when
    // there is no pool).
    TActiveRecord();
    // Runs Initialize on a record just made; frees it when Initialize raises.
    static TActiveRecord* InitializeNew(TActiveRecord* record);

private:
    TSQLConnection* FConnection = nullptr;
    std::unique_ptr<TSQLQuery> FQuery;
    std::unique_ptr<TQueryBuilder> FBuilder;
    std::unique_ptr<TErrorList> FErrorList;
    bool FChanged = false;
    bool FLoaded = false;
};

// Names a record class and its base: its descriptor, its Create() and a
// protected constructor. Leaves the class body in private access.
#define DOV_ACTIVE_RECORD(Class_, Base_)                                                                    \
public:                                                                                                     \
    using inherited = Base_;                                                                                \
    static TActiveRecordClass ClassInfo() {                                                                 \
        static const TActiveRecordClassInfo info(#Class_, Base_::ClassInfo(),                               \
                                                 DovPersistent::OwnPublisher<Class_, Base_>(),              \
                                                 &Class_::template DovNewRecord<Class_>, &Class_::GetTableName); \
        return &info;                                                                                       \
    }                                                                                                       \
    TActiveRecordClass ClassType() const override { return ClassInfo(); }                                   \
    static std::unique_ptr<Class_> Create() {                                                               \
        return std::unique_ptr<Class_>(static_cast<Class_*>(DovNewRecord<Class_>()));                       \
    }                                                                                                       \
                                                                                                            \
protected:                                                                                                  \
    Class_() = default;                                                                                     \
    template <class Self_>                                                                                  \
    static TPersistent* DovNewRecord() {                                                                    \
        if constexpr (std::is_abstract_v<Self_>) {                                                          \
            return nullptr;                                                                                 \
        } else {                                                                                            \
            return TActiveRecord::InitializeNew(new Self_());                                               \
        }                                                                                                   \
    }                                                                                                       \
                                                                                                            \
private:
