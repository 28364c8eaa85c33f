#pragma once
// Interfaces the way the ERP's object model uses them: every interface
// derives virtually from IInterface (`class IFoo : public virtual
// IInterface`, so one object has one IInterface however many interfaces it
// implements) and names itself with an identifier (IID);
// QueryInterface hands out another interface of the same object (or of an
// object it delegates to), _AddRef/_Release count references.
//
// Two kinds of implementers:
// - TInterfacedObject counts references and frees itself when the last one
//   goes (value objects such as database settings, queries, enumerators);
// - TPersistentNoARC and TObjectListNoARC never count: records, collections,
//   query builders and the ini configuration are freed by whoever made them,
//   however many interface references are around.
//
// TInterfacePtr<I> is the counted reference; Supports<I> asks an object for
// an interface.

#include "platform/Exception.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);

// Identifier of an interface: a text unique to it, usually its name.
struct TGUID {
    std::string_view Name;
    friend constexpr bool operator==(const TGUID& a, const TGUID& b) { return a.Name == b.Name; }
};

class IInterface {
public:
    static constexpr TGUID IID{"IInterface"};
    // On success stores the interface in obj with one reference taken and
    // answers S_OK; otherwise stores nullptr and answers E_NOINTERFACE.
    virtual HRESULT QueryInterface(const TGUID& iid, void** obj) = 0;
    virtual int32_t _AddRef() = 0;
    virtual int32_t _Release() = 0;

protected:
    ~IInterface() = default;
};

// A counted interface reference (the platform's automatic interface
// variable): copying adds a reference, destruction releases one.
template <class I>
class TInterfacePtr {
public:
    TInterfacePtr() = default;
    TInterfacePtr(std::nullptr_t) {}
    // Takes a reference of its own.
    explicit TInterfacePtr(I* intf) : FIntf(intf) {
        if (FIntf) {
            FIntf->_AddRef();
        }
    }
    TInterfacePtr(const TInterfacePtr& other) : TInterfacePtr(other.FIntf) {}
    TInterfacePtr(TInterfacePtr&& other) noexcept : FIntf(std::exchange(other.FIntf, nullptr)) {}
    template <class J>
        requires std::is_convertible_v<J*, I*>
    TInterfacePtr(const TInterfacePtr<J>& other) : TInterfacePtr(static_cast<I*>(other.Get())) {}
    ~TInterfacePtr() { Reset(); }

    TInterfacePtr& operator=(TInterfacePtr other) noexcept {
        std::swap(FIntf, other.FIntf);
        return *this;
    }

    // Adopts a reference already taken (what QueryInterface hands out).
    static TInterfacePtr Adopt(I* intf) {
        TInterfacePtr p;
        p.FIntf = intf;
        return p;
    }

    void Reset() {
        if (I* old = std::exchange(FIntf, nullptr)) {
            old->_Release();
        }
    }
    I* Get() const { return FIntf; }
    I* operator->() const { return FIntf; }
    I& operator*() const { return *FIntf; }
    explicit operator bool() const { return FIntf != nullptr; }
    friend bool operator==(const TInterfacePtr& a, std::nullptr_t) { return a.FIntf == nullptr; }

private:
    I* FIntf = nullptr;
};

// The interface I of obj, or an empty reference when obj lacks it.
template <class I>
TInterfacePtr<I> Supports(IInterface* obj) {
    void* p = nullptr;
    if (obj && obj->QueryInterface(I::IID, &p) == S_OK && p) {
        return TInterfacePtr<I>::Adopt(static_cast<I*>(p));
    }
    return {};
}

namespace DovInterfaces {

// QueryInterface over the interfaces a class lists: implementers write
//   HRESULT QueryInterface(const TGUID& iid, void** obj) override {
//       return DovInterfaces::QueryInterfaceOf<IFoo, IBar>(this, iid, obj);
//   }
// IInterface itself is always answered.
template <class... Is, class T>
HRESULT QueryInterfaceOf(T* self, const TGUID& iid, void** obj) {
    *obj = nullptr;
    auto hand = [&](auto* intf) {
        intf->_AddRef();
        *obj = intf;
        return true;
    };
    if (((iid == Is::IID && hand(static_cast<Is*>(self))) || ...)) {
        return S_OK;
    }
    if (iid == IInterface::IID) {
        hand(static_cast<IInterface*>(self));
        return S_OK;
    }
    return E_NOINTERFACE;
}

}  // namespace DovInterfaces

