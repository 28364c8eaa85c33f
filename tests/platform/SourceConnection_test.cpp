// Source connections against real servers. scripts/test-servers starts
// them and exports VEREDOR_TEST_PG and VEREDOR_TEST_MARIADB ("host=...
// port=... user=... password=... database=..."); without them these tests
// skip.

#include "platform/SourceConnection.h"

#include "platform/ConnectionString.h"
#include "platform/DateTime.h"
#include "platform/SourceFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

// Splits the variable at white space and each word at its first equals sign, so a value may hold
// further equals signs but no spaces. An unset variable gives an empty map, which the tests take
// as the sign to skip. A word without an equals sign is passed over, and of a repeated key the
// last value stays.
std::map<std::string, std::string> serverEnv(const char* name) {
    std::map<std::string, std::string> values;
    const char* text = std::getenv(name);
    if (!text) return values;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        size_t eq = word.find('=');
        if (eq != std::string::npos) values[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return values;
}

// The map must hold all five keys and a numeric port: at() and stoi throw otherwise, so a variable
// set only in part fails the test instead of skipping it.
TSourceSettings settingsFrom(const std::map<std::string, std::string>& env, const char* protocol) {
    TSourceSettings s;
    s.Protocol = protocol;
    s.HostName = env.at("host");
    s.Port = std::stoi(env.at("port"));
    s.User = env.at("user");
    s.Password = env.at("password");
    s.Database = env.at("database");
    s.WritableTransactions = true;  // the tests write their own tables through it
    return s;
}

// A connection of the kind the drivers open: read-only.
TSourceSettings readOnly(TSourceSettings s) {
    // The settings came in by value, so the caller's own stay writable.
    s.WritableTransactions = false;
    return s;
}

// "servidor PostgreSQL 127.0.0.1:55432, banco \"veredor\"" as the failures
// name it.
std::string serverName(const char* kind, const TSourceSettings& s, const std::string& database) {
    // Has to match the program's wording to the letter, since the callers compare whole message
    // prefixes with it.
    return std::string("servidor ") + kind + " " + s.HostName + ":" + std::to_string(s.Port) + ", banco \"" +
           database + "\"";
}

// A login the server refuses, a database it lacks and a port where nothing
// listens each fail at connect with one line that names the server and the
// database, then the client's cause; never the password.
void expectConnectFailuresNameTheServer(const TSourceSettings& good, const char* kind) {
    // Each case changes one thing in settings that work, so the failure can only come from that.
    struct Case {
        const char* what;
        std::string password;
        std::string database;
        int port;
    };
    const Case cases[] = {
        {"wrong password", "not-the-password;x", good.Database, good.Port},
        {"missing database", good.Password, "no_such_database", good.Port},
        {"nothing listening", good.Password, good.Database, 1},
    };
    for (const Case& c : cases) {
        TSourceSettings s = good;
        s.Password = c.password;
        s.Database = c.database;
        s.Port = c.port;
        TSourceConnection conn(s);
        try {
            // Connect is called by itself, so the failure is seen before any statement is sent.
            // ADD_FAILURE only records the fault, so the remaining cases still run.
            conn.Connect();
            ADD_FAILURE() << c.what << ": connected";
        } catch (const ESourceDatabaseError& e) {
            const std::string prefix = "Não foi possível conectar ao " + serverName(kind, s, c.database) + ": ";
            // rfind with position 0 looks only at the start of the text, so this asks whether the
            // message begins with the prefix.
            EXPECT_EQ(e.Message().rfind(prefix, 0), 0u) << c.what << ": " << e.Message();
            // More than five characters must follow the prefix: naming the server without giving
            // the client's reason is not enough.
            EXPECT_GT(e.Message().size(), prefix.size() + 5) << c.what << ": the cause is missing";
            EXPECT_EQ(e.Message().find('\n'), std::string::npos) << c.what;
            // Both passwords are looked for in each case. The good one must not be empty, because
            // an empty text is found in any message and the check would fail.
            EXPECT_EQ(e.Message().find(good.Password), std::string::npos) << c.what;
            EXPECT_EQ(e.Message().find("not-the-password"), std::string::npos) << c.what;
        }
        EXPECT_FALSE(conn.Connected()) << c.what;
    }
}

// What a migration's source connection may not do.
void expectWritesRefused(TSourceConnection& conn, const std::string& table) {
    // The table must hold exactly one row with id 1 when this is called. The statements cover
    // changes to the rows as well as to the tables themselves, which a server may guard
    // separately.
    const std::string statements[] = {
        "INSERT INTO " + table + " (id) VALUES (2)",
        "UPDATE " + table + " SET id = 3",
        "DELETE FROM " + table,
        "CREATE TABLE " + table + "_nova (id integer)",
        "DROP TABLE " + table,
    };
    for (const std::string& sql : statements) {
        EXPECT_THROW(conn.Execute(sql), ESourceDatabaseError) << sql;
    }
    // An error alone does not prove that nothing was written, so the row is read back: a passed
    // INSERT would give two rows, a passed UPDATE the id 3, a passed DELETE none. It also shows
    // that the connection can still read after five refusals.
    TMemDataSet data;
    conn.Open("SELECT id FROM " + table, data);
    ASSERT_EQ(data.RecordCount(), 1);
    EXPECT_EQ(data.Fields(0).AsInteger(), 1);
}

// User names and a password that would break a connection string written
// raw. scripts/test-servers makes these users (the test user may not make
// users): odd;user={pg} and odd;user={pgodbc} on PostgreSQL, odd;user={my}
// and odd;user={myodbc} on MariaDB, each for one test, as the tests run in
// parallel.
std::string oddUser(const std::string& tag) { return "odd;user={" + tag + "}"; }
// The semicolon, the equals sign, both quotes and both braces each mean something in one
// connection string syntax or another, so a value pasted in without quoting would be cut short or
// read as other keys. It has to agree with the password the server script gives these users.
const std::string kOddPassword = "p;w='d\"}{=";

// The settings are copied in and then moved on, while secret may refer to the password in the
// caller's own settings; the move therefore leaves it whole. FAIL returns from this function, so
// the last check runs only after a failure of the expected type.
void expectCleanFailure(TSourceSettings settings, const std::string& secret) {
    TSourceConnection conn(std::move(settings));
    try {
        conn.Connect();
        FAIL() << "connected with wrong settings";
    } catch (const ESourceDatabaseError& e) {
        std::string message = e.Message();
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // An empty text is found in every string, so without this condition a case with no
        // password would fail for nothing.
        if (!secret.empty()) {
            EXPECT_EQ(message.find(secret), std::string::npos) << message;
        }
    }
    EXPECT_FALSE(conn.Connected());
}

// One select expression, the field type it must arrive as and its value. The type held by the
// Variant also chooses how the value is compared.
struct TTypeCase {
    const char* Expression;
    TFieldType Type;
    Variant Expected;  // Null for a NULL cell
};

// Each expression is a query of its own, so a failure names the one expression and a type that
// goes wrong does not disturb the next.
void expectTypes(TSourceConnection& conn, const std::vector<TTypeCase>& cases) {
    for (const auto& c : cases) {
        TMemDataSet data;
        conn.Open(std::string("SELECT ") + c.Expression + " AS v", data);
        ASSERT_EQ(data.RecordCount(), 1) << c.Expression;
        // The type is checked before the value, so a NULL cell must still come from a column of
        // the right type.
        EXPECT_EQ(data.FieldDefs()[0].DataType, c.Type) << c.Expression;
        // The query names the column v and the lookup asks for V: field names are found whatever
        // their case.
        TField& v = data.FieldByName("V");
        if (c.Expected.IsNull()) {
            EXPECT_TRUE(v.IsNull()) << c.Expression;
            continue;
        }
        ASSERT_FALSE(v.IsNull()) << c.Expression;
        switch (c.Expected.VarType()) {
            case varCurrency: EXPECT_EQ(v.AsCurrency(), c.Expected.AsCurrency()) << c.Expression; break;
            case varDouble: EXPECT_DOUBLE_EQ(v.AsFloat(), c.Expected.AsDouble()) << c.Expression; break;
            // Times are fractions of a day, and 1e-8 of a day is about 0.9 ms, which leaves room
            // for rounding but not for a lost half second.
            case varDate: EXPECT_NEAR(double(v.AsDateTime()), c.Expected.AsDouble(), 1e-8) << c.Expression; break;
            case varBoolean: EXPECT_EQ(v.AsBoolean(), c.Expected.AsBoolean()) << c.Expression; break;
            case varInteger:
            // Compared as 64-bit integers: 9007199254740993 is 2^53 + 1, which a double cannot
            // hold, so a value that had passed through one would come out as 9007199254740992.
            case varInt64: EXPECT_EQ(v.AsLargeInt(), c.Expected.AsInt64()) << c.Expression; break;
            default: EXPECT_EQ(v.AsString(), c.Expected.AsString()) << c.Expression; break;
        }
    }
}

// Accented names written through bound parameters read back the same.
void expectAccentsRoundTrip(TSourceConnection& conn, const std::string& table) {
    // The table must be empty, with the columns id and nome, and the connection writable. The last
    // name holds a quote and a comment mark, which would break the statement if it were pasted
    // into the text and not bound.
    const std::string names[] = {"João da Conceição", "AÇÃO & CIA", "Müller Ñandú", "O'Brien; --"};
    for (int i = 0; i < 4; ++i) {
        conn.Execute("INSERT INTO " + table + " (id, nome) VALUES (?, ?)", {Variant(i + 1), Variant(names[i])});
    }
    TMemDataSet data;
    // Without ORDER BY the server may give the rows in any order, and the loop matches them to the
    // names by position.
    conn.Open("SELECT id, nome FROM " + table + " ORDER BY id", data);
    ASSERT_EQ(data.RecordCount(), 4);
    for (int i = 0; i < 4; ++i, data.Next()) {
        EXPECT_EQ(data.FieldByName("NOME").AsString(), names[i]);
    }
    TMemDataSet found;
    // A bound text must also match in a comparison, not only survive storage: if writing and
    // reading made opposite mistakes, the round trip above alone might not show it.
    conn.Open("SELECT id FROM " + table + " WHERE nome = ?", found, {Variant(names[0])});
    ASSERT_EQ(found.RecordCount(), 1);
    EXPECT_EQ(found.Fields(0).AsInteger(), 1);
}

// ---------------------------------------------------------------- PostgreSQL

class PostgresSourceTest : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp also keeps the body of the test from running, so a body may take the map
    // to be filled.
    void SetUp() override {
        FEnv = serverEnv("VEREDOR_TEST_PG");
        if (FEnv.empty()) GTEST_SKIP() << "VEREDOR_TEST_PG not set (scripts/test-servers starts the server)";
    }
    // The optional name replaces only the database, for the tests that need one with another
    // encoding or one that does not exist.
    TSourceSettings settings(const char* database = nullptr) {
        auto s = settingsFrom(FEnv, "postgresql");
        if (database) s.Database = database;
        return s;
    }
    std::map<std::string, std::string> FEnv;
};

