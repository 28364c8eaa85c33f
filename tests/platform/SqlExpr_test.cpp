/*
 * Runs the SQL layer against a real Firebird engine. Each fixture test creates its own database
 * file, works through TSQLQuery objects on one TSQLConnection, and reads back both what the client
 * reports and, by way of casts, what the server itself holds. The tests cover typed parameters and
 * fields, parameter parsing, transactions and savepoints, the statement cache, and errors sorted
 * by kind. A statement run outside an explicit transaction commits by itself, which many tests
 * rely on to set up rows. Two tests, one on error classification and one on SQL text lines, need
 * no database.
 */
#include "platform/SqlExpr.h"

#include "platform/Win1252.h"
#include "tests/support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>

namespace {

// Read before any connection is made: a FIREBIRD_LOCK given from outside
// is kept as it is.
const bool kLockFolderGiven = std::getenv("FIREBIRD_LOCK") != nullptr;

// A fresh database file of the test's own, in the ERP's character set.
class FirebirdTest : public ::testing::Test {
protected:
    // The settings must be in Params before CreateDatabase, which reads them and leaves the
    // connection open for the test.
    void SetUp() override {
        Db.Params().SetValue("DataBase", Dir.File("t.fdb"));
        Db.Params().SetValue("User_Name", "SYSDBA");
        Db.Params().SetValue("Password", "masterkey");
        Db.Params().SetValue("ForcedWrites", "False");  // a scratch file
        Db.CreateDatabase("WIN1252");
        // One column per kind of value. B and MN have character set NONE, so the server keeps
        // their bytes without knowing their encoding, while A and M take the WIN1252 default given
        // above.
        Db.ExecuteDirect(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(20), B VARCHAR(20) CHARACTER SET NONE, "
            "C CHAR(5), S SMALLINT, BI BIGINT, F DOUBLE PRECISION, N NUMERIC(15,4), N2 NUMERIC(9,2), "
            "N6 NUMERIC(18,6), D DATE, TM TIME, TS TIMESTAMP, M BLOB SUB_TYPE TEXT, "
            "MN BLOB SUB_TYPE TEXT CHARACTER SET NONE, BB BLOB SUB_TYPE 0, BO BOOLEAN)");
    }

    // One statement with its parameters, run with ExecSQL.
    int exec(const std::string& sql) {
        TSQLQuery q(&Db);
        q.SQL().SetText(sql);
        q.ExecSQL();
        return q.RowsAffected();
    }

