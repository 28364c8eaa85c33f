/*
 * Checks how Jet SQL is rewritten for SQLite and how the rewritten SQL then behaves. The text
 * tests call SqlJet::Translate alone and compare the returned SQL, file list, sources and
 * aggregates, or the error thrown; no database is opened. The last two tests open an in-memory
 * database, call SqlJet::RegisterFunctions on it, and run translated statements. The two halves
 * depend on each other: Translate writes names such as jet_mod, which SQLite knows only once they
 * are registered on that connection. No state is shared between tests.
 */
#include "platform/SqlJet.h"

#include "platform/SourceConnection.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <optional>
#include <string>

namespace {

// The match is on exact text, so spacing and the case of untouched words count as well: "Right (a,
// 2)" must become "jet_right (a, 2)" with its space kept. Several inputs start at WHERE, so
// Translate has to accept a fragment as well as a whole statement.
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
        {"SELECT a Mod 3 FROM t", "SELECT jet_mod(a, 3) FROM t"},
        {"SELECT a Mod b * c - 1 FROM t", "SELECT jet_mod(a, b * c) - 1 FROM t"},
        {"SELECT DISTINCTROW a FROM t", "SELECT DISTINCT a FROM t"},
        // TOP n.
        {"SELECT TOP 10 * FROM t ORDER BY a", "SELECT * FROM t ORDER BY a LIMIT 10"},
        {"SELECT DISTINCT TOP 5 a FROM t;", "SELECT DISTINCT a FROM t LIMIT 5;"},
        {"SELECT * FROM t WHERE a IN (SELECT TOP 1 b FROM u)",
         "SELECT * FROM t WHERE a IN (SELECT b FROM u LIMIT 1)"},
        // Integer division: operands of \ are runs of * / and factors.
        {"SELECT a \\ 2 FROM t", "SELECT jet_intdiv(a, 2) FROM t"},
        {"SELECT a*b \\ c + 1, -7 \\ -2 FROM t", "SELECT jet_intdiv(a*b, c) + 1, jet_intdiv(-7, -2) FROM t"},
        {"SELECT x - a \\ b \\ c Mod 4 FROM t", "SELECT x - jet_mod(jet_intdiv(jet_intdiv(a, b), c), 4) FROM t"},
        {"WHERE (a + 1) \\ Len(b) = 2 AND c & d \\ 2 = 'x1'",
         "WHERE jet_intdiv((a + 1), length(b)) = 2 AND (coalesce(c, '') || coalesce(jet_intdiv(d, 2), '')) = 'x1'"},
        // Jet's / keeps the fraction of whole numbers.
        {"SELECT a / 2 FROM t", "SELECT a * 1.0 / 2 FROM t"},
        {"SELECT Round(a, 2), String(3, '-'), Sum(v), Avg(v) FROM t",
         "SELECT jet_round(a, 2), jet_string(3, '-'), jet_sum(v), jet_avg(v) FROM t"},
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

// A name counts as a file only where a table is expected: t.mdb after WHERE is a column of t and
// must not be listed. A.MDB.z repeats a.mdb in other letters, so it adds no third entry.
TEST(SqlJetTest, FilesNamedBeforeTablesAreListedOnce) {
    auto t = SqlJet::Translate(
        "SELECT * FROM a.mdb.x INNER JOIN [b.accdb].y ON 1=1 INNER JOIN A.MDB.z ON 1=1 WHERE t.mdb = 1");
    // An ASSERT, since the lines below index the vector and must not run on a shorter one.
    ASSERT_EQ(t.Files.size(), 2u);
    // The first spelling met is the one kept, and the files stay in the order of the statement.
    EXPECT_EQ(t.Files[0], "a.mdb");
    EXPECT_EQ(t.Files[1], "b.accdb");
}

// Names with accented letters are written as the staged copy spells them
// (or as the statement first spells them), since SQLite matches A to Z
// only without regard to case.
TEST(SqlJetTest, AccentedNamesTakeOneSpelling) {
    // Descrição is deliberately absent from this list. Its case therefore falls back on the
    // spelling first met in the statement, the one after AS, which ORDER BY DESCRIÇÃO must then
    // follow.
    const std::vector<std::string> staged{"Umsätze", "Ação", "Preço"};
    struct Case {
        const char* jet;
        const char* sqlite;
    };
    // In the second case [UMSÄTZE] comes before [Umsätze], yet the staged spelling wins over the
    // first one written. Text in single quotes is data, so 'ação' keeps its small letter although
    // a staged name matches it.
    const Case cases[] = {
        {"SELECT AÇÃO, u.preço FROM umsätze u", "SELECT \"Ação\", u.\"Preço\" FROM \"Umsätze\" u"},
        {"SELECT [UMSÄTZE].[ação] FROM [Umsätze]", "SELECT \"Umsätze\".\"Ação\" FROM \"Umsätze\""},
        {"SELECT x AS Descrição FROM t ORDER BY DESCRIÇÃO", "SELECT x AS \"Descrição\" FROM t ORDER BY \"Descrição\""},
        {"SELECT 'ação' FROM t", "SELECT 'ação' FROM t"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SqlJet::Translate(c.jet, staged).Sql, c.sqlite) << c.jet;
    }
}

// What Jet would answer otherwise than SQLite and is not translated is
// refused, naming it, rather than run with SQLite's meaning.
TEST(SqlJetTest, UntranslatedConstructsAreRefusedByName) {
    struct Case {
        const char* jet;
        // Looked for as a part of the message, so the wording around it may change. Format$ is
        // expected under the name Format(), without the $.
        const char* named;
    };
    const Case cases[] = {
        {"SELECT Format(Data, 'dd/mm/yyyy') FROM t", "Format()"},
        {"SELECT Format$(Valor, '0.00') FROM t", "Format()"},
        {"SELECT Hex(255)", "Hex()"},
        {"SELECT Log(x) FROM t", "Log()"},
        {"SELECT TOP 10 PERCENT a FROM t", "TOP n PERCENT"},
    };
    for (const Case& c : cases) {
        // Caught by hand because EXPECT_THROW would check the type of the exception but not its
        // message.
        try {
            SqlJet::Translate(c.jet);
            // Reached only when nothing was thrown. The failure is recorded without leaving the
            // loop, so the remaining constructs are still tried.
            ADD_FAILURE() << c.jet;
        } catch (const ESourceDatabaseError& e) {
            EXPECT_NE(e.Message().find(c.named), std::string::npos) << e.Message();
        }
    }
    // Names that are no calls pass.
    EXPECT_EQ(SqlJet::Translate("SELECT Format FROM t").Sql, "SELECT Format FROM t");
}

// What the outermost SELECT reads and which columns aggregate a column.
TEST(SqlJetTest, SourcesAndAggregatesAreDescribed) {
    // The subquery is there to be ignored: neither its table y nor its Min(x) may appear in the
    // results. Count(*) is an aggregate too, but it names no column and so gets no entry.
    auto t = SqlJet::Translate(
        "SELECT c.Nome, Sum(v.Valor) AS Total, Max([Valor]), Count(*) FROM (Clientes AS c INNER JOIN Vendas v ON "
        "v.Cliente = c.ID) LEFT JOIN financ.mdb.lcto ON lcto.ID = v.ID WHERE v.Valor > (SELECT Min(x) FROM y) "
        "GROUP BY c.Nome");
    ASSERT_EQ(t.Sources.size(), 3u);
    EXPECT_EQ(t.Sources[0].Table, "Clientes");
    EXPECT_EQ(t.Sources[0].Alias, "c");
    EXPECT_EQ(t.Sources[1].Table, "Vendas");
    EXPECT_EQ(t.Sources[1].Alias, "v");
    // A file named before a table is reported apart from it, as the schema.
    EXPECT_EQ(t.Sources[2].Schema, "financ.mdb");
    EXPECT_EQ(t.Sources[2].Table, "lcto");
    EXPECT_EQ(t.Sources[2].Alias, "");
    ASSERT_EQ(t.Aggregates.size(), 2u);
    // Columns count from zero over the whole select list, including those without an aggregate:
    // c.Nome is 0, the Sum is 1, the Max is 2.
    EXPECT_EQ(t.Aggregates[0].Column, 1);
    // The qualifier is given as written, here the alias v and not the table Vendas. A caller has
    // to look it up among the aliases in Sources.
    EXPECT_EQ(t.Aggregates[0].Qualifier, "v");
    EXPECT_EQ(t.Aggregates[0].Name, "Valor");
    EXPECT_EQ(t.Aggregates[1].Column, 2);
    EXPECT_EQ(t.Aggregates[1].Qualifier, "");
    EXPECT_EQ(t.Aggregates[1].Name, "Valor");
}

TEST(SqlJetTest, BadLiteralsAreRefused) {
    // 13/01/2020 would be a valid date if read day first, so its refusal shows that a # literal is
    // not retried in the other order. The others are a day that February lacks, a word, an hour
    // past 23, and a date, a text and a name left unclosed.
    for (const char* sql : {"WHERE d = #13/01/2020#", "WHERE d = #2/30/2020#", "WHERE d = #ontem#",
                            "WHERE d = #1/1/2020", "WHERE a = 'x", "WHERE [a = 1", "WHERE d = #25:00#"}) {
        EXPECT_THROW(SqlJet::Translate(sql), ESourceDatabaseError) << sql;
    }
}

// The functions given to SQLite answer as Jet's do.
TEST(SqlJetTest, JetFunctionsAnswerAsJet) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Has to come before any statement is prepared, because SQLite resolves function names while
    // preparing.
    SqlJet::RegisterFunctions(db);
    // Runs one Jet expression through translation and SQLite and returns its value as text. SQL
    // NULL comes back as "NULL", and a failure in preparing or in stepping comes back as "error",
    // so the two kinds of failure look alike here.
    auto eval = [db](const std::string& jet) -> std::string {
        std::string sql = SqlJet::Translate("SELECT " + jet).Sql;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return "error";
        std::string out = "error";
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            // The text belongs to the statement and is gone after sqlite3_finalize, so it is
            // copied into out first.
            out = t ? reinterpret_cast<const char*>(t) : "NULL";
        }
        sqlite3_finalize(stmt);
        return out;
    };
    struct Case {
        const char* jet;
        const char* value;
    };
    // Values are compared as text, which also shows their type: Round(2.5) gives the real "2.0"
    // and Round(7) the integer "7". Unlike a # literal, CDate reads '17/05/2021' day first, and
    // the conversions take a decimal comma. DateSerial carries over: month 13 of 2021 is January
    // 2022, and day 0 of March is the last of February. Rounding of operands comes before the
    // operation: 7.5 Mod 2 is 8 Mod 2, hence 0. In 10 Mod 2 * 3 the product binds first, so it is
    // 10 Mod 6, hence 4.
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
        // Round: halves to even, on the decimal value.
        {"Round(2.5)", "2.0"},
        {"Round(3.5)", "4.0"},
        {"Round(-2.5)", "-2.0"},
        {"Round(0.5)", "0.0"},
        {"Round(2.345, 2)", "2.34"},
        {"Round(2.355, 2)", "2.36"},
        {"Round(2.3451, 2)", "2.35"},
        {"Round(9.995, 2)", "10.0"},
        {"Round(7)", "7"},
        {"Round(1.25, 5)", "1.25"},
        {"Round(NULL, 1)", "NULL"},
        // \: operands rounded to whole numbers, the quotient truncated.
        {"7 \\ 2", "3"},
        {"-7 \\ 2", "-3"},
        {"7.5 \\ 2", "4"},
        {"6.5 \\ 2", "3"},
        {"10 \\ 2.5", "5"},
        {"2 * 7 \\ 4", "3"},
        {"7 \\ 2 * 2", "1"},
        {"1 + 7 \\ 2", "4"},
        {"NULL \\ 2", "NULL"},
        {"7 / 2", "3.5"},
        {"7.5 Mod 2", "0"},
        {"-7 Mod 3", "-1"},
        {"10 Mod 2 * 3", "4"},
        {"1 + 7 Mod 4", "4"},
        // String: n times the first letter, or the letter of a code.
        {"String(3, 'ab')", "aaa"},
        {"String(2, 'ção')", "çç"},
        {"String(2, 65)", "AA"},
        {"String(0, 'x')", ""},
        {"String(NULL, 'x')", "NULL"},
        {"String(2, NULL)", "NULL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval(c.jet), c.value) << c.jet;
    }
    EXPECT_EQ(eval("CInt('abc')"), "error");
    EXPECT_EQ(eval("7 \\ 0"), "error");
    EXPECT_EQ(eval("7 Mod 0"), "error");
    EXPECT_EQ(eval("7 \\ 0.4"), "error");
    EXPECT_EQ(eval("String(-1, 'x')"), "error");
    EXPECT_EQ(eval("String(2, '')"), "error");
    // The clock's value can't be fixed in a test, so only the length is checked: 10 characters for
    // yyyy-mm-dd, and 19 once a space and hh:mm:ss follow.
    EXPECT_EQ(eval("Date()").size(), 10u);
    EXPECT_EQ(eval("Now()").size(), 19u);
    sqlite3_close(db);
}

