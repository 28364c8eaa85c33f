#pragma once
// Objects that know their class at run time: a class descriptor with the
// class name, its parent and its published properties, so that code holding
// only a descriptor can test inheritance ("is this event a kind of that
// one?") and code holding only an object can read and write its properties
// by name (records copied from and into data-set rows).
//
// A class takes part by deriving from TPersistent (directly or not) and
// naming itself with DOV_CLASS(Class, Base) at the top of its body. Its
// published properties, when it has any, are listed by a public static
// PublishProperties (TPropertyTable&) of its own; the descriptor adds them
// after those of its ancestors.
//
//     class TMarca : public TActiveRecord {
//         DOV_ACTIVE_RECORD(TMarca, TActiveRecord)
//     public:
//         int IdMarca = 0;
//         std::string Descricao;
//         static void PublishProperties(TPropertyTable& p) {
//             p.Add("IdMarca", &TMarca::IdMarca);
//             p.Add("Descricao", &TMarca::Descricao);
//         }
//     };

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class TPersistent;
class TClassInfo;
using TClass = const TClassInfo*;

// The kinds of published property; they decide how a property is copied
// into a data-set field.
enum class TPropertyKind {
    Integer,      // 8 to 32-bit integers
    Int64,
    Char,         // one character
    Boolean,
    Enumeration,  // any other enumeration, copied as its ordinal number
    Float,        // double, money (Currency) and date-times
    String,
};

struct TPropertyInfo {
    std::string Name;
    TPropertyKind Kind;
    std::function<Variant(const TPersistent&)> Get;
    // Takes a value by this program's variant-to-property rules: a Null or
    // Empty value gives the property's empty value (0, false, ""); other
    // values are converted as Variant converts them, and a value that cannot
    // become the property's type raises EVariantTypeCastError.
    std::function<void(TPersistent&, const Variant&)> Set;
};

namespace DovPersistent {

bool TextIsTrue(std::string_view text);

// How a C++ member type becomes a property kind and crosses a Variant.
template <class T, class = void>
struct PropertyTraits;

template <class T>
struct PropertyTraits<T, std::enable_if_t<std::is_same_v<T, bool>>> {
    static constexpr TPropertyKind Kind = TPropertyKind::Boolean;
    static Variant ToVariant(bool v) { return Variant(v); }
    // Texts follow the yes/no columns: "S", "1" and "True" (any case) read
    // as true, every other text as false.
    static bool FromVariant(const Variant& v) {
        if (v.IsNullOrEmpty()) {
            return false;
        }
        if (v.IsText()) {
            return TextIsTrue(v.AsString());
        }
        return v.AsBoolean();
    }
};

template <class T>
struct PropertyTraits<T, std::enable_if_t<std::is_same_v<T, char>>> {
    static constexpr TPropertyKind Kind = TPropertyKind::Char;
    static Variant ToVariant(char v) { return v == '\0' ? Variant(std::string()) : Variant(std::string(1, v)); }
    static char FromVariant(const Variant& v) {
        if (v.IsNullOrEmpty()) {
            return '\0';
        }
        std::string text = v.AsString();
        return text.empty() ? '\0' : text[0];
    }
};

template <class T>
struct PropertyTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                          !std::is_same_v<T, char> && (sizeof(T) < 8)>> {
    static constexpr TPropertyKind Kind = TPropertyKind::Integer;
    static Variant ToVariant(T v) { return Variant(int64_t(v)); }
    static T FromVariant(const Variant& v) { return v.IsNullOrEmpty() ? T(0) : T(v.AsInt64()); }
};

template <class T>
struct PropertyTraits<T, std::enable_if_t<std::is_integral_v<T> && (sizeof(T) == 8)>> {
    static constexpr TPropertyKind Kind = TPropertyKind::Int64;
    static Variant ToVariant(T v) { return Variant((long long)v); }
    static T FromVariant(const Variant& v) { return v.IsNullOrEmpty() ? T(0) : T(v.AsInt64()); }
};

template <class T>
struct PropertyTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr TPropertyKind Kind = TPropertyKind::Enumeration;
    static Variant ToVariant(T v) { return Variant(int(v)); }
    static T FromVariant(const Variant& v) { return v.IsNullOrEmpty() ? T(0) : T(v.AsInteger()); }
};

template <class T>
struct PropertyTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr TPropertyKind Kind = TPropertyKind::Float;
    static Variant ToVariant(T v) { return Variant(double(v)); }
    static T FromVariant(const Variant& v) { return v.IsNullOrEmpty() ? T(0) : T(v.AsDouble()); }
};

template <class T>
struct PropertyTraits<T, std::enable_if_t<std::is_same_v<T, Currency>>> {
    static constexpr TPropertyKind Kind = TPropertyKind::Float;
    static Variant ToVariant(Currency v) { return Variant(v); }
    static Currency FromVariant(const Variant& v) { return v.IsNullOrEmpty() ? Currency() : v.AsCurrency(); }
};

template <class T>
struct PropertyTraits<T, std::enable_if_t<std::is_same_v<T, TDateTime>>> {
    static constexpr TPropertyKind Kind = TPropertyKind::Float;
    static Variant ToVariant(TDateTime v) { return Variant(v); }
    static TDateTime FromVariant(const Variant& v) { return v.IsNullOrEmpty() ? TDateTime() : v.AsDateTime(); }
};