    // Declared before Db, so it is destroyed after it: the connection ends while its database file
    // still has a folder.
    TestSupport::TempDir Dir;
    TSQLConnection Db;
};

TEST_F(FirebirdTest, ConnectsAndReadsTheServer) {
    EXPECT_TRUE(Db.Connected());
    TSQLQuery q(&Db);
    q.SQL().SetText("SELECT RDB$CHARACTER_SET_NAME AS CS FROM RDB$DATABASE");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    // The default character set given at creation; CHAR values come trimmed.
    EXPECT_EQ(q.FieldByName("cs").AsString(), "WIN1252");
    Db.Close();
    EXPECT_FALSE(Db.Connected());
    // Params survive Close, so the same object connects again without being given them anew.
    Db.Open();
    EXPECT_TRUE(Db.Connected());
}

// The engine's lock table is written into FIREBIRD_LOCK: a folder of this
// user only, never a predictable one in the shared temporary folder that
// another user could have made or linked elsewhere.
TEST_F(FirebirdTest, EngineLockFilesLiveInAPrivateFolder) {
    if (kLockFolderGiven) GTEST_SKIP() << "FIREBIRD_LOCK was set before the tests: it is kept as given";
    // The fixture has connected by now. With nothing set from outside, the variable must have been
    // set on the way.
    const char* lock = std::getenv("FIREBIRD_LOCK");
    ASSERT_NE(lock, nullptr);
    struct stat info {};
    // lstat, not stat: it describes a symbolic link itself, so a link to a directory would fail
    // the next check.
    ASSERT_EQ(lstat(lock, &info), 0) << lock;
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << lock;
    EXPECT_EQ(info.st_uid, geteuid()) << lock;
    // The mask takes in the set-id and sticky bits as well, so the mode must be exactly 0700.
    EXPECT_EQ(info.st_mode & 07777, 0700u) << lock;
}

// Opening a file that is not there must fail with the server's own code and with a message that
// names the file, and leave the connection closed.
TEST_F(FirebirdTest, MissingDatabaseKeepsTheServerCodes) {
    TSQLConnection other;
    other.Params().SetValue("DataBase", Dir.File("missing.fdb"));
    other.Params().SetValue("User_Name", "SYSDBA");
    try {
        other.Open();
        FAIL() << "opened a missing file";
    } catch (const EFirebirdError& e) {
        EXPECT_NE(e.GdsCode(), 0);
        EXPECT_NE(std::string(e.what()).find("missing.fdb"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(other.Connected());
}

// One failure is looked at through each accessor of the exception: SQL code, engine code, SQL
// state and server text.
TEST_F(FirebirdTest, ServerErrorsKeepGdsAndSqlCodes) {
    try {
        exec("INSERT INTO NO_SUCH_TABLE VALUES (1)");
        FAIL();
    } catch (const EFirebirdError& e) {
        EXPECT_EQ(e.SqlCode(), -204);
        // An error can carry several engine codes, so this asks whether one is among them and does
        // not compare the first.
        EXPECT_TRUE(e.HasGdsCode(335544569));  // isc_dsql_error
        EXPECT_EQ(e.SqlState(), "42S02");
        EXPECT_NE(e.ServerMessage().find("Table unknown"), std::string::npos);
    }
}

// Every kind of value the ERP's columns hold, written as typed parameters and
// read back as typed fields.
TEST_F(FirebirdTest, TypedValuesRoundTrip) {
    TDateTime date = 46000;                     // a plain date
    // 13:14:15.250 is 47655.25 seconds, about 0.55157 of a day. The quarter second shows that
    // fractions of a second survive.
    TDateTime time = (13 * 3600 + 14 * 60 + 15.250) / 86400.0;
    TDateTime stamp = 46000.5 + 1.0 / 86400.0;  // noon and one second
    std::string accented = "Ação São Paulo ç É";
    // Longer than a Firebird VARCHAR can be, so it has to travel as a blob. The accented end shows
    // that the tail arrives whole and decoded.
    std::string longText(40000, 'x');
    longText += "ão";
    // The length is given because the first byte is NUL. The value also has bytes that are not
    // valid UTF-8, which a text conversion would spoil.
    std::string bytes("\x00\x01\xff\x80zz", 6);

    TSQLQuery ins(&Db);
    ins.SQL().SetText(
        "INSERT INTO T (ID, A, B, C, S, BI, F, N, N2, N6, D, TM, TS, M, MN, BB, BO) VALUES "
        "(:ID, :A, :B, :C, :S, :BI, :F, :N, :N2, :N6, :D, :TM, :TS, :M, :MN, :BB, :BO)");
    ins.ParamByName("ID").SetAsInteger(1);
    ins.ParamByName("A").SetAsString(accented);
    ins.ParamByName("B").SetAsString(accented);
    ins.ParamByName("C").SetAsString("ab");
    ins.ParamByName("S").SetAsInteger(-7);
    ins.ParamByName("BI").SetAsLargeInt(9000000000123LL);
    ins.ParamByName("F").SetAsFloat(1234.5);
    ins.ParamByName("N").SetAsCurrency(Currency::FromScaled(-123456789));  // -12345.6789
    ins.ParamByName("N2").SetAsCurrency(Currency::FromScaled(12345));     // 1.2345 -> 1.23
    ins.ParamByName("N6").SetAsFloat(1.123456);
    ins.ParamByName("D").SetAsDate(date);
    ins.ParamByName("TM").SetAsTime(time);
    ins.ParamByName("TS").SetAsDateTime(stamp);
    ins.ParamByName("M").SetAsMemo(longText);
    ins.ParamByName("MN").SetAsMemo(accented);
    ins.ParamByName("BB").SetAsBlob(bytes);
    ins.ParamByName("BO").SetAsBoolean(true);
    ins.ExecSQL();
    EXPECT_EQ(ins.RowsAffected(), 1);

    TSQLQuery q(&Db);
    q.SQL().SetText("SELECT * FROM T");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("a").AsString(), accented);
    EXPECT_EQ(q.FieldByName("B").AsString(), accented);
    // The column is CHAR(5), which the server pads with three blanks. They are trimmed on reading.
    EXPECT_EQ(q.FieldByName("C").AsString(), "ab");
    EXPECT_EQ(q.FieldByName("S").AsInteger(), -7);
    EXPECT_EQ(q.FieldByName("BI").AsLargeInt(), 9000000000123LL);
    EXPECT_DOUBLE_EQ(q.FieldByName("F").AsFloat(), 1234.5);
    EXPECT_EQ(q.FieldByName("N").AsCurrency(), Currency::FromScaled(-123456789));
    // 1.2345 went into a column of two decimals, so the server kept 1.23, which is 12300
    // ten-thousandths.
    EXPECT_EQ(q.FieldByName("N2").AsCurrency(), Currency::FromScaled(12300));
    EXPECT_NEAR(q.FieldByName("N6").AsFloat(), 1.123456, 1e-12);
    EXPECT_DOUBLE_EQ(q.FieldByName("D").AsDateTime().Value(), date.Value());
    // The margin is half a millisecond written as a fraction of a day.
    EXPECT_NEAR(q.FieldByName("TM").AsDateTime().Value(), time.Value(), 0.5 / 86400000.0);
    EXPECT_NEAR(q.FieldByName("TS").AsDateTime().Value(), stamp.Value(), 0.5 / 86400000.0);
    EXPECT_EQ(q.FieldByName("M").AsString(), longText);
    EXPECT_EQ(q.FieldByName("MN").AsString(), accented);
    EXPECT_EQ(q.FieldByName("BB").AsString(), bytes);
    EXPECT_TRUE(q.FieldByName("BO").AsBoolean());

    // Field types as the result reports them.
    EXPECT_EQ(q.FieldByName("A").DataType(), TFieldType::ftString);
    EXPECT_EQ(q.FieldByName("S").DataType(), TFieldType::ftSmallint);
    EXPECT_EQ(q.FieldByName("BI").DataType(), TFieldType::ftLargeint);
    // NUMERIC(15,4) stays a decimal type. The six decimals of N6 are more than Currency's four and
    // come as a float, which is why that value was compared with a margin above.
    EXPECT_EQ(q.FieldByName("N").DataType(), TFieldType::ftBCD);
    EXPECT_EQ(q.FieldByName("N6").DataType(), TFieldType::ftFloat);
    EXPECT_EQ(q.FieldByName("D").DataType(), TFieldType::ftDate);
    EXPECT_EQ(q.FieldByName("TS").DataType(), TFieldType::ftDateTime);
    EXPECT_EQ(q.FieldByName("M").DataType(), TFieldType::ftMemo);
    EXPECT_EQ(q.FieldByName("BB").DataType(), TFieldType::ftBlob);
}

// What the server stores: one byte per accented character in the WIN1252
// column, and the Windows-1252 bytes themselves in the column without a
// character set (the ERP's older programs read them so).
TEST_F(FirebirdTest, AccentedTextIsStoredInWindows1252) {
    // Writes one text into both kinds of column, as VARCHAR and as blob, and lets the server
    // measure it.
    TSQLQuery ins(&Db);
    ins.SQL().SetText("INSERT INTO T (ID, A, B, M, MN) VALUES (1, :A, :B, :M, :MN)");
    for (const char* name : {"A", "B", "M", "MN"}) {
        ins.ParamByName(name).SetAsString("ção");
    }
    ins.ExecSQL();
    TSQLQuery q(&Db);
    q.SQL().SetText(
        "SELECT OCTET_LENGTH(A) AS LA, OCTET_LENGTH(B) AS LB, OCTET_LENGTH(M) AS LM, OCTET_LENGTH(MN) AS LMN, "
        "CAST(B AS VARCHAR(20) CHARACTER SET OCTETS) AS RAWB FROM T");
    q.Open();
    // In UTF-8 "ção" takes five bytes, two each for ç and ã and one for o. Three means one byte
    // per character was stored.
    EXPECT_EQ(q.FieldByName("LA").AsInteger(), 3);
    EXPECT_EQ(q.FieldByName("LB").AsInteger(), 3);
    EXPECT_EQ(q.FieldByName("LM").AsInteger(), 3);
    EXPECT_EQ(q.FieldByName("LMN").AsInteger(), 3);
    // The cast to OCTETS returns the stored bytes without conversion, so they can be compared with
    // the Windows-1252 form directly.
    EXPECT_EQ(q.FieldByName("RAWB").AsString(), Win1252::FromUtf8("ção"));
}

// NULL is reached in three ways: a typed parameter cleared afterwards, an empty Variant, and named
// parameters that never got a value.
TEST_F(FirebirdTest, NullsTravelBothWays) {
    TSQLQuery ins(&Db);
    ins.SQL().SetText("INSERT INTO T (ID, A, B, N, D, TS, M, BB, BO) VALUES (:ID, :A, :B, :N, :D, :TS, :M, :BB, :BO)");
    ins.ParamByName("ID").SetAsInteger(1);
    ins.ParamByName("N").SetAsCurrency(Currency(5));
    ins.ParamByName("N").Clear();  // typed, then NULL
    ins.ParamByName("A").SetValue(Variant());
    ins.ExecSQL();  // the others were never set: NULL
    TSQLQuery q(&Db);
    q.SQL().SetText("SELECT A, B, N, D, TS, M, BB, BO FROM T");
    q.Open();
    for (int i = 0; i < q.FieldCount(); ++i) {
        EXPECT_TRUE(q.Fields(i).IsNull()) << q.Fields(i).FieldName();
    }
    // Reading NULL through a typed getter gives the type's empty value and does not throw, so code
    // that must tell them apart has to ask IsNull.
    EXPECT_EQ(q.FieldByName("A").AsString(), "");
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);
}

// SetValue names no type, so the parameter takes it from the Variant, and the server converts
// where the column differs.
TEST_F(FirebirdTest, VariantValuesTakeTheirOwnType) {
    struct Case {
        const char* column;
        Variant value;
        const char* expected;  // read back as text with the point as separator
    };
    // The BI value is beyond 32 bits, FromScaled(15) is 0.0015, and true goes into a SMALLINT as
    // 1.
    const Case cases[] = {
        {"A", Variant("texto"), "texto"},
        {"S", Variant(12), "12"},
        {"BI", Variant(static_cast<long long>(-5000000000LL)), "-5000000000"},
        {"N", Variant(Currency::FromScaled(15)), "0.0015"},
        {"N", Variant(2.5), "2.5"},
        {"N2", Variant("3.25"), "3.25"},  // text converted by the server
        {"S", Variant(true), "1"},
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        TSQLQuery ins(&Db);
        ins.SQL().SetText(std::string("INSERT INTO T (ID, ") + c.column + ") VALUES (:ID, :V)");
        ins.ParamByName("ID").SetAsInteger(id);
        ins.ParamByName("V").SetValue(c.value);
        ins.ExecSQL();
        TSQLQuery q(&Db);
        // The server turns the stored value into text, so the check does not depend on how the
        // client reads that column type.
        q.SQL().SetText(std::string("SELECT CAST(") + c.column + " AS VARCHAR(40)) AS V FROM T WHERE ID = :ID");
        q.ParamByName("ID").SetAsInteger(id);
        q.Open();
        std::string text = q.FieldByName("V").AsString();
        // NUMERIC columns print all their decimals.
        while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.')) {
            // Trailing zeros go first and then a dot left bare: "2.5000" ends as "2.5" and "10.00"
            // as "10". The loop stops once the dot is gone, so zeros of the whole part stay.
            bool dot = text.back() == '.';
            text.pop_back();
            if (dot) break;
        }
        EXPECT_EQ(text, c.expected) << c.column;
    }
}

// Writes and reads timestamps around and far before day zero of TDateTime.
TEST_F(FirebirdTest, DatesBeforeTheEpochDayAndMidnight) {
    struct Case {
        double value;
    };
    // Day zero, 1900-01-01, two negative values with a fraction, the second of them in the year 2,
    // and a last one a second before midnight, where rounding up would change the day.
    const Case cases[] = {{0.0}, {2.0}, {-1.25}, {-693000.75}, {46000.999988425926}};
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        TSQLQuery ins(&Db);
        ins.SQL().SetText("INSERT INTO T (ID, TS) VALUES (:ID, :TS)");
        ins.ParamByName("ID").SetAsInteger(id);
        ins.ParamByName("TS").SetAsDateTime(TDateTime(c.value));
        ins.ExecSQL();
        TSQLQuery q(&Db);
        q.SQL().SetText("SELECT TS FROM T WHERE ID = :ID");
        q.ParamByName("ID").SetAsInteger(id);
        q.Open();
        // The margin is about nine milliseconds. It would not hide a value moved by a second.
        EXPECT_NEAR(q.FieldByName("TS").AsDateTime().Value(), c.value, 1e-7) << c.value;
    }
    TSQLQuery q(&Db);
    // Row 2 holds 2.0. The round trips above would still pass if writing and reading shifted the
    // day by the same amount, so the server's own text settles which day it is.
    q.SQL().SetText("SELECT CAST(TS AS VARCHAR(30)) AS V FROM T WHERE ID = 2");
    q.Open();
    EXPECT_EQ(q.FieldByName("V").AsString().substr(0, 19), "1900-01-01 00:00:00");
}

