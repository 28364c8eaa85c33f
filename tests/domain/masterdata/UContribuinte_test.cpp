/*
 * Checks a profile stored as a detail record of a person in TFisContribuinte. TActiveRecordDetails
 * hands it out by type and primary key, loaded from its row or left at its defaults, and SaveAll
 * or the profile's own Save writes it back. The segment list is a vector in memory and one
 * comma-separated text in the table. Segment membership and copying are tested without a database.
 */
#include "domain/masterdata/UContribuinte.h"

#include "foundation/DovFirebird.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ContribuinteTest : public ::testing::Test {
protected:
    // Only the person is seeded, so each test starts without a profile row.
    void SetUp() override { ExecSQL("INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (7, 'CLIENTE')"); }

    TestSupport::TargetDatabase Db;
    TActiveRecordDetails Detalhes;
    TPrimaryKey Chave = MakePrimaryKey({"IdPessoa", 7});
};

}  // namespace

TEST_F(ContribuinteTest, WithoutARowTheDefaultsStay) {
    auto& perfil = Detalhes.Detail<TContribuinte>(Chave);
    EXPECT_TRUE(perfil.CreditoOutorgado);
    EXPECT_FALSE(perfil.SubstitutoTributario);
    EXPECT_EQ(perfil.Atividade, 0);
    EXPECT_TRUE(perfil.SegmentosMercadoria.empty());
    EXPECT_FALSE(perfil.CreditoIcms.Limitado);
}

TEST_F(ContribuinteTest, SavedProfileReadsBack) {
    // A reference to the record held by Detalhes, not a copy: the changes made through it are what
    // SaveAll writes.
    auto& perfil = Detalhes.Detail<TContribuinte>(Chave);
    perfil.Atividade = 3;
    perfil.SubstitutoTributario = true;
    perfil.CreditoOutorgado = false;
    perfil.CreditoIcms = TCreditoIcms{true, 12.5, true};
    perfil.SegmentosMercadoria = {"01", "28"};
    perfil.ReducaoMVA = 1.5;
    perfil.DestinoOperacao = 2;
    Detalhes.SaveAll(Chave);
    perfil.Save(Chave);  // a second save updates the same row

    // The codes are text, so "01" keeps its leading zero.
    EXPECT_EQ(SelectValueParams("SELECT SegmentosMercadoria FROM TFisContribuinte WHERE IdPessoa = ?", {7}).AsString(),
              "01,28");
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TFisContribuinte", {}).AsInteger(), 1);

    // A second container has nothing loaded yet, so the values below must come from the table.
    TActiveRecordDetails outros;
    auto& lido = outros.Detail<TContribuinte>(Chave);
    EXPECT_EQ(lido.Atividade, 3);
    EXPECT_TRUE(lido.SubstitutoTributario);
    EXPECT_FALSE(lido.CreditoOutorgado);
    EXPECT_TRUE(lido.CreditoIcms.Limitado);
    EXPECT_DOUBLE_EQ(lido.CreditoIcms.LimiteMaximo, 12.5);
    EXPECT_TRUE(lido.CreditoIcms.ForcarCalculo);
    EXPECT_EQ(lido.SegmentosMercadoria, (std::vector<std::string>{"01", "28"}));
    EXPECT_DOUBLE_EQ(lido.ReducaoMVA, 1.5);
    EXPECT_EQ(lido.DestinoOperacao, 2);
}

TEST(ContribuinteSegmentoTest, SegmentMembership) {
    struct Caso {
        std::vector<std::string> segmentos;
        const char* codigo;
        bool pertence;
    };
    // An empty code belongs to any list, and an empty list accepts any code. Only a code that is
    // given and absent from a filled list is refused, as "05" against 01 and 28.
    const Caso casos[] = {
        {{"01", "28"}, "28", true},
        {{"01", "28"}, "05", false},
        {{"01", "28"}, "", true},
        {{}, "05", true},  // an empty list takes every segment
        {{}, "", true},
    };
    for (const Caso& caso : casos) {
        TContribuinte perfil;
        perfil.SegmentosMercadoria = caso.segmentos;
        EXPECT_EQ(perfil.PertenceAoSegmento(caso.codigo), caso.pertence) << caso.codigo;
    }
}

TEST(ContribuinteCopiaTest, AssignToCopiesEveryField) {
    TContribuinte origem;
    origem.Atividade = 4;
    origem.SubstitutoTributario = true;
    origem.CreditoOutorgado = false;
    origem.CreditoIcms = TCreditoIcms{true, 3, false};
    origem.SegmentosMercadoria = {"10"};
    origem.ReducaoMVA = 2;
    origem.DestinoOperacao = 1;
    TContribuinte copia;
    origem.AssignTo(copia);
    EXPECT_EQ(copia.Atividade, 4);
    EXPECT_TRUE(copia.SubstitutoTributario);
    // CreditoOutorgado starts as true, so false here proves the field was copied.
    EXPECT_FALSE(copia.CreditoOutorgado);
    EXPECT_TRUE(copia.CreditoIcms.Limitado);
    EXPECT_EQ(copia.SegmentosMercadoria, std::vector<std::string>{"10"});
    EXPECT_DOUBLE_EQ(copia.ReducaoMVA, 2);
    EXPECT_EQ(copia.DestinoOperacao, 1);
}
