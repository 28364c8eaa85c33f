/*
 * Checks how a customer's differentiated prices are saved, numbered and read back, working on a
 * database that each test builds for itself. Prices go in either through the object's Save or by
 * plain INSERT, the latter when a test needs a company, id or column value that Save would choose
 * itself. Results come out through the list loaded for one customer, or straight from the table
 * where the list would hide the detail. The last test stands apart from the fixture because its
 * database needs a trigger that provokes an id collision.
 */
#include "domain/masterdata/UPrecosDiferenciados.h"

#include "foundation/DovFirebird.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PrecosDiferenciadosTest : public ::testing::Test {
protected:
    // The list takes its descriptions from these two rows, so product 10 and sub-group 3 are the
    // ids the tests have to use when they check a description.
    void SetUp() override {
        ExecSQL("INSERT INTO TEstProduto (IdProduto, Descricao) VALUES (10, 'ARROZ 5KG')");
        ExecSQL("INSERT INTO TEstSubGrupo (IdSubGrupo, Descricao) VALUES (3, 'BEBIDAS')");
    }

    // Builds an unsaved price for customer 7. A price is for a product or for a sub-group, and the
    // other id is passed as 0. Empresa and IdPreco are left alone, so Save takes its insert path
    // and fills them in.
    std::unique_ptr<TPrecoDiferenciado> Preco(int idProduto, int idSubGrupo, Currency preco, double desconto) {
        auto p = TPrecoDiferenciado::Create();
        p->IdCliente = 7;
        p->IdProduto = idProduto;
        p->IdSubGrupo = idSubGrupo;
        p->Preco = preco;
        p->Desconto = desconto;
        return p;
    }

    // Members are built in declaration order, before SetUp runs: the database exists when the
    // services start, and both exist when the rows are inserted. Destruction runs the other way,
    // so the services go first.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

TEST_F(PrecosDiferenciadosTest, ACustomersPricesLoadWithTheirDescriptions) {
    // FromScaled takes the amount in ten-thousandths: 189900 is 18.99.
    Preco(10, 0, Currency::FromScaled(189900), 0)->Save();
    Preco(0, 3, Currency(0), 12.5)->Save();
    Preco(10, 0, Currency(1), 0)->Save();
    // Another customer's price and another company's are not loaded.
    ExecSQL("INSERT INTO TCliPrecoDiferenciado (Empresa, IdPreco, IdCliente, IdProduto, Preco) VALUES (1, 90, 8, 10, 1)");
    ExecSQL("INSERT INTO TCliPrecoDiferenciado (Empresa, IdPreco, IdCliente, IdProduto, Preco) VALUES (2, 91, 7, 10, 1)");

    auto lista = TPrecosDiferenciados::Create(7);
    EXPECT_EQ(lista->GetIdCliente(), 7);
    ASSERT_EQ(lista->Count(), 3);
    // The rows are found by content, not by position, so the test does not depend on the order of
    // the list. -1 marks a row not found, and the ASSERT_GE checks stop the test before it could
    // be used as an index.
    int produto = -1, subgrupo = -1;
    for (int i = 0; i < lista->Count(); ++i) {
        TPrecoDiferenciado& p = lista->GetItem(i);
        EXPECT_EQ(p.IdCliente, 7);
        if (p.IdSubGrupo == 3) {
            subgrupo = i;
        } else if (p.Preco == Currency::FromScaled(189900)) {
            produto = i;
        }
    }
    ASSERT_GE(produto, 0);
    ASSERT_GE(subgrupo, 0);
    EXPECT_EQ(lista->GetItem(produto).Descricao, "ARROZ 5KG");
    EXPECT_EQ(lista->GetItem(produto).IdProduto, 10);
    EXPECT_EQ(lista->GetItem(subgrupo).Descricao, "BEBIDAS (SUBGRUPO)");
    EXPECT_EQ(lista->GetItem(subgrupo).IdProduto, 0);
    EXPECT_DOUBLE_EQ(lista->GetItem(subgrupo).Desconto, 12.5);
}

TEST_F(PrecosDiferenciadosTest, TheSameCustomerTwiceIsNotReadAgain) {
    auto lista = TPrecosDiferenciados::Create(0);  // a fresh list already holds customer 0
    EXPECT_EQ(lista->Count(), 0);
    Preco(10, 0, Currency(5), 0)->Save();
    // Loading is keyed on the customer held. Customer 7 is read with one price; the second price
    // is saved behind the list's back, and asking for 7 again still gives 1. Only moving to
    // customer 8 and back makes the list read again and find 2.
    lista->CarregaDoCliente(7);
    EXPECT_EQ(lista->Count(), 1);
    Preco(0, 3, Currency(4), 0)->Save();
    lista->CarregaDoCliente(7);
    EXPECT_EQ(lista->Count(), 1);
    lista->CarregaDoCliente(8);
    EXPECT_EQ(lista->Count(), 0);
    lista->CarregaDoCliente(7);
    EXPECT_EQ(lista->Count(), 2);
}

