#pragma once
// Containers of records: TActiveCollection, an owning list of records of one
// class that loads, validates, copies and exports them as a whole;
// TActiveRecordEnumerator, which walks the rows of a query through one reused
// record; TActiveRecordDetails with TActiveRecordDetail, the parts of a record
// kept in other tables under the owner's key; and TObjectListEnumerator, an
// enumerator that owns the collection it walks.
//
// Collections are made in two phases like records: a collection class names
// itself with DOV_ACTIVE_COLLECTION(Class, Base), is made with Create() (or
// CreateOf(itemClass)) and does its setup, its ItemClass among it, in
// Initialize.

#include "foundation/DovActiveRecord.h"
#include "foundation/DovDataSetCopy.h"
#include "foundation/DovFirebird.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TSQLConnection;
class TSQLQuery;
class TMemDataSet;
class TQueryBuilder;

// Walks objects: MoveNext, then GetCurrent.
class IObjectEnumerator {
public:
    virtual ~IObjectEnumerator() = default;
    virtual bool MoveNext() = 0;
    virtual TPersistent* GetCurrent() = 0;
    virtual void Reset() = 0;
};

using IObjectEnumeratorPtr = std::shared_ptr<IObjectEnumerator>;

class TActiveCollection : public TPersistent {
public:
    using inherited = TPersistent;
    static TClass ClassInfo();
    TClass ClassType() const override { return ClassInfo(); }
    static std::unique_ptr<TActiveCollection> Create();
    static std::unique_ptr<TActiveCollection> CreateOf(TActiveRecordClass itemClass);

    // OnRemove is not called while the collection is destroyed.
    ~TActiveCollection() override;
    TActiveCollection(const TActiveCollection&) = delete;
    TActiveCollection& operator=(const TActiveCollection&) = delete;

    // --- the operations descendants override, in this order ---

    // OnRemove for every item in index order, then frees them.
    virtual void Clear();
    // The per-item step of SaveToDataSet: ObjectToDataSet.
    virtual void ItemToDataSet(TDataSetRow& row, TActiveRecord& item);
    virtual void Initialize() {}
    // Appends item, then OnAdd (item); the index.
    virtual int Add(std::unique_ptr<TActiveRecord> item);
    // Takes item out of the list, calls OnRemove (item), then frees it when
    // the collection owns its items; the former index, or -1 (and nothing
    // done) when item is not in the collection.
    virtual int Remove(TActiveRecord* item);
    // Validate of every item in order; the messages of those that fail are
    // appended to the collection's ErrorList; true when that list is empty.
    virtual bool Validate();
    // Clear, then one new item per row from the current row to the end.
    // Without ItemClass: Exception "Falta definir o atributo "ItemClass" da
    // classe <class>".
    virtual void LoadFromDataSet(TMemDataSet& dataSet);
    // One row per item through ItemToDataSet.
    virtual void SaveToDataSet(TMemDataSet& dataSet);
    // Clear, then a new item per source item, through its Assign. No
    // source: nothing; no ItemClass: the exception of LoadFromDataSet.
    virtual void Assign(const TActiveCollection* source);

    // --- the list ---

    int Count() const { return int(FItems.size()); }
    TActiveRecord* GetItem(int index) const { return FItems.at(size_t(index)).get(); }
    template <class T>
    T* Item(int index) const {
        return static_cast<T*>(GetItem(index));
    }
    // OnRemove (that item), then frees it.
    void Delete(int index);
    int IndexOf(const TActiveRecord* item) const;
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    // A collection handed to its enumerator: the enumerator owns it and frees
    // it with its items when it is released.
    static IObjectEnumeratorPtr GetEnumerator(std::unique_ptr<TActiveCollection> collection);

    TSQLQuery& Query();
    TQueryBuilder& Builder();
    TErrorList& ErrorList();
    TSQLConnection* Connection() const { return FConnection; }

    TActiveRecordClass ItemClass = nullptr;
    bool OwnsObjects = true;
    std::function<void(TActiveRecord&)> OnAdd;
    std::function<void(TActiveRecord&)> OnRemove;

protected:
    TActiveCollection();
    template <class C>
    static std::unique_ptr<C> InitializeNew(C* collection) {
        std::unique_ptr<C> owned(collection);
        owned->Initialize();
        return owned;
    }

private:
    [[noreturn]] void missingItemClass() const;

    TSQLConnection* FConnection = nullptr;
    std::unique_ptr<TSQLQuery> FQuery;
    std::unique_ptr<TQueryBuilder> FBuilder;
    std::unique_ptr<TErrorList> FErrorList;
    std::vector<std::unique_ptr<TActiveRecord>> FItems;
};

