/*
 * Exercises the two ways an object can live behind interfaces. Objects derived from
 * TPersistentNoARC answer -1 to reference calls and are freed by their owner, while those derived
 * from TInterfacedObject are freed with the last reference. Supports asks an object for an
 * interface through QueryInterface and gives an empty reference when it has none. Assignment
 * between persistent objects and the owning object list are checked as well, with flags and
 * counters that show when a destructor ran.
 */
#include "foundation/DovInterfaces.h"

#include <gtest/gtest.h>

namespace {

// The base is virtual so that a class with several interfaces holds one IInterface and converts to
// it without ambiguity.
class INamed : public virtual IInterface {
public:
    static constexpr TGUID IID{"INamed"};
    virtual std::string Name() const = 0;
};

class ISized : public virtual IInterface {
public:
    static constexpr TGUID IID{"ISized"};
    virtual int Size() const = 0;
};

// No class here lists it, so asking for it must fail.
class IUnknownToAll : public virtual IInterface {
public:
    static constexpr TGUID IID{"IUnknownToAll"};
};

// A record-like object: interfaces without counting.
class TRecord : public TPersistentNoARC, public INamed, public ISized {
public:
    explicit TRecord(bool* destroyed = nullptr) : FDestroyed(destroyed) {}
    ~TRecord() override {
        if (FDestroyed) {
            *FDestroyed = true;
        }
    }
    HRESULT QueryInterface(const TGUID& iid, void** obj) override {
        // Interfaces have to be listed here to be found; deriving from them is not enough.
        return DovInterfaces::QueryInterfaceOf<INamed, ISized>(this, iid, obj);
    }
    std::string Name() const override { return "registro"; }
    int Size() const override { return 3; }
    std::string Value;

protected:
    void AssignTo(TPersistentNoARC* dest) const override {
        // The source does the copying. A target of another type goes to the base, which raises
        // EConvertError.
        if (auto* other = dynamic_cast<TRecord*>(dest)) {
            other->Value = Value;
            return;
        }
        TPersistentNoARC::AssignTo(dest);
    }

private:
    bool* FDestroyed;
};

// Adds no interface and no AssignTo, so assignment fails with it on either side.
class TOther : public TPersistentNoARC {};

// A value object with counting.
class TValue : public TInterfacedObject, public INamed {
public:
    explicit TValue(bool* destroyed) : FDestroyed(destroyed) {}
    // Unlike TRecord, the flag pointer is used unchecked and must not be null.
    ~TValue() override { *FDestroyed = true; }
    HRESULT QueryInterface(const TGUID& iid, void** obj) override {
        return DovInterfaces::QueryInterfaceOf<INamed>(this, iid, obj);
    }
    std::string Name() const override { return "valor"; }

private:
    bool* FDestroyed;
};

TEST(PersistentNoARC, InterfaceReferencesNeverFreeTheObject) {
    bool destroyed = false;
    {
        TRecord record(&destroyed);
        {
            auto named = Supports<INamed>(&record);
            ASSERT_TRUE(named);
            EXPECT_EQ(named->Name(), "registro");
            auto copy = named;
            // One extra add and two extra releases would upset a real count; here they change
            // nothing.
            EXPECT_EQ(named->_AddRef(), -1);
            EXPECT_EQ(named->_Release(), -1);
            EXPECT_EQ(named->_Release(), -1);
        }
        EXPECT_FALSE(destroyed);  // every reference is gone, the record lives on
        auto sized = Supports<ISized>(&record);
        ASSERT_TRUE(sized);
        EXPECT_EQ(sized->Size(), 3);
    }
    EXPECT_TRUE(destroyed);  // freed by its owner only
}

TEST(PersistentNoARC, QueryInterfaceAnswers) {
    TRecord record;
    // Starts non-null to show that a failed query clears the pointer.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(record.QueryInterface(IUnknownToAll::IID, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(Supports<IUnknownToAll>(&record));
    EXPECT_EQ(record.QueryInterface(IInterface::IID, &p), S_OK);
    EXPECT_EQ(p, static_cast<IInterface*>(&record));
    EXPECT_EQ(record.QueryInterface(INamed::IID, &p), S_OK);
    // The void pointer holds the address of the INamed part, so it must be cast back to exactly
    // that type.
    EXPECT_EQ(static_cast<INamed*>(p), static_cast<INamed*>(&record));

    TOther plain;
    EXPECT_FALSE(Supports<INamed>(&plain));
    EXPECT_TRUE(Supports<IInterface>(&plain));
}

TEST(PersistentNoARC, AssignGoesThroughTheSource) {
    TRecord a, b;
    a.Value = "x";
    b.Assign(&a);
    EXPECT_EQ(b.Value, "x");
    TOther other;
    EXPECT_THROW(other.Assign(&a), EConvertError);
    EXPECT_THROW(a.Assign(&other), EConvertError);
    EXPECT_THROW(a.Assign(nullptr), EConvertError);
}

TEST(InterfacedObject, FreedWithTheLastReference) {
    bool destroyed = false;
    {
        TInterfacePtr<INamed> named(new TValue(&destroyed));
        {
            auto again = Supports<INamed>(named.Get());
            ASSERT_TRUE(again);
            EXPECT_EQ(again->Name(), "valor");
        }
        EXPECT_FALSE(destroyed);
        TInterfacePtr<IInterface> base = named;
        // The reference held by base is now the last one and keeps the value alive.
        named.Reset();
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

struct TItem {
    explicit TItem(int* freed) : Freed(freed) {}
    ~TItem() { ++*Freed; }
    int* Freed;
};

TEST(ObjectListNoARC, OwnsItsItemsUnlessToldOtherwise) {
    int freed = 0;
    {
        TObjectListNoARC<TItem> list;
        EXPECT_EQ(list._Release(), -1);
        auto* a = new TItem(&freed);
        auto* b = new TItem(&freed);
        auto* c = new TItem(&freed);
        list.Add(a);
        list.Add(c);
        // The list is now a, b, c.
        list.Insert(1, b);
        EXPECT_EQ(list.IndexOf(b), 1);
        EXPECT_THROW(list.Insert(5, a), Exception);
        // Extract hands the item back without freeing it, so the test deletes c itself. Delete(0)
        // then frees a, and b goes with the list: three in all.
        EXPECT_EQ(list.Extract(c), c);
        EXPECT_EQ(list.Count(), 2);
        delete c;
        EXPECT_EQ(freed, 1);
        list.Delete(0);
        EXPECT_EQ(freed, 2);
        EXPECT_EQ(list[0], b);
        EXPECT_THROW(list.Delete(1), Exception);
        EXPECT_THROW(list.Items(-1), Exception);
    }
    EXPECT_EQ(freed, 3);

    TItem kept(&freed);
    {
        // With false the list does not own its items, so neither Remove nor its own end may free
        // this stack object.
        TObjectListNoARC<TItem> notOwning(false);
        notOwning.Add(&kept);
        notOwning.Remove(&kept);
        notOwning.Add(&kept);
    }
    EXPECT_EQ(freed, 3);
}

}  // namespace
