#include "platform/SqlJet.h"

#include "platform/SourceConnection.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

namespace {

TEST(SqlJetTest, JetSyntaxBecomesSQLite) {
    struct Case {
        const char* jet;
        const char* sqlite;
    };
    const Case cases[] = {
        // Names and texts.
        {"SELECT [Nome do Cliente] FROM [Clientes 2020]", "SELECT \"Nome do Cliente\" FROM \"Clientes 2020\""},
        {"SELECT [a\"b] FROM t", "SELECT \"a\"\"b\" FROM t"},
        {"SELECT * FROM t WHERE Nome = \"D'Ávila\"", "SELECT * FROM t WHERE Nome = 'D''Ávila'"},
        {"SELECT 'it''s [not] #a# name & True' FROM t", "SELECT 'it''s [not] #a# name & True' FROM t"},
        // Dates: US month/day/year, ISO, with times, AM/PM, time alone.
        {"WHERE d >= #12/31/2020#", "WHERE d >= '2020-12-31'"},
        {"WHERE d = #2020-01-05#", "WHERE d = '2020-01-05'"},
        {"WHERE d < #1/5/99 14:30#", "WHERE d < '1999-01-05 14:30:00'"},
        {"WHERE d < #01/05/2021 2:30:15 PM#", "WHERE d < '2021-01-05 14:30:15'"},
        {"WHERE d = #3/1/2020 12:00 AM#", "WHERE d = '2020-03-01'"},
        {"WHERE h = #10:30#", "WHERE h = '1899-12-30 10:30:00'"},
        // Concatenation: NULL as empty, looser than +, tighter than =.
        {"SELECT a & b FROM t", "SELECT (coalesce(a, '') || coalesce(b, '')) FROM t"},
        {"SELECT Nome & ' - ' & Cidade AS X FROM t",
         "SELECT (coalesce(Nome, '') || coalesce(' - ', '') || coalesce(Cidade, '')) AS X FROM t"},
        {"SELECT a + 1 & b FROM t", "SELECT (coalesce(a + 1, '') || coalesce(b, '')) FROM t"},
        {"WHERE a & b = 'xy' AND c = 1", "WHERE (coalesce(a, '') || coalesce(b, '')) = 'xy' AND c = 1"},
        {"SELECT f(a & b, c) FROM t", "SELECT f((coalesce(a, '') || coalesce(b, '')), c) FROM t"},
        {"SELECT (a & (b & c)) FROM t",
         "SELECT ((coalesce(a, '') || coalesce(((coalesce(b, '') || coalesce(c, ''))), ''))) FROM t"},
        {"SELECT Left(a, 1) & Right(b, 1) FROM t ORDER BY 1 ASC",
         "SELECT (coalesce(jet_left(a, 1), '') || coalesce(jet_right(b, 1), '')) FROM t ORDER BY 1 ASC"},
        // Boolean literals, Mod, DISTINCTROW; a column named True stays.
        {"WHERE Ativo = True OR Inativo = false", "WHERE Ativo = -1 OR Inativo = 0"},
        {"SELECT t.True FROM t", "SELECT t.True FROM t"},
        {"SELECT a Mod 3 FROM t", "SELECT a % 3 FROM t"},
        {"SELECT DISTINCTROW a FROM t", "SELECT DISTINCT a FROM t"},
        // TOP n.
        {"SELECT TOP 10 * FROM t ORDER BY a", "SELECT * FROM t ORDER BY a LIMIT 10"},
        {"SELECT DISTINCT TOP 5 a FROM t;", "SELECT DISTINCT a FROM t LIMIT 5;"},
        {"SELECT * FROM t WHERE a IN (SELECT TOP 1 b FROM u)",
         "SELECT * FROM t WHERE a IN (SELECT b FROM u LIMIT 1)"},
        {"SELECT TOP 10 PERCENT a FROM t", "SELECT TOP 10 PERCENT a FROM t"},
        // Functions.
        {"SELECT IIF(a IS NULL, 'x', a) FROM t", "SELECT IIF(a IS NULL, 'x', a) FROM t"},
        {"SELECT Trim(a), Mid(b, 2, 3), Mid$(b, 2), Len(c) FROM t",
         "SELECT trim(a), substr(b, 2, 3), substr(b, 2), length(c) FROM t"},
        {"SELECT Left(a, 2), Right (a, 2), UCase(a), Nz(a, 0), Year(d) FROM t",
         "SELECT jet_left(a, 2), jet_right (a, 2), jet_ucase(a), jet_nz(a, 0), jet_year(d) FROM t"},
        {"WHERE d <= Date() AND CLng(x) = 1", "WHERE d <= jet_date() AND jet_cint(x) = 1"},
        {"SELECT Date, Left FROM t", "SELECT Date, Left FROM t"},
        {"SELECT * FROM a LEFT JOIN b ON a.x = b.x", "SELECT * FROM a LEFT JOIN b ON a.x = b.x"},
        // Other files of the folder.
        {"SELECT x FROM financ_rec_lcto.mdb.rec_lcto", "SELECT x FROM \"financ_rec_lcto.mdb\".rec_lcto"},
        {"SELECT x FROM [outro arquivo.dbf].tab t", "SELECT x FROM \"outro arquivo.dbf\".tab t"},
        // Parameters, comments, and what SQLite reads as it is.
        {"WHERE a = ? AND b <> ? -- [x] & y\n", "WHERE a = ? AND b <> ? -- [x] & y\n"},
        {"SELECT a || b, a <> b FROM t", "SELECT a || b, a <> b FROM t"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SqlJet::Translate(c.jet).Sql, c.sqlite) << c.jet;
    }
}

TEST(SqlJetTest, FilesNamedBeforeTablesAreListedOnce) {
    auto t = SqlJet::Translate(
        "SELECT * FROM a.mdb.x INNER JOIN [b.accdb].y ON 1=1 INNER JOIN A.MDB.z ON 1=1 WHERE t.mdb = 1");
    ASSERT_EQ(t.Files.size(), 2u);
    EXPECT_EQ(t.Files[0], "a.mdb");
    EXPECT_EQ(t.Files[1], "b.accdb");
}

TEST(SqlJetTest, BadLiteralsAreRefused) {
    for (const char* sql : {"WHERE d = #13/01/2020#", "WHERE d = #2/30/2020#", "WHERE d = #ontem#",
                            "WHERE d = #1/1/2020", "WHERE a = 'x", "WHERE [a = 1", "WHERE d = #25:00#"}) {
        EXPECT_THROW(SqlJet::Translate(sql), ESourceDatabaseError) << sql;
    }
}

// The functions given to SQLite answer as Jet's do.
TEST(SqlJetTest, JetFunctionsAnswerAsJet) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    SqlJet::RegisterFunctions(db);
    auto eval = [db](const std::string& jet) -> std::string {
        std::string sql = SqlJet::Translate("SELECT " + jet).Sql;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return "error";
        std::string out = "error";
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            out = t ? reinterpret_cast<const char*>(t) : "NULL";
        }
        sqlite3_finalize(stmt);
        return out;
    };
    struct Case {
        const char* jet;
        const char* value;
    };
    const Case cases[] = {
        {"Left('Ação', 2)", "Aç"},
        {"Right('Ação', 2)", "ão"},
        {"Right('ab', 5)", "ab"},
        {"Left(NULL, 2)", "NULL"},
        {"Mid('São Paulo', 5, 3)", "Pau"},
        {"UCase('ação')", "AÇÃO"},
        {"LCase('ÉRICA')", "érica"},
        {"Len('ação')", "4"},
        {"Trim('  a  ')", "a"},
        {"Nz(NULL)", ""},
        {"Nz(NULL, 7)", "7"},
        {"Nz('x', 7)", "x"},
        {"IsNull(NULL)", "-1"},
        {"IsNull(1)", "0"},
        {"IIf(True, 'sim', 'não')", "sim"},
        {"Year(#5/17/2021 10:20#)", "2021"},
        {"Month('2021-05-17')", "5"},
        {"Day('2021-05-17 10:20:30')", "17"},
        {"Hour('2021-05-17 10:20:30')", "10"},
        {"Minute('10:20:30')", "20"},
        {"CInt(2.5)", "2"},
        {"CInt(3.5)", "4"},
        {"CLng('12,6')", "13"},
        {"CDbl('1,5')", "1.5"},
        {"CCur(1.23456)", "1.2346"},
        {"CStr(12)", "12"},
        {"CDate('17/05/2021')", "2021-05-17"},
        {"Val('12.5 kg')", "12.5"},
        {"Val('abc')", "0"},
        {"InStr('banana', 'an')", "2"},
        {"InStr(3, 'banana', 'an')", "4"},
        {"InStr('banana', 'x')", "0"},
        {"Int(-2.5)", "-3"},
        {"Fix(-2.5)", "-2"},
        {"'a' & NULL & 'b'", "ab"},
        {"DateSerial(2021, 13, 1)", "2022-01-01"},
        {"DateSerial(2021, 3, 0)", "2021-02-28"},
        {"Chr(65) & Asc('A')", "A65"},
        {"10 Mod 3", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval(c.jet), c.value) << c.jet;
    }
    EXPECT_EQ(eval("CInt('abc')"), "error");
    EXPECT_EQ(eval("Date()").size(), 10u);
    EXPECT_EQ(eval("Now()").size(), 19u);
    sqlite3_close(db);
}

}  // namespace