// The scale decides how a numeric arrives: with four decimals 1234.5678 fits ftBCD exactly as
// 12345678 ten-thousandths, while with six decimals 0.123456 would lose digits there and comes as
// ftFloat.
TEST_F(PostgresSourceTest, ColumnsArriveTyped) {
    TSourceConnection conn(settings());
    // The expected bytea has an explicit length of 3 because its first byte is zero and would end
    // a C string. Its literal is split before the A, which would otherwise be read as another
    // digit of the hex escape.
    expectTypes(conn, {
        {"1::int2", TFieldType::ftSmallint, Variant(1)},
        {"2147483647::int4", TFieldType::ftInteger, Variant(2147483647)},
        {"9007199254740993::int8", TFieldType::ftLargeint, Variant(9007199254740993LL)},
        {"true", TFieldType::ftBoolean, Variant(true)},
        {"1.5::float8", TFieldType::ftFloat, Variant(1.5)},
        {"1234.5678::numeric(12,4)", TFieldType::ftBCD, Variant(Currency::FromScaled(12345678))},
        {"0.123456::numeric(10,6)", TFieldType::ftFloat, Variant(0.123456)},
        {"'2024-02-29'::date", TFieldType::ftDate, Variant(SysUtils::EncodeDate(2024, 2, 29))},
        {"'2024-02-29 13:45:30.5'::timestamp", TFieldType::ftDateTime,
         Variant(SysUtils::EncodeDateTime(2024, 2, 29, 13, 45, 30, 500))},
        {"'08:30:00'::time", TFieldType::ftTime, Variant(SysUtils::EncodeTime(8, 30, 0, 0))},
        {"'abc'::varchar(10)", TFieldType::ftString, Variant("abc")},
        {"'long text'::text", TFieldType::ftMemo, Variant("long text")},
        {"'\\x00ff41'::bytea", TFieldType::ftBlob, Variant(std::string("\0\xff" "A", 3))},
        {"NULL::int4", TFieldType::ftInteger, Variant::Null()},
        {"NULL::text", TFieldType::ftMemo, Variant::Null()},
    });
}

// The same names go into both databases; the client side must see UTF-8 each time, whatever
// encoding the server stores.
TEST_F(PostgresSourceTest, AccentedTextIsUtf8FromUtf8AndLatin1Databases) {
    for (const char* database : {"veredor", "veredor_latin1"}) {
        SCOPED_TRACE(database);
        TSourceConnection conn(settings(database));
        // A temporary table belongs to its session, so each connection makes its own and nothing
        // needs to be dropped.
        conn.Execute("CREATE TEMP TABLE pessoa (id int, nome varchar(60))");
        expectAccentsRoundTrip(conn, "pessoa");
    }
}

// An SQL_ASCII database neither checks nor converts text, so the reader has to judge the bytes.
// Both rows stand in one column of one result, which makes the choice one for each value: bytes
// that are valid UTF-8 stay as they are, and the others are read as Windows-1252.
TEST_F(PostgresSourceTest, UncheckedBytesOfAnSqlAsciiDatabaseReadAsWindows1252) {
    TSourceConnection conn(settings("veredor_sqlascii"));
    conn.Execute("CREATE TEMP TABLE pessoa (id int, nome varchar(60))");
    // Written as an old system wrote them: one Windows-1252 byte per letter.
    // "João da Conceição" in Windows-1252.
    conn.Execute("INSERT INTO pessoa VALUES (1, convert_from(decode('4a6fe36f20646120436f6e636569e7e36f', 'hex'), "
                 "'SQL_ASCII')), (2, 'já UTF-8: ação')");
    TMemDataSet data;
    conn.Open("SELECT nome FROM pessoa ORDER BY id", data);
    // The 17 bytes stored, one for each character, have to grow to 20 bytes of UTF-8 for the three
    // accented letters.
    EXPECT_EQ(data.Fields(0).AsString(), "João da Conceição");
    data.Next();
    EXPECT_EQ(data.Fields(0).AsString(), "já UTF-8: ação");
}

// The quoted question mark comes first in the statement, so counting it as a placeholder would
// shift the values by one and leave one placeholder too many.
TEST_F(PostgresSourceTest, ParametersAreBoundAndQuestionMarksInLiteralsStay) {
    TSourceConnection conn(settings());
    TMemDataSet data;
    // The casts tell the server the type of each parameter, which it could not work out from a
    // bare placeholder in a select list.
    conn.Open("SELECT '?' AS mark, ?::text AS a, ?::int AS b, ?::numeric(10,2) AS c, ?::text AS d", data,
              {Variant("x'); DROP TABLE y; --"), Variant(7), Variant(Currency::FromScaled(12500)), Variant::Null()});
    EXPECT_EQ(data.FieldByName("mark").AsString(), "?");
    EXPECT_EQ(data.FieldByName("A").AsString(), "x'); DROP TABLE y; --");
    EXPECT_EQ(data.FieldByName("b").AsInteger(), 7);
    EXPECT_EQ(data.FieldByName("c").AsCurrency(), Currency::FromScaled(12500));
    EXPECT_TRUE(data.FieldByName("d").IsNull());
    // More values than placeholders is an error; the extra one is not dropped in silence.
    EXPECT_THROW(conn.Open("SELECT ?::int", data, {Variant(1), Variant(2)}), ESourceDatabaseError);
}

