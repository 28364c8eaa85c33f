/*
 * Sets separators through the shared settings object and checks that SysUtils formats with them at
 * once. The state belongs to the whole process, so the values saved at the start must be put back
 * for later tests.
 */
#include "foundation/DovFormatSettings.h"

#include "platform/SysUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(DovFormatSettings, ChangesReachTheWholeProcess) {
    auto& settings = DovFormatSettings::FormatSettings;
    char decimal = settings.GetDecimalSeparator();
    char thousand = settings.GetThousandSeparator();
    EXPECT_EQ(decimal, SysUtils::FormatSettings.DecimalSeparator);

    settings.SetDecimalSeparator('.');
    settings.SetThousandSeparator(',');
    EXPECT_EQ(SysUtils::FormatFloat("#,##0.00", 1234.5), "1,234.50");
    EXPECT_EQ(SysUtils::FloatToStr(2.5), "2.5");

    settings.SetDecimalSeparator(decimal);
    settings.SetThousandSeparator(thousand);
    // Passes where the process began with a decimal comma.
    EXPECT_EQ(SysUtils::FloatToStr(2.5), "2,5");

    auto months = settings.GetLongMonthNames();
    EXPECT_EQ(months[0], "janeiro");
    EXPECT_EQ(months[2], "março");
    months[0] = "x";  // a copy
    EXPECT_EQ(settings.GetLongMonthNames()[0], "janeiro");
}

}  // namespace
