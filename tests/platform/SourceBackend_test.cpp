/*
 * Checks the conversions between the database clients and the program's own types, with no server
 * needed. Client codes pass through a TFailure into Fail, which throws an error carrying a kind,
 * while server text passes through AppendText into a TMemDataSet whose fields are read back. A
 * data set is filled in a fixed order: field definitions, then BeginRow, one AppendText per column
 * and EndRow for each row, and Open before the reading. The tests share no state.
 */
#include "platform/SourceBackend.h"

#include "platform/DateTime.h"
#include "platform/SourceConnection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each client's codes give the kind every database failure carries.
TEST(SourceBackendTest, FailuresOfEachClientGetTheirKind) {
    using K = TDatabaseErrorKind;
    // The expected reading of one native code; constraint stays empty where the client gave no
    // name.
    struct Case {
        const char* name;
        SourceBackend::TFailure failure;
        K kind;
        bool collision;
        const char* constraint;
    };
    // MariaDB gives 2006, 2013 and 1205 the same state HY000, so there the number decides between
    // a lost connection and a conflict. ODBC gives 23000 for both 2627 and 547, and only the first
    // counts as a key collision.
    const Case cases[] = {
        {"pg lost", SourceBackend::PostgresFailure("", "", true), K::ConnectionLost, false, ""},
        {"pg admin shutdown", SourceBackend::PostgresFailure("57P01", "", false), K::ConnectionLost, false, ""},
        {"pg too long", SourceBackend::PostgresFailure("22001", "", false), K::BadValue, false, ""},
        {"pg unique", SourceBackend::PostgresFailure("23505", "produto_pkey", false), K::Constraint, true,
         "produto_pkey"},
        {"pg foreign key", SourceBackend::PostgresFailure("23503", "fk_x", false), K::Constraint, false, "fk_x"},
        {"pg deadlock", SourceBackend::PostgresFailure("40P01", "", false), K::Conflict, false, ""},
        {"pg disk full", SourceBackend::PostgresFailure("53100", "", false), K::IoFailure, false, ""},
        {"pg syntax", SourceBackend::PostgresFailure("42601", "", false), K::Other, false, ""},
        {"my gone away", SourceBackend::MariaDbFailure(2006, "HY000"), K::ConnectionLost, false, ""},
        {"my lost", SourceBackend::MariaDbFailure(2013, "HY000"), K::ConnectionLost, false, ""},
        {"my duplicate", SourceBackend::MariaDbFailure(1062, "23000"), K::Constraint, true, ""},
        {"my null", SourceBackend::MariaDbFailure(1048, "23000"), K::Constraint, false, ""},
        {"my too long", SourceBackend::MariaDbFailure(1406, "22001"), K::BadValue, false, ""},
        {"my deadlock", SourceBackend::MariaDbFailure(1213, "40001"), K::Conflict, false, ""},
        {"my lock wait", SourceBackend::MariaDbFailure(1205, "HY000"), K::Conflict, false, ""},
        {"my unknown table", SourceBackend::MariaDbFailure(1146, "42S02"), K::Other, false, ""},
        {"odbc link", SourceBackend::OdbcFailure("08S01", 0), K::ConnectionLost, false, ""},
        {"odbc sql server key", SourceBackend::OdbcFailure("23000", 2627), K::Constraint, true, ""},
        {"odbc other constraint", SourceBackend::OdbcFailure("23000", 547), K::Constraint, false, ""},
        {"odbc conversion", SourceBackend::OdbcFailure("22018", 0), K::BadValue, false, ""},
        {"odbc no source", SourceBackend::OdbcFailure("IM002", 0), K::Other, false, ""},
    };
    for (const Case& c : cases) {
        try {
            // The double space and the line break check that Fail also brings the message onto one
            // line.
            SourceBackend::Fail("falha  da\nfonte", "", c.failure);
        } catch (const ESourceDatabaseError& e) {
            // The kind is read through the general base class, so that code which knows nothing of
            // sources can rely on it.
            const EDatabaseError& base = e;
            EXPECT_EQ(base.Kind(), c.kind) << c.name;
            EXPECT_EQ(base.IsKeyCollision(), c.collision) << c.name;
            EXPECT_EQ(base.ConstraintName(), c.constraint) << c.name;
            EXPECT_EQ(e.Message(), "falha da fonte") << c.name;
        }
    }
    // A code alone is read as a SQLSTATE (the Firebird sources give theirs).
    try {
        SourceBackend::Fail("x", "", std::string("40001"));
    } catch (const ESourceDatabaseError& e) {
        EXPECT_EQ(e.Kind(), K::Conflict);
        EXPECT_EQ(e.Code, "40001");
    }
    EXPECT_EQ(SourceBackend::SqlStateKind("335544336"), K::Other) << "a GDS number is no SQLSTATE";
}

