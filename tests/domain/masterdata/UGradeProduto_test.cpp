#include "domain/masterdata/UGradeProduto.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovMath.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CasoChave {
    TGradeStrArray Descricoes;
    std::string Chave;
};

const CasoChave CasosChave[] = {
    {{"AZUL", "P"}, "AZUL|P|"},
    {{"P", "AZUL"}, "AZUL|P|"},
    {{" azul ", "p"}, "AZUL|P|"},
    {{"M", "AZUL", "ALGODÃO"}, "ALGODÃO|AZUL|M|"},
    {{"verão"}, "VERÃO|"},
    {{}, ""},
};

}  // namespace

TEST(ChaveVariacaoTest, TheKeyOfAValueSetIgnoresOrderCaseAndBlanks) {
    for (const CasoChave& caso : CasosChave) {
        EXPECT_EQ(UGradeProduto::ChaveVariacao(caso.Descricoes), caso.Chave) << caso.Chave;
    }
}

TEST(DistribuicaoGradeTest, ALocationIsSetOnceAndLocationOneIsTheItemsQuantity) {
    RItemGrade item;
    TGradeProduto::DefineDistribuicao(item, 2, 4);
    TGradeProduto::DefineDistribuicao(item, 1, 3);
    TGradeProduto::DefineDistribuicao(item, 2, 6);
    ASSERT_EQ(item.Distribuicao.size(), 2u);
    EXPECT_DOUBLE_EQ(TGradeProduto::QuantidadeDistribuida(item, 2), 6);
    EXPECT_DOUBLE_EQ(TGradeProduto::QuantidadeDistribuida(item, 1), 3);
    EXPECT_DOUBLE_EQ(TGradeProduto::QuantidadeDistribuida(item, 5), 0);
    EXPECT_DOUBLE_EQ(item.Quantidade, 3);
}

namespace {

class GradeProdutoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ExecSQL("INSERT INTO TEstAtributoGrade (IdAtributo, Descricao) VALUES (1, 'COR')");
        ExecSQL("INSERT INTO TEstAtributoGrade (IdAtributo, Descricao) VALUES (2, 'TAMANHO')");
        ExecSQL("INSERT INTO TEstAtributoGradeValor (IdAtributoValor, IdAtributo, Descricao) VALUES (11, 1, 'AZUL')");
        ExecSQL("INSERT INTO TEstAtributoGradeValor (IdAtributoValor, IdAtributo, Descricao) VALUES (12, 1, 'VERDE')");
        ExecSQL("INSERT INTO TEstAtributoGradeValor (IdAtributoValor, IdAtributo, Descricao) VALUES (21, 2, 'P')");
        ExecSQL("INSERT INTO TEstAtributoGradeValor (IdAtributoValor, IdAtributo, Descricao) VALUES (22, 2, 'M')");
        ExecSQL("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao) VALUES (100, 100, 'CAMISA')");
    }
    void Variacao(int id, const char* ativo, const char* codBarras, double preco) {
        ExecSQLFmt("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Ativo, CodBarras, PrecoVenda) "
                   "VALUES (%d, 100, 'CAMISA', '%s', '%s', %s)",
                   {id, ativo, codBarras, FloatToStrDot(preco)});
    }
    void Linha(int idGrade, int idVariacao, int idAtributo, int idValor) {
        ExecSQLFmt("INSERT INTO TEstProdutoGrade (IdProdutoGrade, IdProdutoPrincipal, IdProdutoVariacao, IdAtributo, "
                   "IdAtributoValor) VALUES (%d, 100, %d, %d, %d)",
                   {idGrade, idVariacao, idAtributo, idValor});
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(GradeProdutoTest, LoadsOneItemPerVariantWithItsValuesInAttributeOrder) {
    Variacao(101, "S", "7890000000017", 59.9);
    Variacao(102, "N", "7890000000024", 0);
    // Rows stored out of attribute order.
    Linha(1, 101, 2, 21);
    Linha(2, 101, 1, 11);
    Linha(3, 102, 1, 12);
    Linha(4, 102, 2, 22);
    auto grade = TGradeProduto::Create();
    grade->Desativar = {5};
    grade->CarregaItens(100);
    EXPECT_TRUE(grade->Desativar.empty());
    ASSERT_EQ(grade->Count(), 2);
    const RItemGrade& azul = grade->Itens[0];
    EXPECT_EQ(azul.IdProdutoGrade, 2);
    EXPECT_EQ(azul.IdProdutoPrincipal, 100);
    EXPECT_EQ(azul.IdProdutoVariacao, 101);
    EXPECT_EQ(azul.CodBarras, "7890000000017");
    EXPECT_DOUBLE_EQ(azul.PrecoVenda, 59.9);
    EXPECT_FALSE(azul.Inativo);
    EXPECT_EQ(azul.IdAtributo1, 1);
    EXPECT_EQ(azul.IdAtributoValor1, 11);
    EXPECT_EQ(azul.Valor1, "AZUL");
    EXPECT_EQ(azul.IdAtributo2, 2);
    EXPECT_EQ(azul.IdAtributoValor2, 21);
    EXPECT_EQ(azul.Valor2, "P");
    EXPECT_EQ(azul.Atributos, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(azul.Valores, (std::vector<int32_t>{11, 21}));
    EXPECT_EQ(azul.Descricoes, (TGradeStrArray{"AZUL", "P"}));
    EXPECT_DOUBLE_EQ(azul.Quantidade, 0);
    EXPECT_TRUE(azul.Distribuicao.empty());
    const RItemGrade& verde = grade->Itens[1];
    EXPECT_TRUE(verde.Inativo);
    EXPECT_EQ(verde.Descricoes, (TGradeStrArray{"VERDE", "M"}));
}

TEST_F(GradeProdutoTest, AProductWithoutVariantsLoadsNoItems) {
    auto grade = TGradeProduto::Create();
    grade->CarregaItens(100);
    EXPECT_EQ(grade->Count(), 0);
}