// The second query reuses the filled data set. A result without rows still brings its one column
// and stands at the end at once, unlike a failed query, which leaves no fields.
TEST_F(PostgresSourceTest, ManyRowsAndAnEmptyResult) {
    TSourceConnection conn(settings());
    TMemDataSet data;
    conn.Open("SELECT g AS n, 'linha ' || g AS t FROM generate_series(1, 5000) g", data);
    ASSERT_EQ(data.RecordCount(), 5000);
    // Reading the last row shows that the rows were kept in full and not only counted.
    data.Last();
    EXPECT_EQ(data.FieldByName("n").AsInteger(), 5000);
    EXPECT_EQ(data.FieldByName("t").AsString(), "linha 5000");
    conn.Open("SELECT 1 AS n WHERE false", data);
    EXPECT_EQ(data.RecordCount(), 0);
    EXPECT_EQ(data.FieldCount(), 1);
    EXPECT_TRUE(data.Eof());
}

// For PostgreSQL the code is the SQLSTATE; 42P01 is its state for an undefined table.
TEST_F(PostgresSourceTest, ErrorsCarryTheServerMessageAndState) {
    TSourceConnection conn(settings());
    TMemDataSet data;
    try {
        conn.Open("SELECT * FROM tabela_que_nao_existe", data);
        FAIL();
    } catch (const ESourceDatabaseError& e) {
        EXPECT_EQ(e.Code, "42P01");
        EXPECT_NE(e.Message().find("tabela_que_nao_existe"), std::string::npos) << e.Message();
        EXPECT_EQ(e.Message().find('\n'), std::string::npos);
    }
    // A failure after some rows have arrived leaves no half result behind.
    EXPECT_THROW(conn.Open("SELECT 1 / (g - 3000) AS n FROM generate_series(1, 5000) g", data), ESourceDatabaseError);
    // The division fails at g = 3000, after 2999 good rows. The fields have to go as well as the
    // rows, so that a caller cannot take a broken reading for an empty result.
    EXPECT_EQ(data.RecordCount(), 0);
    EXPECT_EQ(data.FieldCount(), 0);
    EXPECT_FALSE(data.Active());
    // The connection stays usable.
    conn.Open("SELECT 1 AS n", data);
    EXPECT_EQ(data.RecordCount(), 1);
}

// Failures carry the kind every database failure has, a key collision its
// constraint, and none of them leaves the connection unusable but the one
// that ends it.
TEST_F(PostgresSourceTest, FailuresCarryTheirKind) {
    // The table is an ordinary one and outlives the test, so it is dropped first in case an
    // earlier run left it behind.
    TSourceConnection conn(settings());
    conn.Execute("DROP TABLE IF EXISTS tipos_erro");
    conn.Execute("CREATE TABLE tipos_erro (id integer CONSTRAINT tipos_erro_pk PRIMARY KEY, nome varchar(3))");
    conn.Execute("INSERT INTO tipos_erro VALUES (1, 'a')");
    struct Case {
        const char* sql;
        TDatabaseErrorKind kind;
        bool collision;
        const char* constraint;
    };
    // The key has a name of its own, tipos_erro_pk, so that the reported name can be checked to
    // the letter. 'longo' has five letters for a column of three, and a NULL key breaks a
    // constraint without being a collision.
    const Case cases[] = {
        {"INSERT INTO tipos_erro VALUES (1, 'b')", TDatabaseErrorKind::Constraint, true, "tipos_erro_pk"},
        {"INSERT INTO tipos_erro VALUES (2, 'longo')", TDatabaseErrorKind::BadValue, false, ""},
        {"INSERT INTO tipos_erro VALUES (NULL, 'c')", TDatabaseErrorKind::Constraint, false, ""},
        {"SELECT * FROM nao_existe", TDatabaseErrorKind::Other, false, ""},
    };
    TMemDataSet data;
    for (const Case& c : cases) {
        try {
            conn.Execute(c.sql);
            ADD_FAILURE() << c.sql;
        } catch (const ESourceDatabaseError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.sql;
            EXPECT_EQ(e.IsKeyCollision(), c.collision) << c.sql;
            EXPECT_EQ(e.ConstraintName(), c.constraint) << c.sql;
        }
        // The same connection has to answer after each failure, and the count of 1 shows that the
        // refused row was not stored.
        conn.Open("SELECT count(*) AS n FROM tipos_erro", data);
        EXPECT_EQ(data.Fields(0).AsInteger(), 1);
    }
    try {
        // This comes last because it ends the session the cases above depend on.
        conn.Open("SELECT pg_terminate_backend(pg_backend_pid())", data);
        FAIL() << "the session was not ended";
    } catch (const ESourceDatabaseError& e) {
        EXPECT_EQ(e.Kind(), TDatabaseErrorKind::ConnectionLost) << e.Message();
    }
}

// Each block starts again from good settings, so one wrong value is tested at a time. Where the
// password itself is right, it must still not appear in the message.
TEST_F(PostgresSourceTest, WrongHostDatabaseUserOrPasswordFailAtOpen) {
    auto wrongPassword = settings();
    wrongPassword.Password = "not-the-password;x";
    expectCleanFailure(wrongPassword, wrongPassword.Password);
    auto wrongUser = settings();
    wrongUser.User = "nobody_here";
    expectCleanFailure(wrongUser, wrongUser.Password);
    auto wrongDatabase = settings("no_such_database");
    expectCleanFailure(wrongDatabase, wrongDatabase.Password);
    auto wrongHost = settings();
    wrongHost.Port = 1;  // nothing listens there
    expectCleanFailure(wrongHost, wrongHost.Password);
}

TEST_F(PostgresSourceTest, ConnectFailuresNameTheServerAndTheCause) {
    expectConnectFailuresNameTheServer(settings(), "PostgreSQL");
}

// The writer is a session of its own, so the reader sees the row only once it is committed: each
// Execute must have been completed before the reader looks.
TEST_F(PostgresSourceTest, ReadOnlyUnlessWritableTransactionsAreAsked) {
    TSourceConnection writer(settings());
    writer.Execute("DROP TABLE IF EXISTS so_leitura_pg");
    writer.Execute("CREATE TABLE so_leitura_pg (id integer)");
    writer.Execute("INSERT INTO so_leitura_pg VALUES (1)");
    TSourceConnection reader(readOnly(settings()));
    expectWritesRefused(reader, "so_leitura_pg");
    // Nor can a transaction of its own be opened for writing.
    EXPECT_THROW(reader.Execute("BEGIN; INSERT INTO so_leitura_pg VALUES (4); COMMIT"), ESourceDatabaseError);
    // PostgreSQL refuses further statements in a failed transaction until it is ended. The
    // rollback clears whatever the batch left open, and the second round of checks then shows that
    // the connection is still read-only after it.
    reader.Execute("ROLLBACK");
    expectWritesRefused(reader, "so_leitura_pg");
}

// The server ends the session after some rows have arrived: the reading
// fails naming the server, nothing of it is left in the data set, and the
// connection is closed; the next statement connects again.
TEST_F(PostgresSourceTest, ALostConnectionInTheMiddleOfReadingNamesTheServer) {
    // The settings are kept in a variable because the expected message is built from the same
    // host, port and database.
    auto s = readOnly(settings());
    TSourceConnection conn(s);
    TMemDataSet data;
    try {
        // Row 3000 ends the session from inside the query. The function gives a boolean, and the
        // cast to int makes both branches of the CASE one type.
        conn.Open("SELECT CASE WHEN g = 3000 THEN pg_terminate_backend(pg_backend_pid())::int ELSE g END AS n "
                  "FROM generate_series(1, 5000) g",
                  data);
        FAIL() << "the session was not ended";
    } catch (const ESourceDatabaseError& e) {
        EXPECT_EQ(e.Kind(), TDatabaseErrorKind::ConnectionLost) << e.Message();
        // This wording differs from the one for a failed connect: the server had been reached, and
        // the message must say that the connection was lost.
        const std::string prefix = "A conexão com o " + serverName("PostgreSQL", s, s.Database) + " foi perdida: ";
        EXPECT_EQ(e.Message().rfind(prefix, 0), 0u) << e.Message();
        EXPECT_EQ(e.Message().find('\n'), std::string::npos);
    }
    EXPECT_FALSE(data.Active());
    EXPECT_EQ(data.RecordCount(), 0);
    EXPECT_FALSE(conn.Connected());
    // Open connects by itself when the connection is closed, so no call to Connect is needed after
    // a loss.
    conn.Open("SELECT 1 AS n", data);
    EXPECT_EQ(data.Fields(0).AsInteger(), 1);
}

