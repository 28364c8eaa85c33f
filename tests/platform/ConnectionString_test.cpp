/*
 * Checks that connection strings keep each value intact, whatever characters it holds. The pair
 * functions write one key and value, Parse splits the joined text back into pairs, and Find looks
 * one up without regard to case. SourceOdbc::OdbcConnectionString is tested on top of them: it
 * turns the "ado" settings into the ODBC string for the driver, or throws when it cannot.
 */
#include "platform/ConnectionString.h"

#include "platform/Exception.h"
#include "platform/SourceConnection.h"
#include "platform/SourceOdbc.h"

#include <gtest/gtest.h>

namespace {

using ConnectionString::Parse;

// Values that would end their pair early or open a quote if written raw.
const char* const kAwkwardValues[] = {
    "plain", "a;b", "a=b", "it's", "say \"hi\"", "both ' and \"", "{braced}", "close}", "}}", " padded ",
    "", "C:\\Dados\\Loja;1\\BANCO.FDB", "p@ss!w(o)rd*?", "ação;ç",
};

// The second pair is the control: a value that ended early or a quote left open would change the
// number of pairs or the "User ID" read back. Find is given other letter cases on purpose.
TEST(ConnectionStringTest, OleDbValuesReadBackUnchanged) {
    for (const char* value : kAwkwardValues) {
        std::string text = ConnectionString::OleDbPair("Password", value) + ConnectionString::OleDbPair("User ID", "x");
        auto pairs = Parse(text);
        ASSERT_EQ(pairs.size(), 2u) << text;
        EXPECT_EQ(ConnectionString::Find(pairs, "password"), value) << text;
        EXPECT_EQ(ConnectionString::Find(pairs, "USER ID"), "x") << text;
    }
}

// The same Parse reads both styles, so braces must come off here as the quotes do for OLE DB.
TEST(ConnectionStringTest, OdbcValuesReadBackUnchanged) {
    for (const char* value : kAwkwardValues) {
        std::string text = ConnectionString::OdbcPair("PWD", value) + ConnectionString::OdbcPair("UID", "x");
        auto pairs = Parse(text);
        ASSERT_EQ(pairs.size(), 2u) << text;
        EXPECT_EQ(ConnectionString::Find(pairs, "pwd"), value) << text;
        EXPECT_EQ(ConnectionString::Find(pairs, "uid"), "x") << text;
    }
}

// Quoting is added only where the value needs it; backslashes and colons do not. ODBC wraps in
// braces and doubles a closing brace inside. OLE DB wraps in double quotes, or in single quotes
// when the value itself holds double ones.
TEST(ConnectionStringTest, SafeValuesStayAsTheyAre) {
    EXPECT_EQ(ConnectionString::OdbcValue("veredor"), "veredor");
    EXPECT_EQ(ConnectionString::OleDbValue("C:\\Vorn\\Dados\\x.mdb"), "C:\\Vorn\\Dados\\x.mdb");
    EXPECT_EQ(ConnectionString::OdbcValue("a;b"), "{a;b}");
    EXPECT_EQ(ConnectionString::OdbcValue("a}b"), "{a}}b}");
    EXPECT_EQ(ConnectionString::OleDbValue("a;b"), "\"a;b\"");
    EXPECT_EQ(ConnectionString::OleDbValue("say \"hi\""), "'say \"hi\"'");
}

// A key may hold spaces and a colon, a quoted empty value reads as empty text, and a final ";"
// adds no pair. A quote or brace left open throws, so the rest of the string is not taken for a
// value.
TEST(ConnectionStringTest, ParsesTheDriversOwnStrings) {
    auto pairs = Parse("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=C:\\x.mdb;"
                       "Persist Security Info=False;Jet OLEDB:Database Password=\"\"");
    ASSERT_EQ(pairs.size(), 5u);
    EXPECT_EQ(pairs[4].Key, "Jet OLEDB:Database Password");
    EXPECT_EQ(pairs[4].Value, "");
    pairs = Parse("Driver={MariaDB ODBC 3.2 Driver};SERVER=host;DATABASE=db;UID=u;PWD=p;");
    ASSERT_EQ(pairs.size(), 5u);
    EXPECT_EQ(ConnectionString::Find(pairs, "driver"), "MariaDB ODBC 3.2 Driver");
    EXPECT_THROW(Parse("PWD={never closed"), EConvertError);
    EXPECT_THROW(Parse("PWD=\"never closed"), EConvertError);
}

// Database holds a bare DSN name, an ODBC string or an OLE DB string. An empty User or Password
// adds nothing to the result.
struct TOdbcCase {
    const char* Database;
    const char* User;
    const char* Password;
    const char* Expected;
};

// Results are compared as whole text, so the order of the pairs counts too. In the SQLNCLI11 case
// "srv,1433" splits into Server=srv and Port=1433, Initial Catalog becomes Database, the password
// changes from quotes to braces, and Persist Security Info is dropped. With MSDASQL the Data
// Source is itself the DSN.
TEST(ConnectionStringTest, AdoStringsBecomeOdbcStrings) {
    const TOdbcCase cases[] = {
        {"cmm", "sa", "x", "DSN=cmm;UID=sa;PWD=x;"},
        {"DSN=cmm;Uid=sa;Pwd=x", "", "", "DSN=cmm;Uid=sa;Pwd=x;"},
        {"Provider=MSDASQL.1;Persist Security Info=False;Data Source=ProdutoCSV;", "", "", "DSN=ProdutoCSV;"},
        {"Provider=SQLNCLI11;Persist Security Info=False;User ID=sa;Password=\"a;b\";Initial Catalog=loja;"
         "Data Source=srv,1433",
         "", "",
         "Driver={FreeTDS};Server=srv;Port=1433;Database=loja;UID=sa;PWD={a;b};TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"Driver={MariaDB Unicode};SERVER=h;DATABASE=d", "u;x", "p}w",
         "Driver={MariaDB Unicode};SERVER=h;DATABASE=d;UID={u;x};PWD={p}}w};"},
        // Windows driver names: the Debian driver of the same database.
        {"Driver={ODBC Driver 18 for SQL Server};Server=h", "", "", "Driver={FreeTDS};Server=h;"},
        {"Driver={MariaDB ODBC 3.2 Driver};SERVER=h", "", "", "Driver={MariaDB Unicode};SERVER=h;"},
    };
    for (const auto& c : cases) {
        TSourceSettings s;
        s.Protocol = "ado";
        s.Database = c.Database;
        s.User = c.User;
        s.Password = c.Password;
        EXPECT_EQ(SourceOdbc::OdbcConnectionString(s), c.Expected) << c.Database;
    }
}

