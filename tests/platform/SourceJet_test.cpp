/*
 * Checks that connection strings naming a Jet provider are recognised, and that Access files and
 * dBase folders answer queries through a temporary staging directory. The tests that open files
 * write or copy them into a TempFolder, point the Database setting of a TSourceConnection at them
 * and read the answers from a TMemDataSet. TempFolder redirects TMPDIR for the whole process, so
 * it is built before the connection and, being destroyed after it, outlives it. Tests over the
 * shared Access samples skip themselves when those are absent, while the dBase tables are built
 * byte by byte here.
 */
#include "platform/SourceJet.h"

#include "platform/SourceConnection.h"
#include "platform/SourceStaging.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The private temporary folder of the test: the staging goes there.
class TempFolder {
public:
    // FDir is already constructed here because it is declared first. The old value is copied into
    // FOld before setenv, which may invalidate the pointer that getenv returned.
    TempFolder() {
        const char* old = std::getenv("TMPDIR");
        if (old) FOld = old;
        ::setenv("TMPDIR", FDir.Path().c_str(), 1);
    }
    ~TempFolder() {
        // An empty FOld means that nothing was saved, so the variable is removed rather than left
        // set to an empty text.
        if (FOld.empty()) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", FOld.c_str(), 1);
        }
    }
    // Only the temporary folder goes through canonical, which resolves links but throws when a
    // path does not exist. The staging name is appended afterwards, so this can be called before
    // the staging is there.
    fs::path Staging() const { return fs::canonical(FDir.Path()) / "veredor-staging"; }
    std::string File(const std::string& name) const { return FDir.File(name); }
    const fs::path& Path() const { return FDir.Path(); }

private:
    TestSupport::TempDir FDir;
    std::string FOld;
};

// An empty result means that the sample is absent, which the callers turn into GTEST_SKIP instead
// of a failure.
std::string sample(const std::string& name) {
    fs::path p = TestSupport::SharedFixturePath("access/" + name);
    return p.empty() || !fs::exists(p) ? std::string() : p.string();
}

std::string access(const std::string& file, const std::string& password) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=" + file +
           ";Persist Security Info=False;Jet OLEDB:Database Password=\"" + password + "\"";
}

