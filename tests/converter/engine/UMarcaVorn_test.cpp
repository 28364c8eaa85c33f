/*
 * Checks saving brands, looking them up by description and the clean-up that empties the brand and
 * product tables. The fixture opens a target database with the startup services, and its helpers
 * read and write through SQL, so results are judged by stored rows rather than by the objects.
 */
#include "converter/engine/UMarcaVorn.h"

#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

using namespace UMarcaVorn;

namespace {

class MarcaVornTest : public ::testing::Test {
protected:
    int Conta(const std::string& tabela) { return SelectValueParams("SELECT COUNT(*) FROM " + tabela, {}).AsInteger(); }
    void Executa(const std::string& sql) { Db.Connection().ExecuteDirect(sql); }
    bool GatilhoAtivo() {
        // Firebird stores unquoted names in upper case and marks an active trigger with 0.
        return SelectValueParams("SELECT RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?",
                                 {std::string("TESTPRODUTOMOVIMENTO_ALL_AF")})
                   .AsInteger() == 0;
    }
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(MarcaVornTest, BrandsWithoutIdAreNumberedFromOneAndFoundByTheirTrimmedUpperCaseDescription) {
    for (const char* descricao : {"NESTLÉ", "AMBEV"}) {
        auto marca = TMarca::Create();
        marca->Descricao = descricao;
        marca->Save();
    }
    // TMarca is given only a description, so both ids and the user IMPLANTACAO in this text come
    // from Save.
    EXPECT_EQ(SelectValueParams("SELECT LIST(IdMarca || '=' || Descricao || '/' || Usuario, ',') FROM "
                                "(SELECT * FROM TEstMarca ORDER BY IdMarca)",
                                {})
                  .AsString(),
              "1=NESTLÉ/IMPLANTACAO,2=AMBEV/IMPLANTACAO");
    EXPECT_EQ(IdMarcaPorDescricao("  nestlé "), 1);
    EXPECT_EQ(IdMarcaPorDescricao("AMBEV"), 2);
    // The whole description has to match: a prefix or an empty text gives 0, the answer for none
    // found.
    EXPECT_EQ(IdMarcaPorDescricao("AMB"), 0);
    EXPECT_EQ(IdMarcaPorDescricao(""), 0);
}

TEST_F(MarcaVornTest, TheCleanUpTakesProductsAndMovementsAndLeavesTheTriggerActive) {
    Executa("INSERT INTO TEstMarca (IdMarca, Descricao) VALUES (1, 'M')");
    Executa("INSERT INTO TEstProduto (IdProduto, Descricao) VALUES (1, 'P')");
    Executa("INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdProduto, Qtde) VALUES (1, 1, 1, 2)");
    Executa("INSERT INTO TEstProdutoFornecedor (IdProduto, IdFornecedor, Codigo) VALUES (1, 1, 'X')");
    // Checked beforehand, since the same check after the clean-up would otherwise not show that
    // the state was kept.
    ASSERT_TRUE(GatilhoAtivo());
    LimpaMarcas(Db.Connection());
    for (const char* tabela : {"TEstMarca", "TEstProduto", "TEstProdutoMovimento", "TEstProdutoFornecedor"}) {
        EXPECT_EQ(Conta(tabela), 0) << tabela;
    }
    EXPECT_TRUE(GatilhoAtivo());
}
