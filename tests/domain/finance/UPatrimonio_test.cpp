// The asset record's lookup against the target schema.
#include "domain/finance/UPatrimonio.h"

#include "foundation/DovFirebird.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

namespace {

class PatrimonioTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

TEST_F(PatrimonioTest, LocalizaLoadsAnAssetOrAnswersNothing) {
    ExecSQL("INSERT INTO TCCUPatrimonio (IDPATRIMONIO, DESCRICAO, ABREVIATURA, TIPO, ATIVO) "
            "VALUES (20, 'CAMINHÃO BAÚ', 'CAM', 1, 'S')");
    ExecSQL("INSERT INTO TCCUPatrimonio (IDPATRIMONIO, DESCRICAO, TIPO, ATIVO) VALUES (21, 'GALPÃO', 2, 'N')");

    auto caminhao = TPatrimonio::Localiza(20);
    ASSERT_NE(caminhao, nullptr);
    EXPECT_EQ(caminhao->IdPatrimonio, 20);
    EXPECT_EQ(caminhao->Descricao, "CAMINHÃO BAÚ");
    EXPECT_EQ(caminhao->Abreviatura, "CAM");
    EXPECT_EQ(caminhao->Tipo, 1);
    EXPECT_EQ(UPatrimonio::TiposPatrimonio[caminhao->Tipo], "Veículos");
    EXPECT_TRUE(caminhao->Ativo);
    EXPECT_EQ(caminhao->State, rsInserting);

    auto galpao = TPatrimonio::Localiza(21);
    ASSERT_NE(galpao, nullptr);
    EXPECT_FALSE(galpao->Ativo);
    EXPECT_EQ(galpao->Abreviatura, "");

    EXPECT_EQ(TPatrimonio::Localiza(22), nullptr);
    auto vazio = TPatrimonio::Localiza(0);
    ASSERT_NE(vazio, nullptr);
    EXPECT_EQ(vazio->IdPatrimonio, 0);
    EXPECT_EQ(vazio->Descricao, "");
}

TEST_F(PatrimonioTest, LoadReadsNothingForTheIdHeldAndNamesAMissingOne) {
    ExecSQL("INSERT INTO TCCUPatrimonio (IDPATRIMONIO, DESCRICAO, ATIVO) VALUES (20, 'CAMINHÃO', 'S')");
    auto patrimonio = TPatrimonio::Create();
    patrimonio->Load(20);
    ExecSQL("UPDATE TCCUPatrimonio SET DESCRICAO = 'MUDOU'");
    patrimonio->Load(20);
    EXPECT_EQ(patrimonio->Descricao, "CAMINHÃO");
    patrimonio->Load(0);
    EXPECT_EQ(patrimonio->IdPatrimonio, 20);
    try {
        patrimonio->Load(22);
        ADD_FAILURE();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Patrimônio não encontrado ID 22!!!");
    }
    EXPECT_EQ(patrimonio->IdPatrimonio, 20);

    auto copia = TPatrimonio::Create();
    copia->Assign(*patrimonio);
    EXPECT_EQ(copia->IdPatrimonio, 20);
    EXPECT_EQ(copia->Descricao, "CAMINHÃO");
    EXPECT_TRUE(copia->Ativo);
    ASSERT_EQ(copia->GetPrimaryKey().size(), 2u);
    EXPECT_EQ(copia->GetPrimaryKey()[0].AsString(), "IDPATRIMONIO");
    EXPECT_EQ(TPatrimonio::GetTableName(), "TCCUPatrimonio");
}

}  // namespace