// Only a name after a colon in plain SQL is a parameter. Those in quoted texts and in both kinds
// of comment are not.
TEST_F(FirebirdTest, ParametersAreParsedOutsideQuotesAndComments) {
    exec("INSERT INTO T (ID, A) VALUES (1, 'x:y')");
    TSQLQuery q(&Db);
    // The line break ends the -- comment, so the second line is parsed again.
    q.SQL().SetText(
        "SELECT ID, A FROM T /* :NotAParam */ WHERE A = ':a' OR A = 'x:y' -- :Nor\n"
        "  OR ID = :id OR ID = :Id + 0 OR \"A\" = :Txt");
    // :id and :Id are one parameter that keeps its first spelling, and the value set once fills
    // both places.
    ASSERT_EQ(q.Params().Count(), 2);
    EXPECT_EQ(q.Params()[0].Name(), "id");
    EXPECT_EQ(q.Params()[1].Name(), "Txt");
    q.ParamByName("ID").SetAsInteger(1);  // names compare without regard to case
    q.ParamByName("txt").SetAsString("none");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_THROW(q.ParamByName("missing"), EDatabaseError);

    // A new text keeps the values of the names it still has.
    q.SQL().SetText("SELECT ID FROM T WHERE ID = :ID");
    ASSERT_EQ(q.Params().Count(), 1);
    EXPECT_EQ(q.ParamByName("ID").AsInteger(), 1);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
}

// With parsing off the text goes to the server as it is, colons included, and values are bound to
// ? markers in the order their parameters were created.
TEST_F(FirebirdTest, WithoutParamCheckColonsStayAndMarkersArePositional) {
    TSQLQuery q(&Db);
    // Set before the text, so the colon in it is never taken for a parameter.
    q.SetParamCheck(false);
    // Inside EXECUTE BLOCK, :X is the block's own variable. Parsing it as a parameter would change
    // the statement's meaning. The row it inserts, with ID 5, is what the next two queries look
    // for.
    q.SQL().SetText(
        "EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = 5; INSERT INTO T (ID, A) VALUES (:X, 'bloco'); END");
    EXPECT_EQ(q.Params().Count(), 0);
    q.ExecSQL();

    TSQLQuery p(&Db);
    p.SetParamCheck(false);
    p.SQL().SetText("SELECT A FROM T WHERE ID = ?");
    p.Params().CreateParam().SetAsInteger(5);
    p.Open();
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.Fields(0).AsString(), "bloco");

    // Switching parsing on reads the names of the text.
    TSQLQuery r(&Db);
    r.SetParamCheck(false);
    r.SQL().SetText("SELECT A FROM T WHERE ID = :ID");
    // Set after the text, so the switch itself must read the names from the text already there.
    r.SetParamCheck(true);
    r.ParamByName("ID").SetAsInteger(5);
    r.Open();
    EXPECT_EQ(r.RecordCount(), 1);
}

// A ? marker with no parameter object at all is an error. That differs from a parsed name left
// without a value, which goes as NULL.
TEST_F(FirebirdTest, MissingParametersAreRefused) {
    TSQLQuery q(&Db);
    q.SetParamCheck(false);
    q.SQL().SetText("SELECT A FROM T WHERE ID = ?");
    EXPECT_THROW(q.Open(), EDatabaseError);
}

