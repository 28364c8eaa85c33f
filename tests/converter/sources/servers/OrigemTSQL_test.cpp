// The SQL Server stand-in the T-SQL drivers' tests answer through: columns
// typed as FreeTDS reports each SQL Server type, statements matched by
// their text blanks aside, and a statement nobody answers failing by name.
#include "tests/converter/sources/servers/OrigemTSQL.h"

#include "platform/DataSet.h"

#include <gtest/gtest.h>

namespace {

// Each row goes through Campo, which drops blanks and lower-cases the type before it takes the
// name and the numbers in parentheses, so "numeric(15, 6)" gives 15 and 6 and "NVARCHAR(14)" is
// matched as nvarchar.
TEST(OrigemTSQL, ColumnsAreTypedAsFreeTdsReportsThem) {
    const struct {
        const char* tipo;
        TFieldType campo;
        int tamanho;
    } casos[] = {
        {"int", TFieldType::ftInteger, 0},
        {"smallint", TFieldType::ftSmallint, 0},
        {"tinyint", TFieldType::ftSmallint, 0},
        {"bigint", TFieldType::ftLargeint, 0},
        {"bit", TFieldType::ftBoolean, 0},
        {"float", TFieldType::ftFloat, 0},
        // money is DECIMAL(19,4) on the wire: wider than the fixed point holds.
        {"money", TFieldType::ftFloat, 0},
        {"smallmoney", TFieldType::ftBCD, 0},
        {"decimal(18,4)", TFieldType::ftBCD, 0},
        {"numeric(15, 6)", TFieldType::ftFloat, 0},
        {"varchar(60)", TFieldType::ftString, 60},
        {"NVARCHAR(14)", TFieldType::ftString, 14},
        {"char(1)", TFieldType::ftString, 1},
        {"varchar(max)", TFieldType::ftMemo, 0},
        {"text", TFieldType::ftMemo, 0},
        {"datetime", TFieldType::ftDateTime, 0},
        {"date", TFieldType::ftDate, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        TFieldDef def = OrigemTSQL::Campo({"X", c.tipo});
        EXPECT_EQ(def.DataType, c.campo);
        // A zero in the table means the size is not checked, since Campo sets Size for ftString
        // fields alone.
        if (c.tamanho) {
            EXPECT_EQ(def.Size, c.tamanho);
        }
    }
    // A type Campo has no branch for must throw, so a typo in a test's column fails at once
    // instead of passing as some default type.
    EXPECT_THROW(OrigemTSQL::Campo({"X", "geography"}), std::invalid_argument);
}

TEST(OrigemTSQL, AnswersTheDeclaredStatementAndNamesAnyOther) {
    // The first answer lists no parameters and so accepts whatever comes; the second is matched
    // when the parameter's text is "2".
    OrigemTSQL::Responde({
        {"SELECT Codigo, Nome, Preco, Cadastro FROM dbo.Produto WHERE Ativo = 1",
         {{"Codigo", "int"}, {"Nome", "varchar(40)"}, {"Preco", "money"}, {"Cadastro", "datetime"}},
         {{"1", "Café", "12.3456", "2024-02-29 10:30:00"}, {"2", OrigemTSQL::Nulo, OrigemTSQL::Nulo, OrigemTSQL::Nulo}}},
        {"SELECT Nome FROM dbo.Cliente WHERE Empresa = ?", {{"Nome", "varchar(10)"}}, {{"da empresa 2"}}, {"2"}},
    });
    TSourceSettings s;
    s.Protocol = "ado";
    s.Database = "Provider=SQLNCLI11;Data Source=servidor,1433;Initial Catalog=loja";
    TSourceConnection conexao(s);
    TMemDataSet dados;
    // The line breaks and indentation differ from the declared text on purpose: Normaliza makes
    // each run of blanks one blank on both sides.
    conexao.Open("SELECT Codigo, Nome, Preco, Cadastro\n  FROM dbo.Produto\n WHERE Ativo = 1", dados);
    ASSERT_EQ(dados.RecordCount(), 2);
    EXPECT_EQ(dados.FieldByName("Nome").AsString(), "Café");
    EXPECT_DOUBLE_EQ(dados.FieldByName("Preco").AsFloat(), 12.3456);
    dados.Next();
    EXPECT_TRUE(dados.FieldByName("Nome").IsNull());

    conexao.Open("SELECT Nome FROM dbo.Cliente WHERE Empresa = ?", dados, {Variant(2)});
    EXPECT_EQ(dados.FieldByName("Nome").AsString(), "da empresa 2");
    // The text matches but "3" is not the declared "2", so procura goes on to its throw. The
    // exception is caught by hand because its message is checked too.
    try {
        conexao.Open("SELECT Nome FROM dbo.Cliente WHERE Empresa = ?", dados, {Variant(3)});
        ADD_FAILURE() << "answered a parameter nobody declared";
    } catch (const ESourceDatabaseError& e) {
        EXPECT_NE(e.Message().find("dbo.Cliente"), std::string::npos) << e.Message();
    }
    ASSERT_EQ(OrigemTSQL::Conexoes().size(), 1u);
    EXPECT_EQ(OrigemTSQL::Conexoes()[0].Database, s.Database);
    // Three, not two: procura logs a statement before it looks for the answer, so the refused one
    // is counted and its parameter can be read below.
    ASSERT_EQ(OrigemTSQL::Enviados().size(), 3u);
    EXPECT_EQ(OrigemTSQL::Enviados()[0].SQL, "SELECT Codigo, Nome, Preco, Cadastro FROM dbo.Produto WHERE Ativo = 1");
    EXPECT_EQ(OrigemTSQL::Enviados()[2].Parametros, std::vector<std::string>{"3"});
}

}  // namespace