// String's count and code: a negative one, one past the limit of 65535
// letters or one past what an integer holds is an error naming the
// function; the edges are answered.
TEST(SqlJetTest, StringChecksItsCountAndCode) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    SqlJet::RegisterFunctions(db);
    // Parameters carry the numbers to the function as doubles, so values such as 1e19 arrive
    // without being written as literals in the SQL.
    const std::string sql = SqlJet::Translate("SELECT String(?, ?)").Sql;
    // A marker and not a code to be tested: a case that used this same number as its code would be
    // bound as text.
    constexpr double texto = -1e308;  // as code: the text "xy" instead
    struct Case {
        const char* name;
        double count;
        double code;
        // An empty optional differs from an empty text: a count of 0 must succeed and return "".
        std::optional<std::string> value;  // none: an error naming String
    };
    // The limits are tried on both sides: 65535 letters are answered and 65536 refused, code 255
    // is answered and 256 refused. A count of 0.4 shows that rounding applies to the count too.
    const Case cases[] = {
        {"0", 0, texto, ""},
        {"1", 1, texto, "x"},
        {"0.4 rounds to 0", 0.4, texto, ""},
        {"the limit", 65535, texto, std::string(65535, 'x')},
        {"code 65", 2, 65, "AA"},
        {"code 255", 1, 255, "ÿ"},
        {"-1", -1, texto, std::nullopt},
        {"one past the limit", 65536, texto, std::nullopt},
        {"past an integer", 1e19, texto, std::nullopt},
        {"huge", 1e300, texto, std::nullopt},
        {"huge and negative", -1e300, texto, std::nullopt},
        {"code -1", 1, -1, std::nullopt},
        {"code 256", 1, 256, std::nullopt},
        {"code huge", 1, 1e300, std::nullopt},
        {"code huge and negative", 1, -1e300, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        sqlite3_bind_double(stmt, 1, c.count);
        if (c.code == texto) {
            // SQLITE_STATIC tells SQLite not to copy the text, which holds because a string
            // literal outlives the statement.
            sqlite3_bind_text(stmt, 2, "xy", -1, SQLITE_STATIC);
        } else {
            sqlite3_bind_double(stmt, 2, c.code);
        }
        // The arguments are known only now, so a bad count or code fails at this step and not
        // while preparing.
        const int rc = sqlite3_step(stmt);
        if (!c.value) {
            EXPECT_EQ(rc, SQLITE_ERROR);
            // The message is read before sqlite3_finalize, since later calls on the connection may
            // replace it.
            EXPECT_NE(std::string(sqlite3_errmsg(db)).find("String"), std::string::npos) << sqlite3_errmsg(db);
        } else if (rc != SQLITE_ROW) {
            ADD_FAILURE() << sqlite3_errmsg(db);
        } else {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // Built from the byte count, so the comparison covers the whole value even if it held
            // a zero byte. The count is in bytes and not letters: "ÿ" is two bytes in UTF-8.
            EXPECT_EQ(std::string(t, size_t(sqlite3_column_bytes(stmt, 0))), *c.value);
        }
        sqlite3_finalize(stmt);
    }
    // Each pass finalizes its statement first, as sqlite3_close refuses to close a connection that
    // still has open ones.
    sqlite3_close(db);
}

}  // namespace