// Open is for statements that give rows and ExecSQL for those that change them, with the count in
// RowsAffected.
TEST_F(FirebirdTest, OpenNeedsRowsAndExecSqlCountsThem) {
    TSQLQuery q(&Db);
    q.SQL().SetText("INSERT INTO T (ID) VALUES (1)");
    EXPECT_THROW(q.Open(), EDatabaseError);
    EXPECT_EQ(exec("INSERT INTO T (ID) VALUES (2)"), 1);
    EXPECT_EQ(exec("INSERT INTO T (ID) VALUES (3)"), 1);
    EXPECT_EQ(exec("UPDATE T SET A = 'u' WHERE ID >= 2"), 2);
    EXPECT_EQ(exec("UPDATE OR INSERT INTO T (ID, A) VALUES (4, 'n') MATCHING (ID)"), 1);
    // Three rows: 2, 3 and 4. The INSERT refused by Open above therefore stored nothing, or row 1
    // would make it four.
    EXPECT_EQ(exec("DELETE FROM T"), 3);
    EXPECT_EQ(exec("DELETE FROM T"), 0);
    // ExecuteDirect gives the count as its result, with no query object involved.
    EXPECT_EQ(Db.ExecuteDirect("INSERT INTO T (ID) VALUES (9)"), 1);

    // A statement with RETURNING gives its row to Open.
    TSQLQuery r(&Db);
    r.SQL().SetText("INSERT INTO T (ID, A) VALUES (10, 'r') RETURNING ID, A");
    r.Open();
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.FieldByName("ID").AsInteger(), 10);

    TSQLQuery empty(&Db);
    // A query with no text is refused before there is anything to run.
    EXPECT_THROW(empty.Open(), EDatabaseError);
}

// Moves through the rows with Next, goes back with First, then reuses the query for an empty
// result.
TEST_F(FirebirdTest, NavigatesTheWholeResult) {
    for (int i = 1; i <= 3; ++i) {
        exec("INSERT INTO T (ID) VALUES (" + std::to_string(i) + ")");
    }
    TSQLQuery q(&Db);
    q.SQL().SetText("SELECT ID FROM T ORDER BY ID");
    q.Open();
    EXPECT_TRUE(q.Bof());
    EXPECT_FALSE(q.Eof());
    std::vector<int> seen;
    while (!q.Eof()) {
        seen.push_back(q.FieldByName("ID").AsInteger());
        q.Next();
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    q.First();
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
    // The count is of the whole result, not of the rows visited since First.
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_THROW(q.FieldByName("nope"), Exception);

    // The text is replaced while the query is open, with no Close by the caller, and the next Open
    // runs the new one.
    q.SQL().SetText("SELECT ID FROM T WHERE ID < 0");
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    // On an empty result both ends are true at once, so a loop on Eof does not run.
    EXPECT_TRUE(q.Bof() && q.Eof());
}

TEST_F(FirebirdTest, RollbackUndoesAndStatementsOutsideCommitAlone) {
    Db.StartTransaction();
    EXPECT_TRUE(Db.InTransaction());
    // Transactions do not nest. The refused call leaves the open one as it was, and the insert and
    // Rollback below act on that one.
    EXPECT_THROW(Db.StartTransaction(), EDatabaseError);
    exec("INSERT INTO T (ID) VALUES (1)");
    Db.Rollback();
    EXPECT_FALSE(Db.InTransaction());
    exec("INSERT INTO T (ID) VALUES (2)");  // committed by itself
    Db.Rollback();                          // nothing open: nothing happens
    Db.Commit();
    // Another connection sees only what was committed, so it shows what really reached the
    // database and not just what Db sees.
    auto other = std::make_unique<TSQLConnection>();
    // Copies all the settings of the first connection, so this one opens the same database.
    other->Params().Assign(Db.Params());
    other->Open();
    TSQLQuery q(other.get());
    q.SQL().SetText("SELECT ID FROM T");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.Fields(0).AsInteger(), 2);
}

TEST_F(FirebirdTest, SavepointRollbackLeavesNothing) {
    Db.StartTransaction();
    exec("INSERT INTO T (ID) VALUES (1)");
    Db.StartSavepoint("ROW_1");
    exec("INSERT INTO T (ID) VALUES (2)");
    exec("UPDATE T SET A = 'changed' WHERE ID = 1");
    // Undoes both the insert of row 2 and the change to row 1. Row 1 itself was inserted before
    // the savepoint and stays.
    Db.RollbackToSavepoint("ROW_1");
    Db.StartSavepoint("ROW_2");
    exec("INSERT INTO T (ID) VALUES (3)");
    // Releasing drops the mark and keeps the work done since, which the outer Commit then stores.
    // Rows 1 and 3 remain.
    Db.ReleaseSavepoint("ROW_2");
    Db.Commit();
    TSQLQuery q(&Db);
    q.SQL().SetText("SELECT ID, A FROM T ORDER BY ID");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
    EXPECT_TRUE(q.FieldByName("A").IsNull());
    q.Next();
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
}

TEST_F(FirebirdTest, SavepointsNeedATransactionAndAPlainName) {
    // No transaction is open yet, and a savepoint exists only inside one.
    EXPECT_THROW(Db.StartSavepoint("S1"), EDatabaseError);
    Db.StartTransaction();
    // A savepoint name is an identifier and cannot be bound as a parameter, so only a plain one is
    // accepted: not empty, not starting with a digit, with no blanks, quotes or other signs.
    for (const char* bad : {"", "1X", "X; DROP TABLE T", "A B", "X'"}) {
        EXPECT_THROW(Db.StartSavepoint(bad), EDatabaseError) << bad;
    }
    // The name is well formed, so the call gets as far as the server. The refusal is the server's
    // own, hence EFirebirdError here and the base type above.
    EXPECT_THROW(Db.RollbackToSavepoint("NEVER_MADE"), EFirebirdError);
    Db.Rollback();
}

TEST_F(FirebirdTest, PreparesTheSameTextOnce) {
    // Creating the fixture may already have prepared statements, so the test counts the difference
    // from here.
    uint64_t before = Db.PrepareCount();
    TSQLQuery ins(&Db);
    ins.SQL().SetText("INSERT INTO T (ID, A) VALUES (:ID, :A)");
    for (int i = 1; i <= 20; ++i) {
        ins.ParamByName("ID").SetAsInteger(i);
        ins.ParamByName("A").SetAsString("v" + std::to_string(i));
        ins.ExecSQL();
    }
    // Another query object with the same text shares the statement.
    TSQLQuery again(&Db);
    again.SQL().SetText("INSERT INTO T (ID, A) VALUES (:ID, :A)");
    again.ParamByName("ID").SetAsInteger(21);
    again.ExecSQL();
    // Twenty-one executions from two query objects cost one preparation, because the cache belongs
    // to the connection and goes by text.
    EXPECT_EQ(Db.PrepareCount() - before, 1u);

    // Two results of one text read while both are open.
    TSQLQuery a(&Db), b(&Db);
    a.SQL().SetText("SELECT ID FROM T WHERE ID <= :N ORDER BY ID");
    b.SQL().SetText("SELECT ID FROM T WHERE ID <= :N ORDER BY ID");
    a.ParamByName("N").SetAsInteger(2);
    b.ParamByName("N").SetAsInteger(3);
    a.Open();
    b.Open();
    EXPECT_EQ(a.RecordCount(), 2);
    EXPECT_EQ(b.RecordCount(), 3);
    // One more than before: the second SELECT used the statement prepared for the first.
    EXPECT_EQ(Db.PrepareCount() - before, 2u);
    EXPECT_GE(Db.CachedStatementCount(), 2u);

    // A change of metadata empties the cache, so nothing of ours blocks it.
    Db.ExecuteDirect("DROP TABLE T");
    EXPECT_EQ(Db.CachedStatementCount(), 0u);
}