// Keys are written as they come from the settings: one holding "=" or ";"
// would end the pair early and give the rest another meaning.
TEST(ConnectionStringTest, KeysThatWouldChangeTheStringAreRefusedOrEscaped) {
    // Both ways of writing a pair must refuse the key; in BuildOdbc one bad key refuses the whole
    // string, although the UID beside it is good.
    for (const char* key : {"A=B", "A;B", "{A}", "A]", "", "A\nB", "A?", "A@B"}) {
        EXPECT_THROW(ConnectionString::OdbcPair(key, "x"), EConvertError) << key;
        EXPECT_THROW(ConnectionString::BuildOdbc({{key, "x"}, {"UID", "u"}}), EConvertError) << key;
    }
    EXPECT_EQ(ConnectionString::OdbcPair("Trusted_Connection", "No"), "Trusted_Connection=No;");
    // OLE DB writes "=" in a key doubled, as it reads it; ";" has no escape.
    EXPECT_EQ(ConnectionString::OleDbPair("A=B", "x"), "A==B=x;");
    // Reading "A==B=x;" back, the doubled sign is one "=" of the key and the next single one ends
    // the key.
    auto pairs = Parse(ConnectionString::OleDbPair("A=B", "x") + ConnectionString::OleDbPair("User ID", "u"));
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].Key, "A=B");
    EXPECT_EQ(pairs[0].Value, "x");
    EXPECT_EQ(ConnectionString::OleDbPair("Jet OLEDB:Database Password", "p"), "Jet OLEDB:Database Password=p;");
    for (const char* key : {"A;B", "", "A\rB"}) {
        EXPECT_THROW(ConnectionString::OleDbPair(key, "x"), EConvertError) << key;
    }
    // A key read from the given string ("Foo==UID" is the key "Foo=UID")
    // does not become "Foo=UID=evil" in the ODBC string.
    TSourceSettings s;
    s.Protocol = "ado";
    s.Database = "DSN=loja;Foo==UID=evil";
    // Through the settings the bad key surfaces as ESourceDatabaseError, where OdbcPair throws
    // EConvertError.
    EXPECT_THROW(SourceOdbc::OdbcConnectionString(s), ESourceDatabaseError);
}

// Unlike the SQL Server provider above, Jet is mapped to no ODBC driver, so the settings are
// refused and not passed on as they stand.
TEST(ConnectionStringTest, ProvidersWithoutCounterpartAreRefused) {
    TSourceSettings s;
    s.Protocol = "ado";
    s.Database = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\x.mdb";
    EXPECT_THROW(SourceOdbc::OdbcConnectionString(s), ESourceDatabaseError);
}

}  // namespace
