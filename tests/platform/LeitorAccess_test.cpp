/*
 * Stages sample Access files into a TStagingDatabase through LeitorAccess::Stage and checks the
 * result with SQL. Tests of good files go through Staged, which stages first and then hands the
 * database to a SQLite source whose queries come back as TMemDataSet rows. Tests of refused files
 * call Stage on a TStagingDatabase of their own, so that they can inspect it after the exception.
 * Damaged or password-protected input is made from the samples inside a temporary directory, and a
 * test whose sample is absent is skipped.
 */
#include "platform/LeitorAccess.h"

#include "platform/SourceSQLite.h"
#include "tests/support/AmostrasAccess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

// An empty result stands for an absent sample; NEED_SAMPLE turns it into a skip.
std::string sample(const std::string& name) { return AmostrasAccess::Amostra(name); }

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body:
// inside a helper it would leave just the helper and the test would run on. It expands to a
// declaration and an if, hence it cannot be the single statement of an unbraced branch.
#define NEED_SAMPLE(var, name)                                                  \
    std::string var = sample(name);                                             \
    if (var.empty()) GTEST_SKIP() << "the shared Access samples are absent here"

// Dir is declared first and so destroyed last: the staging database inside it is released with
// Source before the directory goes away.
struct Staged {
    TestSupport::TempDir Dir;
    std::unique_ptr<SourceBackend::TBackend> Source;
    TStagingDatabase* Db = nullptr;
    explicit Staged(const std::string& file, const LeitorAccess::TOptions& options = {}) {
        auto db = std::make_unique<TStagingDatabase>(Dir.File("s"));
        Db = db.get();
        // Staging must be finished before the move below, which gives the database to the source.
        // An exception from Stage leaves the constructor, so no half-built Staged reaches a test.
        LeitorAccess::Stage(*db, file, options);
        Source = SourceSQLite::Open(std::move(db));
    }
    // Runs a query without parameters and returns the rows by value, so several results can be
    // held side by side. The callers read fields at once, without moving to a first row.
    TMemDataSet Open(const std::string& sql) {
        TMemDataSet data;
        Source->Open(sql, {}, data);
        data.Open();
        return data;
    }
};

std::vector<char> bytesOf(const std::string& file) { return AmostrasAccess::Bytes(file); }

void write(const std::string& file, const std::vector<char>& bytes) { AmostrasAccess::Grava(file, bytes); }

