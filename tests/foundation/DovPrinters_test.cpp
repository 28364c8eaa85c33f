#include "foundation/DovPrinters.h"

#include <gtest/gtest.h>

namespace {

// Whatever the machine has (no CUPS, no printer, a default printer), the
// answer is a name or the empty text, never an error.
TEST(Printers, CurrentPrinterNameNeverFails) {
    std::string name;
    EXPECT_NO_THROW(name = CurrentPrinterName());
    EXPECT_EQ(name.find('\n'), std::string::npos);
}

}  // namespace