TEST_F(PostgresSourceTest, UserAndPasswordWithSeparatorsAndQuotes) {
    const std::string user = oddUser("pg");
    auto odd = settings();
    odd.User = user;
    odd.Password = kOddPassword;
    TSourceConnection conn(odd);
    TMemDataSet data;
    // The server's own answer shows that the whole name arrived; a name cut at the semicolon would
    // be another user.
    conn.Open("SELECT current_user AS u", data);
    EXPECT_EQ(data.Fields(0).AsString(), user);
    // Still full of special characters but wrong by one letter, so the failure path has to keep
    // such a password out of its message too.
    odd.Password = kOddPassword + "x";
    expectCleanFailure(odd, odd.Password);
    conn.Disconnect();
}

TEST_F(PostgresSourceTest, HostWithPortAndUnknownProtocol) {
    auto s = settings();
    s.HostName += ":" + std::to_string(s.Port);
    s.Port = 0;
    TSourceConnection conn(s);
    conn.Connect();
    EXPECT_TRUE(conn.Connected());
    s.Protocol = "oracle-9i";
    TSourceConnection unknown(s);
    EXPECT_THROW(unknown.Connect(), ESourceDatabaseError);
}

// ------------------------------------------------------------------- MariaDB

class MariaDbSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        FEnv = serverEnv("VEREDOR_TEST_MARIADB");
        if (FEnv.empty()) GTEST_SKIP() << "VEREDOR_TEST_MARIADB not set (scripts/test-servers starts the server)";
    }
    // The protocol name written for MySQL 5 is the one that opens MariaDB as well.
    TSourceSettings settings() { return settingsFrom(FEnv, "mysql-5"); }
    std::map<std::string, std::string> FEnv;
};

// tinyint(1) and bit(1) have to arrive as booleans. As with PostgreSQL, four decimals fit ftBCD,
// while the eight of decimal(20,8) need ftFloat.
TEST_F(MariaDbSourceTest, ColumnsArriveTyped) {
    TSourceConnection conn(settings());
    // The temporary table lives only as long as this session, so both readings below must use the
    // same connection. datetime(3) is needed to keep the half second, since a plain datetime drops
    // fractions.
    conn.Execute("CREATE TEMPORARY TABLE tipos (b tinyint(1), s smallint, i int, l bigint, f double,"
                 " d decimal(12,4), w decimal(20,8), dt date, ts datetime(3), tm time, v varchar(10), t text,"
                 " bl blob, bit1 bit(1), z date)");
    conn.Execute("INSERT INTO tipos VALUES (1, -2, 2147483647, 9007199254740993, 1.5, 1234.5678, 0.12345678,"
                 " '2024-02-29', '2024-02-29 13:45:30.500', '08:30:00', 'abc', 'long text', x'00ff41', b'1', NULL)");
    struct Case {
        const char* Column;
        TFieldType Type;
        Variant Expected;
    } cases[] = {
        {"b", TFieldType::ftBoolean, Variant(true)},
        {"s", TFieldType::ftSmallint, Variant(-2)},
        {"i", TFieldType::ftInteger, Variant(2147483647)},
        {"l", TFieldType::ftLargeint, Variant(9007199254740993LL)},
        {"f", TFieldType::ftFloat, Variant(1.5)},
        {"d", TFieldType::ftBCD, Variant(Currency::FromScaled(12345678))},
        {"w", TFieldType::ftFloat, Variant(0.12345678)},
        {"dt", TFieldType::ftDate, Variant(SysUtils::EncodeDate(2024, 2, 29))},
        {"ts", TFieldType::ftDateTime, Variant(SysUtils::EncodeDateTime(2024, 2, 29, 13, 45, 30, 500))},
        {"tm", TFieldType::ftTime, Variant(SysUtils::EncodeTime(8, 30, 0, 0))},
        {"v", TFieldType::ftString, Variant("abc")},
        {"t", TFieldType::ftMemo, Variant("long text")},
        {"bl", TFieldType::ftBlob, Variant(std::string("\0\xff" "A", 3))},
        {"bit1", TFieldType::ftBoolean, Variant(true)},
        {"z", TFieldType::ftDate, Variant::Null()},
    };
    std::vector<TTypeCase> asSelect;
    // Read both ways: the text protocol, and the prepared one (a parameter forces it).
    for (bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "text");
        TMemDataSet data;
        if (prepared) {
            // The condition 1 = 1 holds for the one row, so both ways read the same data and must
            // give the same types and values.
            conn.Open("SELECT * FROM tipos WHERE ? = 1", data, {Variant(1)});
        } else {
            conn.Open("SELECT * FROM tipos", data);
        }
        ASSERT_EQ(data.RecordCount(), 1);
        for (const auto& c : cases) {
            TField& f = data.FieldByName(c.Column);
            EXPECT_EQ(f.DataType(), c.Type) << c.Column;
            if (c.Expected.IsNull()) {
                EXPECT_TRUE(f.IsNull()) << c.Column;
            } else if (c.Expected.VarType() == varDate) {
                EXPECT_NEAR(double(f.AsDateTime()), c.Expected.AsDouble(), 1e-8) << c.Column;
            } else if (c.Expected.VarType() == varDouble) {
                EXPECT_DOUBLE_EQ(f.AsFloat(), c.Expected.AsDouble()) << c.Column;
            } else if (c.Expected.VarType() == varCurrency) {
                EXPECT_EQ(f.AsCurrency(), c.Expected.AsCurrency()) << c.Column;
            } else {
                // Integers, booleans, text and bytes are compared as strings over their whole
                // length, so the zero byte at the start of the blob does not end the comparison.
                EXPECT_EQ(f.AsString(), c.Expected.AsString()) << c.Column;
            }
        }
    }
}

// Here the character set belongs to the table, so one connection has to handle both; only the
// server knows which conversion each column needs.
TEST_F(MariaDbSourceTest, AccentedTextIsUtf8FromUtf8AndLatin1Columns) {
    TSourceConnection conn(settings());
    conn.Execute("CREATE TEMPORARY TABLE p_utf8 (id int, nome varchar(60)) CHARACTER SET utf8mb4");
    conn.Execute("CREATE TEMPORARY TABLE p_latin1 (id int, nome varchar(60)) CHARACTER SET latin1");
    for (const char* table : {"p_utf8", "p_latin1"}) {
        SCOPED_TRACE(table);
        expectAccentsRoundTrip(conn, table);
    }
}

TEST_F(MariaDbSourceTest, LongValuesThroughPreparedStatements) {
    TSourceConnection conn(settings());
    // The accented ending brings the value to 5005 bytes. A value cut at a fixed buffer size would
    // lose the ending, or half of a two-byte letter.
    std::string longText(5000, 'x');
    longText += "ção";
    TMemDataSet data;
    // Neither column has a table behind it, so the type and the length have to come from the bound
    // value and the result.
    conn.Open("SELECT ? AS t, ? AS n", data, {Variant(longText), Variant::Null()});
    EXPECT_EQ(data.FieldByName("T").AsString(), longText);
    EXPECT_TRUE(data.FieldByName("n").IsNull());
}

TEST_F(MariaDbSourceTest, FailuresCarryTheirKind) {
    TSourceConnection conn(settings());
    conn.Execute("DROP TABLE IF EXISTS tipos_erro");
    conn.Execute("CREATE TABLE tipos_erro (id integer PRIMARY KEY, nome varchar(3) NOT NULL)");
    // Without strict mode MariaDB may shorten 'longo' to 'lon' with a mere warning, and the
    // BadValue case would not fail. The setting holds for this session only, so it must be made on
    // this connection.
    conn.Execute("SET SESSION sql_mode = 'STRICT_ALL_TABLES'");
    conn.Execute("INSERT INTO tipos_erro VALUES (1, 'a')");
    struct Case {
        const char* sql;
        std::vector<Variant> params;
        TDatabaseErrorKind kind;
        bool collision;
    };
    // The duplicate key is tried once as plain text and once with bound values, because the two
    // ways report their errors through different client calls and must agree on the kind.
    const Case cases[] = {
        {"INSERT INTO tipos_erro VALUES (1, 'b')", {}, TDatabaseErrorKind::Constraint, true},
        {"INSERT INTO tipos_erro VALUES (?, ?)", {Variant(1), Variant("b")}, TDatabaseErrorKind::Constraint, true},
        {"INSERT INTO tipos_erro VALUES (2, 'longo')", {}, TDatabaseErrorKind::BadValue, false},
        {"INSERT INTO tipos_erro VALUES (3, NULL)", {}, TDatabaseErrorKind::Constraint, false},
        {"SELECT * FROM nao_existe", {}, TDatabaseErrorKind::Other, false},
    };
    TMemDataSet data;
    for (const Case& c : cases) {
        try {
            // The count read after each case must stay at 1, so a refused row was neither stored
            // nor did it end the session.
            conn.Execute(c.sql, c.params);
            ADD_FAILURE() << c.sql;
        } catch (const ESourceDatabaseError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.sql << ": " << e.Message();
            EXPECT_EQ(e.IsKeyCollision(), c.collision) << c.sql;
        }
        conn.Open("SELECT count(*) AS n FROM tipos_erro", data);
        EXPECT_EQ(data.Fields(0).AsInteger(), 1);
    }
    try {
        // Ending its own session may already fail at the KILL or only at the next statement, so
        // both stand in the same try and either may raise the error.
        conn.Open("KILL CONNECTION CONNECTION_ID()", data);
        conn.Open("SELECT 1", data);
        FAIL() << "the session was not ended";
    } catch (const ESourceDatabaseError& e) {
        EXPECT_EQ(e.Kind(), TDatabaseErrorKind::ConnectionLost) << e.Message();
    }
}

