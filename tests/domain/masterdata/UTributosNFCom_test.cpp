/*
 * Checks how a tax group's amount is computed and rounded, and that the groups survive the trip
 * through TEstProdutoMovimentoTributos. The arithmetic test needs no database; the fixture tests
 * put one row in the table and load it back from a SELECT *. Filling and comparing both walk the
 * list from ColunasTributosNFCom, which pairs a member pointer to a group with the names of its
 * columns.
 */
#include "domain/masterdata/UTributosNFCom.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TributosNFComTest, AGroupTakesItsBaseAndRateAndComputesOrTakesTheAmount) {
    struct Caso {
        double vBC;
        double Aliquota;
        double Valor;  // given amount
        double Esperado;
    };
    const Caso casos[] = {
        {100, 2.125, 0, 2.12},     // a half after an even digit stays
        {100, 2.135, 0, 2.14},     // after an odd digit it goes up
        {100, 2.1251, 0, 2.13},    // a digit after the 5 takes it up
        {1000, 0.5, 0, 5.0},
        {333.33, 1.5, 0, 5.0},     // 4.99995 -> 5.00
        {100, 2.125, -1, 2.12},    // an amount of 0 or below is replaced
        {100, 2.125, 9.99, 9.99},  // a positive amount stands, whatever base x rate says
        {0, 10, 0, 0},
        {-100, 2.135, 0, -2.14},   // a negative amount is rounded by its magnitude
    };
    for (const Caso& caso : casos) {
        // The fields start at 1, so the case with a base of 0 shows that the old amount is
        // overwritten with 0 and not left standing.
        TTributoNFCom tributo{1, 1, 1};
        CalculaTributoNFCom(tributo, caso.vBC, caso.Aliquota, caso.Valor);
        EXPECT_DOUBLE_EQ(tributo.vBC, caso.vBC);
        EXPECT_DOUBLE_EQ(tributo.Aliquota, caso.Aliquota);
        EXPECT_DOUBLE_EQ(tributo.Valor, caso.Esperado) << caso.vBC << " x " << caso.Aliquota << " / " << caso.Valor;
    }
}

class TributosNFComDbTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
};

TEST_F(TributosNFComDbTest, TheTwentyOneColumnsReadBackByName) {
    TTributosNFCom tributos;
    double n = 1;
    for (const auto& colunas : ColunasTributosNFCom()) {
        // Grupo is a pointer to member; the reference makes the next assignment write into
        // tributos itself, where a copy would be lost.
        TTributoNFCom& grupo = tributos.*colunas.Grupo;
        // Different numbers per group make a swapped column show: the first group gets 100.25,
        // 1.125 and 3.3333, the seventh 700.25, 7.125 and 21.3333.
        grupo = {n * 100 + 0.25, n + 0.125, n * 3 + 0.3333};
        n += 1;
    }
    TQueryBuilder builder(&Db.Connection());
    builder.Start(qkInsert, "TEstProdutoMovimentoTributos");
    builder.AddField("Empresa", 1);
    builder.AddField("IdMovimento", 10);
    builder.AddField("IdSequencia", 1);
    builder.AddField("IdNota", 0);
    GravaTributosNFCom(tributos, builder);
    EXPECT_NE(builder.GetSQL().find("FUST_VBC, FUST_PFUST, FUST_VFUST, FUNTTEL_VBC"), std::string::npos)
        << builder.GetSQL();
    builder.Execute();

    // This column is named literally because a wrong name in the list would be used for writing
    // and reading alike and pass the loop below. 7.125 is the rate of the seventh group, 7 +
    // 0.125.
    EXPECT_DOUBLE_EQ(SelectValueParams("SELECT retPREV_pPREV FROM TEstProdutoMovimentoTributos", {}).AsDouble(),
                     7.125);
    auto query = QueryFmt("SELECT * FROM TEstProdutoMovimentoTributos");
    TTributosNFCom lidos;
    CarregaTributosNFCom(lidos, query->DataSet());
    for (const auto& colunas : ColunasTributosNFCom()) {
        const TTributoNFCom& esperado = tributos.*colunas.Grupo;
        const TTributoNFCom& lido = lidos.*colunas.Grupo;
        EXPECT_DOUBLE_EQ(lido.vBC, esperado.vBC) << colunas.Base;
        EXPECT_DOUBLE_EQ(lido.Aliquota, esperado.Aliquota) << colunas.Aliquota;
        EXPECT_DOUBLE_EQ(lido.Valor, esperado.Valor) << colunas.Valor;
    }
}

TEST_F(TributosNFComDbTest, NullColumnsReadAsZero) {
    ExecSQL("INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdMovimento, IdSequencia, IdNota) VALUES (1, 1, 1, 0)");
    auto query = QueryFmt("SELECT * FROM TEstProdutoMovimentoTributos");
    TTributosNFCom lidos;
    // Nonzero values go in first, so the zeros below can only come from the load.
    lidos.FUNTTEL = {1, 2, 3};
    CarregaTributosNFCom(lidos, query->DataSet());
    EXPECT_EQ(lidos.FUNTTEL.vBC, 0.0);
    EXPECT_EQ(lidos.FUNTTEL.Valor, 0.0);
}

}  // namespace
