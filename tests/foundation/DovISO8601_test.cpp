/*
 * Writes date-times as ISO 8601 text and reads them back. The writer appends the zone without
 * shifting the clock time, and the reader drops both zone and milliseconds.
 */
#include "foundation/DovISO8601.h"

#include "platform/Exception.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(ISO8601, Writes) {
    TDateTime value = SysUtils::EncodeDateTime(2024, 3, 5, 14, 30, 0, 7);
    struct Case {
        bool isUTC;
        int bias;
        const char* expected;
    };
    // The bias is in minutes and has the opposite sign of the printed offset: 330 is 5 * 60 + 30,
    // so it prints -05:30.
    const Case cases[] = {
        {false, 180, "2024-03-05T14:30:00.007-03:00"},
        {false, -60, "2024-03-05T14:30:00.007+01:00"},
        {false, 330, "2024-03-05T14:30:00.007-05:30"},
        {false, 0, "2024-03-05T14:30:00.007Z"},
        {true, 180, "2024-03-05T14:30:00.007Z"},  // the value is never converted
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeToISO8601(value, c.isUTC, c.bias), c.expected) << c.bias;
    }
    EXPECT_EQ(DateTimeToISO8601(value, true), "2024-03-05T14:30:00.007Z");
    std::string local = DateTimeToISO8601(value, false);
    // The first 23 characters leave out the zone, which depends on the machine.
    EXPECT_EQ(local.substr(0, 23), "2024-03-05T14:30:00.007");
}

TEST(ISO8601, Reads) {
    EXPECT_EQ(ISO8601ToDateTime(""), TDateTime(0.0));
    EXPECT_EQ(ISO8601ToDateTime("2024-03-05T14:30:15.123-03:00"), SysUtils::EncodeDateTime(2024, 3, 5, 14, 30, 15, 0));
    EXPECT_EQ(ISO8601ToDateTime("2024-03-05T14:30:15Z"), SysUtils::EncodeDateTime(2024, 3, 5, 14, 30, 15, 0));
    EXPECT_EQ(ISO8601ToDateTime("2024-03-05 14:30:15"), SysUtils::EncodeDateTime(2024, 3, 5, 14, 30, 15, 0));
    // A missing time, month 13, letters for the year, and 30 February even in a leap year.
    const char* bad[] = {"2024-03-05", "2024-13-05T00:00:00", "abcd-03-05T00:00:00", "2024-02-30T00:00:00"};
    for (const char* text : bad) {
        EXPECT_THROW(ISO8601ToDateTime(text), EConvertError) << text;
    }
}

}  // namespace