// Counted base: starts with no reference and frees itself when the last
// reference is released. Make one with `new` and hand it straight to a
// TInterfacePtr.
class TInterfacedObject : public virtual IInterface {
public:
    TInterfacedObject() = default;
    TInterfacedObject(const TInterfacedObject&) = delete;
    TInterfacedObject& operator=(const TInterfacedObject&) = delete;
    virtual ~TInterfacedObject() = default;

    HRESULT QueryInterface(const TGUID& iid, void** obj) override {
        return DovInterfaces::QueryInterfaceOf<>(this, iid, obj);
    }
    int32_t _AddRef() override { return ++FRefCount; }
    int32_t _Release() override {
        int32_t count = --FRefCount;
        if (count == 0) {
            delete this;
        }
        return count;
    }
    int32_t RefCount() const { return FRefCount; }

private:
    std::atomic<int32_t> FRefCount{0};
};

// Not counted: the platform's persistent object answering IInterface.
// _AddRef and _Release answer -1 and never free the object.
class TPersistentNoARC : public virtual IInterface {
public:
    TPersistentNoARC() = default;
    virtual ~TPersistentNoARC() = default;

    HRESULT QueryInterface(const TGUID& iid, void** obj) override {
        return DovInterfaces::QueryInterfaceOf<>(this, iid, obj);
    }
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }

    // Copies Source into this object: Source's AssignTo does the work;
    // a pair that knows nothing of each other raises EConvertError.
    virtual void Assign(const TPersistentNoARC* source);

protected:
    virtual void AssignTo(TPersistentNoARC* dest) const;
    [[noreturn]] void AssignError(const TPersistentNoARC* source) const;
};

// Not counted: the platform's owning object list answering IInterface.
// Items are owned (freed when removed or with the list) unless OwnsObjects
// is switched off.
template <class T>
class TObjectListNoARC : public virtual IInterface {
public:
    explicit TObjectListNoARC(bool ownsObjects = true) : FOwnsObjects(ownsObjects) {}
    TObjectListNoARC(const TObjectListNoARC&) = delete;
    TObjectListNoARC& operator=(const TObjectListNoARC&) = delete;
    virtual ~TObjectListNoARC() { Clear(); }

    HRESULT QueryInterface(const TGUID& iid, void** obj) override {
        return DovInterfaces::QueryInterfaceOf<>(this, iid, obj);
    }
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }

    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool value) { FOwnsObjects = value; }

    int Count() const { return int(FItems.size()); }
    int Capacity() const { return int(FItems.capacity()); }
    void SetCapacity(int value) { FItems.reserve(size_t(std::max(value, 0))); }

    // Exception "List index out of bounds (n)" outside 0 to Count - 1.
    T* Items(int index) const { return FItems[CheckedIndex(index)]; }
    T* operator[](int index) const { return Items(index); }
    T* First() const { return Items(0); }
    T* Last() const { return Items(Count() - 1); }

    int Add(T* item) {
        FItems.push_back(item);
        return Count() - 1;
    }
    void Insert(int index, T* item) {
        if (index < 0 || index > Count()) {
            throw Exception("List index out of bounds (" + std::to_string(index) + ")");
        }
        FItems.insert(FItems.begin() + index, item);
    }
    int IndexOf(const T* item) const {
        auto it = std::find(FItems.begin(), FItems.end(), item);
        return it == FItems.end() ? -1 : int(it - FItems.begin());
    }
    // Removes the item at index, freeing it when the list owns its items.
    void Delete(int index) {
        T* item = FItems[CheckedIndex(index)];
        FItems.erase(FItems.begin() + index);
        if (FOwnsObjects) {
            delete item;
        }
    }
    // Removes item (freed when owned); answers its former index or -1.
    int Remove(T* item) {
        int index = IndexOf(item);
        if (index >= 0) {
            Delete(index);
        }
        return index;
    }
    // Removes item without freeing it; the caller owns it then.
    T* Extract(T* item) {
        int index = IndexOf(item);
        if (index < 0) {
            return nullptr;
        }
        FItems.erase(FItems.begin() + index);
        return item;
    }
    void Clear() {
        std::vector<T*> items;
        items.swap(FItems);
        if (FOwnsObjects) {
            for (T* item : items) {
                delete item;
            }
        }
    }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    size_t CheckedIndex(int index) const {
        if (index < 0 || index >= Count()) {
            throw Exception("List index out of bounds (" + std::to_string(index) + ")");
        }
        return size_t(index);
    }

    std::vector<T*> FItems;
    bool FOwnsObjects;
};
