/*
 * Checks phone and area code formatting with tables of raw and expected texts: other characters
 * are dropped and the number of digits picks the layout.
 */
#include "foundation/DovPhoneNumber.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* input;
    const char* expected;
};

// Short numbers are padded with zeros to seven digits, so "1" becomes "000-0001". Fourteen digits
// still get a layout, fifteen give an empty text.
TEST(DovPhoneNumber, LayoutByDigitCount) {
    const Case cases[] = {
        {"11 9 8765-4321", "(11) 9 8765-4321"},
        {"11087654321", "(110) 8765-4321"},
        {"0800 555 432", "(0800) 555-432"},
        {"1234", "000-1234"},
        {"1", "000-0001"},
        {"1234567", "123-4567"},
        {"32221100", "3222-1100"},
        {"987654321", "9 8765-4321"},
        {"443222110", "(44) 322-2110"},
        {"0443222110", "(044) 322-2110"},
        {"4432221100", "(44) 3222-1100"},
        {"554432221100", "5(544) 3222-1100"},
        {"5544932221100", "55(449) 3222-1100"},
        {"00554432221100", "005(544) 3222-1100"},
        {"", ""},
        {"sem telefone", ""},
        {"123456789012345", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatPhone(c.input), c.expected) << c.input;
    }
}

// One digit is too few and gives an empty text; a fourth is cut off.
TEST(DovPhoneNumber, AreaCode) {
    const Case cases[] = {{"6", ""}, {" 66", "66"}, {"044", "044"}, {"0449", "044"}, {"", ""}, {" 6 ", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeAreaCode(c.input), c.expected) << c.input;
    }
}

}  // namespace
