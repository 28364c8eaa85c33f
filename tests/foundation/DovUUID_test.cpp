/*
 * Generates identifiers and checks them purely as text: the dash positions, upper-case hex digits,
 * version and variant characters, the clock in the leading digits and the counter behind the
 * version digit. No test resets the counter, so its steps are measured between two consecutive
 * calls and not from a fixed start.
 */
#include "foundation/DovUUID.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(DovUUID, LayoutIsVersionSevenWithVariantBits) {
    for (int i = 0; i < 50; ++i) {
        std::string id = GenerateUUID();
        ASSERT_EQ(id.size(), 36u);
        for (size_t p = 0; p < id.size(); ++p) {
            if (p == 8 || p == 13 || p == 18 || p == 23) {
                EXPECT_EQ(id[p], '-') << id;
            } else {
                EXPECT_TRUE((id[p] >= '0' && id[p] <= '9') || (id[p] >= 'A' && id[p] <= 'F')) << id;
            }
        }
        EXPECT_EQ(id[14], '7') << id;  // the 15th character
        EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;  // the 20th
    }
}

TEST(DovUUID, TimePartIsTheLocalClockInWholeSeconds) {
    int64_t before = SysUtils::DateTimeToUnix(SysUtils::Now());
    std::string id = GenerateUUID();
    int64_t after = SysUtils::DateTimeToUnix(SysUtils::Now());
    // Eight digits before the first dash and four after it make 12 hex digits, a 48-bit count of
    // milliseconds.
    std::string hex = id.substr(0, 8) + id.substr(9, 4);
    int64_t millis = int64_t(std::stoull(hex, nullptr, 16));
    EXPECT_EQ(millis % 1000, 0);
    EXPECT_GE(millis / 1000, before);
    EXPECT_LE(millis / 1000, after);
}

TEST(DovUUID, CounterTellsApartIdentifiersOfTheSameSecond) {
    std::string a = GenerateUUID();
    std::string b = GenerateUUID();
    int ca = std::stoi(a.substr(15, 3), nullptr, 16);
    int cb = std::stoi(b.substr(15, 3), nullptr, 16);
    // The counter has three hex digits, so after FFF (4095) comes 000: (4095 + 1) % 4096 is 0.
    EXPECT_EQ(cb, (ca + 1) % 4096);
    EXPECT_NE(a.substr(15, 3), b.substr(15, 3));  // characters 16 to 18
    std::set<std::string> seen;
    for (int i = 0; i < 5000; ++i) {
        seen.insert(GenerateUUID());
    }
    // 5000 calls exceed the 4096 counter values, so some counters repeat and the other digits must
    // differ.
    EXPECT_EQ(seen.size(), 5000u);
}

}  // namespace
