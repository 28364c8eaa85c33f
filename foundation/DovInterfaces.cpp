/*
 * Supplies the default behaviour of Assign: the source is asked to copy itself, and an AssignTo
 * that is not overridden ends in an exception naming both classes.
 */
#include "foundation/DovInterfaces.h"

#include <cxxabi.h>

namespace {

std::string ClassName(const TPersistentNoARC* object) {
    if (!object) {
        return "nil";
    }
    // Dereferencing yields the object's actual class, not the base; __cxa_demangle allocates with
    // malloc, hence std::free.
    const char* mangled = typeid(*object).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace

void TPersistentNoARC::Assign(const TPersistentNoARC* source) {
    if (source) {
        source->AssignTo(this);
        return;
    }
    AssignError(nullptr);
}

void TPersistentNoARC::AssignTo(TPersistentNoARC* dest) const { dest->AssignError(this); }

void TPersistentNoARC::AssignError(const TPersistentNoARC* source) const {
    throw EConvertError("Cannot assign a " + ClassName(source) + " to a " + ClassName(this));
}
