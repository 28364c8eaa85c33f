/*
 * Runs Jet SQL through the backend that SourceSQLite::Open returns and compares rows, column types
 * and error messages with the expected ones. Data enters by a TStagingFile, in the order AddTable,
 * AppendRow and Commit; the filled TStagingDatabase is then moved into the backend, whose Open
 * delivers each result into a TMemDataSet. The last test starts from an empty staging and gives
 * the backend a loader, which supplies tables as statements name them. The expected answers are
 * worked out from the rows in the shop and sales helpers, so changing a row there means working
 * them out again.
 */
#include "platform/SourceSQLite.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A staging of a small shop: clients with dates, flags and money.
std::unique_ptr<TStagingDatabase> shop(const std::string& folder) {
    auto db = std::make_unique<TStagingDatabase>(folder);
    TStagingFile f(*db, "clientes.mdb");
    f.AddTable("Clientes", {{"Codigo", TStagingType::Integer},
                            {"Nome", TStagingType::Text, 40},
                            {"Cidade", TStagingType::Text, 40},
                            {"Ativo", TStagingType::Boolean},
                            {"Cadastro", TStagingType::DateTime},
                            {"Limite", TStagingType::Currency}});
    // FromScaled takes ten-thousandths, so the limits are 1.5 here and 1.2345 for Bruno. Ana and
    // Bruno share a day but Bruno's time is 10:00, which separates date equality from a date range
    // in the queries. The Null city and the Null limit serve the tests of & and of ordering.
    f.AppendRow({1, "Ana", "Cuiabá", true, SysUtils::EncodeDate(2020, 1, 5), Currency::FromScaled(15000)});
    f.AppendRow({2, "Bruno", Variant::Null(), false, SysUtils::EncodeDateTime(2020, 1, 5, 10, 0, 0, 0),
                 Currency::FromScaled(12345)});
    f.AppendRow({3, "D'Ávila", "Sinop", true, SysUtils::EncodeDate(2021, 3, 1), Variant::Null()});
    f.Commit();
    return db;
}

// The order of the members matters: Dir must exist before the initializer of Source stages into
// it, and is removed only after Source has been destroyed.
struct Fixture {
    TestSupport::TempDir Dir;
    std::unique_ptr<SourceBackend::TBackend> Source = SourceSQLite::Open(shop(Dir.File("s")));
    TMemDataSet Data;
    void Open(const std::string& sql, const std::vector<Variant>& params = {}) {
        // One data set serves successive queries, so the previous result is closed before the
        // backend fills it again.
        Data.Close();
        Source->Open(sql, params, Data);
        Data.Open();
    }
};

// The drivers' Jet SQL runs with its meaning: dates, flags, & and NULL.
TEST(SourceSQLiteTest, JetQueriesGiveJetAnswers) {
    Fixture f;
    struct Case {
        const char* sql;
        const char* codes;  // the Codigo column of the rows, in order
    };
    // Date literals are month/day/year, so #1/5/2020# is 5 January at midnight: equality finds
    // only Ana, while the range up to #1/6/2020# also takes Bruno at 10:00. Joining a Null city
    // with & adds nothing, which gives 'Bruno/'. Null sorts lowest, so Bruno comes last by Cidade
    // descending, after Sinop and Cuiabá.
    const Case cases[] = {
        {"SELECT Codigo FROM Clientes WHERE Ativo = True ORDER BY Codigo", "1,3"},
        {"SELECT Codigo FROM Clientes WHERE Ativo = -1 ORDER BY Codigo", "1,3"},
        {"SELECT Codigo FROM Clientes WHERE Not Ativo", "2"},
        {"SELECT Codigo FROM Clientes WHERE Cadastro = #1/5/2020#", "1"},
        {"SELECT Codigo FROM Clientes WHERE Cadastro >= #1/5/2020# AND Cadastro < #1/6/2020# ORDER BY 1", "1,2"},
        {"SELECT Codigo FROM clientes WHERE [Nome] & '/' & Cidade = 'Bruno/'", "2"},
        {"SELECT TOP 1 Codigo FROM Clientes ORDER BY Limite DESC", "1"},
        {"SELECT Codigo FROM Clientes WHERE Limite > 1.2 ORDER BY 1", "1,2"},
        {"SELECT Codigo FROM Clientes WHERE Year(Cadastro) = 2021", "3"},
        {"SELECT Codigo FROM Clientes WHERE Nome LIKE 'b%'", "2"},
        // Texts compare without regard to case, as in Jet.
        {"SELECT Codigo FROM Clientes WHERE Nome = 'BRUNO' OR Cidade = 'CUIABÁ' ORDER BY 1", "1,2"},
        {"SELECT Codigo FROM Clientes WHERE Nome IN ('ana', 'd''ávila') ORDER BY 1", "1,3"},
        {"SELECT Codigo FROM Clientes ORDER BY Cidade DESC, Codigo", "3,1,2"},
    };
    for (const Case& c : cases) {
        f.Open(c.sql);
        std::string codes;
        for (; !f.Data.Eof(); f.Data.Next()) codes += (codes.empty() ? "" : ",") + f.Data.Fields(0).AsString();
        EXPECT_EQ(codes, c.codes) << c.sql;
    }
}