TEST(LeitorAccessTest, Jet3SampleHasEveryTableAndRowWithTypes) {
    NEED_SAMPLE(file, "nwind.mdb");
    Staged s(file);
    // A std::map iterates its keys in byte order, the order std::sort gives the names read back;
    // the comparison thus does not rest on how SQLite sorts "Umsätze".
    const std::map<std::string, int> counts = {{"Categories", 8},   {"Customers", 91}, {"Employees", 9},
                                               {"Order Details", 2155}, {"Orders", 830}, {"Products", 77},
                                               {"Shippers", 3},     {"Suppliers", 29}, {"Umsätze", 830}};
    // The list comes from the staged database itself, so a system table of the Access file staged
    // by mistake would break the equality as surely as a missing one.
    TMemDataSet tables = s.Open("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    std::vector<std::string> names;
    for (; !tables.Eof(); tables.Next()) names.push_back(tables.Fields(0).AsString());
    std::vector<std::string> expected;
    for (const auto& [name, count] : counts) expected.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    for (const auto& [name, count] : counts) {
        // The brackets are needed for "Order Details", whose name holds a blank.
        TMemDataSet n = s.Open("SELECT COUNT(*) FROM [" + name + "]");
        EXPECT_EQ(n.Fields(0).AsInteger(), count) << name;
    }
    // The file's indexes come along: a lookup by key does not scan.
    TMemDataSet plan = s.Open("EXPLAIN QUERY PLAN SELECT * FROM Orders WHERE CustomerID = 'VINET'");
    // SQLite's plan says SEARCH ... USING INDEX for an indexed lookup and SCAN for a walk over the
    // whole table.
    EXPECT_NE(plan.FieldByName("detail").AsString().find("USING INDEX"), std::string::npos)
        << plan.FieldByName("detail").AsString();
    EXPECT_EQ(s.Open("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Orders'")
                  .Fields(0)
                  .AsInteger(),
              6);  // the key, CustomerID, EmployeeID, OrderDate, ShippedDate, ShipPostalCode
    TMemDataSet orders = s.Open("SELECT * FROM Orders WHERE OrderID = 10248");
    ASSERT_EQ(orders.RecordCount(), 1);
    EXPECT_EQ(orders.FieldByName("OrderID").DataType(), TFieldType::ftInteger);
    EXPECT_EQ(orders.FieldByName("CustomerID").DataType(), TFieldType::ftString);
    EXPECT_EQ(orders.FieldByName("CustomerID").Size(), 5);
    EXPECT_EQ(orders.FieldByName("OrderDate").DataType(), TFieldType::ftDateTime);
    EXPECT_EQ(orders.FieldByName("Freight").DataType(), TFieldType::ftCurrency);
    EXPECT_EQ(orders.FieldByName("CustomerID").AsString(), "VINET");
    // Scaled() counts ten-thousandths: 323800 is 32.38, and the 140000 of UnitPrice further down
    // is 14.00. Comparing integers leaves no room for rounding.
    EXPECT_EQ(orders.FieldByName("Freight").AsCurrency().Scaled(), 323800);
    EXPECT_DOUBLE_EQ(orders.FieldByName("OrderDate").AsDateTime().Value(), SysUtils::EncodeDate(1994, 8, 4).Value());
    TMemDataSet products = s.Open("SELECT * FROM Products WHERE ProductID = 5");
    EXPECT_EQ(products.FieldByName("Discontinued").DataType(), TFieldType::ftBoolean);
    EXPECT_TRUE(products.FieldByName("Discontinued").AsBoolean());
    EXPECT_EQ(products.FieldByName("UnitsInStock").DataType(), TFieldType::ftSmallint);
    EXPECT_EQ(s.Open("SELECT COUNT(*) FROM Products WHERE Discontinued = True").Fields(0).AsInteger(), 8);
    TMemDataSet details = s.Open("SELECT * FROM [Order Details] WHERE OrderID = 10248 AND ProductID = 11");
    EXPECT_EQ(details.FieldByName("Discount").DataType(), TFieldType::ftFloat);
    EXPECT_EQ(details.FieldByName("UnitPrice").AsCurrency().Scaled(), 140000);
    TMemDataSet employees = s.Open("SELECT * FROM Employees WHERE EmployeeID = 1");
    EXPECT_EQ(employees.FieldByName("Notes").DataType(), TFieldType::ftMemo);
    EXPECT_EQ(employees.FieldByName("Notes").AsString().substr(0, 20), "Education includes a");
    EXPECT_EQ(employees.FieldByName("Photo").DataType(), TFieldType::ftBlob);
    // More than 10000 bytes cannot come out of one 2048-byte page, so this also shows that a long
    // value is gathered from several pages.
    EXPECT_GT(employees.FieldByName("Photo").AsString().size(), 10000u);
    EXPECT_DOUBLE_EQ(employees.FieldByName("BirthDate").AsDateTime().Value(), SysUtils::EncodeDate(1948, 12, 8).Value());
    // Accents from the file's code page; NULL apart from the empty text.
    TMemDataSet customer = s.Open("SELECT City, Region FROM Customers WHERE CustomerID = 'ANATR'");
    EXPECT_EQ(customer.Fields(0).AsString(), "México D.F.");
    EXPECT_TRUE(customer.Fields(1).IsNull());
    EXPECT_EQ(s.Open("SELECT COUNT(*) FROM Customers WHERE Region IS NULL").Fields(0).AsInteger(), 60);
}

TEST(LeitorAccessTest, Jet4SampleKeepsItsDatesAndTexts) {
    NEED_SAMPLE(file, "DateTestDatabase.mdb");
    // ReadHeader works on the file alone, with nothing staged yet.
    EXPECT_EQ(LeitorAccess::ReadHeader(file).Version, 1);
    EXPECT_FALSE(LeitorAccess::ReadHeader(file).HasPassword);
    Staged s(file);
    // The checks walk the rows with Next(), so they need the fixed order of IDCol.
    TMemDataSet rows = s.Open("SELECT * FROM DateTest ORDER BY IDCol");
    ASSERT_EQ(rows.RecordCount(), 6);
    EXPECT_EQ(rows.FieldByName("DateTimeCol").DataType(), TFieldType::ftDateTime);
    EXPECT_EQ(rows.FieldByName("LongTextCol").DataType(), TFieldType::ftMemo);
    EXPECT_EQ(rows.FieldByName("ShortTextCol").Size(), 255);
    EXPECT_DOUBLE_EQ(rows.FieldByName("DateCol").AsDateTime().Value(), SysUtils::EncodeDate(2021, 12, 2).Value());
    EXPECT_EQ(rows.FieldByName("LongTextCol").AsString(), "Hello");
    rows.Next();
    // Dates are days counted from 1899-12-30: 2958101 is 1 January 9999, close to the last date
    // Access can hold.
    EXPECT_DOUBLE_EQ(rows.FieldByName("DateCol").AsDateTime().Value(), 2958101.0);
    EXPECT_EQ(rows.FieldByName("ShortTextCol").AsString(), "Year 1999");
    rows.Next();
    // A date before the starting day is negative: 728 days before 1899-12-30 is 1 January 1898.
    EXPECT_DOUBLE_EQ(rows.FieldByName("DateTimeCol").AsDateTime().Value(), -728.0);
}

// The database password as Access keeps it, written into a copy.
void setPassword(const std::string& file, const std::u16string& password) {
    AmostrasAccess::GravaSenha(file, password);
}

TEST(LeitorAccessTest, DatabasePasswordMustMatch) {
    NEED_SAMPLE(original, "DateTestDatabase.mdb");
    TestSupport::TempDir dir;
    std::string file = dir.File("senha.mdb");
    // The password is written into the file, so the test works on a copy and the shared sample
    // stays as it was.
    fs::copy_file(original, file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);  // the samples are read-only
    setPassword(file, u"Sécr3t");
    auto header = LeitorAccess::ReadHeader(file);
    EXPECT_TRUE(header.HasPassword);
    // The password is set as UTF-16 and comes back as UTF-8; the accent shows that it was recoded
    // and not cut down to ASCII.
    EXPECT_EQ(header.Password, "Sécr3t");
    // No password, another case and a trailing blank are all refused: the comparison is exact,
    // with neither case folding nor trimming.
    for (const char* wrong : {"", "sécr3t", "Sécr3t "}) {
        TStagingDatabase db(dir.File("s"));
        try {
            LeitorAccess::Stage(db, file, {.Password = wrong});
            FAIL() << wrong;
        } catch (const EStagingError& e) {
            EXPECT_EQ(e.Message(), "Arquivo \"" + file + "\": a senha do banco de dados não confere");
            // The message goes to the user, so it must not give away the password the file
            // expects.
            EXPECT_EQ(e.Message().find("Sécr3t"), std::string::npos);
        }
        EXPECT_FALSE(db.HasTable("DateTest"));
    }
    // The same file opens with the right password, so the refusals above were about the password
    // and not about a damaged copy.
    Staged s(file, {.Password = "Sécr3t"});
    EXPECT_EQ(s.Open("SELECT COUNT(*) FROM DateTest").Fields(0).AsInteger(), 6);
}

// Bad files: a clear error naming the file, nothing staged, no crash.
TEST(LeitorAccessTest, BadFilesAreRefusedWhole) {
    NEED_SAMPLE(original, "nwind.mdb");
    TestSupport::TempDir dir;
    std::vector<char> good = bytesOf(original);
    // A null message means that the text after the file name is left open: where the reading of a
    // damaged file stops is not fixed here.
    struct Case {
        const char* name;
        std::vector<char> bytes;
        const char* message;
    };
    const std::string csv = "CODIGO;NOME\n1;Ana\n";
    std::vector<char> text(csv.begin(), csv.end());
    // Keeps the first 40 pages of 2048 bytes, 81920 bytes in all. The header and the table of
    // tables survive, so the damage shows up later than in the scrambled case. The sample must be
    // at least this long for the iterators to be valid.
    std::vector<char> cut(good.begin(), good.begin() + 2048 * 40);
    std::vector<char> scrambled = good;
    // The table of tables (page 2) overwritten.
    for (size_t i = 2048 * 2; i < 2048 * 3; ++i) scrambled[i] = char((i * 7919) % 251);
    const Case cases[] = {
        {"texto.mdb", text, "não é um banco de dados Access"},
        {"vazio.mdb", {}, "não é um banco de dados Access"},
        {"cortado.mdb", cut, nullptr},
        {"embaralhado.mdb", scrambled, nullptr},
    };
    for (const Case& c : cases) {
        std::string file = dir.File(c.name);
        write(file, c.bytes);
        TStagingDatabase db(dir.File("s"));
        try {
            LeitorAccess::Stage(db, file);
            // ADD_FAILURE lets the remaining cases run, where FAIL would return from the test.
            ADD_FAILURE() << c.name << " staged";
        } catch (const EStagingError& e) {
            // rfind with position 0 can match at the start alone, which makes this a test for the
            // prefix.
            EXPECT_EQ(e.Message().rfind("Arquivo \"" + file + "\": ", 0), 0u) << e.Message();
            if (c.message) {
                EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
            }
        }
        // Checked after the catch for each case: even a file that fails partway must leave none of
        // its tables behind.
        for (const char* t : {"Customers", "Orders", "Categories"}) EXPECT_FALSE(db.HasTable(t)) << c.name;
    }
    TStagingDatabase db(dir.File("s"));
    EXPECT_THROW(LeitorAccess::Stage(db, dir.File("nao-existe.mdb")), EStagingError);
}

// One byte of the catalogue that makes libmdb itself fall over: its
// reading process ends, this one reports the file.
TEST(LeitorAccessTest, AFileThatBreaksTheLibraryIsRefused) {
    NEED_SAMPLE(original, "DateTestDatabase.mdb");
    TestSupport::TempDir dir;
    std::vector<char> bytes = bytesOf(original);
    // Guards the write below: index 148499 exists when the size is greater than it.
    ASSERT_GT(bytes.size(), 148499u);
    bytes[148499] = 75;
    std::string file = dir.File("quebra.mdb");
    write(file, bytes);
    TStagingDatabase db(dir.File("s"));
    try {
        LeitorAccess::Stage(db, file);
        FAIL() << "staged";
    } catch (const EStagingError& e) {
        EXPECT_EQ(e.Message(), "Arquivo \"" + file + "\": o arquivo está danificado (a leitura terminou no meio)");
    }
    EXPECT_FALSE(db.HasTable("DateTest"));
    // The next file reads as ever.
    LeitorAccess::Stage(db, original);
    // The same staging database is used again, so a refused file must leave it in a state that
    // still takes another one.
    EXPECT_TRUE(db.HasTable("DateTest"));
}

}  // namespace
