/*
 * Tests the product class record against a target database: insert, read back, update, failed
 * load, clearing and display text. One object is saved and a second one loads it by id, so the
 * values compared have gone through the table. The caller sets State to choose between insert and
 * update, because neither Save nor Load moves it from rsInserting here.
 */
#include "converter/engine/UClasseProdutoVorn.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

using UClasseProdutoVorn::TClasseProduto;

namespace {

class ClasseProdutoVornTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(ClasseProdutoVornTest, InsertedThenUpdatedOnlyWhenTheStateSaysSo) {
    auto classe = TClasseProduto::Create();
    EXPECT_EQ(classe->Imagem, -1);
    classe->Descricao = "BEBIDAS";
    classe->Usuario = "JOAO";
    classe->Desconto = true;
    classe->DescontoPercentual = Currency(2.5);
    classe->Save();
    EXPECT_EQ(classe->IdClasse, 1);
    EXPECT_EQ(classe->State, rsInserting);

    auto lida = TClasseProduto::Create();
    lida->Load(1);
    EXPECT_EQ(lida->Descricao, "BEBIDAS");
    EXPECT_TRUE(lida->Desconto);
    EXPECT_EQ(lida->DescontoPercentual, Currency(2.5));
    EXPECT_EQ(lida->Usuario, "JOAO");
    EXPECT_EQ(lida->Imagem, -1);
    EXPECT_EQ(lida->State, rsInserting);

    // Left at rsInserting, Save would try to insert instead of updating; the count below shows
    // that there is still one row.
    lida->State = rsEditing;
    lida->Descricao = "REFRIGERANTES";
    lida->Usuario = "MARIA";  // insert only
    lida->Save();
    EXPECT_EQ(SelectValueParams("SELECT Descricao || '/' || Usuario FROM TEstClasse WHERE IdClasse = 1", {}).AsString(),
              "REFRIGERANTES/JOAO");
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TEstClasse", {}).AsInteger(), 1);

    auto nenhuma = TClasseProduto::Create();
    try {
        nenhuma->Load(9);
        ADD_FAILURE() << "loaded";
    } catch (const DovException& e) {
        EXPECT_EQ(e.Message(), "Classe não encontrada !!!");
    }
    // The id loaded already does nothing; 0 after another clears.
    nenhuma->Imagem = 3;
    // The failed Load(9) left IdClasse at 0, so this asks for the id already held and Imagem keeps
    // 3.
    nenhuma->Load(0);
    EXPECT_EQ(nenhuma->Imagem, 3);
    nenhuma->IdClasse = 5;
    nenhuma->Load(0);
    EXPECT_EQ(nenhuma->Imagem, -1);
    EXPECT_TRUE(nenhuma->Mobile);
}

TEST(ClasseProdutoVorn, TheDisplayTextHasThePaddedId) {
    auto classe = TClasseProduto::Create();
    classe->IdClasse = 7;
    classe->Descricao = "BEBIDAS";
    EXPECT_EQ(classe->ToString(), "007-BEBIDAS");
    classe->IdClasse = 1234;
    // Three digits is a minimum width: 7 becomes 007, while 1234 is kept whole.
    EXPECT_EQ(classe->ToString(), "1234-BEBIDAS");
}