// Parameters are bound: a text that looks like SQL is only a text.
TEST(SourceSQLiteTest, ParametersAreBoundWithTheirTypes) {
    Fixture f;
    f.Open("SELECT Codigo FROM Clientes WHERE Nome = ?", {Variant("D'Ávila")});
    ASSERT_EQ(f.Data.RecordCount(), 1);
    EXPECT_EQ(f.Data.Fields(0).AsInteger(), 3);
    // Were the text pasted into the statement, its quote would close the literal and OR 1=1 would
    // return every client. Bound, it is a name that nobody has.
    f.Open("SELECT Codigo FROM Clientes WHERE Nome = ?", {Variant("x' OR 1=1 --")});
    EXPECT_EQ(f.Data.RecordCount(), 0);
    // Each value must be bound in the form in which the staging stores its type, or the comparison
    // misses. The date, flag and money of row 1 are checked together, so one mismatch is enough to
    // lose the row.
    f.Open("SELECT Codigo FROM Clientes WHERE Cadastro = ? AND Ativo = ? AND Limite = ?",
           {Variant(SysUtils::EncodeDate(2020, 1, 5)), Variant(true), Variant(Currency::FromScaled(15000))});
    ASSERT_EQ(f.Data.RecordCount(), 1);
    EXPECT_EQ(f.Data.Fields(0).AsInteger(), 1);
    f.Open("SELECT Codigo FROM Clientes WHERE Cadastro = ?",
           {Variant(SysUtils::EncodeDateTime(2020, 1, 5, 10, 0, 0, 0))});
    ASSERT_EQ(f.Data.RecordCount(), 1);
    EXPECT_EQ(f.Data.Fields(0).AsInteger(), 2);
    // IS matches Null where = would not, so this finds Bruno, the client without a city.
    f.Open("SELECT Codigo FROM Clientes WHERE Cidade IS ?", {Variant::Null()});
    EXPECT_EQ(f.Data.RecordCount(), 1);
    // The missing parameter must be reported. SQLite by itself reads an unbound parameter as NULL,
    // which would pass for an empty answer.
    EXPECT_THROW(f.Open("SELECT Codigo FROM Clientes WHERE Codigo = ?"), ESourceDatabaseError);
}

// Columns of expressions take the type their values show.
TEST(SourceSQLiteTest, ExpressionColumnsAreTypedByTheirValues) {
    Fixture f;
    // Grouping by Codigo makes each client a group of its own, so N is 1 and the aggregates show
    // that client's own values.
    f.Open("SELECT COUNT(*) AS N, SUM(Limite) AS S, MAX(Cadastro) AS M, Nome & '' AS T, "
           "IIf(Ativo, Cadastro, NULL) AS D, Nz(Cidade) AS C FROM Clientes WHERE Codigo < 3 GROUP BY Codigo, Nome, "
           "Ativo, Cadastro, Cidade ORDER BY Codigo");
    using F = TFieldType;
    // M and D both come from Cadastro but differ in type: M includes Bruno's 10:00 and is a date
    // with time, while D keeps only Ana's midnight and a Null, since IIf drops the inactive Bruno,
    // and so is a plain date.
    const F types[] = {F::ftLargeint, F::ftCurrency, F::ftDateTime, F::ftString, F::ftDate, F::ftString};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.Data.FieldDefs()[size_t(i)].DataType, types[i]) << i;
    ASSERT_EQ(f.Data.RecordCount(), 2);
    EXPECT_EQ(f.Data.FieldByName("N").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(f.Data.FieldByName("D").AsDateTime().Value(), SysUtils::EncodeDate(2020, 1, 5).Value());
    // The second row is Bruno: inactive, so D is Null, and without a city, which Nz turns into an
    // empty text.
    f.Data.Next();
    EXPECT_TRUE(f.Data.FieldByName("D").IsNull());
    EXPECT_EQ(f.Data.FieldByName("C").AsString(), "");
}

