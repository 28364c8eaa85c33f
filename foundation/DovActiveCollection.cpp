#include "foundation/DovActiveCollection.h"

#include "foundation/DovConnectionPool.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

#include <algorithm>

namespace {

TSQLConnection* acquire() { return ConnectionPool ? ConnectionPool->Acquire() : nullptr; }

void release(TSQLConnection* connection) {
    if (connection != nullptr && ConnectionPool != nullptr) {
        ConnectionPool->Release(connection);
    }
}

TSQLConnection& needed(TSQLConnection* connection) {
    if (connection == nullptr) {
        throw DovException("Lista sem conexão com o banco de dados");
    }
    return *connection;
}

}  // namespace

// ---------------------------------------------------------------------------
// TActiveCollection

TClass TActiveCollection::ClassInfo() {
    static const TClassInfo info("TActiveCollection", TPersistent::ClassInfo(), nullptr);
    return &info;
}

std::unique_ptr<TActiveCollection> TActiveCollection::Create() { return InitializeNew(new TActiveCollection()); }

std::unique_ptr<TActiveCollection> TActiveCollection::CreateOf(TActiveRecordClass itemClass) {
    auto made = Create();
    made->ItemClass = itemClass;
    return made;
}

TActiveCollection::TActiveCollection() : FConnection(acquire()) {}

TActiveCollection::~TActiveCollection() {
    OnRemove = nullptr;
    FErrorList.reset();
    FQuery.reset();
    FBuilder.reset();
    if (!OwnsObjects) {
        for (auto& item : FItems) {
            item.release();
        }
    }
    FItems.clear();
    release(FConnection);
}

void TActiveCollection::Clear() {
    if (OnRemove) {
        for (auto& item : FItems) {
            OnRemove(*item);
        }
    }
    if (!OwnsObjects) {
        for (auto& item : FItems) {
            item.release();
        }
    }
    FItems.clear();
}

void TActiveCollection::ItemToDataSet(TDataSetRow& row, TActiveRecord& item) { ObjectToDataSet(row, item); }

int TActiveCollection::Add(std::unique_ptr<TActiveRecord> item) {
    TActiveRecord* added = item.get();
    FItems.push_back(std::move(item));
    if (OnAdd && added) {
        OnAdd(*added);
    }
    return int(FItems.size()) - 1;
}

int TActiveCollection::IndexOf(const TActiveRecord* item) const {
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == item) {
            return int(i);
        }
    }
    return -1;
}

int TActiveCollection::Remove(TActiveRecord* item) {
    int index = IndexOf(item);
    if (index < 0) {
        return -1;
    }
    std::unique_ptr<TActiveRecord> taken = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    if (OnRemove) {
        OnRemove(*taken);
    }
    if (!OwnsObjects) {
        taken.release();
    }
    return index;
}

void TActiveCollection::Delete(int index) {
    TActiveRecord* item = GetItem(index);
    if (OnRemove) {
        OnRemove(*item);
    }
    std::unique_ptr<TActiveRecord> taken = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    if (!OwnsObjects) {
        taken.release();
    }
}

bool TActiveCollection::Validate() {
    ErrorList().Clear();
    for (auto& item : FItems) {
        if (!item->Validate() && item->HasErrorList()) {
            ErrorList().AddList(item->ErrorList());
        }
    }
    return ErrorList().Count() == 0;
}

void TActiveCollection::missingItemClass() const {
    throw Exception("Falta definir o atributo \"ItemClass\" da classe " + ClassName());
}

void TActiveCollection::LoadFromDataSet(TMemDataSet& dataSet) {
    if (ItemClass == nullptr) {
        missingItemClass();
    }
    Clear();
    while (!dataSet.Eof()) {
        std::unique_ptr<TActiveRecord> item = ItemClass->Create();
        item->LoadFromDataSet(dataSet);
        Add(std::move(item));
        dataSet.Next();
    }
}

void TActiveCollection::SaveToDataSet(TMemDataSet& dataSet) {
    std::vector<TPersistent*> items;
    items.reserve(FItems.size());
    for (auto& item : FItems) {
        items.push_back(item.get());
    }
    CollectionToDataSet(dataSet, items,
                        [this](TDataSetRow& row, TPersistent& item) { ItemToDataSet(row, static_cast<TActiveRecord&>(item)); });
}