// Binary mode keeps the bytes as given, and the stream closes on return, so the file is complete
// before a connection reads it.
void write(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A dBase III table of one numeric and one text field.
std::string dbf(const std::vector<std::pair<int, std::string>>& rows) {
    // The header is 32 bytes, followed by a 32-byte descriptor for each field and a 0x0D mark,
    // then the records. Byte 4 takes the row count as a single byte, which is enough for the few
    // rows used here.
    std::string out(32, '\0');
    out[0] = 0x03;
    out[29] = 0x03;
    auto field = [&](const char* name, char type, int length) {
        std::string d(32, '\0');
        std::copy(name, name + std::strlen(name), d.begin());
        d[11] = type;
        d[16] = char(length);
        out += d;
    };
    field("ID", 'N', 4);
    field("NOME", 'C', 10);
    out += '\x0D';
    out[4] = char(rows.size());
    // The header's size is taken after the 0x0D and before the first record: 32 + 2 * 32 + 1 = 97,
    // stored low byte first as 97 and 0.
    out[8] = char(out.size() & 0xff), out[9] = char(out.size() >> 8);
    // A record's length is one byte for the deletion mark plus the fields' 4 and 10, and must
    // change with them.
    out[10] = 15;
    for (const auto& [id, nome] : rows) {
        std::string n = std::to_string(id);
        // The leading space marks a record that is not deleted. Numbers are padded on the left and
        // texts on the right, so an id must fit in 4 characters and a name in 10 bytes, or the
        // unsigned subtraction wraps and the string constructor throws.
        out += " " + std::string(4 - n.size(), ' ') + n + nome + std::string(10 - nome.size(), ' ');
    }
    return out + '\x1A';
}

TEST(SourceJetTest, OnlyTheJetProvidersAreStaged) {
    TSourceSettings s;
    s.Protocol = "ado";
    for (const char* text : {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb",
                             "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=x.accdb",
                             "provider=microsoft.jet.oledb.4.0;Data Source=/d;Extended Properties=dBase IV;"}) {
        s.Database = text;
        EXPECT_TRUE(SourceJet::IsJet(s)) << text;
    }
    // A Data Source key is not enough: other providers carry one too, and a bare DSN or name has
    // no provider at all.
    for (const char* text : {"DSN=loja", "loja", "Provider=SQLNCLI11;Data Source=srv", "Provider=MSDASQL.1;Data Source=x"}) {
        s.Database = text;
        EXPECT_FALSE(SourceJet::IsJet(s)) << text;
    }
}

TEST(SourceJetTest, AccessFileOpensAsASourceAndItsStagingGoesAtClose) {
    std::string original = sample("nwind.mdb");
    std::string other = sample("DateTestDatabase.mdb");
    if (original.empty() || other.empty()) GTEST_SKIP() << "the shared Access samples are absent here";
    TempFolder temp;
    // The folder and file are created as Dados/LOJA.MDB but asked for as dados\loja.mdb, so the
    // path must be matched regardless of case and with a backslash as separator.
    fs::create_directory(temp.Path() / "Dados");
    fs::copy_file(original, temp.Path() / "Dados" / "LOJA.MDB");
    fs::copy_file(other, temp.Path() / "Dados" / "Financ.mdb");
    TSourceConnection connection;
    connection.Settings().Protocol = "ado";
    // As a driver joins its folder and the file's name.
    connection.Settings().Database = access(temp.Path().string() + "\\dados\\loja.mdb", "");
    TMemDataSet data;
    connection.Open("SELECT [CompanyName] & ' (' & Country & ')' AS Nome FROM Customers WHERE CustomerID = ?", data,
                    {Variant("ALFKI")});
    EXPECT_EQ(data.FieldByName("Nome").AsString(), "Alfreds Futterkiste (Germany)");
    // This is an ASSERT because fs::is_empty throws on a path that does not exist.
    ASSERT_TRUE(fs::exists(temp.Staging()));
    EXPECT_FALSE(fs::is_empty(temp.Staging()));
    // A table of another file of the folder, named before it.
    connection.Open("SELECT COUNT(*) FROM financ.mdb.DateTest", data);
    EXPECT_EQ(data.Fields(0).AsInteger(), 6);
    connection.Disconnect();
    EXPECT_TRUE(fs::is_empty(temp.Staging()));
}

// Over the Northwind sample: money sums exact and typed as money, a table
// with an accented name in another case, a join's shared name qualified.
TEST(SourceJetTest, NorthwindAnswersAsJet) {
    std::string original = sample("nwind.mdb");
    if (original.empty()) GTEST_SKIP() << "the shared Access samples are absent here";
    TempFolder temp;
    fs::copy_file(original, temp.Path() / "nwind.mdb");
    TSourceConnection connection;
    connection.Settings().Protocol = "ado";
    connection.Settings().Database = access((temp.Path() / "nwind.mdb").string(), "");
    TMemDataSet data;
    connection.Open("SELECT Sum(Freight) AS Total, Max(o.Freight) FROM Orders AS o", data);
    EXPECT_EQ(data.FieldDefs()[0].DataType, TFieldType::ftCurrency);
    EXPECT_EQ(data.FieldDefs()[1].DataType, TFieldType::ftCurrency);
    // Scaled counts ten-thousandths, so this is 64942.69, compared as an integer to leave no room
    // for rounding.
    EXPECT_EQ(data.FieldByName("Total").AsCurrency().Scaled(), 649426900);
    connection.Open("SELECT Count(*) FROM UMSÄTZE", data);
    EXPECT_GT(data.Fields(0).AsInteger(), 0);
    connection.Open("SELECT TOP 1 * FROM Orders INNER JOIN Customers ON Customers.CustomerID = Orders.CustomerID",
                    data);
    // CustomerID is in both tables, so only its qualified names exist in the result, while
    // CompanyName comes from one table and stays plain.
    EXPECT_NE(data.FindField("Orders.CustomerID"), nullptr);
    EXPECT_NE(data.FindField("Customers.CustomerID"), nullptr);
    EXPECT_EQ(data.FindField("CustomerID"), nullptr);
    EXPECT_NE(data.FindField("CompanyName"), nullptr);
    connection.Disconnect();
}

TEST(SourceJetTest, AccessRefusalsReachTheConnection) {
    std::string original = sample("nwind.mdb");
    if (original.empty()) GTEST_SKIP() << "the shared Access samples are absent here";
    TempFolder temp;
    TSourceConnection connection;
    connection.Settings().Protocol = "ado";
    connection.Settings().Database = access(temp.File("nada.mdb"), "");
    TMemDataSet data;
    // The file was never created, which gives a different error type from the one below, where the
    // file exists but its content is not a database.
    EXPECT_THROW(connection.Open("SELECT 1", data), ESourceDatabaseError);
    EXPECT_FALSE(connection.Connected());
    write(temp.File("texto.mdb"), "isto não é um banco");
    connection.Settings().Database = access(temp.File("texto.mdb"), "");
    EXPECT_THROW(connection.Open("SELECT 1", data), EStagingError);
    EXPECT_TRUE(fs::is_empty(temp.Staging()));
}

TEST(SourceJetTest, DbaseFolderIsOneDatabase) {
    TempFolder temp;
    fs::path folder = temp.Path() / "clipper";
    fs::create_directory(folder);
    // Ana's ID 1 has two rows in vendas, hence the N of 2 expected below. The case of the file
    // names differs from that of the query's table names.
    write(folder / "CLIENTES.DBF", dbf({{1, "Ana"}, {2, "Bruno"}}));
    write(folder / "vendas.dbf", dbf({{1, "X"}, {1, "Y"}, {2, "Z"}}));
    // Four bytes are too short for a header. The file does not disturb the queries on its
    // neighbours and fails only when a statement names it.
    write(folder / "ruim.dbf", "nada");
    TSourceConnection connection;
    connection.Settings().Protocol = "ado";
    connection.Settings().Database =
        "Provider=Microsoft.JET.OLEDB.4.0;Data Source=" + folder.string() + ";Extended Properties=dBase IV;";
    TMemDataSet data;
    connection.Open("SELECT c.NOME, COUNT(*) AS N FROM Clientes c INNER JOIN VENDAS v ON v.ID = c.ID "
                    "GROUP BY c.NOME ORDER BY c.NOME",
                    data);
    ASSERT_EQ(data.RecordCount(), 2);
    EXPECT_EQ(data.FieldByName("NOME").AsString(), "Ana");
    EXPECT_EQ(data.FieldByName("N").AsInteger(), 2);
    try {
        connection.Open("SELECT * FROM ruim", data);
        FAIL();
    } catch (const EStagingError& e) {
        EXPECT_NE(e.Message().find("ruim.dbf"), std::string::npos) << e.Message();
    }
    EXPECT_THROW(connection.Open("SELECT * FROM outra", data), ESourceDatabaseError);
    // The good tables stay usable.
    connection.Open("SELECT COUNT(*) FROM vendas", data);
    EXPECT_EQ(data.Fields(0).AsInteger(), 3);
    connection.Disconnect();
    EXPECT_TRUE(fs::is_empty(temp.Staging()));
    // The folder does not exist, and this is already refused by Connect, before any SQL is given.
    connection.Settings().Database = "Provider=Microsoft.JET.OLEDB.4.0;Data Source=" + temp.File("nenhuma") +
                                     ";Extended Properties=dBase IV;";
    EXPECT_THROW(connection.Connect(), ESourceDatabaseError);
}

}  // namespace