// A staging with accented names, money of four decimals and two tables
// that share a column's name.
std::unique_ptr<TStagingDatabase> sales(const std::string& folder) {
    auto db = std::make_unique<TStagingDatabase>(folder);
    TStagingFile f(*db, "vendas.mdb");
    f.AddTable("Clientes", {{"ClienteID", TStagingType::Integer}, {"Nome", TStagingType::Text, 40}});
    // The ids follow the position from 1, so Ação is 1, ação 2, Édson 5 and edson 10. The names
    // differ in case, in accent or in both to exercise the comparison rules, so a new one belongs
    // at the end.
    const char* names[] = {"Ação", "ação", "Abel", "Zeca", "Édson", "Eduardo", "Caça", "Cabo", "Ávila", "edson"};
    for (int i = 0; i < 10; ++i) f.AppendRow({i + 1, names[i]});
    f.AddTable("Umsätze", {{"ID", TStagingType::Integer},
                           {"ClienteID", TStagingType::Integer},
                           {"Valor", TStagingType::Currency},
                           {"Preço", TStagingType::Float}});
    // In ten-thousandths these are 0.1, 0.2, 0.7, 1.0001 and 12345.6789, and they add up to
    // 123476790, that is 12347.679.
    const int64_t scaled[] = {1000, 2000, 7000, 10001, 123456789};
    // The client alternates 1, 2, 1, 2, 1, so client 1 sums 12346.4789 and client 2 sums 1.2001.
    // Preço runs from 0.1 to 0.5.
    for (int i = 0; i < 5; ++i) f.AppendRow({i + 1, i % 2 + 1, Currency::FromScaled(scaled[i]), 0.1 * (i + 1)});
    f.Commit();
    return db;
}

// The values of a result as the data set shows them (decimal comma):
// columns by "|", rows by ";".
std::string answer(TMemDataSet& data) {
    std::string out;
    // Starts from the first row wherever the cursor was, and leaves the data set at its end.
    for (data.First(); !data.Eof(); data.Next()) {
        if (!out.empty()) out += ";";
        for (int c = 0; c < int(data.FieldDefs().size()); ++c) out += (c ? "|" : "") + data.Fields(c).AsString();
    }
    return out;
}

