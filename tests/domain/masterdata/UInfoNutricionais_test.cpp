/*
 * Checks how a product's nutrition facts are saved and loaded, one row per product. Values go in
 * through Save or plain SQL and come back through Load into a fresh object, so nothing left in
 * memory can pass for stored data. Load also sets the State that makes the next Save an update,
 * and it is where a portion unit that is not a number fails.
 */
#include "domain/masterdata/UInfoNutricionais.h"

#include "foundation/DovFirebird.h"
#include "platform/Exception.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Members are built in the order written and destroyed in reverse, so the database exists before
// the services and outlives them.
class InfoNutricionaisTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(InfoNutricionaisTest, TheFactsRoundTripAndASecondSaveUpdatesTheRow) {
    auto info = TInfoNutricionais::Create();
    info->IdProduto = 10;
    info->QTDPorcao = Currency(200);
    info->UnidadePorcao = 2;
    info->ParteDecimalCaseira = 1;
    info->MedidaCaseiraUtilizada = 7;
    info->QTDPorcaoCaseira = Currency(1.5);
    info->ValorEnergetico = Currency(123.4567);
    info->Carboidratos = Currency(20.1);
    info->Proteinas = Currency(3.2);
    info->GordurasTotais = Currency(4.3);
    info->GordurasSaturadas = Currency(1.1);
    info->GorduraTrans = Currency(0.01);
    info->Fibras = Currency(2);
    // Currency keeps four decimals, so 0.0005 is five of its smallest steps and would show any
    // rounding to fewer places.
    info->Sodio = Currency(0.0005);
    info->Save();
    EXPECT_EQ(SelectValueParams("SELECT UnidadePorcao FROM TEstProdutoInfoNutri WHERE IdProduto = 10", {}).AsString(),
              "2");

    auto lida = TInfoNutricionais::Create();
    lida->Load(10);
    EXPECT_EQ(lida->State, rsEditing);
    EXPECT_EQ(lida->IdProduto, 10);
    EXPECT_EQ(lida->QTDPorcao, Currency(200));
    EXPECT_EQ(lida->UnidadePorcao, 2);
    EXPECT_EQ(lida->ParteDecimalCaseira, 1);
    EXPECT_EQ(lida->MedidaCaseiraUtilizada, 7);
    EXPECT_EQ(lida->QTDPorcaoCaseira, Currency(1.5));
    EXPECT_EQ(lida->ValorEnergetico, Currency(123.4567));
    EXPECT_EQ(lida->Carboidratos, Currency(20.1));
    EXPECT_EQ(lida->Proteinas, Currency(3.2));
    EXPECT_EQ(lida->GordurasTotais, Currency(4.3));
    EXPECT_EQ(lida->GordurasSaturadas, Currency(1.1));
    EXPECT_EQ(lida->GorduraTrans, Currency(0.01));
    EXPECT_EQ(lida->Fibras, Currency(2));
    EXPECT_EQ(lida->Sodio, Currency(0.0005));

    // Load left lida in rsEditing, so this Save changes the row of product 10 and the count stays
    // at 1.
    lida->Sodio = Currency(9);
    lida->Save();
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TEstProdutoInfoNutri", {}).AsInteger(), 1);
    EXPECT_DOUBLE_EQ(SelectValueParams("SELECT Sodio FROM TEstProdutoInfoNutri", {}).AsDouble(), 9.0);
}

// The unit column holds text: " 12 " loads as 12, while "X" and an empty text raise EConvertError
// and do not fall back to 0.
TEST_F(InfoNutricionaisTest, ThePortionUnitIsTheTrimmedTextsNumber) {
    struct Caso {
        const char* texto;
        int unidade;
        bool falha;
    } casos[] = {{"3", 3, false}, {" 12 ", 12, false}, {"X", 0, true}, {"", 0, true}};
    int id = 0;
    for (const Caso& c : casos) {
        ++id;
        IQueryPtr q = NewQuery();
        q->SQL().SetText("INSERT INTO TEstProdutoInfoNutri (IdProduto, UnidadePorcao) VALUES (:Id, :Unidade)");
        q->ParamByName("Id").SetAsInteger(id);
        q->ParamByName("Unidade").SetAsString(c.texto);
        q->ExecSQL();
        auto info = TInfoNutricionais::Create();
        if (c.falha) {
            EXPECT_THROW(info->Load(id), EConvertError) << c.texto;
            continue;
        }
        info->Load(id);
        EXPECT_EQ(info->UnidadePorcao, c.unidade) << c.texto;
    }
}

TEST_F(InfoNutricionaisTest, AProductWithoutFactsLoadsNothing) {
    auto info = TInfoNutricionais::Create();
    // A value set before Load shows that a missing row leaves the fields as they were. No
    // exception is raised, and State is rsEditing all the same, so IdProduto still at 0 is the
    // sign that nothing was found.
    info->Fibras = Currency(1);
    info->Load(99);
    EXPECT_EQ(info->IdProduto, 0);
    EXPECT_EQ(info->Fibras, Currency(1));
    EXPECT_EQ(info->State, rsEditing);
}
