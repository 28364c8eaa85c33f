/*
 * Checks the helpers that put SQL together: joining conditions, doubling quotes and building an
 * UPDATE OR INSERT from a row's fields. TColunasTabela reads a table's real columns,
 * MontaUpdateOrInsert matches the row's field names against them, and ValoresLinha gives the
 * values to bind in the same order.
 */
#include "converter/engine/UFuncoesSQL.h"

#include "foundation/DovExceptions.h"
#include "platform/DataSet.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(UFuncoesSQLTest, ConditionsJoinWithAnd) {
    struct Case {
        const char* Condicao;
        const char* Extra;
        const char* Esperado;
    } cases[] = {
        {"", "A = 1", " A = 1"},
        {"A = 1", "B = 2", "A = 1 AND B = 2"},
        {"A = 1", "", "A = 1"},
        {"", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AdicionaCondicao(c.Condicao, c.Extra), c.Esperado);
    EXPECT_EQ(AdicionaCondicaoFmt("A = 1", "B = %d AND C = '%s'", {Variant(2), Variant("x")}),
              "A = 1 AND B = 2 AND C = 'x'");
}

TEST(UFuncoesSQLTest, QuotesDoubled) {
    // A double quote also becomes two single quotes, not two double ones.
    EXPECT_EQ(DuplicaAspas("D'Ávila \"ME\""), "D''Ávila ''ME''");
    EXPECT_EQ(DuplicaAspas(""), "");
}

TEST(UFuncoesSQLTest, UpsertNamesTheStoredColumnsAndBindsEveryValue) {
    TestSupport::TargetDatabase destino("CREATE TABLE TTeste (Id INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(10));");
    TColunasTabela colunas(destino.Connection(), "tteste");
    EXPECT_EQ(colunas.Tabela(), "TTESTE");
    EXPECT_EQ(colunas.Colunas(), (std::vector<std::string>{"ID", "NOME"}));
    TMemDataSet linha;
    linha.SetFieldDefs({{"nome", TFieldType::ftString}, {"Id", TFieldType::ftInteger}});
    // Columns follow the row's order, not the table's, and take the stored spelling: "nome"
    // becomes "NOME".
    EXPECT_EQ(MontaUpdateOrInsert(colunas, linha), "UPDATE OR INSERT INTO \"TTESTE\" (\"NOME\",\"ID\") VALUES (?,?)");
    linha.AppendRow({Variant("x"), Variant::Null()});
    linha.Open();
    auto valores = ValoresLinha(linha);
    ASSERT_EQ(valores.size(), 2u);
    EXPECT_EQ(valores[0].AsString(), "x");
    EXPECT_TRUE(valores[1].IsNull());
    TMemDataSet estranha;
    // The name matches no column of the table, so it is refused before it can become part of the
    // statement.
    estranha.SetFieldDefs({{"Id", TFieldType::ftInteger}, {"Nome\") VALUES (1); --", TFieldType::ftString}});
    EXPECT_THROW(MontaUpdateOrInsert(colunas, estranha), DovInvalidArgument);
    EXPECT_THROW(TColunasTabela(destino.Connection(), "NAO_EXISTE"), DovInvalidArgument);
}

}  // namespace
