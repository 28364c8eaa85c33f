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
    f.AppendRow({1, "Ana", "Cuiabá", true, SysUtils::EncodeDate(2020, 1, 5), Currency::FromScaled(15000)});
    f.AppendRow({2, "Bruno", Variant::Null(), false, SysUtils::EncodeDateTime(2020, 1, 5, 10, 0, 0, 0),
                 Currency::FromScaled(12345)});
    f.AppendRow({3, "D'Ávila", "Sinop", true, SysUtils::EncodeDate(2021, 3, 1), Variant::Null()});
    f.Commit();
    return db;
}

struct Fixture {
    TestSupport::TempDir Dir;
    std::unique_ptr<SourceBackend::TBackend> Source = SourceSQLite::Open(shop(Dir.File("s")));
    TMemDataSet Data;
    void Open(const std::string& sql, const std::vector<Variant>& params = {}) {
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
    f.Open("SELECT Codigo FROM Clientes WHERE Nome = ?", {Variant("x' OR 1=1 --")});
    EXPECT_EQ(f.Data.RecordCount(), 0);
    f.Open("SELECT Codigo FROM Clientes WHERE Cadastro = ? AND Ativo = ? AND Limite = ?",
           {Variant(SysUtils::EncodeDate(2020, 1, 5)), Variant(true), Variant(Currency::FromScaled(15000))});
    ASSERT_EQ(f.Data.RecordCount(), 1);
    EXPECT_EQ(f.Data.Fields(0).AsInteger(), 1);
    f.Open("SELECT Codigo FROM Clientes WHERE Cadastro = ?",
           {Variant(SysUtils::EncodeDateTime(2020, 1, 5, 10, 0, 0, 0))});
    ASSERT_EQ(f.Data.RecordCount(), 1);
    EXPECT_EQ(f.Data.Fields(0).AsInteger(), 2);
    f.Open("SELECT Codigo FROM Clientes WHERE Cidade IS ?", {Variant::Null()});
    EXPECT_EQ(f.Data.RecordCount(), 1);
    EXPECT_THROW(f.Open("SELECT Codigo FROM Clientes WHERE Codigo = ?"), ESourceDatabaseError);
}

// Columns of expressions take the type their values show.
TEST(SourceSQLiteTest, ExpressionColumnsAreTypedByTheirValues) {
    Fixture f;
    f.Open("SELECT COUNT(*) AS N, SUM(Limite) AS S, MAX(Cadastro) AS M, Nome & '' AS T, "
           "IIf(Ativo, Cadastro, NULL) AS D, Nz(Cidade) AS C FROM Clientes WHERE Codigo < 3 GROUP BY Codigo, Nome, "
           "Ativo, Cadastro, Cidade ORDER BY Codigo");
    using F = TFieldType;
    const F types[] = {F::ftLargeint, F::ftFloat, F::ftDateTime, F::ftString, F::ftDate, F::ftString};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.Data.FieldDefs()[size_t(i)].DataType, types[i]) << i;
    ASSERT_EQ(f.Data.RecordCount(), 2);
    EXPECT_EQ(f.Data.FieldByName("N").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(f.Data.FieldByName("D").AsDateTime().Value(), SysUtils::EncodeDate(2020, 1, 5).Value());
    f.Data.Next();
    EXPECT_TRUE(f.Data.FieldByName("D").IsNull());
    EXPECT_EQ(f.Data.FieldByName("C").AsString(), "");
}

// Tables are staged when SQL first names them; the loader's refusal and
// its error reach the caller.
TEST(SourceSQLiteTest, TablesAreStagedWhenFirstNamed) {
    TestSupport::TempDir dir;
    std::vector<std::string> asked;
    auto loader = [&asked](TStagingDatabase& db, const std::string& schema, const std::string& table) {
        asked.push_back(schema + "." + table);
        if (table == "ruim") {
            TStagingFile f(db, "ruim.dbf");
            f.AddTable("ruim", {{"A", TStagingType::Integer}});
            f.Fail("arquivo truncado", {.Row = 3});
        }
        if (table != "" && table != "produtos" && table != "grupos") return false;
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
    EXPECT_EQ(asked, (std::vector<std::string>{"main.produtos", "main.grupos"}));
    data.Close();
    source->Open("SELECT ID FROM financ.mdb.lcto", {}, data);
    EXPECT_EQ(data.RecordCount(), 1);
    EXPECT_EQ(asked.back(), "financ.mdb.");
    try {
        source->Open("SELECT * FROM nada", {}, data);
        FAIL();
    } catch (const ESourceDatabaseError& e) {
        EXPECT_EQ(e.Message(), "no such table: nada");
    }
    try {
        source->Open("SELECT * FROM ruim", {}, data);
        FAIL();
    } catch (const EStagingError& e) {
        EXPECT_EQ(e.Message(), "Arquivo \"ruim.dbf\": arquivo truncado (registro 3)");
    }
    EXPECT_THROW(source->Open("SELECT * FROM outro.mdb.x", {}, data), ESourceDatabaseError);
    EXPECT_EQ(source->Execute("DELETE FROM produtos", {}), 1);
}

}  // namespace