// ParseDecimal counts in ten-thousandths and rounds what lies beyond them half to even: 0.00005 is
// 0.5 units and gives 0, 0.00015 is 1.5 and gives 2, 0.000051 is 0.51 and gives 1. The range ends
// at INT64_MAX units, so the next whole number, 922337203685478, is refused and not wrapped.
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
        // No case expects -99, so a success that stores nothing is noticed.
        int64_t scaled = -99;
        EXPECT_EQ(SourceBackend::ParseDecimal(c.Text, scaled), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(scaled, c.Scaled) << c.Text;
        }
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
    // The second row mixes cells that cannot be read with two that can: 0 is a plain false and 4.0
    // the integer 4.
    const char* rows[][6] = {
        {"2024-02-29", "2024-02-29 13:45:30.25", "13:45:30", "t", "42", "1.5"},
        {"0000-00-00", "0000-00-00 00:00:00", "xx", "0", "4.0", "nan-ish"},
        {"1899-12-30", "1899-12-29 06:00:00", "00:00:00", "1", "-7", "-2.5e3"},
    };
    for (auto& row : rows) {
        data.BeginRow();
        // The texts of a row stand in the order of the field definitions, since the type is looked
        // up by the column's index.
        for (int c = 0; c < 6; ++c) SourceBackend::AppendText(data, data.FieldDefs()[c].DataType, row[c]);
        data.EndRow();
    }
    data.Open();
    EXPECT_EQ(double(data.Fields(0).AsDateTime()), double(SysUtils::EncodeDate(2024, 2, 29)));
    // A tolerance of 1e-9 days is about 0.09 ms, far below the 250 ms that .25 has to give.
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
    // Here 1899-12-30 is a real date and day 0. The day before at 06:00 is day -1 with a quarter
    // of a day, written -1.25 and not -0.75.
    EXPECT_EQ(double(data.Fields(0).AsDateTime()), 0.0);
    // Before the epoch the time is the fraction's absolute value.
    EXPECT_NEAR(double(data.Fields(1).AsDateTime()), -1.25, 1e-9);
    EXPECT_EQ(data.Fields(4).AsInteger(), -7);
    EXPECT_EQ(data.Fields(5).AsFloat(), -2500.0);
}

// A server decimal beyond fixed point is kept as its exact text (with the
// process decimal mark): it neither fails the fetch nor becomes NULL.
TEST(SourceBackendTest, ADecimalBeyondFixedPointIsKeptNotLost) {
    TMemDataSet data;
    data.SetFieldDefs({{"v", TFieldType::ftBCD, 0, 18, 2}});
    // Currency holds ten-thousandths in 64 bits and ends near 922337203685477, so the sixteen
    // nines do not fit.
    for (const char* text : {"12.50", "9999999999999999.99", "-9999999999999999.99", "NaN"}) {
        data.BeginRow();
        ASSERT_NO_THROW(SourceBackend::AppendText(data, TFieldType::ftBCD, text)) << text;
        data.EndRow();
    }
    data.Open();
    EXPECT_EQ(data.Fields(0).AsCurrency(), Currency::FromScaled(125000));
    for (const char* kept : {"9999999999999999,99", "-9999999999999999,99", "NaN"}) {
        data.Next();
        EXPECT_FALSE(data.Fields(0).IsNull()) << kept;
        EXPECT_EQ(data.Fields(0).AsString(), kept);
        // Asking for the number throws instead of giving a wrong one; such a cell can be read only
        // as text.
        EXPECT_THROW(data.Fields(0).AsCurrency(), Exception) << kept;
    }
}

// A year of ten or more digits overflowed while being read, and could wrap
// round to a plausible year (4294969296 to 2000): it is no date at all.
TEST(SourceBackendTest, YearsTooLongToReadAreNoDates) {
    TMemDataSet data;
    data.SetFieldDefs({{"d", TFieldType::ftDate}, {"ts", TFieldType::ftDateTime}});
    // The last year has the value 2000 but ten digits: its length alone makes it no date.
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

// Offsets count from zero. The line comment has to end at the line break, or the placeholder at 61
// would be lost with it.
TEST(SourceBackendTest, PlaceholdersOutsideQuotesAndComments) {
    EXPECT_EQ(SourceBackend::Placeholders("SELECT ? , '?', \"?\", `?`, [?] -- ?\n /* ? */ FROM t WHERE a = ?"),
              (std::vector<size_t>{7, 61}));
    // The doubled quote does not end the literal, so its question mark stays text.
    EXPECT_EQ(SourceBackend::Placeholders("WHERE a = 'it''s ?' AND b = ?").size(), 1u);
}

TEST(SourceBackendTest, MessagesOnOneLineWithoutThePassword) {
    EXPECT_EQ(SourceBackend::OneLine("connection failed:\n\tFATAL:  password \"s3cr;et\" wrong\n", "s3cr;et"),
              "connection failed: FATAL: password \"***\" wrong");
    EXPECT_EQ(SourceBackend::OneLine("a\r\nb", ""), "a b");
    // Only the quoted password is masked; the same two letters standing bare later are kept.
    EXPECT_EQ(SourceBackend::OneLine("bad password 'ab' for ab", "ab"), "bad password '***' for ab");
}

TEST(SourceBackendTest, ParametersAsServerText) {
    // The decimal mark is a point here, whatever mark the process uses for its own text.
    EXPECT_EQ(SourceBackend::ParamText(Variant(1.25)), "1.25");
    EXPECT_EQ(SourceBackend::ParamText(Variant(Currency::FromScaled(-12345))), "-1.2345");
    EXPECT_EQ(SourceBackend::ParamText(Variant(true), "true", "false"), "true");
    // A date without a time part is written as the date alone; with one, the milliseconds take
    // three digits.
    EXPECT_EQ(SourceBackend::ParamText(Variant(SysUtils::EncodeDate(2024, 1, 2))), "2024-01-02");
    EXPECT_EQ(SourceBackend::ParamText(Variant(SysUtils::EncodeDateTime(2024, 1, 2, 3, 4, 5, 6))),
              "2024-01-02 03:04:05.006");
}

}  // namespace