void TActiveCollection::Assign(const TActiveCollection* source) {
    if (source == nullptr) {
        return;
    }
    if (ItemClass == nullptr) {
        missingItemClass();
    }
    if (source == this) {
        return;
    }
    Clear();
    for (const auto& sourceItem : source->FItems) {
        std::unique_ptr<TActiveRecord> item = ItemClass->Create();
        item->Assign(*sourceItem);
        Add(std::move(item));
    }
}

IObjectEnumeratorPtr TActiveCollection::GetEnumerator(std::unique_ptr<TActiveCollection> collection) {
    return std::make_shared<TObjectListEnumerator>(std::move(collection));
}

TSQLQuery& TActiveCollection::Query() {
    if (!FQuery) {
        FQuery = std::make_unique<TSQLQuery>(&needed(FConnection));
    }
    return *FQuery;
}

TQueryBuilder& TActiveCollection::Builder() {
    if (!FBuilder) {
        FBuilder = std::make_unique<TQueryBuilder>(&needed(FConnection));
    }
    return *FBuilder;
}

TErrorList& TActiveCollection::ErrorList() {
    if (!FErrorList) {
        FErrorList = std::make_unique<TErrorList>();
    }
    return *FErrorList;
}

// ---------------------------------------------------------------------------
// TActiveRecordEnumerator

bool TActiveRecordEnumerator::MoveNext() {
    if (!FQuery || FQuery->IsEmpty() || FQuery->Eof()) {
        return false;
    }
    if (!FItem) {
        FItem = FItemClass->Create();
    }
    FItem->LoadFromDataSet(FQuery->DataSet());
    FQuery->Next();
    return true;
}

// ---------------------------------------------------------------------------
// Details

TSQLQuery& TActiveRecordDetail::Query() {
    if (Details == nullptr) {
        throw DovException("Detalhe sem lista de detalhes");
    }
    return Details->Query();
}

TQueryBuilder& TActiveRecordDetail::Builder() {
    if (Details == nullptr) {
        throw DovException("Detalhe sem lista de detalhes");
    }
    return Details->Builder();
}

TActiveRecordDetails::TActiveRecordDetails() : FConnection(acquire()) {}

TActiveRecordDetails::~TActiveRecordDetails() {
    FItems.clear();
    FQuery.reset();
    FBuilder.reset();
    release(FConnection);
}

void TActiveRecordDetails::SaveAll(const TPrimaryKey& primaryKey) {
    for (auto& detail : FItems) {
        detail->Save(primaryKey);
    }
}

TActiveRecordDetail& TActiveRecordDetails::Detail(const TPrimaryKey& primaryKey, TClass detailClass) {
    for (auto& detail : FItems) {
        if (detail->ClassType() == detailClass) {
            return *detail;
        }
    }
    std::unique_ptr<TPersistent> made = detailClass->NewInstance();
    auto* detail = dynamic_cast<TActiveRecordDetail*>(made.get());
    if (detail == nullptr) {
        throw DovInvalidArgument("A classe " + detailClass->ClassName() + " não é um detalhe de registro");
    }
    made.release();
    std::unique_ptr<TActiveRecordDetail> owned(detail);
    owned->Details = this;
    owned->Load(primaryKey);
    FItems.push_back(std::move(owned));
    return *FItems.back();
}

void TActiveRecordDetails::Assign(const TActiveRecordDetails& source) {
    if (&source == this) {
        return;
    }
    FItems.clear();
    for (const auto& sourceDetail : source.FItems) {
        std::unique_ptr<TPersistent> made = sourceDetail->ClassType()->NewInstance();
        std::unique_ptr<TActiveRecordDetail> detail(static_cast<TActiveRecordDetail*>(made.release()));
        sourceDetail->AssignTo(*detail);
        detail->Details = this;
        FItems.push_back(std::move(detail));
    }
}

TSQLQuery& TActiveRecordDetails::Query() {
    if (!FQuery) {
        FQuery = std::make_unique<TSQLQuery>(&needed(FConnection));
    }
    return *FQuery;
}

TQueryBuilder& TActiveRecordDetails::Builder() {
    if (!FBuilder) {
        FBuilder = std::make_unique<TQueryBuilder>(&needed(FConnection));
    }
    return *FBuilder;
}
