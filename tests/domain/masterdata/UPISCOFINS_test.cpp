/*
 * Exercises PIS/COFINS tax groups, which are stored per company, as single records and as a
 * collection. The record tests start from Create, then either Load a seeded row or fill the fields
 * and Save, and read the result back through a fresh object or plain SQL. State picks what Save
 * does to a row already stored. The seed puts group 3 in company 1 and group 9 in company 2, so a
 * query that ignored the company would give visibly wrong results.
 */
#include "domain/masterdata/UPISCOFINS.h"

#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PISCOFINSTest : public ::testing::Test {
protected:
    void SetUp() override {
        ExecSQL("INSERT INTO TEstGrupoPisCofins (Empresa, IdGrupoPisCofins, Descricao, entrada_pis_cst, "
                "entrada_pis_aliq, entrada_cofins_cst, entrada_cofins_aliq, entrada_tipo_credito_id, saida_pis_cst, "
                "saida_pis_aliq, saida_cofins_cst, saida_cofins_aliq, saida_natureza_receita_id) "
                "VALUES (1, 3, 'TRIBUTADO À ALÍQUOTA BÁSICA', '50', 1.65, '50', 7.6, 1, '01', 1.65, '01', 7.6, NULL)");
        // Leaves the tax columns out and uses an id higher than company 1's, which the numbering
        // test relies on.
        ExecSQL("INSERT INTO TEstGrupoPisCofins (Empresa, IdGrupoPisCofins, Descricao) VALUES (2, 9, 'OUTRA')");
    }
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST(TGrupoPisCofins, StartsAsOtherOperations) {
    auto grupo = TGrupoPisCofins::Create();
    EXPECT_EQ(grupo->IdGrupoPisCofins, 0);
    EXPECT_EQ(grupo->Entrada.Pis.CST, "99");
    EXPECT_EQ(grupo->Entrada.Cofins.CST, "99");
    EXPECT_EQ(grupo->Saida.Pis.CST, "99");
    EXPECT_EQ(grupo->Saida.Cofins.CST, "99");
    EXPECT_EQ(grupo->Entrada.TipoCredito, 0);
    EXPECT_EQ(grupo->Saida.NaturezaReceita, 0);
}

TEST_F(PISCOFINSTest, LoadsAGroupOfTheCompanyWithItsTaxes) {
    auto grupo = TGrupoPisCofins::Create();
    // No company is passed to Create, yet the group starts in company 1; that is why Load(3) finds
    // its row and Load(9) does not.
    EXPECT_EQ(grupo->Empresa, 1);
    grupo->Load(3);
    EXPECT_EQ(grupo->Descricao, "TRIBUTADO À ALÍQUOTA BÁSICA");
    EXPECT_EQ(grupo->Entrada.Pis.CST, "50");
    EXPECT_EQ(grupo->Entrada.Pis.Aliquota, Currency(1.65));
    EXPECT_EQ(grupo->Entrada.Cofins.Aliquota, Currency(7.6));
    EXPECT_EQ(grupo->Entrada.TipoCredito, 1);
    EXPECT_EQ(grupo->Saida.Cofins.CST, "01");
    // The column was seeded as NULL, which reads back as 0.
    EXPECT_EQ(grupo->Saida.NaturezaReceita, 0);

    try {
        grupo->Load(9);  // another company's
        FAIL() << "loaded";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Grupo de PIS/COFINS 9 não foi encontrado !!!");
    }
}

TEST_F(PISCOFINSTest, ANewGroupTakesTheNextIdOfItsCompanyAndRoundTrips) {
    auto grupo = TGrupoPisCofins::Create();
    grupo->Descricao = "MONOFÁSICO";
    grupo->Saida.Pis = CriaTributo("04", Currency(0));
    grupo->Saida.Cofins = CriaTributo("04", Currency(0));
    grupo->Entrada.Pis = CriaTributo("70", Currency(2.1));
    grupo->Saida.NaturezaReceita = 101;
    grupo->Save();
    // The highest id in company 1 is 3, so the next is 4; counting across companies would give 10.
    EXPECT_EQ(grupo->IdGrupoPisCofins, 4);  // company 2's 9 does not count

    auto lido = TGrupoPisCofins::Create();
    lido->Load(4);
    EXPECT_EQ(lido->Descricao, "MONOFÁSICO");
    EXPECT_EQ(lido->Saida.Pis.CST, "04");
    EXPECT_EQ(lido->Entrada.Pis.CST, "70");
    EXPECT_EQ(lido->Entrada.Pis.Aliquota, Currency(2.1));
    // Never set on the new group, so the starting value was saved and comes back.
    EXPECT_EQ(lido->Entrada.Cofins.CST, "99");
    EXPECT_EQ(lido->Saida.NaturezaReceita, 101);

    // State has to be set before Save: rsEditing rewrites the stored row, and rsDeleting below
    // removes it.
    lido->State = rsEditing;
    lido->Descricao = "ALTERADO";
    lido->Save();
    EXPECT_EQ(SelectValueParams("SELECT Descricao FROM TEstGrupoPisCofins WHERE Empresa = 1 AND IdGrupoPisCofins = 4",
                                {})
                  .AsString(),
              "ALTERADO");
    lido->State = rsDeleting;
    lido->Save();
    // Counts both companies: two seeded rows, plus the new one, minus the deleted one.
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TEstGrupoPisCofins", {}).AsInteger(), 2);
}

TEST_F(PISCOFINSTest, AssignCopiesTheGroupButNotItsCompany) {
    auto grupo = TGrupoPisCofins::Create();
    grupo->Load(3);
    auto copia = TGrupoPisCofins::Create();
    // Differs from the source's company 1, so an Assign that copied the company would show.
    copia->Empresa = 5;
    copia->Assign(*grupo);
    EXPECT_EQ(copia->Empresa, 5);
    EXPECT_EQ(copia->IdGrupoPisCofins, 3);
    EXPECT_EQ(copia->Descricao, grupo->Descricao);
    EXPECT_EQ(copia->Entrada.Pis.CST, "50");
    EXPECT_EQ(copia->Saida.Cofins.Aliquota, Currency(7.6));
}

TEST_F(PISCOFINSTest, TheCollectionHoldsTheGroupsOfOneCompany) {
    auto grupos = TGrupoPisCofinsColecao::Create(2);
    EXPECT_EQ(grupos->GetEmpresa(), 2);
    ASSERT_EQ(grupos->Count(), 1);
    ASSERT_NE(grupos->Localiza(9), nullptr);
    EXPECT_EQ(grupos->Localiza(9)->Descricao, "OUTRA");
    // Group 3 exists, but under company 1.
    EXPECT_EQ(grupos->Localiza(3), nullptr);
}