// A failed execution must not spoil the text for later runs: the same query object works again
// once its value is changed.
TEST_F(FirebirdTest, ACachedStatementThatFailsIsPreparedAgain) {
    TSQLQuery ins(&Db);
    ins.SQL().SetText("INSERT INTO T (ID) VALUES (:ID)");
    ins.ParamByName("ID").SetAsInteger(1);
    ins.ExecSQL();
    // The same ID a second time breaks the primary key.
    EXPECT_THROW(ins.ExecSQL(), EFirebirdError);  // primary key
    ins.ParamByName("ID").SetAsInteger(2);
    ins.ExecSQL();
    EXPECT_EQ(ins.RowsAffected(), 1);
}

TEST_F(FirebirdTest, TheCacheKeepsAtMostItsCapacity) {
    // The number in the text makes every statement different, so each takes its own place in the
    // cache and ten have to give theirs up.
    for (size_t i = 0; i < TSQLConnection::StatementCacheCapacity + 10; ++i) {
        TSQLQuery q(&Db);
        q.SQL().SetText("SELECT " + std::to_string(i) + " FROM RDB$DATABASE");
        q.Open();
    }
    // Equal, not merely at most: a full cache drops single statements and is not emptied as a
    // whole.
    EXPECT_EQ(Db.CachedStatementCount(), TSQLConnection::StatementCacheCapacity);
}

TEST_F(FirebirdTest, TheConnectionSpeaksUtf8Only) {
    TSQLConnection other;
    other.Params().Assign(Db.Params());
    // This is the character set of the connection, not of the database. The database is WIN1252,
    // and the server converts between the two.
    other.Params().SetValue("ServerCharSet", "WIN1252");
    EXPECT_THROW(other.Open(), EDatabaseError);
    other.Params().SetValue("ServerCharSet", "UTF8");
    // The same object opens after the refusal, so the failed attempt left no half-open state.
    other.Open();
    EXPECT_TRUE(other.Connected());
}

// ---------------------------------------------------------------------------
// Errors by kind, as the engine raises them.

class FirebirdErrorKindTest : public FirebirdTest {
protected:
    void SetUp() override {
        // Has to come first: it creates the database and the table T that the foreign key below
        // refers to.
        FirebirdTest::SetUp();
        // The constraints have names so that the tests can check which one an error reports.
        Db.ExecuteDirect(
            "CREATE TABLE K (ID INTEGER NOT NULL, NOME VARCHAR(5), QTD INTEGER NOT NULL, PAI INTEGER, "
            "CONSTRAINT TESTPRODUTO_PK PRIMARY KEY (ID), CONSTRAINT K_QTD_POSITIVA CHECK (QTD > 0), "
            "CONSTRAINT FK_K_T FOREIGN KEY (PAI) REFERENCES T (ID))");
        // The row the other tests collide with, lock and update. It commits by itself, so a second
        // connection can see it.
        exec("INSERT INTO K (ID, QTD) VALUES (1, 1)");
    }

    // Opens another connection to the same database. With wait false a lock held elsewhere is an
    // error at once, where the default is to wait for it.
    std::unique_ptr<TSQLConnection> second(bool wait = true) {
        auto other = std::make_unique<TSQLConnection>();
        other->Params().Assign(Db.Params());
        if (!wait) {
            other->Params().SetValue("WaitOnLocks", "False");
        }
        other->Open();
        return other;
    }
};

// Each statement must fail, and its exception must tell the kind, the constraint's name where
// there is one, and whether a key was duplicated.
TEST_F(FirebirdErrorKindTest, EachFailureCarriesItsKindAndConstraint) {
    struct Case {
        const char* sql;
        TDatabaseErrorKind kind;
        // Empty when the error names no constraint, as for NOT NULL, which is still of the
        // Constraint kind.
        const char* constraint;
        // True only for a duplicate key. A broken check or foreign key is a Constraint error but
        // not a collision.
        bool collision;
    };
    // The first text has twelve characters for a column of five, parent 99 does not exist because
    // T is empty, and ID 1 is the row the fixture inserted.
    const Case cases[] = {
        {"INSERT INTO K (ID, NOME, QTD) VALUES (2, 'longo demais', 1)", TDatabaseErrorKind::BadValue, "", false},
        {"SELECT CAST('x' AS INTEGER) FROM RDB$DATABASE", TDatabaseErrorKind::BadValue, "", false},
        {"SELECT 1 / 0 FROM RDB$DATABASE", TDatabaseErrorKind::BadValue, "", false},
        {"INSERT INTO K (ID, QTD) VALUES (2, NULL)", TDatabaseErrorKind::Constraint, "", false},
        {"INSERT INTO K (ID, QTD) VALUES (2, 0)", TDatabaseErrorKind::Constraint, "K_QTD_POSITIVA", false},
        {"INSERT INTO K (ID, QTD, PAI) VALUES (2, 1, 99)", TDatabaseErrorKind::Constraint, "FK_K_T", false},
        {"INSERT INTO K (ID, QTD) VALUES (1, 5)", TDatabaseErrorKind::Constraint, "TESTPRODUTO_PK", true},
        {"SELECT * FROM NO_SUCH_TABLE", TDatabaseErrorKind::Other, "", false},
        {"SELEKT 1 FROM RDB$DATABASE", TDatabaseErrorKind::Other, "", false},
    };
    for (const Case& c : cases) {
        TSQLQuery q(&Db);
        q.SQL().SetText(c.sql);
        try {
            // Matches SELECT and the misspelt SELEKT alike, so both go through Open, and the rest
            // through ExecSQL.
            if (std::string(c.sql).rfind("SEL", 0) == 0) {
                q.Open();
            } else {
                q.ExecSQL();
            }
            // Records the failure and goes on, so one silent statement does not hide the result of
            // the others.
            ADD_FAILURE() << "no error: " << c.sql;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.sql << "\n" << e.what();
            EXPECT_EQ(e.ConstraintName(), c.constraint) << c.sql;
            EXPECT_EQ(e.IsKeyCollision(), c.collision) << c.sql;
        }
    }
    // Misuse of the objects is a failure of its own kind too.
    TSQLQuery empty(&Db);
    try {
        empty.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), TDatabaseErrorKind::Other);
    }
}

TEST_F(FirebirdErrorKindTest, ALockedRowIsAConflictWithoutWaiting) {
    Db.StartTransaction();
    // The transaction stays open, so the changed row stays locked until the Commit at the end.
    exec("UPDATE K SET QTD = 2 WHERE ID = 1");
    // Not waiting is essential: the lock is held by this same thread, and a waiting update would
    // never return.
    auto other = second(false);
    other->StartTransaction();
    try {
        other->ExecuteDirect("UPDATE K SET QTD = 3 WHERE ID = 1");
        FAIL() << "no conflict";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), TDatabaseErrorKind::Conflict) << e.what();
        EXPECT_FALSE(e.IsKeyCollision());
    }
    other->Rollback();
    Db.Commit();
}