template <class T>
struct PropertyTraits<T, std::enable_if_t<std::is_same_v<T, std::string>>> {
    static constexpr TPropertyKind Kind = TPropertyKind::String;
    static Variant ToVariant(const std::string& v) { return Variant(v); }
    static std::string FromVariant(const Variant& v) { return VarToStr(v); }
};

}  // namespace DovPersistent

// The list a class fills in its PublishProperties.
class TPropertyTable {
public:
    // A data member read and written directly.
    template <class C, class M>
    void Add(std::string name, M C::*member) {
        using Traits = DovPersistent::PropertyTraits<std::remove_cv_t<M>>;
        FItems.push_back(TPropertyInfo{
            std::move(name), Traits::Kind,
            [member](const TPersistent& o) { return Traits::ToVariant(static_cast<const C&>(o).*member); },
            [member](TPersistent& o, const Variant& v) { static_cast<C&>(o).*member = Traits::FromVariant(v); }});
    }

    // A getter and a setter (the setter may take its value by value or by
    // const reference).
    template <class C, class G, class S>
    void Add(std::string name, G (C::*getter)() const, void (C::*setter)(S)) {
        using T = std::remove_cv_t<std::remove_reference_t<G>>;
        using Traits = DovPersistent::PropertyTraits<T>;
        FItems.push_back(TPropertyInfo{
            std::move(name), Traits::Kind,
            [getter](const TPersistent& o) { return Traits::ToVariant((static_cast<const C&>(o).*getter)()); },
            [setter](TPersistent& o, const Variant& v) { (static_cast<C&>(o).*setter)(Traits::FromVariant(v)); }});
    }

    // A property that can only be read.
    template <class C, class G>
    void AddReadOnly(std::string name, G (C::*getter)() const) {
        using T = std::remove_cv_t<std::remove_reference_t<G>>;
        using Traits = DovPersistent::PropertyTraits<T>;
        FItems.push_back(TPropertyInfo{
            std::move(name), Traits::Kind,
            [getter](const TPersistent& o) { return Traits::ToVariant((static_cast<const C&>(o).*getter)()); },
            nullptr});
    }

    std::vector<TPropertyInfo>& Items() { return FItems; }

private:
    std::vector<TPropertyInfo> FItems;
};

// The run-time descriptor of one class. Descriptors are made once per class
// (function-local statics) and never freed.
class TClassInfo {
public:
    using TPublishFn = void (*)(TPropertyTable&);
    using TCreateFn = TPersistent* (*)();

    TClassInfo(std::string_view name, TClass parent, TPublishFn publish, TCreateFn create = nullptr);
    virtual ~TClassInfo() = default;
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    const std::string& ClassName() const { return FName; }
    TClass ClassParent() const { return FParent; }
    // True when this class is ancestor itself or derives from it.
    bool InheritsFrom(TClass ancestor) const;

    // The published properties: those of the ancestors first, then the
    // class's own in the order it added them.
    const std::vector<TPropertyInfo>& Properties() const;
    // The property of that name, compared without regard to case.
    const TPropertyInfo* FindProperty(std::string_view name) const;

    // A new object of exactly this class, made as the class makes its
    // objects; a class that cannot be made so (abstract, or without a
    // constructor taking no arguments) raises Exception.
    std::unique_ptr<TPersistent> NewInstance() const;
    bool CanCreate() const { return FCreate != nullptr; }

protected:
    TPersistent* CreateRaw() const;

private:
    std::string FName;
    TClass FParent;
    TPublishFn FPublish;
    TCreateFn FCreate;
    mutable std::once_flag FPropertiesBuilt;
    mutable std::vector<TPropertyInfo> FProperties;
};

// The root of the classes that carry a descriptor.
class TPersistent {
public:
    virtual ~TPersistent() = default;
    static TClass ClassInfo();
    virtual TClass ClassType() const { return ClassInfo(); }
    const std::string& ClassName() const { return ClassType()->ClassName(); }
    bool InheritsFrom(TClass ancestor) const { return ClassType()->InheritsFrom(ancestor); }
    static void PublishProperties(TPropertyTable&) {}
};

namespace DovPersistent {

// new C() for classes that can be made without arguments, else none.
template <class C>
TClassInfo::TCreateFn DefaultCreator() {
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) {
        return []() -> TPersistent* { return new C(); };
    } else {
        return nullptr;
    }
}

// The class's own PublishProperties, or none when it only inherits one.
template <class C, class B>
TClassInfo::TPublishFn OwnPublisher() {
    TClassInfo::TPublishFn own = &C::PublishProperties;
    TClassInfo::TPublishFn inherited = &B::PublishProperties;
    return own == inherited ? nullptr : own;
}

}  // namespace DovPersistent

// Names a class and its base for its descriptor. Leaves the class body in
// private access.
#define DOV_CLASS(Class_, Base_)                                                                            \
public:                                                                                                     \
    using inherited = Base_;                                                                                \
    static TClass ClassInfo() {                                                                             \
        static const TClassInfo info(#Class_, Base_::ClassInfo(), DovPersistent::OwnPublisher<Class_, Base_>(), \
                                     DovPersistent::DefaultCreator<Class_>());                               \
        return &info;                                                                                       \
    }                                                                                                       \
    TClass ClassType() const override { return ClassInfo(); }                                               \
                                                                                                            \
private:
