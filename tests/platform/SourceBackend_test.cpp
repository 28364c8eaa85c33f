#include "platform/SourceBackend.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SourceBackendTest, DecimalsReadExactlyWithFourDecimals) {
    struct Case {
        const char* Text;
        bool Ok;
        int64_t Scaled;
    } cases[] = {
        {"0", true, 0},           {"12.5", true, 125000},      {"-0.0001", true, -1},
        {"1234.56789", true, 12345679}, {"0.00005", true, 0},  {"0.00015", true, 2},
        {"0.000051", true, 1},    {"+7", true, 70000},         {".5", true, 5000},
        {"", false, 0},           {"1e3", false, 0},           {"12,5", false, 0},
        {"922337203685477.5807", true, INT64_MAX}, {"922337203685478", false, 0},
    };
    for (const auto& c : cases) {
        int64_t scaled = -99;
        EXPECT_EQ(SourceBackend::ParseDecimal(c.Text, scaled), c.Ok) << c.Text;
        if (c.Ok) EXPECT_EQ(scaled, c.Scaled) << c.Text;
    }
}

TEST(SourceBackendTest, ServerTextBecomesTypedCells) {
    TMemDataSet data;
    data.SetFieldDefs({{"d", TFieldType::ftDate},
                       {"ts", TFieldType::ftDateTime},
                       {"t", TFieldType::ftTime},
                       {"b", TFieldType::ftBoolean},
                       {"i", TFieldType::ftInteger},
                       {"f", TFieldType::ftFloat}});
    const char* rows[][6] = {
        {"2024-02-29", "2024-02-29 13:45:30.25", "13:45:30", "t", "42", "1.5"},
        {"0000-00-00", "0000-00-00 00:00:00", "xx", "0", "4.0", "nan-ish"},
        {"1899-12-30", "1899-12-29 06:00:00", "00:00:00", "1", "-7", "-2.5e3"},
    };
    for (auto& row : rows) {
        data.BeginRow();
        for (int c = 0; c < 6; ++c) SourceBackend::AppendText(data, data.FieldDefs()[c].DataType, row[c]);
        data.EndRow();
    }
    data.Open();
    EXPECT_EQ(double(data.Fields(0).AsDateTime()), double(SysUtils::EncodeDate(2024, 2, 29)));
    EXPECT_NEAR(double(data.Fields(1).AsDateTime()),
                double(SysUtils::EncodeDateTime(2024, 2, 29, 13, 45, 30, 250)), 1e-9);
    EXPECT_NEAR(double(data.Fields(2).AsDateTime()), double(SysUtils::EncodeTime(13, 45, 30, 0)), 1e-9);
    EXPECT_TRUE(data.Fields(3).AsBoolean());
    EXPECT_EQ(data.Fields(4).AsInteger(), 42);
    EXPECT_EQ(data.Fields(5).AsFloat(), 1.5);
    data.Next();
    // Zero dates and unreadable numbers are no values, not day 0.
    EXPECT_TRUE(data.Fields(0).IsNull());
    EXPECT_TRUE(data.Fields(1).IsNull());
    EXPECT_TRUE(data.Fields(2).IsNull());
    EXPECT_FALSE(data.Fields(3).AsBoolean());
    EXPECT_EQ(data.Fields(4).AsInteger(), 4);
    EXPECT_TRUE(data.Fields(5).IsNull());
    data.Next();
    EXPECT_EQ(double(data.Fields(0).AsDateTime()), 0.0);
    // Before the epoch the time is the fraction's absolute value.
    EXPECT_NEAR(double(data.Fields(1).AsDateTime()), -1.25, 1e-9);
    EXPECT_EQ(data.Fields(4).AsInteger(), -7);
    EXPECT_EQ(data.Fields(5).AsFloat(), -2500.0);
}

// A year of ten or more digits overflowed while being read, and could wrap
// round to a plausible year (4294969296 to 2000): it is no date at all.
TEST(SourceBackendTest, YearsTooLongToReadAreNoDates) {
    TMemDataSet data;
    data.SetFieldDefs({{"d", TFieldType::ftDate}, {"ts", TFieldType::ftDateTime}});
    const char* years[] = {"4294969296", "12345678901", "99999999999999999999", "0000002000"};
    for (const char* year : years) {
        data.BeginRow();
        SourceBackend::AppendText(data, TFieldType::ftDate, std::string(year) + "-01-01");
        SourceBackend::AppendText(data, TFieldType::ftDateTime, std::string(year) + "-01-01 10:00:00");
        data.EndRow();
    }
    data.Open();
    for (const char* year : years) {
        EXPECT_TRUE(data.Fields(0).IsNull()) << year;
        EXPECT_TRUE(data.Fields(1).IsNull()) << year;
        data.Next();
    }
}

TEST(SourceBackendTest, PlaceholdersOutsideQuotesAndComments) {
    EXPECT_EQ(SourceBackend::Placeholders("SELECT ? , '?', \"?\", `?`, [?] -- ?\n /* ? */ FROM t WHERE a = ?"),
              (std::vector<size_t>{7, 61}));
    EXPECT_EQ(SourceBackend::Placeholders("WHERE a = 'it''s ?' AND b = ?").size(), 1u);
}

TEST(SourceBackendTest, MessagesOnOneLineWithoutThePassword) {
    EXPECT_EQ(SourceBackend::OneLine("connection failed:\n\tFATAL:  password \"s3cr;et\" wrong\n", "s3cr;et"),
              "connection failed: FATAL: password \"***\" wrong");
    EXPECT_EQ(SourceBackend::OneLine("a\r\nb", ""), "a b");
    EXPECT_EQ(SourceBackend::OneLine("bad password 'ab' for ab", "ab"), "bad password '***' for ab");
}

TEST(SourceBackendTest, ParametersAsServerText) {
    EXPECT_EQ(SourceBackend::ParamText(Variant(1.25)), "1.25");
    EXPECT_EQ(SourceBackend::ParamText(Variant(Currency::FromScaled(-12345))), "-1.2345");
    EXPECT_EQ(SourceBackend::ParamText(Variant(true), "true", "false"), "true");
    EXPECT_EQ(SourceBackend::ParamText(Variant(SysUtils::EncodeDate(2024, 1, 2))), "2024-01-02");
    EXPECT_EQ(SourceBackend::ParamText(Variant(SysUtils::EncodeDateTime(2024, 1, 2, 3, 4, 5, 6))),
              "2024-01-02 03:04:05.006");
}

}  // namespace
