/*
 * Checks how a product composition is loaded, edited, copied, totalled and written back. The
 * components live in TEstProdutoComposicao under the main product's id, while the header (kind,
 * base weight and loss) sits in TEstProduto on the rows sharing that main id, so a save touches
 * both tables. The fixture seeds one kit, which the tests read through Carrega or from an open
 * dataset, change in memory and store with Grava. Prices come from each component's product,
 * fetched when first needed.
 */
#include "domain/masterdata/UComposicaoProduto.h"

#include "domain/masterdata/UProduto.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ComposicaoProdutoTest : public ::testing::Test {
protected:
    // Main product 10 with a second packaging row (11), components 20, 21
    // and 22.
    void SetUp() override {
        ExecSQL("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, TipoComposicao, "
                "PesoBaseAcougue, ComposicaoPerca) VALUES (10, 10, 'KIT', 2, 1.5, 3.25)");
        ExecSQL("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, TipoComposicao, "
                "PesoBaseAcougue, ComposicaoPerca) VALUES (11, 10, 'KIT CX', 2, 1.5, 3.25)");
        // The quantity is the id minus 19, so 20, 21 and 22 get 1, 2 and 3 and a component can be
        // recognised by its quantity.
        for (int id : {20, 21, 22}) {
            ExecSQLFmt("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao) VALUES (%d, %d, 'PECA')",
                       {id, id});
            ExecSQLFmt("INSERT INTO TEstProdutoComposicao (IdProdutoPrincipal, IdProduto, Qtde, Rateio, Medida, "
                       "PercDePerca) VALUES (10, %d, %d, 0.25, 1, 2)",
                       {id, id - 19});
        }
    }
    int Quantos(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

// Main product 10 has two rows in TEstProduto. Matching components against both would give 3 x 2 =
// 6 entries; the expected count is 3.
TEST_F(ComposicaoProdutoTest, LoadsEachComponentOnceWithTheMainRowsHeader) {
    auto composicao = TComposicaoProduto::Create(10);
    composicao->Carrega();
    ASSERT_EQ(composicao->Count(), 3);
    EXPECT_EQ(composicao->TipoComposicao, 2);
    EXPECT_DOUBLE_EQ(composicao->PesoBaseAcougue, 1.5);
    EXPECT_DOUBLE_EQ(composicao->ComposicaoPerca, 3.25);
    // Positions start at 0, so this is product 21, with quantity 21 - 19 = 2.
    TProdutoComponente& segundo = *composicao->GetComponente(1);
    EXPECT_EQ(segundo.IdProduto, 21);
    EXPECT_DOUBLE_EQ(segundo.Qtde, 2);
    EXPECT_DOUBLE_EQ(segundo.Rateio, 0.25);
    EXPECT_DOUBLE_EQ(segundo.Medida, 1);
    EXPECT_DOUBLE_EQ(segundo.PercDePerca, 2);
}

TEST_F(ComposicaoProdutoTest, LoadingLeavesTheDataSetOnItsRecord) {
    IQueryPtr query = NewQuery();
    query->SQL().SetText("SELECT IdProduto, Qtde, PercDePerca, Medida, Rateio FROM TEstProdutoComposicao "
                         "ORDER BY IdProduto");
    ASSERT_TRUE(OpenQuery(query));
    // Moves from the first record to the second, so the load starts in the middle of the data.
    query->Next();
    ASSERT_EQ(query->DataSet().RecNo(), 2);
    auto composicao = TComposicaoProduto::Create(10);
    // A value that differs from the stored kind 2. It must survive, because the query selects no
    // header columns.
    composicao->TipoComposicao = 5;
    composicao->LoadFromDataSet(query->DataSet());
    EXPECT_EQ(query->DataSet().RecNo(), 2);
    // Every row from the first, and no header columns to take.
    EXPECT_EQ(composicao->Count(), 3);
    EXPECT_EQ(composicao->TipoComposicao, 5);
}

TEST_F(ComposicaoProdutoTest, AFailedLoadStillRestoresTheRecord) {
    IQueryPtr query = NewQuery();
    // Medida, Rateio and PercDePerca are left out on purpose, so the load fails while reading a
    // component. The position has to be restored on the exception path too.
    query->SQL().SetText("SELECT IdProduto, Qtde FROM TEstProdutoComposicao ORDER BY IdProduto");
    ASSERT_TRUE(OpenQuery(query));
    query->Next();
    query->Next();
    auto composicao = TComposicaoProduto::Create(10);
    EXPECT_ANY_THROW(composicao->LoadFromDataSet(query->DataSet()));
    EXPECT_EQ(query->DataSet().RecNo(), 3);
}

TEST_F(ComposicaoProdutoTest, SavingRewritesTheComponentsAndTheHeaderOnEveryRow) {
    auto composicao = TComposicaoProduto::Create(10);
    composicao->Carrega();
    // Position 0 holds product 20, so only 21 and 22 may have rows after Grava.
    composicao->Delete(0);
    composicao->TipoComposicao = 1;
    composicao->PesoBaseAcougue = 2;
    composicao->ComposicaoPerca = 4;
    composicao->Grava();
    EXPECT_EQ(Quantos("SELECT COUNT(*) FROM TEstProdutoComposicao WHERE IdProdutoPrincipal = 10"), 2);
    EXPECT_EQ(Quantos("SELECT COUNT(*) FROM TEstProdutoComposicao WHERE IdProdutoPrincipal = 10 AND IdProduto = 20"),
              0);
    // The header is kept on both packaging rows, 10 and 11, so both must receive the new values.
    EXPECT_EQ(Quantos("SELECT COUNT(*) FROM TEstProduto WHERE IdProdutoPrincipal = 10 AND TipoComposicao = 1 "
                      "AND PesoBaseAcougue = 2 AND ComposicaoPerca = 4"),
              2);
    // Without the filter on the main id the count is still 2: the component products were not
    // touched.
    EXPECT_EQ(Quantos("SELECT COUNT(*) FROM TEstProduto WHERE TipoComposicao = 1"), 2);
}

TEST_F(ComposicaoProdutoTest, AKindZeroCompositionDeletesTheComponentsAndKeepsTheHeader) {
    auto composicao = TComposicaoProduto::Create(10);
    composicao->Carrega();
    // The three components are still in the list, yet kind 0 makes Grava store none of them. The
    // header is written all the same: the weight becomes 0.75 and the loss keeps its loaded 3.25.
    composicao->TipoComposicao = 0;
    composicao->PesoBaseAcougue = 0.75;
    composicao->Grava();
    EXPECT_EQ(Quantos("SELECT COUNT(*) FROM TEstProdutoComposicao"), 0);
    EXPECT_EQ(Quantos("SELECT COUNT(*) FROM TEstProduto WHERE IdProdutoPrincipal = 10 AND TipoComposicao = 0 "
                      "AND PesoBaseAcougue = 0.75 AND ComposicaoPerca = 3.25"),
              2);
}

TEST_F(ComposicaoProdutoTest, AComponentSavesItselfAsANewRow) {
    auto componente = TProdutoComponente::Create();
    componente->IdProdutoPrincipal = 30;
    componente->IdProduto = 20;
    componente->Qtde = 1.5;
    componente->Save();
    // A component's Save does not look for an earlier row, so calling it twice leaves two equal
    // rows. Code that rewrites a composition has to remove the old rows first.
    componente->Save();
    EXPECT_EQ(Quantos("SELECT COUNT(*) FROM TEstProdutoComposicao WHERE IdProdutoPrincipal = 30 AND Qtde = 1.5"), 2);
}

TEST_F(ComposicaoProdutoTest, AssignCopiesTheComponentsAndTheHeader) {
    auto origem = TComposicaoProduto::Create(10);
    origem->Carrega();
    // The id 99 is there to be overwritten: Assign replaces the main product id along with the
    // content.
    auto copia = TComposicaoProduto::Create(99);
    copia->Assign(origem.get());
    EXPECT_EQ(copia->IdProdutoPrincipal, 10);
    EXPECT_EQ(copia->TipoComposicao, 2);
    EXPECT_DOUBLE_EQ(copia->PesoBaseAcougue, 1.5);
    EXPECT_DOUBLE_EQ(copia->ComposicaoPerca, 3.25);
    ASSERT_EQ(copia->Count(), 3);
    EXPECT_EQ(copia->GetComponente(2)->IdProduto, 22);
    EXPECT_DOUBLE_EQ(copia->GetComponente(2)->Qtde, 3);
}

// ---------------------------------------------------------------------------
// Components and their products

TEST_F(ComposicaoProdutoTest, TheTotalAddsEachTermInTenThousandths) {
    ExecSQL("UPDATE TEstProduto SET VarejoPreco = 1.005 WHERE IdProduto = 20");
    ExecSQL("UPDATE TEstProduto SET VarejoPreco = 3.333 WHERE IdProduto = 21");
    auto composicao = TComposicaoProduto::Create(10);
    composicao->Carrega();
    // Drops product 22, which was given no price here, leaving two terms in the total.
    composicao->Delete(2);
    composicao->GetComponente(0)->Qtde = 2;
    composicao->GetComponente(1)->Qtde = 1;
    // 2 x 1.005 = 2.0100 and 1 x 3.333 = 3.3330 make 5.3430, or 53430 ten-thousandths. Rounding
    // each term to cents would give 5.34 instead.
    EXPECT_EQ(composicao->ValorTotal(), Currency::FromScaled(53430));
    EXPECT_DOUBLE_EQ(composicao->GetComponente(1)->GetPreco(), 3.333);
}

TEST_F(ComposicaoProdutoTest, AComponentWithoutAProductRowIsNotFound) {
    auto composicao = TComposicaoProduto::Create(10);
    composicao->Carrega();
    // No product row has id 99. The total has to look the product up, and that is where the
    // exception comes from.
    composicao->GetComponente(0)->IdProduto = 99;
    try {
        composicao->ValorTotal();
        FAIL() << "a total without the product";
    } catch (const ERecordNotFound& e) {
        // rfind with position 0 is a prefix test: the message may carry more text after this part.
        EXPECT_EQ(std::string(e.what()).rfind("Produto Nº 99 não encontrado !!!", 0), 0u) << e.what();
    }
}

TEST_F(ComposicaoProdutoTest, ACopiedComponentCopiesTheProductItLoaded) {
    ExecSQL("UPDATE TEstProduto SET VarejoPreco = 7.5 WHERE IdProduto = 20");
    auto composicao = TComposicaoProduto::Create(10);
    composicao->Carrega();
    TProdutoComponente& origem = *composicao->GetComponente(0);
    auto semProduto = TProdutoComponente::Create();
    // Copying does not fetch the product: when the source has none loaded, the copy gets the ids
    // and values alone.
    origem.AssignTo(*semProduto);
    EXPECT_FALSE(semProduto->ProdutoCarregado());
    EXPECT_EQ(semProduto->IdProduto, 20);
    // From here the source holds its product, with the price 7.5 read at this moment.
    origem.GetProduto();
    // The copy's product comes from the source, not from its own row.
    ExecSQL("UPDATE TEstProduto SET VarejoPreco = 9 WHERE IdProduto = 20");
    auto copia = TProdutoComponente::Create();
    origem.AssignTo(*copia);
    ASSERT_TRUE(copia->ProdutoCarregado());
    // A fresh read would give 9; 7.5 shows that the loaded product travelled with the component.
    EXPECT_DOUBLE_EQ(copia->GetPreco(), 7.5);
}