// Jet SQL texts and Jet's answers to them, over the staged copy.
TEST(SourceSQLiteTest, JetSqlTextsGiveJetAnswers) {
    TestSupport::TempDir dir;
    auto source = SourceSQLite::Open(sales(dir.File("s")));
    TMemDataSet data;
    auto open = [&](const std::string& sql) {
        data.Close();
        source->Open(sql, {}, data);
        data.Open();
    };
    struct Case {
        const char* sql;
        const char* answer;
    };
    const Case cases[] = {
        // Texts: case never counts; an accent counts only between texts of
        // the same letters, after the plain letter.
        {"SELECT ClienteID FROM Clientes ORDER BY Nome, ClienteID", "3;1;2;9;8;7;10;5;6;4"},
        {"SELECT ClienteID FROM Clientes ORDER BY Nome DESC, ClienteID", "4;6;5;10;7;8;9;1;2;3"},
        {"SELECT ClienteID FROM Clientes WHERE Nome = 'AÇÃO' ORDER BY 1", "1;2"},
        {"SELECT ClienteID FROM Clientes WHERE Nome = 'Edson'", "10"},
        {"SELECT ClienteID FROM Clientes WHERE Nome = 'ÉDSON'", "5"},
        {"SELECT ClienteID FROM Clientes WHERE Nome < 'B' ORDER BY 1", "1;2;3;9"},
        {"SELECT ClienteID FROM Clientes WHERE Nome BETWEEN 'c' AND 'CAZ' ORDER BY 1", "7;8"},
        {"SELECT Min(Nome), Max(Nome) FROM Clientes", "Abel|Zeca"},
        {"SELECT Max(Nome) FROM Clientes WHERE Nome < 'E'", "Caça"},
        {"SELECT Count(*) FROM (SELECT DISTINCT Nome FROM Clientes)", "9"},
        {"SELECT Count(*) AS N FROM Clientes GROUP BY Nome HAVING Count(*) > 1", "2"},
        // Names with accented letters in any case.
        {"SELECT Count(*) FROM umsätze", "5"},
        {"SELECT Max(u.PREÇO) FROM UMSÄTZE AS u", "0,5"},
        {"SELECT [umsätze].ID FROM [UMSÄTZE] WHERE [umsätze].[preço] > 0.45", "5"},
        // Money: Sum, Min, Max and Avg exact, to four decimals.
        {"SELECT Sum(Valor) FROM Umsätze", "12347,679"},
        {"SELECT Sum(u.Valor) AS Total FROM Umsätze u WHERE u.ID < 4", "1"},
        {"SELECT Min(Valor), Max([Valor]), Avg(Valor) FROM Umsätze", "0,1|12345,6789|2469,5358"},
        {"SELECT ClienteID, Sum(Valor) FROM Umsätze GROUP BY ClienteID ORDER BY 1", "1|12346,4789;2|1,2001"},
        // Rounding and integer division as Jet's.
        {"SELECT Round(2.5), Round(3.5), Round(-2.5), Round(2.345, 2)", "2|4|-2|2,34"},
        {"SELECT 7 \\ 2, -7 \\ 2, 7.5 \\ 2, 7 / 2", "3|-3|4|3,5"},
        {"SELECT String(3, 'ab'), String(2, 65)", "aaa|AA"},
        {"SELECT ID FROM Umsätze WHERE ID \\ 2 = 1 ORDER BY ID", "2;3"},
    };
    for (const Case& c : cases) {
        // Catching inside the loop reports a failing statement with its text and lets the
        // remaining cases run.
        try {
            open(c.sql);
            EXPECT_EQ(answer(data), c.answer) << c.sql;
        } catch (const Exception& e) {
            ADD_FAILURE() << c.sql << ": " << e.Message();
        }
    }
    // Money aggregates are money.
    open("SELECT Sum(Valor) AS S, Min(u.Valor) AS M, Sum(PREÇO) AS P FROM UMSÄTZE u");
    EXPECT_EQ(data.FieldDefs()[0].DataType, TFieldType::ftCurrency);
    EXPECT_EQ(data.FieldDefs()[1].DataType, TFieldType::ftCurrency);
    // Preço is staged as Float, so its sum must not become money like the ones beside it.
    EXPECT_EQ(data.FieldDefs()[2].DataType, TFieldType::ftFloat);
    EXPECT_EQ(data.FieldByName("S").AsCurrency().Scaled(), 123476790);
    // SELECT * over a join: the shared name qualified, by the alias if any.
    open("SELECT * FROM Umsätze u INNER JOIN Clientes c ON c.ClienteID = u.ClienteID ORDER BY u.ID");
    std::string names;
    for (const auto& d : data.FieldDefs()) names += (names.empty() ? "" : ",") + d.Name;
    EXPECT_EQ(names, "ID,u.ClienteID,Valor,Preço,c.ClienteID,Nome");
    // Without aliases the tables' own names qualify the shared column, and the columns follow the
    // order of the tables in the join.
    open("SELECT * FROM Clientes INNER JOIN Umsätze ON Umsätze.ClienteID = Clientes.ClienteID ORDER BY ID");
    names.clear();
    for (const auto& d : data.FieldDefs()) names += (names.empty() ? "" : ",") + d.Name;
    EXPECT_EQ(names, "Clientes.ClienteID,Nome,ID,Umsätze.ClienteID,Valor,Preço");
    EXPECT_EQ(data.FieldByName("umsätze.clienteid").AsInteger(), 1);
    // What is not translated fails when the statement is opened, naming it.
    for (const char* sql : {"SELECT Format(Valor, '0.00') FROM Umsätze", "SELECT DateAdd('d', 1, ID) FROM Umsätze"}) {
        try {
            open(sql);
            ADD_FAILURE() << sql;
        } catch (const ESourceDatabaseError& e) {
            // Cuts out the function's name: "SELECT " takes 7 characters and the parenthesis of
            // Format( is at 13, so 6 characters are taken from position 7.
            std::string named = std::string(sql).substr(7, std::string(sql).find('(') - 7);
            EXPECT_NE(e.Message().find(named), std::string::npos) << e.Message();
        }
    }
    // A name in brackets that names nothing is an error, not a text.
    EXPECT_THROW(open("SELECT [Nada] FROM Clientes"), ESourceDatabaseError);
}