// An attachment the server ends (here another attachment deletes it from the
// monitoring tables, as an administrator does) fails as a lost connection,
// and can still be closed.
TEST_F(FirebirdErrorKindTest, AnAttachmentEndedByTheServerIsALostConnection) {
    auto victim = second();
    TSQLQuery who(victim.get());
    who.SQL().SetText("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE");
    // Asked through the victim, since CURRENT_CONNECTION is the id of whichever attachment runs
    // the query.
    who.Open();
    int64_t id = who.FieldByName("ID").AsLargeInt();
    TSQLQuery kill(&Db);
    kill.SQL().SetText("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID");
    kill.ParamByName("ID").SetAsLargeInt(id);
    kill.ExecSQL();
    try {
        // The client learns of the ended attachment only when it next uses it, so the error
        // appears here and not at the deletion.
        victim->ExecuteDirect("UPDATE K SET QTD = 4 WHERE ID = 1");
        FAIL() << "the attachment still works";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), TDatabaseErrorKind::ConnectionLost) << e.what();
    }
    // Closing must work on an attachment that no longer exists, or the object could not be reused
    // or destroyed in order.
    EXPECT_NO_THROW(victim->Close());
    EXPECT_FALSE(victim->Connected());
}

// Builds the exceptions by hand from codes and states, so kinds that are hard to provoke on a live
// engine are checked without one.
TEST(FirebirdErrorKind, CodesAndStatesTheEngineRarelyShowsAreClassifiedToo) {
    struct Case {
        std::vector<int64_t> codes;
        const char* state;
        TDatabaseErrorKind kind;
    };
    // The first four rows hold codes that are known. Where the code is 1, the same code gives a
    // different kind for each state, so the state decides. With neither to go by, the kind is
    // Other.
    const Case cases[] = {
        {{335544726 /* isc_net_read_err */}, "08006", TDatabaseErrorKind::ConnectionLost},
        {{335544648 /* isc_conn_lost */}, "", TDatabaseErrorKind::ConnectionLost},
        {{335544344 /* isc_io_error */, 335544737 /* isc_io_write_err */}, "", TDatabaseErrorKind::IoFailure},
        {{335544336 /* isc_deadlock */}, "40001", TDatabaseErrorKind::Conflict},
        {{1}, "08003", TDatabaseErrorKind::ConnectionLost},
        {{1}, "22001", TDatabaseErrorKind::BadValue},
        {{1}, "23000", TDatabaseErrorKind::Constraint},
        {{1}, "40001", TDatabaseErrorKind::Conflict},
        {{1}, "HY000", TDatabaseErrorKind::Other},
        {{}, "", TDatabaseErrorKind::Other},
    };
    for (const Case& c : cases) {
        EFirebirdError e("falha", c.codes, 0, c.state);
        // An empty code list has no front, so 0 is printed for it.
        EXPECT_EQ(e.Kind(), c.kind) << c.state << " " << (c.codes.empty() ? 0 : c.codes.front());
    }
}

// ---------------------------------------------------------------------------
// Handles: statements run once are freed on the server, a failed fetch leaves
// nothing open.

int openStatements(TSQLConnection& db) {
    // The count comes from the server's monitoring table for this connection and includes the
    // statement that asks, so tests compare it with an earlier count and not with a fixed number.
    TSQLQuery q(&db);
    q.SQL().SetText("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    q.Open();
    return q.Fields(0).AsInteger();
}

TEST_F(FirebirdTest, StatementsRunDirectlyAndDdlFreeTheirServerHandle) {
    exec("INSERT INTO T (ID) VALUES (1)");
    // Taken after a first insert, so statements already kept by the cache are in the starting
    // count.
    int before = openStatements(Db);
    for (int i = 0; i < 2000; ++i) {
        // The remainder keeps the value between 0 and 99, within SMALLINT, and gives a hundred
        // different texts. A handle leaked by each run would add up to 2000.
        Db.ExecuteDirect("UPDATE T SET S = " + std::to_string(i % 100) + " WHERE ID = 1");
    }
    for (int i = 0; i < 20; ++i) {
        Db.ExecuteDirect("CREATE SEQUENCE G_" + std::to_string(i));
        Db.ExecuteDirect("DROP SEQUENCE G_" + std::to_string(i));
    }
    // Failed ones too.
    for (int i = 0; i < 20; ++i) {
        // ID 1 is already there, so each run fails on the key after it was prepared, the path on
        // which a handle is easily left behind.
        EXPECT_THROW(Db.ExecuteDirect("INSERT INTO T (ID) VALUES (1)"), EFirebirdError);
    }
    // The margin of one is small beside the thousands of statements run, so a leak of any kind
    // above would exceed it.
    EXPECT_LE(openStatements(Db), before + 1);
}

TEST_F(FirebirdTest, AFailureInTheMiddleOfAFetchLeavesTheConnectionUsable) {
    for (int i = 1; i <= 5; ++i) {
        exec("INSERT INTO T (ID, A) VALUES (" + std::to_string(i) + ", 'x')");
    }
    // Runs once with statements committing alone and once inside a transaction, because a failure
    // has different things to clean up in each.
    for (bool inTransaction : {false, true}) {
        if (inTransaction) {
            Db.StartTransaction();
        }
        int before = openStatements(Db);
        TSQLQuery q(&Db);
        // Rows 1 and 2 give -5 and -10, and row 3 divides by zero. The error comes while rows are
        // being fetched and not when the statement starts.
        q.SQL().SetText("SELECT ID, 10 / (ID - 3) AS V FROM T ORDER BY ID");
        try {
            q.Open();
            FAIL() << "no error at the third row";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Kind(), TDatabaseErrorKind::BadValue) << e.what();
        }
        // The rows read before the error are dropped: the query is closed and counts none.
        EXPECT_FALSE(q.Active());
        EXPECT_EQ(q.RecordCount(), 0);
        // The same text and others run again on the same connection.
        q.SQL().SetText("SELECT ID FROM T WHERE ID <> 3 ORDER BY ID");
        q.Open();
        EXPECT_EQ(q.RecordCount(), 4);
        exec("UPDATE T SET A = 'y' WHERE ID = 1");
        // Allows for statements the cache keeps from the calls just made, but not for a cursor
        // left by the failed fetch.
        EXPECT_LE(openStatements(Db), before + 2);
        if (inTransaction) {
            // The failed fetch did not end the caller's transaction, which can still be committed.
            EXPECT_TRUE(Db.InTransaction());
            Db.Commit();
        }
    }
}