TEST_F(PrecosDiferenciadosTest, ANewPriceDrawsTheCompanysNextIdAndASavedOneIsUpdated) {
    // The two rows set a trap for the numbering: a maximum taken over both companies would give
    // 51, while company 1 alone holds 4 and so gives 5.
    ExecSQL("INSERT INTO TCliPrecoDiferenciado (Empresa, IdPreco, IdCliente, IdProduto, Preco) VALUES (2, 50, 7, 10, 1)");
    ExecSQL("INSERT INTO TCliPrecoDiferenciado (Empresa, IdPreco, IdCliente, IdProduto, Preco) VALUES (1, 4, 7, 10, 1)");
    auto p = Preco(10, 0, Currency::FromScaled(12345), 3.3333);
    p->Save();
    EXPECT_EQ(p->IdPreco, 5);  // the highest of company 1 plus one
    EXPECT_EQ(p->Empresa, 1);

    p->Preco = Currency(7);
    p->Save();
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TCliPrecoDiferenciado", {}).AsInteger(), 3);  // updated, not added
    EXPECT_DOUBLE_EQ(SelectValueParams("SELECT Preco FROM TCliPrecoDiferenciado WHERE Empresa = 1 AND IdPreco = 5", {})
                         .AsDouble(),
                     7);
    EXPECT_DOUBLE_EQ(
        SelectValueParams("SELECT Perc_desconto FROM TCliPrecoDiferenciado WHERE Empresa = 1 AND IdPreco = 5", {})
            .AsDouble(),
        3.3333);
    // The sub-group id of 0 is stored as NULL, not as 0.
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TCliPrecoDiferenciado WHERE IdPreco = 5 AND IdSubGrupo IS NULL",
                                {})
                  .AsInteger(),
              1);

    // An update of this company's price 4 leaves company 2's price 4 alone.
    ExecSQL("INSERT INTO TCliPrecoDiferenciado (Empresa, IdPreco, IdCliente, IdProduto, Preco) VALUES (2, 4, 7, 10, 1)");
    auto outro = Preco(10, 0, Currency(9), 0);
    outro->IdPreco = 4;
    outro->Save();
    // Company 2 holds prices 50 and 4 at 1 each, hence 2. Had the update matched on IdPreco alone,
    // its price 4 would be 9 and the sum 10.
    EXPECT_DOUBLE_EQ(SelectValueParams("SELECT SUM(Preco) FROM TCliPrecoDiferenciado WHERE Empresa = 2", {}).AsDouble(), 2);
    EXPECT_DOUBLE_EQ(
        SelectValueParams("SELECT Preco FROM TCliPrecoDiferenciado WHERE Empresa = 1 AND IdPreco = 4", {}).AsDouble(),
        9);
}

TEST_F(PrecosDiferenciadosTest, ADiscountIsReadWithFourDecimals) {
    ExecSQL("INSERT INTO TCliPrecoDiferenciado (Empresa, IdPreco, IdCliente, IdProduto, Preco, Perc_desconto) "
            "VALUES (1, 1, 7, 10, 2.5, 1.23456)");
    auto lista = TPrecosDiferenciados::Create(7);
    ASSERT_EQ(lista->Count(), 1);
    // The fifth decimal is rounded, not cut: 1.23456 becomes 1.2346, where cutting would give
    // 1.2345.
    EXPECT_DOUBLE_EQ(lista->GetItem(0).Desconto, 1.2346);
    EXPECT_EQ(lista->GetItem(0).Preco, Currency::FromScaled(25000));
}

}  // namespace

namespace {

// Another connection takes the id the save has just read: the trigger, once,
// writes a row of that id first, so the save's own INSERT collides.
const char* const IdTomadoUmaVez = R"(
CREATE SEQUENCE GTomaId;
SET TERM ^ ;
CREATE TRIGGER TCliPrecoDif_TomaId FOR TCliPrecoDiferenciado BEFORE INSERT AS
BEGIN
  /* A sequence counts outside the transaction: only the first INSERT is met. */
  IF (GEN_ID(GTomaId, 1) = 1) THEN
    INSERT INTO TCliPrecoDiferenciado (Empresa, IdPreco, IdCliente) VALUES (NEW.Empresa, NEW.IdPreco, 99);
END^
SET TERM ; ^
)";

TEST(PrecoDiferenciadoColisaoTest, AnIdTakenMeanwhileIsDrawnAgainOnce) {
    // The trigger's own INSERT fires the trigger again, but the sequence then returns 2 and the
    // condition fails, so it does not recurse.
    TestSupport::TargetDatabase db(IdTomadoUmaVez);
    TestSupport::StartupServices servicos;
    auto p = TPrecoDiferenciado::Create();
    p->IdCliente = 7;
    p->IdProduto = 10;
    p->Preco = Currency(3);
    EXPECT_NO_THROW(p->Save());
    // Counting customer 7 alone keeps the trigger's row, written for customer 99, out of the
    // result. The id is compared with the object's, not with a fixed number, because what matters
    // is that the object ends up with the id actually stored.
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TCliPrecoDiferenciado WHERE IdCliente = 7", {}).AsInteger(), 1);
    EXPECT_EQ(SelectValueParams("SELECT IdPreco FROM TCliPrecoDiferenciado WHERE IdCliente = 7", {}).AsInteger(),
              p->IdPreco);
}

}  // namespace