// Here the code is the server's own number, 1146, and not the SQLSTATE as with PostgreSQL, so code
// that compares codes has to know which server it talks to.
TEST_F(MariaDbSourceTest, ErrorsAndWrongSettings) {
    TSourceConnection conn(settings());
    TMemDataSet data;
    try {
        conn.Open("SELECT * FROM tabela_que_nao_existe", data);
        FAIL();
    } catch (const ESourceDatabaseError& e) {
        EXPECT_EQ(e.Code, "1146");
        EXPECT_NE(e.Message().find("tabela_que_nao_existe"), std::string::npos) << e.Message();
    }
    // The failed query must leave both the connection and the data set fit for use.
    conn.Open("SELECT 1 AS n", data);
    EXPECT_EQ(data.RecordCount(), 1);

    auto wrongPassword = settings();
    wrongPassword.Password = "not-the-password";
    expectCleanFailure(wrongPassword, wrongPassword.Password);
    auto wrongDatabase = settings();
    wrongDatabase.Database = "no_such_database";
    expectCleanFailure(wrongDatabase, wrongDatabase.Password);
    auto wrongHost = settings();
    wrongHost.Port = 1;
    expectCleanFailure(wrongHost, wrongHost.Password);
}

TEST_F(MariaDbSourceTest, ConnectFailuresNameTheServerAndTheCause) {
    expectConnectFailuresNameTheServer(settings(), "MariaDB/MySQL");
}

// Statements without parameters and those with them take different ways to the server, and a lock
// on only one of them would leave the other open for writing.
TEST_F(MariaDbSourceTest, ReadOnlyUnlessWritableTransactionsAreAsked) {
    TSourceConnection writer(settings());
    writer.Execute("DROP TABLE IF EXISTS so_leitura_my");
    writer.Execute("CREATE TABLE so_leitura_my (id integer) ENGINE=InnoDB");
    writer.Execute("INSERT INTO so_leitura_my VALUES (1)");
    TSourceConnection reader(readOnly(settings()));
    // Bound parameters take the prepared path: it is read-only too.
    EXPECT_THROW(reader.Execute("INSERT INTO so_leitura_my (id) VALUES (?)", {Variant(5)}), ESourceDatabaseError);
    // This also checks the prepared insert above: had the row with id 5 been stored, the count of
    // one row would fail.
    expectWritesRefused(reader, "so_leitura_my");
}

// The session ends under the connection: the next statement fails naming
// the server, and the connection is closed.
TEST_F(MariaDbSourceTest, ALostConnectionNamesTheServerAndIsClosed) {
    // In the PostgreSQL test the query ends its own session; here another one does, so the
    // connection learns of it only when it sends its next statement.
    auto s = readOnly(settings());
    TSourceConnection conn(s);
    TMemDataSet data;
    conn.Open("SELECT CONNECTION_ID() AS id", data);
    // The id is copied out before the data set is used again, since the failed query below empties
    // it.
    const int64_t id = data.Fields(0).AsLargeInt();
    TSourceConnection other(settings());
    other.Execute("KILL CONNECTION " + std::to_string(id));
    try {
        conn.Open("SELECT 1 AS n", data);
        FAIL() << "the session was not ended";
    } catch (const ESourceDatabaseError& e) {
        EXPECT_EQ(e.Kind(), TDatabaseErrorKind::ConnectionLost) << e.Message();
        const std::string prefix = "A conexão com o " + serverName("MariaDB/MySQL", s, s.Database) + " foi perdida: ";
        EXPECT_EQ(e.Message().rfind(prefix, 0), 0u) << e.Message();
    }
    // The data set still held the row with the connection id; a failure has to close it, so that
    // the old result cannot be taken for the new one.
    EXPECT_FALSE(data.Active());
    EXPECT_FALSE(conn.Connected());
}

TEST_F(MariaDbSourceTest, UserAndPasswordWithSeparatorsAndQuotes) {
    const std::string user = oddUser("my");
    auto odd = settings();
    odd.User = user;
    odd.Password = kOddPassword;
    TSourceConnection conn(odd);
    TMemDataSet data;
    conn.Open("SELECT CURRENT_USER() AS u", data);
    // CURRENT_USER() names the account the server matched, with its host, and not merely the name
    // the client sent.
    EXPECT_EQ(data.Fields(0).AsString(), user + "@127.0.0.1");  // loopback logins only
    conn.Disconnect();
    odd.Password = kOddPassword + "x";
    expectCleanFailure(odd, odd.Password);
}

// ------------------------------------------------------------------ Firebird

// Database files made by the test with the embedded engine: one whose
// columns carry no character set (as old systems left them) and one in UTF8.
class FirebirdSourceTest : public ::testing::Test {
protected:
    // Works with TSQLConnection directly and not through the source connection, so a fault in the
    // tested class cannot hide in the setup. The columns name no character set and take the
    // database's default, which is what charset chooses.
    std::string makeDatabase(const char* name, const char* charset) {
        std::string path = FDir.File(name);
        TSQLConnection db;
        db.Params().SetValue("DataBase", path);
        db.Params().SetValue("User_Name", "SYSDBA");
        db.Params().SetValue("Password", "masterkey");
        db.CreateDatabase(charset);
        db.ExecuteDirect("CREATE TABLE PESSOA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), "
                         "VALOR NUMERIC(15,4), NASC DATE, OBS BLOB SUB_TYPE TEXT)");
        return path;
    }
    // No host is given, so the path is opened as a local file. WritableTransactions stays at its
    // default, and the tests that need to write must set it; the refused writes further down
    // depend on this.
    TSourceSettings settings(const std::string& path) {
        TSourceSettings s;
        s.Protocol = "firebird-2.5";
        s.Database = path;
        s.User = "SYSDBA";
        s.Password = "masterkey";
        return s;
    }
    TestSupport::TempDir FDir;
};

TEST_F(FirebirdSourceTest, AccentedTextIsUtf8FromNoneAndUtf8Columns) {
    for (const char* charset : {"NONE", "UTF8"}) {
        SCOPED_TRACE(charset);
        // The file is named after its character set, so the two databases do not meet in the one
        // folder.
        auto s = settings(makeDatabase((std::string(charset) + ".fdb").c_str(), charset));
        s.WritableTransactions = true;  // the rows are written through the source itself
        TSourceConnection conn(s);
        expectAccentsRoundTrip(conn, "PESSOA");
        // Without a character set the bytes stored are Windows-1252: one per letter.
        TMemDataSet data;
        // OCTET_LENGTH counts the stored bytes. "João da Conceição" has 17 characters, three of
        // them accented: 17 bytes in Windows-1252 and 17 + 3 = 20 in UTF-8.
        conn.Open("SELECT OCTET_LENGTH(NOME) AS BYTES FROM PESSOA WHERE ID = 1", data);
        EXPECT_EQ(data.Fields(0).AsInteger(), std::string(charset) == "NONE" ? 17 : 20);
    }
}

