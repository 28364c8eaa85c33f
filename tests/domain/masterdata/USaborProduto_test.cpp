/*
 * Checks flavours and the list of flavours tied to a product, using real rows in a test database.
 * A single flavour is inserted, edited or deleted according to its State when Save is called. A
 * product's list is instead replaced as a whole by Grava and read back by Carrega.
 */
#include "domain/masterdata/USaborProduto.h"

#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int Conta(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }

class SaborProdutoTest : public ::testing::Test {
protected:
    // Loads into a new object each time, so a check made through it sees what was stored.
    std::unique_ptr<TSabor> Sabor(int id) {
        auto sabor = TSabor::Create();
        sabor->Load(id);
        return sabor;
    }
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(SaborProdutoTest, AFlavourRoundTrips) {
    auto sabor = TSabor::Create();
    sabor->Descricao = "MORANGO";
    sabor->Save();
    EXPECT_EQ(sabor->IdSabor, 1);
    EXPECT_EQ(SelectValueParams("SELECT Usuario FROM TEstSabor WHERE IdSabor = 1", {}).AsString(), "IMPORTACAO");

    auto lido = Sabor(1);
    EXPECT_EQ(lido->Descricao, "MORANGO");
    lido->State = rsEditing;
    lido->Descricao = "MORANGO SILVESTRE";
    // Plants another user by SQL to show that an update leaves Usuario alone; only the insert
    // filled it in.
    ExecSQL("UPDATE TEstSabor SET Usuario = 'OUTRO'");
    lido->Save();
    EXPECT_EQ(Sabor(1)->Descricao, "MORANGO SILVESTRE");
    EXPECT_EQ(SelectValueParams("SELECT Usuario FROM TEstSabor WHERE IdSabor = 1", {}).AsString(), "OUTRO");

    // Id 0 clears the object and is not treated as a missing row.
    lido->Load(0);
    EXPECT_EQ(lido->IdSabor, 0);
    EXPECT_EQ(lido->Descricao, "");
    auto apagado = Sabor(1);
    apagado->State = rsDeleting;
    apagado->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstSabor"), 0);
}

TEST_F(SaborProdutoTest, AProductsFlavoursAreRewrittenWholeAndReadByDescription) {
    // The ids run against the alphabet, UVA being 1 and ABACAXI 2, so reading ABACAXI first proves
    // the order is by description. Product 10 starts with flavour 3, which must go, while product
    // 11 must keep its own.
    ExecSQL("INSERT INTO TEstSabor (IdSabor, Descricao) VALUES (1, 'UVA')");
    ExecSQL("INSERT INTO TEstSabor (IdSabor, Descricao) VALUES (2, 'ABACAXI')");
    ExecSQL("INSERT INTO TEstSabor (IdSabor, Descricao) VALUES (3, 'LIMÃO')");
    ExecSQL("INSERT INTO TEstProdutoSabor (IdProduto, IdSabor) VALUES (10, 3)");
    ExecSQL("INSERT INTO TEstProdutoSabor (IdProduto, IdSabor) VALUES (11, 3)");

    auto sabores = TSaboresDoProduto::Create();
    sabores->IdProduto = 10;
    sabores->Adiciona(Sabor(1));
    sabores->Adiciona(Sabor(2));
    sabores->Grava();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoSabor WHERE IdProduto = 10"), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoSabor WHERE IdProduto = 10 AND IdSabor = 3"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoSabor WHERE IdProduto = 11"), 1);

    auto lidos = TSaboresDoProduto::Create();
    lidos->Carrega(10);
    ASSERT_EQ(lidos->Count(), 2);
    EXPECT_EQ(lidos->GetItem(0)->Descricao, "ABACAXI");
    EXPECT_EQ(lidos->GetItem(1)->IdSabor, 1);
    // Reuses the filled list: a product without flavours has to empty it, not leave the two
    // earlier items.
    lidos->Carrega(12);
    EXPECT_EQ(lidos->Count(), 0);
}