// Money travels as the scaled integer it is: no digit is lost to a double or
// to a text of 15 significant digits.
TEST_F(FirebirdTest, ScaledValuesRoundTripExactly) {
    Db.ExecuteDirect("CREATE TABLE M (ID INTEGER NOT NULL PRIMARY KEY, N4 NUMERIC(18,4), N2 NUMERIC(18,2), "
                     "D4 DECIMAL(18,4))");
    struct Case {
        // The value is this integer divided by ten to the power of decimals: 1234567890123456 with
        // 4 is 123456789012.3456, sixteen digits in all.
        int64_t unscaled;
        int decimals;
        const char* text4;  // N4 and D4 as the server prints them
    };
    // The fourth value has no decimals, and with four it becomes 9223372036854770000, just under
    // the largest 64-bit integer. The last is a whole number sent with two decimals.
    const Case cases[] = {
        {1234567890123456LL, 4, "123456789012.3456"},
        {1, 4, "0.0001"},
        {-1, 4, "-0.0001"},
        {922337203685477LL, 0, "922337203685477.0000"},
        {-99999999999999LL * 100, 2, "-99999999999999.0000"},
    };
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        TSQLQuery ins(&Db);
        ins.SQL().SetText("INSERT INTO M (ID, N4, D4) VALUES (:ID, :N4, :D4)");
        ins.ParamByName("ID").SetAsInteger(id);
        ins.ParamByName("N4").SetAsScaled(c.unscaled, c.decimals);
        ins.ParamByName("D4").SetAsScaled(c.unscaled, c.decimals);
        ins.ExecSQL();
        TSQLQuery q(&Db);
        // The cast makes the server print the stored value, so a digit lost on the way in cannot
        // be hidden by the way it is read back.
        q.SQL().SetText("SELECT CAST(N4 AS VARCHAR(30)) AS T4, CAST(D4 AS VARCHAR(30)) AS TD, N4 FROM M WHERE ID = :ID");
        q.ParamByName("ID").SetAsInteger(id);
        q.Open();
        EXPECT_EQ(q.FieldByName("T4").AsString(), c.text4);
        EXPECT_EQ(q.FieldByName("TD").AsString(), c.text4);
    }
    // Into fewer decimals the server rounds the exact value.
    TSQLQuery ins(&Db);
    ins.SQL().SetText("INSERT INTO M (ID, N2) VALUES (99, :N2)");
    // 123456789012.3456 into two decimals gives .35, rounded and not cut to .34.
    ins.ParamByName("N2").SetAsScaled(1234567890123456LL, 4);
    ins.ExecSQL();
    TSQLQuery q(&Db);
    q.SQL().SetText("SELECT CAST(N2 AS VARCHAR(30)) FROM M WHERE ID = 99");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), "123456789012.35");
    TParam p;
    // Nineteen decimals are refused by the parameter itself, with no connection involved.
    EXPECT_THROW(p.SetAsScaled(1, 19), EDatabaseError);
    p.SetAsScaled(15, 4);
    EXPECT_EQ(p.Value().AsCurrency(), Currency::FromScaled(15));
    p.SetAsInteger(3);
    // -1 means that no scale is set. If the old one stayed, the integer 3 would be read as 0.0003.
    EXPECT_EQ(p.Decimals(), -1) << "another value forgets the scale";
}

// A NUMERIC(18,2) holds values fixed point with four decimals cannot: the
// result is fetched whole, the value kept as its exact text, and reading it
// as money refuses that row only, naming the column and the value.
TEST_F(FirebirdTest, ADecimalBeyondFixedPointIsItsRowsProblem) {
    Db.ExecuteDirect("CREATE TABLE G (ID INTEGER NOT NULL PRIMARY KEY, V NUMERIC(18,2))");
    exec("INSERT INTO G VALUES (1, 10.50)");
    // With four decimals this would be 99999999999999999900, past the limit of about 9.22 * 10^18
    // for a 64-bit integer.
    exec("INSERT INTO G VALUES (2, 9999999999999999.99)");
    exec("INSERT INTO G VALUES (3, -9999999999999999.99)");
    // The largest value of two decimals that still fits: scaled it is 9223372036854775800, seven
    // below the limit.
    exec("INSERT INTO G VALUES (4, 922337203685477.58)");
    exec("INSERT INTO G VALUES (5, NULL)");
    TSQLQuery q(&Db);
    q.SQL().SetText("SELECT ID, V FROM G ORDER BY ID");
    ASSERT_NO_THROW(q.Open());
    ASSERT_EQ(q.RecordCount(), 5);
    const struct {
        // Written with a decimal comma and without trailing zeros, so 10.50 reads as "10,5".
        const char* text;      // AsString
        int64_t scaled;        // AsCurrency, when it fits
        bool fits;
    } rows[] = {
        {"10,5", 105000, true},
        {"9999999999999999,99", 0, false},
        {"-9999999999999999,99", 0, false},
        {"922337203685477,58", 9223372036854775800LL, true},
        {"", 0, true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(q.FieldByName("V").AsString(), r.text);
        if (r.fits) {
            EXPECT_EQ(q.FieldByName("V").AsCurrency().Scaled(), r.scaled) << r.text;
        } else {
            try {
                // Only this call may throw. The rows after it are still read in the same loop, so
                // the error has not disturbed the position.
                q.FieldByName("V").AsCurrency();
                ADD_FAILURE() << "read as money: " << r.text;
            } catch (const Exception& e) {
                EXPECT_NE(e.Message().find(std::string("(coluna V, valor \"") + r.text + "\")"), std::string::npos)
                    << e.Message();
            }
        }
        q.Next();
    }
}

// A number written as text into a floating column is stored as the very
// double the server reads from that text, whether the client or the server
// does the reading; texts the server refuses are still refused by it.
TEST_F(FirebirdTest, ANumberTextIntoAFloatingColumnStoresWhatTheServerReads) {
    Db.ExecuteDirect("CREATE TABLE FL (ID INTEGER NOT NULL PRIMARY KEY, F DOUBLE PRECISION, R FLOAT)");
    // Covers signs, blanks on either side, a missing part before or after the point, exponents and
    // too many digits. 9007199254740993 is 2^53 + 1, which no double can hold, so the way it is
    // rounded shows.
    const char* texts[] = {"12.5", "0.1", "0.3", "1234567.891", "-3.14159265358979", "  7", "00012.3400",
                           "0.30000000000000004", "123456789012345678901234", "9007199254740993",
                           "1.0000000000000000000001", "-0", "+2.75", ".5", "5.", "1e5", "2.5E-3", "1.5 ",
                           "0.12345678901234567890123456"};
    TSQLQuery ins(&Db);
    ins.SQL().SetText("INSERT INTO FL (ID, F, R) VALUES (:ID, :F, :R)");
    TSQLQuery server(&Db);
    // The inner cast makes the parameter a VARCHAR, so the text reaches the server unread and the
    // outer cast is the server's own conversion, the reference for the comparison.
    server.SQL().SetText(
        "SELECT CAST(CAST(:T AS VARCHAR(40)) AS DOUBLE PRECISION) AS F, "
        "CAST(CAST(:T2 AS VARCHAR(40)) AS FLOAT) AS R FROM RDB$DATABASE");
    TSQLQuery back(&Db);
    back.SQL().SetText("SELECT F, R FROM FL WHERE ID = :ID");
    int id = 0;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ins.ParamByName("ID").SetAsInteger(++id);
        ins.ParamByName("F").SetAsString(text);
        ins.ParamByName("R").SetAsString(text);
        ins.ExecSQL();
        server.ParamByName("T").SetAsString(text);
        server.ParamByName("T2").SetAsString(text);
        server.Open();
        back.ParamByName("ID").SetAsInteger(id);
        back.Open();
        double stored = back.FieldByName("F").AsFloat(), read = server.FieldByName("F").AsFloat();
        // Compares the bits, because == takes -0 and 0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&stored, &read, sizeof stored), 0) << stored << " / " << read;
        EXPECT_EQ(back.FieldByName("R").AsFloat(), server.FieldByName("R").AsFloat());
    }
    // Includes a decimal comma: the server reads numbers with a point only.
    for (const char* bad : {"abc", "1.2.3", "", "1,5"}) {
        SCOPED_TRACE(bad);
        ins.ParamByName("ID").SetAsInteger(++id);
        ins.ParamByName("F").SetAsString(bad);
        // The other columns are kept valid, with R NULL and the key new, so the refusal can only
        // come from F.
        ins.ParamByName("R").Clear();
        try {
            ins.ExecSQL();
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Kind(), TDatabaseErrorKind::BadValue);
        }
    }
}