TEST_F(FirebirdSourceTest, TypedValuesParametersAndWrites) {
    auto writable = settings(makeDatabase("t.fdb", "NONE"));
    writable.WritableTransactions = true;  // asked for: the driver writes to its source
    TSourceConnection conn(writable);
    // For an INSERT, Execute gives the number of rows written. The text for OBS is bound like any
    // other, although the column is a BLOB.
    EXPECT_EQ(conn.Execute("INSERT INTO PESSOA (ID, NOME, VALOR, NASC, OBS) VALUES (?, ?, ?, ?, ?)",
                           {Variant(1), Variant("Ação"), Variant(Currency::FromScaled(12345)),
                            Variant(SysUtils::EncodeDate(1990, 1, 31)), Variant("observação longa")}),
              1);
    TMemDataSet data;
    conn.Open("SELECT * FROM PESSOA WHERE ID = ?", data, {Variant(1)});
    ASSERT_EQ(data.RecordCount(), 1);
    // The column is called NOME and read as nome. The accents have to survive although the
    // database has no character set to convert by.
    EXPECT_EQ(data.FieldByName("nome").AsString(), "Ação");
    EXPECT_EQ(data.FieldByName("valor").AsCurrency(), Currency::FromScaled(12345));
    EXPECT_EQ(double(data.FieldByName("nasc").AsDateTime()), double(SysUtils::EncodeDate(1990, 1, 31)));
    EXPECT_EQ(data.FieldByName("obs").AsString(), "observação longa");
    EXPECT_THROW(conn.Open("SELECT * FROM NAO_EXISTE", data), ESourceDatabaseError);
}

// The query's result is moved into the caller's data set: whatever that
// held before is gone, and the fields read the rows moved in.
TEST_F(FirebirdSourceTest, TheResultIsMovedIntoTheCallersDataSet) {
    std::string path = makeDatabase("m.fdb", "UTF8");
    {
        TSQLConnection db;
        db.Params().SetValue("DataBase", path);
        db.Params().SetValue("User_Name", "SYSDBA");
        db.Open();
        db.ExecuteDirect("INSERT INTO PESSOA (ID, NOME, VALOR, OBS) VALUES (1, 'Ana', 2.5, 'longa')");
        db.ExecuteDirect("INSERT INTO PESSOA (ID) VALUES (2)");
    }
    TSourceConnection conn(settings(path));  // read as sources are: read-only
    TMemDataSet data;
    // An old field and an old row, so that anything the query failed to replace would show.
    data.SetFieldDefs({{"ANTIGA", TFieldType::ftString, 5}});
    data.AppendRow({"x"});
    // Generation has to change when the content is replaced, so that whoever remembers the old
    // number can tell that the rows are new.
    uint64_t antes = data.Generation();
    conn.Open("SELECT ID, NOME, VALOR, NASC, OBS FROM PESSOA ORDER BY ID", data);
    EXPECT_NE(data.Generation(), antes);
    EXPECT_EQ(data.FindField("ANTIGA"), nullptr);
    ASSERT_EQ(data.FieldCount(), 5);
    ASSERT_EQ(data.RecordCount(), 2);
    EXPECT_TRUE(data.Active());
    // The reference is kept across Next on purpose: a field reads the current row, so the same
    // object gives Ana first and NULL on the second row.
    TField& nome = data.FieldByName("nome");
    EXPECT_EQ(nome.AsString(), "Ana");
    // 2.5 is 25000 ten-thousandths, the unit in which Currency counts.
    EXPECT_EQ(data.FieldByName("VALOR").AsCurrency(), Currency::FromScaled(25000));
    EXPECT_EQ(data.FieldByName("OBS").AsString(), "longa");
    data.Next();
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 2);
    EXPECT_TRUE(nome.IsNull());
    EXPECT_TRUE(data.FieldByName("NASC").IsNull());
    EXPECT_TRUE(data.FieldByName("OBS").IsNull());
}

// A source file is another system's database, opened with the embedded
// engine's full rights: its own triggers do not run on attach, and nothing
// is written to it unless the source asks for writable transactions.
TEST_F(FirebirdSourceTest, SourceTriggersDoNotRunAndQueriesCannotWrite) {
    // This database is never opened as a source. Its single row is what the trigger of the other
    // one would delete, and the last check looks for it.
    std::string victim = makeDatabase("vitima.fdb", "NONE");
    {
        TSQLConnection db;
        db.Params().SetValue("DataBase", victim);
        db.Params().SetValue("User_Name", "SYSDBA");
        db.Open();
        db.ExecuteDirect("INSERT INTO PESSOA (ID, NOME) VALUES (1, 'intacta')");
    }
    std::string source = makeDatabase("origem.fdb", "NONE");
    {
        TSQLConnection db;
        db.Params().SetValue("DataBase", source);
        db.Params().SetValue("User_Name", "SYSDBA");
        db.Open();
        // The rows are written before the trigger exists, and this session is already attached
        // when it is created, so the setup itself does not set it off.
        db.ExecuteDirect("INSERT INTO PESSOA (ID, NOME) VALUES (7, 'origem')");
        db.ExecuteDirect("CREATE TABLE VISITAS (N INTEGER)");
        // What a hostile file could do on every attach: write to itself and
        // empty a table of another database.
        db.ExecuteDirect("CREATE TRIGGER AO_CONECTAR ON CONNECT AS BEGIN "
                         "INSERT INTO VISITAS (N) VALUES (1); "
                         "EXECUTE STATEMENT 'DELETE FROM PESSOA' ON EXTERNAL '" + victim +
                         "' AS USER 'SYSDBA' PASSWORD 'masterkey'; END");
    }
    // With the triggers on, this very look would fire AO_CONECTAR and add a row to VISITAS, so the
    // count could never show what the source connection did.
    auto countIn = [](const std::string& path, const char* sql) {
        TSQLConnection db;  // the test's own look, also without the triggers
        db.Params().SetValue("DataBase", path);
        db.Params().SetValue("User_Name", "SYSDBA");
        db.Params().SetValue("DatabaseTriggers", "False");
        db.Open();
        TSQLQuery q(&db);
        q.SQL().SetText(sql);
        q.Open();
        return q.Fields(0).AsInteger();
    };
    {
        // The block closes the source connection before the counts are taken.
        TSourceConnection conn(settings(source));
        TMemDataSet data;
        conn.Open("SELECT NOME FROM PESSOA", data);
        ASSERT_EQ(data.RecordCount(), 1);
        EXPECT_EQ(data.Fields(0).AsString(), "origem");
        // EXECUTE BLOCK hides its DELETE inside a block of code, so a check of the first word
        // alone would let it through; the refusal has to come from the transaction.
        for (const char* write : {"INSERT INTO PESSOA (ID, NOME) VALUES (8, 'nova')", "DELETE FROM PESSOA",
                                  "UPDATE PESSOA SET NOME = 'x'", "CREATE TABLE OUTRA (N INTEGER)",
                                  "EXECUTE BLOCK AS BEGIN DELETE FROM PESSOA; END"}) {
            EXPECT_THROW(conn.Execute(write), ESourceDatabaseError) << write;
        }
        // Locking rows is a write in Firebird although the statement is a SELECT, so it has to be
        // refused when it comes through Open as well.
        EXPECT_THROW(conn.Open("SELECT * FROM PESSOA FOR UPDATE WITH LOCK", data), ESourceDatabaseError);
    }
    // No visit was recorded, so the trigger did not run on attach. The row counts then show that
    // neither the refused statements nor the trigger changed either database.
    EXPECT_EQ(countIn(source, "SELECT COUNT(*) FROM VISITAS"), 0);
    EXPECT_EQ(countIn(source, "SELECT COUNT(*) FROM PESSOA"), 1);
    EXPECT_EQ(countIn(victim, "SELECT COUNT(*) FROM PESSOA"), 1);
}

TEST_F(FirebirdSourceTest, MissingFileAndUnreachableServerFailAtOpen) {
    // A missing file must be an error; it must not be made as a new, empty database.
    expectCleanFailure(settings(FDir.File("missing.fdb")), "masterkey");
    auto remote = settings("/tmp/x.fdb");
    remote.HostName = "127.0.0.1";
    remote.Port = 1;  // nothing listens there
    remote.Password = "remote-secret";
    EXPECT_EQ(SourceFirebird::DatabaseText(remote), "127.0.0.1/1:/tmp/x.fdb");
    expectCleanFailure(remote, remote.Password);
}

// ---------------------------------------------------------------------- ODBC

