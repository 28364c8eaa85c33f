/*
 * Exercises the in-memory collection of active records, the details attached to a record and the
 * enumerator that walks a query, using small test classes. The collection owns its items: Add
 * takes them over, and Remove, Delete, Clear or its own destruction frees them. Loading and
 * assigning create items through ItemClass, which must be set beforehand. LiveItems follows each
 * TItem from Initialize to its destructor, so a leak shows as a count above zero.
 */
#include "foundation/DovActiveCollection.h"

#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A global, so that items created inside the collection are counted along with those the tests
// make.
int LiveItems = 0;

// Counts its instances; fails validation when its name starts with "!".
class TItem : public TActiveRecord {
    DOV_ACTIVE_RECORD(TItem, TActiveRecord)
public:
    ~TItem() override { --LiveItems; }
    static void PublishProperties(TPropertyTable& p) {
        p.Add("Id", &TItem::Id);
        p.Add("Nome", &TItem::Nome);
    }
    void Initialize() override { ++LiveItems; }
    bool Validate() override {
        // Without the clearing, a second validation would add its messages to those of the first.
        ErrorList().Clear();
        if (!Nome.empty() && Nome[0] == '!') {
            // Two messages for one failing item show that the collection gathers all of them and
            // not just the first.
            ErrorList().Add("inválido " + Nome);
            ErrorList().Add("de novo " + Nome);
        }
        return ErrorList().Count() == 0;
    }
    // The cast is unchecked: the destination must be a TItem.
    void AssignTo(TActiveRecord& dest) const override {
        auto& d = static_cast<TItem&>(dest);
        d.Id = Id;
        d.Nome = Nome;
    }
    int Id = 0;
    std::string Nome;
};

// A collection whose items are TItem, set up in Initialize.
class TItens : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TItens, TActiveCollection)
public:
    void Initialize() override { ItemClass = TItem::ClassInfo(); }
};

std::unique_ptr<TItem> item(int id, std::string name = {}) {
    auto i = TItem::Create();
    i->Id = id;
    i->Nome = std::move(name);
    return i;
}

TMemDataSet& rows(TMemDataSet& ds, int count) {
    // The column names differ in case from the published ones and EXTRA has no property, so
    // loading has to match names without regard to case and pass over columns it does not know.
    ds.SetFieldDefs({{"ID", TFieldType::ftInteger}, {"NOME", TFieldType::ftString, 20}, {"EXTRA", TFieldType::ftString, 5}});
    for (int i = 1; i <= count; ++i) {
        ds.AppendRow({i, "N" + std::to_string(i), "x"});
    }
    // Opening leaves the set on its first row; tests that want another one move on from there.
    ds.Open();
    return ds;
}

class CollectionTest : public ::testing::Test {
protected:
    void SetUp() override { LiveItems = 0; }
    // Runs after the test body has returned, when its local lists and items are already destroyed,
    // so the count has to be back at 0.
    void TearDown() override { EXPECT_EQ(LiveItems, 0) << "an item was not freed"; }
};

TEST_F(CollectionTest, LoadsFromTheCurrentRowOn) {
    TMemDataSet ds;
    rows(ds, 5);
    ds.Next();
    ds.Next();  // third row
    auto list = TItens::Create();
    // This item must be gone after loading: the count of 3 is made of rows 3, 4 and 5 alone.
    list->Add(item(99));
    list->LoadFromDataSet(ds);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Item<TItem>(0)->Id, 3);
    EXPECT_EQ(list->Item<TItem>(2)->Nome, "N5");
    EXPECT_TRUE(list->GetItem(0)->Loaded());
    // Loading moves the caller's dataset and leaves it at the end.
    EXPECT_TRUE(ds.Eof());
}