// Tables are staged when SQL first names them; the loader's refusal and
// its error reach the caller.
TEST(SourceSQLiteTest, TablesAreStagedWhenFirstNamed) {
    TestSupport::TempDir dir;
    // The loader holds this list by reference and lives in the backend, so the list is declared
    // before source and outlives it.
    std::vector<std::string> asked;
    // Returning true says that the table is now staged, and false that there is none by that name.
    // A plain table arrives with the schema "main"; for a name qualified by a file, the schema is
    // the file and the table is empty, which asks for the whole file.
    auto loader = [&asked](TStagingDatabase& db, const std::string& schema, const std::string& table) {
        asked.push_back(schema + "." + table);
        if (table == "ruim") {
            TStagingFile f(db, "ruim.dbf");
            f.AddTable("ruim", {{"A", TStagingType::Integer}});
            // Fail leaves the loader by an exception, so the lines below are not reached. Its Row
            // of 3 becomes the "(registro 3)" of the message checked further down.
            f.Fail("arquivo truncado", {.Row = 3});
        }
        if (table != "" && table != "produtos" && table != "grupos") return false;
        // For a whole file the schema doubles as the file's name, and passing it as the third
        // argument places the tables where the qualified name will look for them.
        TStagingFile f(db, table.empty() ? schema : table + ".dbf", schema);
        f.AddTable(table.empty() ? "lcto" : table, {{"ID", TStagingType::Integer}});
        f.AppendRow({7});
        f.Commit();
        return true;
    };
    auto source = SourceSQLite::Open(std::make_unique<TStagingDatabase>(dir.File("s")), loader);
    TMemDataSet data;
    source->Open("SELECT p.ID FROM produtos p INNER JOIN grupos g ON g.ID = p.ID", {}, data);
    EXPECT_EQ(data.RecordCount(), 1);
    // The whole list is compared, so a table asked for twice, or in another order than the
    // statement's, would fail here.
    EXPECT_EQ(asked, (std::vector<std::string>{"main.produtos", "main.grupos"}));
    data.Close();
    source->Open("SELECT ID FROM financ.mdb.lcto", {}, data);
    EXPECT_EQ(data.RecordCount(), 1);
    // The text ends in a dot because the table is empty: the file is requested, not lcto.
    EXPECT_EQ(asked.back(), "financ.mdb.");
    try {
        source->Open("SELECT * FROM nada", {}, data);
        FAIL();
    } catch (const ESourceDatabaseError& e) {
        // A refusal by the loader surfaces as an unknown table, whereas an exception from it, as
        // for ruim below, keeps its own type and message.
        EXPECT_EQ(e.Message(), "no such table: nada");
    }
    try {
        source->Open("SELECT * FROM ruim", {}, data);
        FAIL();
    } catch (const EStagingError& e) {
        EXPECT_EQ(e.Message(), "Arquivo \"ruim.dbf\": arquivo truncado (registro 3)");
    }
    // The loader accepts outro.mdb and stages lcto in it, so the error comes from x, which is
    // still not there afterwards.
    EXPECT_THROW(source->Open("SELECT * FROM outro.mdb.x", {}, data), ESourceDatabaseError);
    // Execute returns the number of rows affected: produtos holds the single row staged for the
    // join above.
    EXPECT_EQ(source->Execute("DELETE FROM produtos", {}), 1);
}

}  // namespace