// Names a collection class and its base: its descriptor, Create(),
// CreateOf() and a protected constructor. Leaves the body in private access.
#define DOV_ACTIVE_COLLECTION(Class_, Base_)                                                                \
public:                                                                                                     \
    using inherited = Base_;                                                                                \
    static TClass ClassInfo() {                                                                             \
        static const TClassInfo info(#Class_, Base_::ClassInfo(), DovPersistent::OwnPublisher<Class_, Base_>()); \
        return &info;                                                                                       \
    }                                                                                                       \
    TClass ClassType() const override { return ClassInfo(); }                                               \
    static std::unique_ptr<Class_> Create() { return TActiveCollection::InitializeNew(new Class_()); }      \
    static std::unique_ptr<Class_> CreateOf(TActiveRecordClass itemClass) {                                 \
        auto made = Create();                                                                               \
        made->ItemClass = itemClass;                                                                        \
        return made;                                                                                        \
    }                                                                                                       \
                                                                                                            \
protected:                                                                                                  \
    Class_() = default;                                                                                     \
                                                                                                            \
private:

// Walks a collection it owns.
class TObjectListEnumerator : public IObjectEnumerator {
public:
    explicit TObjectListEnumerator(std::unique_ptr<TActiveCollection> list) : FList(std::move(list)) {}
    bool MoveNext() override { return ++FIndex < FList->Count(); }
    TPersistent* GetCurrent() override { return FList->GetItem(FIndex); }
    void Reset() override { FIndex = -1; }

private:
    std::unique_ptr<TActiveCollection> FList;
    int FIndex = -1;
};

// Walks the rows of a query, loading each into one record of itemClass
// (made on first use, reused, freed with the enumerator): every step
// overwrites the same object.
class TActiveRecordEnumerator : public IObjectEnumerator {
public:
    TActiveRecordEnumerator(IQueryPtr query, TActiveRecordClass itemClass)
        : FQuery(std::move(query)), FItemClass(itemClass) {}
    bool MoveNext() override;
    TPersistent* GetCurrent() override { return FItem.get(); }
    void Reset() override {}

private:
    IQueryPtr FQuery;
    TActiveRecordClass FItemClass;
    std::unique_ptr<TActiveRecord> FItem;
};

class TActiveRecordDetails;

// A part of a record kept in other tables under the owner's key. A detail
// class names itself with DOV_CLASS(Class, Base) and can be made without
// arguments. Load and Save are every detail's own: a class that forgot one
// would silently read or write nothing, so the base declares them pure.
class TActiveRecordDetail : public TPersistent {
    DOV_CLASS(TActiveRecordDetail, TPersistent)
public:
    virtual void Load(const TPrimaryKey& primaryKey) = 0;
    virtual void Save(const TPrimaryKey& primaryKey) = 0;
    // Copies this detail into dest, of the same class; empty in the base.
    virtual void AssignTo(TActiveRecordDetail& dest) const { (void)dest; }

    // The list that owns this detail; its query and builder are the detail's.
    TActiveRecordDetails* Details = nullptr;
    TSQLQuery& Query();
    TQueryBuilder& Builder();
};

class TActiveRecordDetails {
public:
    // On the calling thread's pooled connection.
    TActiveRecordDetails();
    ~TActiveRecordDetails();
    TActiveRecordDetails(const TActiveRecordDetails&) = delete;
    TActiveRecordDetails& operator=(const TActiveRecordDetails&) = delete;

    // Save (primaryKey) of every detail in list order.
    void SaveAll(const TPrimaryKey& primaryKey);
    // The detail of exactly detailClass (a descendant does not match); made,
    // loaded with primaryKey and appended when the list has none.
    TActiveRecordDetail& Detail(const TPrimaryKey& primaryKey, TClass detailClass);
    template <class T>
    T& Detail(const TPrimaryKey& primaryKey) {
        return static_cast<T&>(Detail(primaryKey, T::ClassInfo()));
    }
    // The own details freed; then a copy of each of source's, in order.
    void Assign(const TActiveRecordDetails& source);
    int Count() const { return int(FItems.size()); }
    TActiveRecordDetail& Item(int index) const { return *FItems.at(size_t(index)); }

    TSQLQuery& Query();
    TQueryBuilder& Builder();
    TSQLConnection* Connection() const { return FConnection; }

private:
    TSQLConnection* FConnection = nullptr;
    std::unique_ptr<TSQLQuery> FQuery;
    std::unique_ptr<TQueryBuilder> FBuilder;
    std::vector<std::unique_ptr<TActiveRecordDetail>> FItems;
};
