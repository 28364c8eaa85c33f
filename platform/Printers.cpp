#include "platform/Printers.h"

#include <dlfcn.h>

namespace Printers {

std::string DefaultPrinterName() {
    // Loaded on demand so that the program runs on machines without CUPS.
    void* cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!cups) {
        return "";
    }
    std::string name;
    using GetDefault = const char* (*)();
    if (auto getDefault = reinterpret_cast<GetDefault>(dlsym(cups, "cupsGetDefault"))) {
        if (const char* found = getDefault()) {
            name = found;
        }
    }
    dlclose(cups);
    return name;
}

}  // namespace Printers