// Integers go at the column's own size when it holds them; a value too
// large for the column is still refused by the server, not cut.
TEST_F(FirebirdTest, IntegersFitTheirColumnOrAreRefused) {
    // Tries the edges of SMALLINT and INTEGER and the first value past each, then integers sent
    // into wider, decimal and floating columns.
    struct Case {
        const char* column;
        int64_t value;
        bool fits;
    } cases[] = {
        {"S", 32767, true},          {"S", -32768, true},      {"S", 32768, false},
        {"ID", 2147483647, true},    {"ID", 2147483648LL, false}, {"BI", 9000000000123LL, true},
        {"N2", 1234567, true},       {"F", -5, true},
    };
    // Starts at 100, clear of the key values that the ID cases insert themselves.
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + std::to_string(c.value));
        TSQLQuery ins(&Db);
        // When ID is the column under test it is also the key, so the statement has that one
        // parameter and the row is looked up by the value itself.
        bool key = std::string(c.column) == "ID";
        ins.SQL().SetText(key ? std::string("INSERT INTO T (ID) VALUES (:V)")
                              : "INSERT INTO T (ID, " + std::string(c.column) + ") VALUES (:ID, :V)");
        if (!key) {
            ins.ParamByName("ID").SetAsInteger(++id);
        }
        ins.ParamByName("V").SetAsLargeInt(c.value);
        if (!c.fits) {
            try {
                ins.ExecSQL();
                ADD_FAILURE() << "accepted";
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(e.Kind(), TDatabaseErrorKind::BadValue);
            }
            continue;
        }
        ins.ExecSQL();
        TSQLQuery q(&Db);
        q.SQL().SetText("SELECT " + std::string(c.column) + " AS V FROM T WHERE ID = :ID");
        q.ParamByName("ID").SetAsLargeInt(key ? c.value : id);
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        if (std::string(c.column) == "N2") {
            // The integer is a whole amount, not hundredths: 1234567 is stored as 1234567.00,
            // which is 12345670000 ten-thousandths.
            EXPECT_EQ(q.FieldByName("V").AsCurrency(), Currency::FromScaled(c.value * 10000));
        } else {
            EXPECT_EQ(q.FieldByName("V").AsLargeInt(), c.value);
        }
    }
}

// A query told not to count leaves RowsAffected at 0; counting is the
// default.
TEST_F(FirebirdTest, RowsAreCountedOnlyWhenAsked) {
    // Three rows, so that a counted update gives 3 and cannot be taken for the 0 of an uncounted
    // one.
    for (int id = 1; id <= 3; ++id) {
        exec("INSERT INTO T (ID) VALUES (" + std::to_string(id) + ")");
    }
    TSQLQuery q(&Db);
    EXPECT_TRUE(q.CountRows());
    q.SQL().SetText("UPDATE T SET A = 'x'");
    q.SetCountRows(false);
    q.ExecSQL();
    // The update is carried out all the same. Only its count is left out, so 0 here does not mean
    // that no row matched.
    EXPECT_EQ(q.RowsAffected(), 0);
    q.SetCountRows(true);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 3);
}

// One statement run again and again with values of changing sizes, NULLs
// between them: each execution binds its own values, nothing of the one
// before.
TEST_F(FirebirdTest, EachExecutionBindsItsOwnValues) {
    TSQLQuery ins(&Db);
    ins.SQL().SetText("INSERT INTO T (ID, A, M, F) VALUES (:ID, :A, :M, :F)");
    // Sizes go up, to NULL and down again: A has 2, 16, no and 1 characters, M has 5, 5000, none
    // and 1. A length or NULL mark kept from the row before would show.
    struct Row {
        const char* a;  // nullptr: NULL
        std::string m;
        double f;
    } rows[] = {{"ab", "curto", 1.5}, {"a bem mais longo", std::string(5000, 'y'), -2},
                {nullptr, "", 0}, {"c", "z", 3.25}};
    int id = 0;
    for (const Row& r : rows) {
        ins.ParamByName("ID").SetAsInteger(++id);
        if (r.a) {
            ins.ParamByName("A").SetAsString(r.a);
            ins.ParamByName("M").SetAsMemo(r.m);
            ins.ParamByName("F").SetAsFloat(r.f);
        } else {
            // Parameters keep their values between executions, so without Clear this row would
            // repeat the one before.
            ins.ParamByName("A").Clear();
            ins.ParamByName("M").Clear();
            ins.ParamByName("F").Clear();
        }
        ins.ExecSQL();
    }
    TSQLQuery q(&Db);
    q.SQL().SetText("SELECT A, M, F FROM T ORDER BY ID");
    q.Open();
    // Rows were numbered in the order of the array and are read ordered by ID, so both advance
    // together.
    for (const Row& r : rows) {
        SCOPED_TRACE(q.RecNo());
        if (r.a) {
            EXPECT_EQ(q.FieldByName("A").AsString(), r.a);
            EXPECT_EQ(q.FieldByName("M").AsString(), r.m);
            // Exact comparison is sound here: 1.5, -2 and 3.25 have exact binary forms.
            EXPECT_EQ(q.FieldByName("F").AsFloat(), r.f);
        } else {
            EXPECT_TRUE(q.FieldByName("A").IsNull());
            EXPECT_TRUE(q.FieldByName("M").IsNull());
            EXPECT_TRUE(q.FieldByName("F").IsNull());
        }
        q.Next();
    }
}

// Text is split into lines at either kind of line end and joined again with a plain line feed.
TEST(SqlStrings, KeepsLinesAndJoinsThem) {
    TSQLStrings s;
    s.SetText("SELECT 1\r\nFROM X\n");
    // The line end at the close of the text does not start a third, empty line.
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s[1], "FROM X");
    s.Add("WHERE 1=1");
    // The CRLF has become a single line feed, and none follows the last line.
    EXPECT_EQ(s.Text(), "SELECT 1\nFROM X\nWHERE 1=1");
    s.Clear();
    EXPECT_EQ(s.Text(), "");
}

}  // namespace
