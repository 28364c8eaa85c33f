/*
 * Reads the platform's default printer name, turning any exception into an empty text.
 */
#include "foundation/DovPrinters.h"

#include "platform/Printers.h"

std::string CurrentPrinterName() {
    try {
        return Printers::DefaultPrinterName();
    } catch (...) {
        return "";
    }
}
