/*
 * Implements the class descriptors: creation by reference, inheritance tests and property lookup.
 * Each descriptor points to its parent's, and these links carry both the inheritance walk and the
 * property list, which is built on first use and then kept.
 */
#include "foundation/DovPersistent.h"

#include "platform/Exception.h"
#include "platform/SysUtils.h"

TClassInfo::TClassInfo(std::string_view name, TClass parent, TPublishFn publish, TCreateFn create)
    : FName(name), FParent(parent), FPublish(publish), FCreate(create) {}

TPersistent* TClassInfo::CreateRaw() const {
    if (FCreate == nullptr) {
        throw Exception("A classe " + FName + " não pode ser criada por referência");
    }
    return FCreate();
}

std::unique_ptr<TPersistent> TClassInfo::NewInstance() const { return std::unique_ptr<TPersistent>(CreateRaw()); }

// Compares descriptor addresses, not names, so a class must have a single descriptor. A null
// ancestor gives false.
bool TClassInfo::InheritsFrom(TClass ancestor) const {
    for (TClass c = this; c != nullptr; c = c->FParent) {
        if (c == ancestor) {
            return true;
        }
    }
    return false;
}

const std::vector<TPropertyInfo>& TClassInfo::Properties() const {
    // Threads asking at once wait for one build. The parent's list is built under the parent's own
    // flag, so the nested call does not block itself.
    std::call_once(FPropertiesBuilt, [this] {
        if (FParent != nullptr) {
            FProperties = FParent->Properties();
        }
        if (FPublish != nullptr) {
            TPropertyTable table;
            FPublish(table);
            for (auto& item : table.Items()) {
                FProperties.push_back(std::move(item));
            }
        }
    });
    return FProperties;
}

const TPropertyInfo* TClassInfo::FindProperty(std::string_view name) const {
    // From the end, so that a class that publishes a property again under an
    // ancestor's name is the one found.
    const auto& properties = Properties();
    for (auto it = properties.rbegin(); it != properties.rend(); ++it) {
        if (SysUtils::SameText(it->Name, name)) {
            return &*it;
        }
    }
    return nullptr;
}

TClass TPersistent::ClassInfo() {
    // The null parent ends the walk in InheritsFrom.
    static const TClassInfo info("TPersistent", nullptr, nullptr);
    return &info;
}

bool DovPersistent::TextIsTrue(std::string_view text) {
    // Trimmed and upper-cased first, so " s " is true.
    std::string t = SysUtils::UpperCase(SysUtils::Trim(text));
    return t == "S" || t == "1" || t == "TRUE";
}