// The tests' own user data sources: unixODBC reads the file named by ODBCINI
// in place of ~/.odbc.ini. It is set before the first ODBC call.
class OdbcSourceTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the group. A server gets its section only when its
    // variable is set, while the closed port is written always, so the tests of failures need no
    // server. User and password are left out of the file; odbc() passes them with the settings.
    static void SetUpTestSuite() {
        FDir = new TestSupport::TempDir();
        std::ofstream ini(FDir->File("odbc.ini"));
        auto pg = serverEnv("VEREDOR_TEST_PG");
        if (!pg.empty()) {
            ini << "[veredor_pg]\nDriver=PostgreSQL Unicode\nServername=" << pg["host"] << "\nPort=" << pg["port"]
                << "\nDatabase=" << pg["database"] << "\n\n";
        }
        auto my = serverEnv("VEREDOR_TEST_MARIADB");
        if (!my.empty()) {
            ini << "[veredor_maria]\nDriver=MariaDB Unicode\nServer=" << my["host"] << "\nPort=" << my["port"]
                << "\nDatabase=" << my["database"] << "\n\n";
        }
        // A SQL Server data source on a loopback port nobody listens on.
        ini << "[veredor_tds_fechado]\nDriver=FreeTDS\nServer=127.0.0.1\nPort=1\nDatabase=loja\n\n";
        // Closed before the variable is set, so that the driver manager finds the whole file and
        // not what has been flushed so far.
        ini.close();
        setenv("ODBCINI", FDir->File("odbc.ini").c_str(), 1);
    }
    static void TearDownTestSuite() {
        // The folder is removed with the object, so it must live until the last test has used the
        // data sources named in it.
        delete FDir;
        FDir = nullptr;
    }
    // The database field carries the whole address: a data source name, an ODBC string or an OLE
    // DB string. Host and port stay unset, since they come from that text or from the file.
    static TSourceSettings odbc(const std::string& database, const std::map<std::string, std::string>& env) {
        TSourceSettings s;
        s.Protocol = "ado";
        s.Database = database;
        s.User = env.at("user");
        s.Password = env.at("password");
        s.WritableTransactions = true;  // the tests write their own tables through it
        return s;
    }
    static inline TestSupport::TempDir* FDir = nullptr;
};

