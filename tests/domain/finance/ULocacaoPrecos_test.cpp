// An asset's rental prices by period.
#include "domain/finance/ULocacaoPrecos.h"

#include "foundation/DovFirebird.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversion between rental periods and their length in days, then the loading and
// saving of an asset's prices. TPrecosLocacao holds six items, one for each period from 0 to 5,
// while the table's FORMA column stores days, so Carrega and Grava both depend on that conversion.
// Carrega also sets the asset, so it comes before the changes and the Grava that writes them.
TEST(PeriodosLocacao, DaysAndPeriodsBothWays) {
    struct Caso {
        int Dias;
        uint8_t Periodo;
    };
    for (const Caso& c : {Caso{1, 0}, Caso{3, 1}, Caso{7, 2}, Caso{10, 3}, Caso{15, 4}, Caso{30, 5}, Caso{5, 0},
                          Caso{0, 0}, Caso{31, 0}}) {
        EXPECT_EQ(ULocacaoPrecos::PeriodoDosDias(c.Dias), c.Periodo) << c.Dias;
    }
    // Converting there and back must return the same period, for example 3 to 10 days and back to
    // 3.
    for (uint8_t periodo = 0; periodo < 6; ++periodo) {
        EXPECT_EQ(ULocacaoPrecos::PeriodoDosDias(ULocacaoPrecos::DiasDoPeriodo(periodo)), periodo);
    }
    // 6 is the first number past the last period and gives 0 days.
    EXPECT_EQ(ULocacaoPrecos::DiasDoPeriodo(6), 0);
}

class PrecosLocacaoTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

TEST_F(PrecosLocacaoTest, CarregaReadsTheCompanysRowsIntoTheirPeriods) {
    // FORMA 7 is period 2. The two rows after it belong to another company and another asset, so
    // neither 999 nor 888 may turn up.
    ExecSQL("INSERT INTO TCCUPrecoLocacao (EMPRESA, IDPATRIMONIO, FORMA, ANTECIPADO, DEVOLUCAO, PRORATA) "
            "VALUES (1, 20, 7, 130, 140.12345, 150)");
    ExecSQL("INSERT INTO TCCUPrecoLocacao (EMPRESA, IDPATRIMONIO, FORMA, ANTECIPADO) VALUES (2, 20, 30, 999)");
    ExecSQL("INSERT INTO TCCUPrecoLocacao (EMPRESA, IDPATRIMONIO, FORMA, ANTECIPADO) VALUES (1, 21, 3, 888)");
    TPrecosLocacao precos;
    ASSERT_EQ(precos.Count(), 6u);
    precos.Localiza(5)->Antecipado = 55;  // brought back to zero by the load
    precos.Carrega(20);
    EXPECT_EQ(precos.IdPatrimonio, 20);
    EXPECT_DOUBLE_EQ(precos.Localiza(2)->Antecipado, 130);
    EXPECT_DOUBLE_EQ(precos.Localiza(2)->Devolucao, 140.12345);
    EXPECT_DOUBLE_EQ(precos.Localiza(2)->ProRata, 150);
    // Periods without a row must read 0, including period 5, which held 55 before the load.
    for (uint8_t periodo : {0, 1, 3, 4, 5}) {
        EXPECT_EQ(precos.Localiza(periodo)->Antecipado, 0) << int(periodo);
    }
    // An item's position is its period number, and loading must not disturb that.
    for (size_t i = 0; i < precos.Count(); ++i) {
        EXPECT_EQ(precos.GetItem(i).Periodo, i);
    }
}

TEST_F(PrecosLocacaoTest, ARowOfNoPeriodLengthLoadsIntoTheOneDayPeriod) {
    // FORMA 5 is no period's length: it lands on period 0, as FORMA 1 does,
    // and whichever of the two is read last wins; no other period takes it.
    ExecSQL("INSERT INTO TCCUPrecoLocacao (EMPRESA, IDPATRIMONIO, FORMA, DEVOLUCAO) VALUES (1, 20, 5, 50)");
    ExecSQL("INSERT INTO TCCUPrecoLocacao (EMPRESA, IDPATRIMONIO, FORMA, DEVOLUCAO) VALUES (1, 20, 1, 10)");
    TPrecosLocacao precos;
    precos.Carrega(20);
    double devolucao = precos.Localiza(0)->Devolucao;
    EXPECT_TRUE(devolucao == 10 || devolucao == 50) << devolucao;
    // The row with FORMA 5 brings its price but must not change the item's own period.
    EXPECT_EQ(precos.Localiza(0)->Periodo, 0);
    for (uint8_t periodo = 1; periodo < 6; ++periodo) {
        EXPECT_EQ(precos.Localiza(periodo)->Devolucao, 0) << int(periodo);
    }
}

TEST_F(PrecosLocacaoTest, GravaWritesSixRowsAndRewritesThemOnTheNextSave) {
    TPrecosLocacao precos;
    precos.Carrega(20);
    precos.Localiza(4)->ProRata = 300.5;
    precos.Grava();
    // All six periods are written although only one was priced, as lengths in days and not as 0 to
    // 5.
    EXPECT_EQ(SelectValue("SELECT LIST(FORMA) FROM (SELECT FORMA FROM TCCUPrecoLocacao WHERE EMPRESA = 1 AND "
                          "IDPATRIMONIO = 20 ORDER BY FORMA)")
                  .AsString(),
              "1,3,7,10,15,30");
    precos.Localiza(4)->ProRata = 310;
    precos.Grava();
    // The second save replaces the rows: the count stays at 6 and period 4, stored as 15 days,
    // holds the new price.
    EXPECT_EQ(SelectValue("SELECT COUNT(*) FROM TCCUPrecoLocacao").AsInteger(), 6);
    EXPECT_DOUBLE_EQ(SelectValue("SELECT PRORATA FROM TCCUPrecoLocacao WHERE FORMA = 15").AsDouble(), 310);
}

}  // namespace