TEST_F(CollectionTest, RemoveFiresOnceAndFreesDestroyFiresNothing) {
    // Declared outside the inner block so that they outlive the list and can be checked after its
    // destruction.
    std::vector<int> removed;
    std::vector<int> added;
    {
        auto list = TItens::Create();
        list->OnAdd = [&](TActiveRecord& r) { added.push_back(static_cast<TItem&>(r).Id); };
        // The handler reads the record, so OnRemove has to fire before the item is freed.
        list->OnRemove = [&](TActiveRecord& r) { removed.push_back(static_cast<TItem&>(r).Id); };
        EXPECT_EQ(list->Add(item(1)), 0);
        EXPECT_EQ(list->Add(item(2)), 1);
        EXPECT_EQ(list->Add(item(3)), 2);
        TActiveRecord* second = list->GetItem(1);
        // Remove answers with the index the item had. The pointer is dangling afterwards and must
        // not be used again.
        EXPECT_EQ(list->Remove(second), 1);
        EXPECT_EQ(LiveItems, 2) << "the removed item is freed";
        auto stranger = item(7);
        // An item the list does not hold gives -1, fires no event and stays with its owner.
        EXPECT_EQ(list->Remove(stranger.get()), -1);
        // Index 0 is the item with id 1, which is why the order recorded is 2, 1.
        list->Delete(0);
        EXPECT_EQ(removed, (std::vector<int>{2, 1}));
        // Items 3 and 4 are still in the list when the block ends; they are freed without an
        // event.
        list->Add(item(4));
    }
    EXPECT_EQ(removed, (std::vector<int>{2, 1})) << "no OnRemove while destroying";
    EXPECT_EQ(added, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(CollectionTest, ClearFiresOnRemoveInIndexOrder) {
    auto list = TItens::Create();
    std::vector<int> removed;
    list->OnRemove = [&](TActiveRecord& r) { removed.push_back(static_cast<TItem&>(r).Id); };
    list->Add(item(1));
    list->Add(item(2));
    list->Clear();
    EXPECT_EQ(removed, (std::vector<int>{1, 2}));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(LiveItems, 0);
}

TEST_F(CollectionTest, EnumeratorOwnsAndFreesTheCollection) {
    auto list = TItens::Create();
    list->Add(item(1));
    list->Add(item(2));
    std::vector<int> seen;
    {
        // The list is moved in, so the variable is empty from here on and the enumerator alone
        // keeps the items alive.
        IObjectEnumeratorPtr e = TActiveCollection::GetEnumerator(std::move(list));
        while (e->MoveNext()) {
            seen.push_back(static_cast<TItem*>(e->GetCurrent())->Id);
        }
        // After a reset the walk starts again; walking to the end did not free the items.
        e->Reset();
        EXPECT_TRUE(e->MoveNext());
        EXPECT_EQ(LiveItems, 2);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(LiveItems, 0) << "the collection went with the enumerator";
}

TEST_F(CollectionTest, ValidateCollectsTheFailingItemsInOrder) {
    auto list = TItens::Create();
    list->Add(item(1, "bom"));
    list->Add(item(2, "!dois"));
    list->Add(item(3, "bom"));
    list->Add(item(4, "!quatro"));
    EXPECT_FALSE(list->Validate());
    EXPECT_EQ(list->ErrorList().GetText(), "inválido !dois\r\nde novo !dois\r\ninválido !quatro\r\nde novo !quatro");
    // The higher index goes first: deleting index 1 first would shift "!quatro" from 3 to 2.
    list->Delete(3);
    list->Delete(1);
    EXPECT_TRUE(list->Validate());
    EXPECT_EQ(list->ErrorList().Count(), 0);
}

TEST_F(CollectionTest, AssignCopiesThroughTheItemClass) {
    auto source = TItens::Create();
    source->Add(item(1, "um"));
    source->Add(item(2, "dois"));
    // A plain collection given its item class at creation works without a subclass.
    auto copy = TActiveCollection::CreateOf(TItem::ClassInfo());
    copy->Add(item(9));
    copy->Assign(source.get());
    ASSERT_EQ(copy->Count(), 2);
    EXPECT_EQ(copy->Item<TItem>(1)->Nome, "dois");
    // The items are copies, not shared pointers, so each list can free its own.
    EXPECT_NE(copy->GetItem(1), source->GetItem(1));
    // Assigning null leaves the content alone and does not empty the list.
    copy->Assign(nullptr);
    EXPECT_EQ(copy->Count(), 2);
}

TEST_F(CollectionTest, WithoutItemClassLoadingAndAssigningFail) {
    auto list = TActiveCollection::Create();
    TMemDataSet ds;
    rows(ds, 1);
    try {
        list->LoadFromDataSet(ds);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Falta definir o atributo \"ItemClass\" da classe TActiveCollection");
    }
    auto other = TItens::Create();
    // The source is empty, so the error comes from the missing item class itself and not from an
    // attempt to create an item.
    EXPECT_THROW(list->Assign(other.get()), Exception);
}

TEST_F(CollectionTest, SaveToDataSetWritesOneRowPerItem) {
    auto list = TItens::Create();
    list->Add(item(1, "um"));
    list->Add(item(2, "dois"));
    TMemDataSet ds;
    // InstanceRef is no property of the item: the collection fills it with the item's address,
    // which leads from a row back to its object for as long as that object lives.
    ds.SetFieldDefs({{"Nome", TFieldType::ftString, 10}, {"Id", TFieldType::ftInteger},
                     {"InstanceRef", TFieldType::ftLargeint}});
    ds.Open();
    list->SaveToDataSet(ds);
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.RecNo(), 1) << "at the first row";
    EXPECT_EQ(ds.FieldByName("Nome").AsString(), "um");
    EXPECT_EQ(ds.FieldByName("InstanceRef").AsLargeInt(), (int64_t)reinterpret_cast<intptr_t>(list->GetItem(0)));
    ds.Next();
    EXPECT_EQ(ds.FieldByName("Id").AsInteger(), 2);
}

// ---------------------------------------------------------------------------
// Details

int DetailLoads = 0;

// Counts loads and notes the keys it is given, as text, so a test can see which key reached it and
// when.
class TDetalheA : public TActiveRecordDetail {
    DOV_CLASS(TDetalheA, TActiveRecordDetail)
public:
    void Load(const TPrimaryKey& key) override {
        ++DetailLoads;
        Key = PrimaryKeyToSQL(key);
    }
    void Save(const TPrimaryKey& key) override { Saved.push_back(PrimaryKeyToSQL(key)); }
    // Saved is not copied, so a copy starts with no saves on record.
    void AssignTo(TActiveRecordDetail& dest) const override { static_cast<TDetalheA&>(dest).Key = Key; }
    std::string Key;
    std::vector<std::string> Saved;
};

// Adds nothing but a class identity of its own, to show that the lookup goes by exact class.
class TDetalheB : public TDetalheA {
    DOV_CLASS(TDetalheB, TDetalheA)
};

TEST(RecordDetails, DetailOfExactlyOneClassLoadsOnce) {
    DetailLoads = 0;
    TActiveRecordDetails details;
    TPrimaryKey key = MakePrimaryKey({"IdProduto", 5});
    TDetalheA& a = details.Detail<TDetalheA>(key);
    // The second request for the same class returns the same object without loading again.
    EXPECT_EQ(&details.Detail<TDetalheA>(key), &a);
    EXPECT_EQ(DetailLoads, 1);
    EXPECT_EQ(a.Key, "IdProduto=5");
    EXPECT_EQ(a.Details, &details);
    TDetalheB& b = details.Detail<TDetalheB>(key);
    EXPECT_NE(static_cast<TDetalheA*>(&b), &a) << "a descendant is a class of its own";
    EXPECT_EQ(DetailLoads, 2);

    // The key given to SaveAll is the one passed on: the detail loaded under 5 is saved under 6,
    // as needed when its record is stored with a new id.
    details.SaveAll(MakePrimaryKey({"IdProduto", 6}));
    EXPECT_EQ(a.Saved, (std::vector<std::string>{"IdProduto=6"}));

    TActiveRecordDetails copy;
    copy.Assign(details);
    ASSERT_EQ(copy.Count(), 2);
    // The copy recreates each detail in its real class, and each points back to the new container,
    // not to the source.
    EXPECT_EQ(copy.Item(1).ClassType(), TDetalheB::ClassInfo());
    EXPECT_EQ(static_cast<TDetalheA&>(copy.Item(0)).Key, "IdProduto=5");
    EXPECT_EQ(copy.Item(0).Details, &copy);
    EXPECT_EQ(DetailLoads, 2) << "copies are not loaded";
}

// ---------------------------------------------------------------------------
// Walking a query

TEST_F(CollectionTest, RecordEnumeratorReusesOneItemPerRow) {
    // This test brings its own table instead of using the target schema.
    TestSupport::TargetDatabase db("CREATE TABLE TstItem (Id INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(20));");
    ExecSQL("INSERT INTO TstItem (Id, Nome) VALUES (1, 'um')");
    ExecSQL("INSERT INTO TstItem (Id, Nome) VALUES (2, 'dois')");
    {
        IQueryPtr q = Query("SELECT Id, Nome FROM TstItem ORDER BY Id");
        TActiveRecordEnumerator e(q, TItem::ClassInfo());
        std::vector<std::string> names;
        TPersistent* first = nullptr;
        while (e.MoveNext()) {
            names.push_back(static_cast<TItem*>(e.GetCurrent())->Nome);
            if (first == nullptr) {
                first = e.GetCurrent();
            }
            // The same object is refilled for each row, so a caller that keeps the pointer sees
            // the data change with the next MoveNext.
            EXPECT_EQ(e.GetCurrent(), first);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"um", "dois"}));
        // One item served both rows, and it goes with the enumerator at the end of the block.
        EXPECT_EQ(LiveItems, 1);
    }
    IQueryPtr empty = Query("SELECT Id, Nome FROM TstItem WHERE Id < 0");
    TActiveRecordEnumerator none(empty, TItem::ClassInfo());
    // With no rows the very first MoveNext answers false, so there is no current item to read.
    EXPECT_FALSE(none.MoveNext());
}

}  // namespace