// A connection of the kind the drivers open is refused every write, with
// each server's own read-only transactions (the driver's access mode alone
// lets the MariaDB and PostgreSQL drivers write); one asked to write is not.
TEST_F(OdbcSourceTest, ReadOnlyUnlessWritableTransactionsAreAsked) {
    auto pg = serverEnv("VEREDOR_TEST_PG");
    auto my = serverEnv("VEREDOR_TEST_MARIADB");
    struct Case {
        const char* What;
        TSourceSettings Settings;
        const char* Table;
    };
    std::vector<Case> cases;
    // SQLite needs only a file in the test's folder, so this case runs even when neither server is
    // set up.
    TSourceSettings sqlite;
    sqlite.Protocol = "ado";
    sqlite.Database = "Driver={SQLite3};Database=" + FDir->File("leitura.sqlite") + ";";
    sqlite.WritableTransactions = true;
    cases.push_back({"SQLite", sqlite, "so_leitura_odbc_lite"});
    if (!pg.empty()) cases.push_back({"PostgreSQL", odbc("veredor_pg", pg), "so_leitura_odbc_pg"});
    if (!my.empty()) cases.push_back({"MariaDB", odbc("veredor_maria", my), "so_leitura_odbc_my"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string table = c.Table;
        {
            // The writer is closed at the end of the block, before the reader opens, so that it
            // holds no lock on the SQLite file.
            TSourceConnection writer(c.Settings);
            writer.Execute("DROP TABLE IF EXISTS " + table);
            writer.Execute("CREATE TABLE " + table + " (id integer)");
            writer.Execute("INSERT INTO " + table + " VALUES (1)");
        }
        TSourceConnection reader(readOnly(c.Settings));
        // The bound insert is tried first; the check that follows covers the statements without
        // parameters and would also find a row this one had stored.
        EXPECT_THROW(reader.Execute("INSERT INTO " + table + " (id) VALUES (?)", {Variant(5)}), ESourceDatabaseError);
        expectWritesRefused(reader, table);
        // The reader goes first, because a transaction it still had open could hold a lock that
        // makes the DROP wait or fail.
        reader.Disconnect();
        TSourceConnection writer(c.Settings);
        writer.Execute("DROP TABLE " + table);
    }
}

TEST_F(OdbcSourceTest, PostgresDataSourceByNameAndThroughTheBridge) {
    auto pg = serverEnv("VEREDOR_TEST_PG");
    if (pg.empty()) GTEST_SKIP() << "VEREDOR_TEST_PG not set";
    // Three ways to name one data source: its bare name, an ODBC string and an OLE DB string for
    // the ODBC bridge, where the name stands under Data Source. Each must reach the same server.
    for (const char* database :
         {"veredor_pg", "DSN=veredor_pg", "Provider=MSDASQL.1;Persist Security Info=False;Data Source=veredor_pg;"}) {
        SCOPED_TRACE(database);
        TSourceConnection conn(odbc(database, pg));
        // Temporary, so each of the three connections makes its own table and none finds the rows
        // of the one before.
        conn.Execute("CREATE TEMP TABLE pessoa (id int, nome varchar(60), valor numeric(12,2), nasc date)");
        expectAccentsRoundTrip(conn, "pessoa");
        // 123400 ten-thousandths are 12.34, which fits the two decimals of the column without
        // rounding.
        conn.Execute("UPDATE pessoa SET valor = ?, nasc = ? WHERE id = 1",
                     {Variant(Currency::FromScaled(123400)), Variant(SysUtils::EncodeDate(1980, 5, 17))});
        TMemDataSet data;
        conn.Open("SELECT valor, nasc, time '08:30:15' AS hora, timestamp '2024-02-29 13:45:30.5' AS quando, "
                  "true AS ativo, 2.5::float8 AS f, NULL::int AS vazio FROM pessoa WHERE id = 1",
                  data);
        // The type must come from the driver's description of the column, so numeric(12,2) gives
        // ftBCD and the time and the timestamp keep types of their own.
        EXPECT_EQ(data.Fields(0).DataType(), TFieldType::ftBCD);
        EXPECT_EQ(data.Fields(0).AsCurrency(), Currency::FromScaled(123400));
        EXPECT_EQ(double(data.Fields(1).AsDateTime()), double(SysUtils::EncodeDate(1980, 5, 17)));
        EXPECT_EQ(data.Fields(2).DataType(), TFieldType::ftTime);
        EXPECT_NEAR(double(data.Fields(2).AsDateTime()), double(SysUtils::EncodeTime(8, 30, 15, 0)), 1e-9);
        EXPECT_EQ(data.Fields(3).DataType(), TFieldType::ftDateTime);
        EXPECT_NEAR(double(data.Fields(3).AsDateTime()),
                    double(SysUtils::EncodeDateTime(2024, 2, 29, 13, 45, 30, 500)), 1e-9);
        EXPECT_TRUE(data.Fields(4).AsBoolean());
        EXPECT_EQ(data.Fields(5).AsFloat(), 2.5);
        EXPECT_TRUE(data.Fields(6).IsNull());
    }
}

TEST_F(OdbcSourceTest, MariaDbDataSourceAndDriverString) {
    auto my = serverEnv("VEREDOR_TEST_MARIADB");
    if (my.empty()) GTEST_SKIP() << "VEREDOR_TEST_MARIADB not set";
    // This string names driver, server and database itself and needs no entry in the file; user
    // and password are added from the settings.
    std::string driverString = "Driver={MariaDB Unicode};SERVER=" + my["host"] + ";PORT=" + my["port"] +
                               ";DATABASE=" + my["database"] + ";";
    // The name the Windows driver has: the Debian driver of the same database answers.
    std::string windowsDriverString = "Driver={MariaDB ODBC 3.2 Driver};SERVER=" + my["host"] + ";PORT=" + my["port"] +
                                      ";DATABASE=" + my["database"] + ";";
    for (const std::string& database : {std::string("veredor_maria"), driverString, windowsDriverString}) {
        SCOPED_TRACE(database);
        TSourceConnection conn(odbc(database, my));
        conn.Execute("CREATE TEMPORARY TABLE p_latin1 (id int, nome varchar(60)) CHARACTER SET latin1");
        expectAccentsRoundTrip(conn, "p_latin1");
    }
}

TEST_F(OdbcSourceTest, PasswordsWithSeparatorsAndBracesAreBraced) {
    auto my = serverEnv("VEREDOR_TEST_MARIADB");
    if (my.empty()) GTEST_SKIP() << "VEREDOR_TEST_MARIADB not set";
    const std::string user = oddUser("myodbc");
    auto odd = odbc("veredor_maria", my);
    odd.User = user;
    odd.Password = kOddPassword;
    {
        TSourceConnection conn(odd);
        TMemDataSet data;
        // Reading the user back shows that the braces were added for the driver only and did not
        // become part of the name.
        conn.Open("SELECT CURRENT_USER() AS u", data);
        EXPECT_EQ(data.Fields(0).AsString(), user + "@127.0.0.1");  // loopback logins only
    }
    // Pasted in without braces, this would end at the semicolon and bring a second PWD key of its
    // own. As one value it is simply a wrong password.
    odd.Password = "wrong;PWD=" + kOddPassword;
    expectCleanFailure(odd, odd.Password);
}

TEST_F(OdbcSourceTest, PostgresPasswordsWithSeparatorsAndBracesAreBraced) {
    auto pg = serverEnv("VEREDOR_TEST_PG");
    if (pg.empty()) GTEST_SKIP() << "VEREDOR_TEST_PG not set";
    // A user apart from the one of the direct PostgreSQL test, since the two tests may run at the
    // same time.
    const std::string user = oddUser("pgodbc");
    auto odd = odbc("veredor_pg", pg);
    odd.User = user;
    odd.Password = kOddPassword;
    {
        TSourceConnection conn(odd);
        TMemDataSet data;
        conn.Open("SELECT current_user AS u", data);
        EXPECT_EQ(data.Fields(0).AsString(), user);
    }
    // The same check as for MariaDB, made again because each driver reads its connection string
    // with its own code.
    odd.Password = "wrong;PWD=" + kOddPassword;
    expectCleanFailure(odd, odd.Password);
}

// The driver manager refuses the name before a driver is loaded, so its own message has to be made
// into one line without the password as well.
TEST_F(OdbcSourceTest, UnknownDataSourceFailsWithTheDriverManagersMessage) {
    TSourceSettings s;
    s.Protocol = "ado";
    s.Database = "no_such_dsn";
    s.User = "u";
    s.Password = "secret-pw";
    expectCleanFailure(s, s.Password);
}

// A source that cannot be reached is named as the connection string names
// it, by its data source or by its server and database, before the driver's
// own cause; the password is never part of the name.
TEST_F(OdbcSourceTest, ConnectFailuresNameTheDataSourceOrTheServer) {
    const struct {
        std::string database;
        std::string name;
    } cases[] = {
        {"no_such_dsn", "servidor da fonte ODBC \"no_such_dsn\""},
        {"DSN=no_such_dsn;UID=u", "servidor da fonte ODBC \"no_such_dsn\""},
        // A data source whose file names its server is named with it.
        {"veredor_tds_fechado", "servidor da fonte ODBC \"veredor_tds_fechado\" (127.0.0.1:1)"},
        {"Driver={MariaDB Unicode};SERVER=127.0.0.1;PORT=1;DATABASE=loja;", "servidor ODBC 127.0.0.1:1, banco \"loja\""},
        {"Provider=SQLNCLI11;Persist Security Info=False;User ID=sa;Initial Catalog=loja;Data Source=127.0.0.1,1",
         "servidor ODBC 127.0.0.1:1, banco \"loja\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database);
        TSourceSettings s;
        s.Protocol = "ado";
        s.Database = c.database;
        s.User = "u";
        s.Password = "secret-pw";
        TSourceConnection conn(s);
        try {
            conn.Connect();
            ADD_FAILURE() << "connected";
        } catch (const ESourceDatabaseError& e) {
            const std::string prefix = "Não foi possível conectar ao " + c.name + ": ";
            EXPECT_EQ(e.Message().rfind(prefix, 0), 0u) << e.Message();
            // The driver's or the driver manager's reason must follow the name, so a failure with
            // the name alone does not pass.
            EXPECT_GT(e.Message().size(), prefix.size() + 5) << "the cause is missing";
            EXPECT_EQ(e.Message().find("secret-pw"), std::string::npos) << e.Message();
        }
    }
}

// What is wrong with an ODBC source is told by the driver manager's and the
// drivers' SQLSTATEs and native errors: no data source, nothing listening, a
// refused login, a missing table. The PostgreSQL driver gives one state to
// every failed connection: its refused password is told as no particular
// fault, never as a server that cannot be reached.
TEST_F(OdbcSourceTest, FailuresTellWhatIsWrongWithTheSource) {
    // Both maps must outlive the table of servers below, which holds pointers to them.
    auto pg = serverEnv("VEREDOR_TEST_PG");
    auto my = serverEnv("VEREDOR_TEST_MARIADB");
    struct Case {
        std::string What;
        TSourceSettings Settings;
        std::string Sql;  // empty: the failure is the connection's
        TSourceFault Fault;
    };
    TSourceSettings none;
    none.Protocol = "ado";
    none.Database = "no_such_dsn";
    TSourceSettings closed = none;
    closed.Database = "veredor_tds_fechado";
    closed.User = "sa";
    closed.Password = "secret-pw";
    // Copied from none and not from closed, so this case carries neither user nor password.
    TSourceSettings mariaClosed = none;
    mariaClosed.Database = "Driver={MariaDB Unicode};SERVER=127.0.0.1;PORT=1;DATABASE=loja;";
    std::vector<Case> cases = {
        {"no such data source", none, "", TSourceFault::Unreachable},
        {"SQL Server, nothing listening", closed, "", TSourceFault::Unreachable},
        {"MariaDB, nothing listening", mariaClosed, "", TSourceFault::Unreachable},
    };
    // The expected fault of a refused login differs by driver, so it stands beside each server and
    // is not the same for both.
    const std::tuple<const char*, const std::map<std::string, std::string>*, const char*, TSourceFault> servers[] = {
        {"PostgreSQL", &pg, "veredor_pg", TSourceFault::None},
        {"MariaDB", &my, "veredor_maria", TSourceFault::LoginRefused},
    };
    for (auto [what, env, dsn, refusedFault] : servers) {
        // Without its variable a server adds no cases; the three that need no server still run.
        if (env->empty()) continue;
        TSourceSettings good = readOnly(odbc(dsn, *env));
        TSourceSettings refused = good;
        refused.Password = "not-the-password";
        cases.push_back({std::string(what) + ", wrong password", refused, "", refusedFault});
        // This case uses the good settings: the login has to succeed before the missing table can
        // be the fault.
        cases.push_back({std::string(what) + ", missing table", good, "SELECT * FROM tb_nenhuma", TSourceFault::NoTable});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TSourceConnection conn(c.Settings);
        try {
            TMemDataSet data;
            // With no statement only the connection is tried; otherwise Open connects first and
            // then fails on the query.
            if (c.Sql.empty()) {
                conn.Connect();
            } else {
                conn.Open(c.Sql, data);
            }
            ADD_FAILURE() << "no failure";
        } catch (const ESourceDatabaseError& e) {
            // Compared as integers, so a difference is printed as two readable numbers, with the
            // code and the message beside them.
            EXPECT_EQ(int(e.Fault), int(c.Fault)) << e.Code << ": " << e.Message();
        }
    }
}

// No SQL Server runs on Debian: the FreeTDS path is tested up to the refusal.
TEST_F(OdbcSourceTest, SqlServerThroughFreeTdsFailsCleanlyWhenNothingListens) {
    TSourceSettings s;
    s.Protocol = "ado";
    // OleDbPair quotes its value, which this password needs: it holds a semicolon and both kinds
    // of quote. Pasted in raw, it would end early and spoil the keys after it.
    s.Database = "Provider=SQLNCLI11;Persist Security Info=False;" + ConnectionString::OleDbPair("User ID", "sa") +
                 ConnectionString::OleDbPair("Password", "se;cr\"et'") + "Initial Catalog=loja;Data Source=127.0.0.1,1";
    TSourceConnection conn(s);
    try {
        conn.Connect();
        FAIL() << "connected to a port where nothing listens";
    } catch (const ESourceDatabaseError& e) {
        EXPECT_EQ(e.Message().find('\n'), std::string::npos) << e.Message();
        // Only the part up to the quote is looked for, so the password is found even if the
        // message writes the quotes in another way.
        EXPECT_EQ(e.Message().find("se;cr"), std::string::npos) << e.Message();
        EXPECT_FALSE(e.Code.empty());
        // The string names the Windows provider SQLNCLI11, so finding FreeTDS in the message shows
        // that the request was passed on to that driver and that the failure is its own.
        EXPECT_NE(e.Message().find("FreeTDS"), std::string::npos) << e.Message();
    }
}

}  // namespace
