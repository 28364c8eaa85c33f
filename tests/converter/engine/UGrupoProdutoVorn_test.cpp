/*
 * Saves product groups and sub-groups through their record classes and checks the stored rows, the
 * defaults they receive and the refusals of the database. A sub-group finds its group by
 * description, so the group has to be saved first. One test reads groups back through the ERP's
 * own TGrupoProduto to see which product type it derives. The clean-ups are run on rows inserted
 * by hand.
 */
#include "converter/engine/UGrupoProdutoVorn.h"

#include "domain/masterdata/UGrupoProduto.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace UGrupoProdutoVorn;

namespace {

class GrupoProdutoVornTest : public ::testing::Test {
protected:
    int Conta(const std::string& tabela) { return SelectValueParams("SELECT COUNT(*) FROM " + tabela, {}).AsInteger(); }
    void Executa(const std::string& sql) { Db.Connection().ExecuteDirect(sql); }
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST(GrupoProdutoVorn, KindCodesAreFoundRegardlessOfCase) {
    const std::pair<const char*, int> casos[] = {{"rev", 1}, {"REV", 1}, {"STC", 10}, {"???", 0}, {"SCO", -1}, {"", -1}};
    for (const auto& [tipo, indice] : casos) {
        EXPECT_EQ(IndiceTipoGrupo(tipo), indice) << tipo;
    }
}

TEST_F(GrupoProdutoVornTest, AGroupReadWithoutKindIsAResaleGroupAndSubGroupsFollowIt) {
    auto grupo = TGrupo::Create();
    grupo->Descricao = "BEBIDAS";
    grupo->Save();
    EXPECT_EQ(grupo->IdGrupo, 1);
    // The test sets only the description. Kind 1 with "REV" agrees with the index IndiceTipoGrupo
    // gives for that code, and the user is filled in as well.
    EXPECT_EQ(SelectValueParams("SELECT IdTipo || ':' || Tipo || ':' || Usuario FROM TEstGrupo", {}).AsString(),
              "1:REV:IMPLANTACAO");

    auto sub = TSubGrupo::Create();
    sub->IdGrupo = TSubGrupo::IdGrupoPorDescricao("BEBIDAS");
    sub->Descricao = "CERVEJAS";
    sub->Save();
    EXPECT_EQ(sub->IdSubGrupo, 1);
    EXPECT_EQ(SelectValueParams("SELECT IdGrupo || ':' || Ativo FROM TEstSubGrupo", {}).AsString(), "1:S");

    // Exact and bound: neither another case nor a part of it matches.
    EXPECT_EQ(TSubGrupo::IdGrupoPorDescricao("bebidas"), 0);
    EXPECT_EQ(TSubGrupo::IdGrupoPorDescricao("BEBIDA"), 0);
    EXPECT_EQ(IdSubGrupoPorDescricao("CERVEJAS"), 1);
    EXPECT_EQ(IdSubGrupoPorDescricao("' OR ''='"), 0);

    // Only inserts: the same id again is the database's refusal.
    auto repetido = TGrupo::Create();
    repetido->IdGrupo = 1;
    EXPECT_THROW(repetido->Save(), EDatabaseError);
    // A sub-group of a group that is not there is refused too.
    auto orfao = TSubGrupo::Create();
    orfao->IdGrupo = 9;
    EXPECT_THROW(orfao->Save(), EDatabaseError);
}

// A group of a service kind is a service group to the ERP (its product
// type "Serviço"), so its products' items earn the sellers' service rates;
// any other kind gives ordinary products.
TEST_F(GrupoProdutoVornTest, AGroupOfAServiceKindIsAServiceGroup) {
    struct TCaso {
        const char* Tipo;
        int IdTipo;
        int TipoProduto;  // NomesTipoProduto: 0 "Produto Genérico", 1 "Serviço"
    };
    // IdTipo and Tipo are set as matching pairs, for example "STC" with 10, its index in the list
    // of kinds. Only SER and STC are expected to give a service.
    const TCaso casos[] = {{"REV", 1, 0}, {"CON", 2, 0}, {"SER", 3, 1}, {"STC", 10, 1}, {"???", 0, 0}};
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Tipo);
        auto grupo = TGrupo::Create();
        grupo->Descricao = std::string("GRUPO ") + caso.Tipo;
        grupo->IdTipo = caso.IdTipo;
        grupo->Tipo = caso.Tipo;
        grupo->Save();
        std::unique_ptr<TGrupoProduto> lido = TGrupoProduto::Localiza(grupo->IdGrupo);
        // ASSERT stops the test here, since the next line would read through a null pointer.
        ASSERT_NE(lido, nullptr);
        EXPECT_EQ(int(lido->TipoProduto), caso.TipoProduto);
    }
}

TEST_F(GrupoProdutoVornTest, TheCleanUpsTakeTheProductsFirst) {
    // Rows go in from parent to child: group, sub-group, product, then the product's supplier
    // code.
    Executa("INSERT INTO TEstGrupo (IdGrupo, Descricao) VALUES (1, 'G')");
    Executa("INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'S')");
    Executa("INSERT INTO TEstProduto (IdProduto, Descricao, IdSubGrupo) VALUES (1, 'P', 1)");
    Executa("INSERT INTO TEstProdutoFornecedor (IdProduto, IdFornecedor, Codigo) VALUES (1, 1, 'X')");
    // Cleaning the sub-groups also removes their products and those products' supplier codes, but
    // the group above them stays.
    LimpaSubGrupos(Db.Connection());
    EXPECT_EQ(Conta("TEstProduto"), 0);
    EXPECT_EQ(Conta("TEstProdutoFornecedor"), 0);
    EXPECT_EQ(Conta("TEstSubGrupo"), 0);
    EXPECT_EQ(Conta("TEstGrupo"), 1);

    // Group 1 is still there from the first half, so only the sub-group and product are inserted
    // again before the wider clean-up.
    Executa("INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'S')");
    Executa("INSERT INTO TEstProduto (IdProduto, Descricao, IdSubGrupo) VALUES (1, 'P', 1)");
    LimpaGrupos(Db.Connection());
    EXPECT_EQ(Conta("TEstProduto"), 0);
    EXPECT_EQ(Conta("TEstSubGrupo"), 0);
    EXPECT_EQ(Conta("TEstGrupo"), 0);
}
