/*
 * Checks how a main product's variants are keyed, loaded and built. ChaveVariacao turns a set of
 * values into a key, by which GeraGrade finds the stored variant to reuse when an item brings no
 * id. GeraGrade then creates or updates variant products, deactivates those no longer in the grid,
 * moves stock to the quantities asked for, and writes the variant ids back into the items.
 * CarregaItens does the reverse and rebuilds the items from the tables. The fixtures seed two
 * attributes with two values each, and the second adds a saved main product.
 */
#include "domain/masterdata/UGradeProduto.h"

#include "domain/masterdata/UNCM.h"
#include "domain/masterdata/UProduto.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovMath.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// One row of the key table: the value descriptions as given and the key expected from them.
struct CasoChave {
    TGradeStrArray Descricoes;
    std::string Chave;
};

// Each value is trimmed, put in upper case (accented letters too), sorted and followed by a bar.
// For M, AZUL, ALGODÃO the sorted order is ALGODÃO, AZUL, M. No values give an empty key, without
// a bar.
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
    // Location 2 is set to 4 and later to 6. The second call overwrites the entry, so two entries
    // remain and location 2 answers 6, not 10.
    TGradeProduto::DefineDistribuicao(item, 2, 4);
    TGradeProduto::DefineDistribuicao(item, 1, 3);
    TGradeProduto::DefineDistribuicao(item, 2, 6);
    ASSERT_EQ(item.Distribuicao.size(), 2u);
    EXPECT_DOUBLE_EQ(TGradeProduto::QuantidadeDistribuida(item, 2), 6);
    EXPECT_DOUBLE_EQ(TGradeProduto::QuantidadeDistribuida(item, 1), 3);
    // A location that was never set answers 0 instead of failing.
    EXPECT_DOUBLE_EQ(TGradeProduto::QuantidadeDistribuida(item, 5), 0);
    // Setting location 1 also wrote the item's own quantity; the later call for location 2 left it
    // at 3.
    EXPECT_DOUBLE_EQ(item.Quantidade, 3);
}

namespace {

class GradeProdutoTest : public ::testing::Test {
protected:
    // Runs after the members are constructed, so the database declared further down is already
    // there for these inserts.
    void SetUp() override {
        ExecSQL("INSERT INTO TEstAtributoGrade (IdAtributo, Descricao) VALUES (1, 'COR')");
        ExecSQL("INSERT INTO TEstAtributoGrade (IdAtributo, Descricao) VALUES (2, 'TAMANHO')");
        ExecSQL("INSERT INTO TEstAtributoGradeValor (IdAtributoValor, IdAtributo, Descricao) VALUES (11, 1, 'AZUL')");
        ExecSQL("INSERT INTO TEstAtributoGradeValor (IdAtributoValor, IdAtributo, Descricao) VALUES (12, 1, 'VERDE')");
        ExecSQL("INSERT INTO TEstAtributoGradeValor (IdAtributoValor, IdAtributo, Descricao) VALUES (21, 2, 'P')");
        ExecSQL("INSERT INTO TEstAtributoGradeValor (IdAtributoValor, IdAtributo, Descricao) VALUES (22, 2, 'M')");
        ExecSQL("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao) VALUES (100, 100, 'CAMISA')");
    }
    // Inserts a variant of product 100 straight into the table, bypassing TProduto. The price goes
    // unquoted into the SQL text, where a decimal comma would split it into two values, hence
    // FloatToStrDot.
    void Variacao(int id, const char* ativo, const char* codBarras, double preco) {
        ExecSQLFmt("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Ativo, CodBarras, PrecoVenda) "
                   "VALUES (%d, 100, 'CAMISA', '%s', '%s', %s)",
                   {id, ativo, codBarras, FloatToStrDot(preco)});
    }
    // Stores one attribute value of a variant, so a variant with colour and size takes two calls.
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
    // A leftover entry shows that loading discards pending deactivations along with the old items.
    grade->Desativar = {5};
    grade->CarregaItens(100);
    EXPECT_TRUE(grade->Desativar.empty());
    ASSERT_EQ(grade->Count(), 2);
    const RItemGrade& azul = grade->Itens[0];
    // The item takes the row id of its first attribute, not the lowest one: row 2 holds attribute
    // 1, while row 1 holds attribute 2.
    EXPECT_EQ(azul.IdProdutoGrade, 2);
    EXPECT_EQ(azul.IdProdutoPrincipal, 100);
    EXPECT_EQ(azul.IdProdutoVariacao, 101);
    EXPECT_EQ(azul.CodBarras, "7890000000017");
    EXPECT_DOUBLE_EQ(azul.PrecoVenda, 59.9);
    EXPECT_FALSE(azul.Inativo);
    // The numbered fields repeat the first two entries of the Atributos, Valores and Descricoes
    // lists, so both forms must agree.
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
    // Inactive variants are loaded too and merely flagged, from Ativo 'N'.
    EXPECT_TRUE(verde.Inativo);
    EXPECT_EQ(verde.Descricoes, (TGradeStrArray{"VERDE", "M"}));
}

TEST_F(GradeProdutoTest, AProductWithoutVariantsLoadsNoItems) {
    auto grade = TGradeProduto::Create();
    // Product 100 exists but has no grid rows, and the main product itself does not count as an
    // item.
    grade->CarregaItens(100);
    EXPECT_EQ(grade->Count(), 0);
}

// ---------------------------------------------------------------------------
// Building the grid of a main product

namespace {

int Conta(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores).AsInteger();
}
Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// Builds an item with no variant id set. The pairs fill two parallel lists, and the descriptions
// must be passed in the same order as the pairs, since nothing here matches them up.
RItemGrade Item(const std::vector<std::pair<int, int>>& atributosValores, const TGradeStrArray& descricoes,
                double preco = 0, const std::string& codBarras = "") {
    RItemGrade item;
    for (const auto& [atributo, valor] : atributosValores) {
        item.Atributos.push_back(atributo);
        item.Valores.push_back(valor);
    }
    item.Descricoes = descricoes;
    item.PrecoVenda = preco;
    item.CodBarras = codBarras;
    return item;
}

// (AZUL, P) and (VERDE, M) as a screen gives them.
RItemGrade AzulP(double preco = 0) { return Item({{1, 11}, {2, 21}}, {"AZUL", "P"}, preco); }
// Gives the same value set as AzulP in reverse order, so both have the key AZUL|P|.
RItemGrade PAzul(double preco = 0) { return Item({{2, 21}, {1, 11}}, {"P", "AZUL"}, preco); }
RItemGrade VerdeM(double preco = 0) { return Item({{1, 12}, {2, 22}}, {"VERDE", "M"}, preco); }

class GeraGradeTest : public GradeProdutoTest {
protected:
    void SetUp() override {
        // The override hides the base version, so it must be called explicitly; the items refer to
        // the attribute values it inserts.
        GradeProdutoTest::SetUp();
        ExecSQL("INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (1, 'GERAL', 0, 1, 'REV')");
        ExecSQL("INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'GERAL')");
        ExecSQL("INSERT INTO TEstTributacao (IdTributacao, Tipo, Descricao) VALUES (600, 0, 'TRIBUTADO')");
        Principal = TProduto::CreateCompleto("CAMISA", "", "61091000", 50);
        Principal->IdGradeModelo = 1;
        Principal->Save();
        // The id is read after Save, which is when the new product has its number.
        IdPrincipal = Principal->IdProduto;
    }
    // Builds the grid from items and answers the variant ids, in item order.
    std::vector<int32_t> Gera(TItemGradeArray itens) {
        // A new grid on each call means that nothing carries over in memory between builds; reuse
        // of variants has to come from the tables or from ids in the items.
        auto grade = TGradeProduto::Create();
        grade->Itens = std::move(itens);
        grade->GeraGrade(*Principal);
        std::vector<int32_t> ids;
        for (const RItemGrade& item : grade->Itens) {
            // GeraGrade has filled these in on its own items, so they are read from the grid and
            // not from the argument, which was moved away.
            ids.push_back(item.IdProdutoVariacao);
        }
        return ids;
    }
    std::string Ativo(int32_t id) { return Valor("SELECT Ativo FROM TEstProduto WHERE IdProduto = ?", {id}).AsString(); }

    std::unique_ptr<TProduto> Principal;
    int32_t IdPrincipal = 0;
};

}  // namespace

TEST_F(GeraGradeTest, NewVariantsBecomeProductRowsOfTheMainProduct) {
    auto ids = Gera({AzulP(), VerdeM(60)});
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_GT(ids[0], IdPrincipal);
    ASSERT_GT(ids[1], ids[0]);
    // The main product's row names itself as its main product, so two variants give 3.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto WHERE IdProdutoPrincipal = ?", {IdPrincipal}), 3);
    EXPECT_EQ(Valor("SELECT DescComum FROM TEstProduto WHERE IdProduto = ?", {ids[0]}).AsString(), "CAMISA - AZUL - P");
    EXPECT_EQ(Valor("SELECT Descricao FROM TEstProduto WHERE IdProduto = ?", {ids[1]}).AsString(),
              "CAMISA - VERDE - M");
    // Price 0 takes the main product's price.
    EXPECT_DOUBLE_EQ(Valor("SELECT VarejoPreco FROM TEstProduto WHERE IdProduto = ?", {ids[0]}).AsDouble(), 50);
    EXPECT_DOUBLE_EQ(Valor("SELECT VarejoPreco FROM TEstProduto WHERE IdProduto = ?", {ids[1]}).AsDouble(), 60);
    // The main product has grid model 1, which must not pass to its variants.
    EXPECT_EQ(Conta("SELECT COALESCE(IdGradeModelo, 0) FROM TEstProduto WHERE IdProduto = ?", {ids[0]}), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoGrade WHERE IdProdutoPrincipal = ? AND IdProdutoVariacao = ? "
                    "AND ((IdAtributo = 1 AND IdAtributoValor = 11) OR (IdAtributo = 2 AND IdAtributoValor = 21))",
                    {IdPrincipal, ids[0]}),
              2);
    // No quantities: no stock count.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstInventario"), 0);

    auto lidos = TGradeProduto::Create();
    lidos->CarregaItens(IdPrincipal);
    ASSERT_EQ(lidos->Count(), 2);
    EXPECT_EQ(lidos->Itens[0].IdProdutoVariacao, ids[0]);
    EXPECT_EQ(lidos->Itens[1].Descricoes, (TGradeStrArray{"VERDE", "M"}));
    EXPECT_DOUBLE_EQ(lidos->Itens[1].PrecoVenda, 60);
}

TEST_F(GeraGradeTest, ARebuildReusesAValueSetsVariantAndDeactivatesTheSetsThatLeft) {
    auto primeiros = Gera({AzulP(), VerdeM()});
    // The same values in another order and case, without the ids.
    RItemGrade azul = Item({{2, 21}, {1, 11}}, {"p ", "Azul"}, 55, "7891234567895");
    auto ids = Gera({azul});
    EXPECT_EQ(ids[0], primeiros[0]);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto WHERE IdProdutoPrincipal = ?", {IdPrincipal}), 3);
    EXPECT_EQ(Ativo(primeiros[0]), "S");
    EXPECT_EQ(Ativo(primeiros[1]), "N");
    EXPECT_DOUBLE_EQ(Valor("SELECT PrecoPrazo FROM TEstProduto WHERE IdProduto = ?", {ids[0]}).AsDouble(), 55);
    EXPECT_EQ(Valor("SELECT CodBarras FROM TEstProduto WHERE IdProduto = ?", {ids[0]}).AsString(), "7891234567895");
    // The text is used as given and in item order. Trimming and upper case apply to the key alone,
    // so the blank after p survives as a double space.
    EXPECT_EQ(Valor("SELECT DescComum FROM TEstProduto WHERE IdProduto = ?", {ids[0]}).AsString(),
              "CAMISA - p  - Azul");
}

TEST_F(GeraGradeTest, AVariantWhoseIdAnItemReusesStaysActive) {
    auto primeiros = Gera({AzulP(), VerdeM()});
    // The second variant's row now carries other values.
    RItemGrade outro = Item({{1, 12}, {2, 21}}, {"VERDE", "P"});
    // The id outranks the key here: no stored variant has VERDE with P, yet the item takes over
    // the second one. Its old set VERDE, M has left the grid, but the row must not be deactivated
    // while an item uses it.
    outro.IdProdutoVariacao = primeiros[1];
    auto ids = Gera({AzulP(), outro});
    EXPECT_EQ(ids[1], primeiros[1]);
    EXPECT_EQ(Ativo(primeiros[1]), "S");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoGrade WHERE IdProdutoVariacao = ? AND IdAtributoValor = 12",
                    {primeiros[1]}),
              1);
    // The value rows are replaced, not added to: 22 (M) is gone.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoGrade WHERE IdProdutoVariacao = ? AND IdAtributoValor = 22",
                    {primeiros[1]}),
              0);
}

TEST_F(GeraGradeTest, ADuplicateValueSetDeactivatesTheDuplicatesOwnVariant) {
    auto primeiros = Gera({AzulP(), VerdeM()});
    RItemGrade duplicado = PAzul();
    duplicado.IdProdutoVariacao = primeiros[1];
    RItemGrade mesmo = PAzul();
    mesmo.IdProdutoVariacao = primeiros[0];
    // All three items share the key AZUL|P|. The first keeps it, and the later ones are not built
    // as variants; the id a duplicate carries is deactivated unless the kept item already holds
    // it.
    Gera({AzulP(), duplicado, mesmo});
    EXPECT_EQ(Ativo(primeiros[1]), "N");
    // A duplicate naming the very row the first item kept leaves it alone.
    EXPECT_EQ(Ativo(primeiros[0]), "S");
}

TEST_F(GeraGradeTest, OfTwoStoredVariantsWithOneValueSetTheLowerIsReused) {
    auto primeiros = Gera({AzulP(), VerdeM()});
    // The second variant is given the first one's values.
    ExecSQL("UPDATE TEstProdutoGrade SET IdAtributoValor = 11 WHERE IdAtributoValor = 12");
    // Together the two updates turn VERDE, M into AZUL, P. No variant filter is needed, as 12 and
    // 22 occur on the second variant alone.
    ExecSQL("UPDATE TEstProdutoGrade SET IdAtributoValor = 21 WHERE IdAtributoValor = 22");
    auto ids = Gera({PAzul()});
    EXPECT_EQ(ids[0], primeiros[0]);
    EXPECT_EQ(Ativo(primeiros[0]), "S");
    EXPECT_EQ(Ativo(primeiros[1]), "N");
}

TEST_F(GeraGradeTest, AnInactiveItemDeactivatesItsVariantAndItemsWithoutValuesAreSkipped) {
    auto primeiros = Gera({AzulP(), VerdeM()});
    RItemGrade inativo = VerdeM();
    inativo.IdProdutoVariacao = primeiros[1];
    inativo.Inativo = true;
    RItemGrade vazio;
    // A price alone does not make a variant: with no attribute values the item is passed over, its
    // id stays 0 and no product row is added.
    vazio.PrecoVenda = 10;
    auto grade = TGradeProduto::Create();
    grade->Itens = {AzulP(), inativo, vazio};
    // The first variant is both listed for deactivation and present as an item, so the final state
    // depends on which step runs last.
    grade->Desativar = {primeiros[0]};
    grade->GeraGrade(*Principal);
    EXPECT_EQ(Ativo(primeiros[1]), "N");
    // The deactivation list runs first; the item reactivates its variant.
    EXPECT_EQ(Ativo(primeiros[0]), "S");
    EXPECT_TRUE(grade->Desativar.empty());
    EXPECT_EQ(grade->Itens[2].IdProdutoVariacao, 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto WHERE IdProdutoPrincipal = ?", {IdPrincipal}), 3);
}

TEST_F(GeraGradeTest, QuantitiesMoveStockFromTheMainProductToTheVariants) {
    auto primeiros = Gera({AzulP(), VerdeM()});
    // The first variant starts with 2 in location 1, so that a target quantity can be told apart
    // from an amount to add.
    ExecSQLFmt("INSERT INTO TEstProdutoEstoque (Empresa, IdProdutoPrincipal, IdProduto, IdAlmox, EstDisponivel) "
               "VALUES (1, %d, %d, 1, 2)",
               {IdPrincipal, primeiros[0]});
    RItemGrade azul = AzulP();
    azul.IdProdutoVariacao = primeiros[0];
    // Quantities are targets. Reaching 5 from 2 moves 3, and reaching 4 from nothing moves 4.
    TGradeProduto::DefineDistribuicao(azul, 1, 5);
    RItemGrade verde = VerdeM();
    verde.IdProdutoVariacao = primeiros[1];
    verde.Quantidade = 4;  // no distribution: into location 1
    Gera({azul, verde});

    // Both variants share one stock count for the location, recognised by its Obs text.
    ASSERT_EQ(Conta("SELECT COUNT(*) FROM TEstInventario WHERE Obs = 'DISTRIBUICAO_GRADE' AND IdAlmox = 1"), 1);
    auto qtde = [&](int32_t id) {
        return Valor("SELECT Qtde FROM TEstProdutoMovimento WHERE IdProduto = ? AND IdInventario IS NOT NULL", {id})
            .AsDouble();
    };
    EXPECT_DOUBLE_EQ(qtde(primeiros[0]), 3);
    EXPECT_DOUBLE_EQ(qtde(primeiros[1]), 4);
    // The main product gives up what the variants gained, 3 + 4 = 7. It had no stock to begin
    // with, so it ends at -7; a negative balance does not stop the build.
    EXPECT_DOUBLE_EQ(qtde(IdPrincipal), -7);
    auto estoque = [&](int32_t id) {
        return Valor("SELECT EstDisponivel FROM TEstProdutoEstoque WHERE Empresa = 1 AND IdProdutoPrincipal = ? "
                     "AND IdProduto = ? AND IdAlmox = 1",
                     {IdPrincipal, id})
            .AsDouble();
    };
    EXPECT_DOUBLE_EQ(estoque(primeiros[0]), 5);
    EXPECT_DOUBLE_EQ(estoque(primeiros[1]), 4);
    EXPECT_DOUBLE_EQ(estoque(IdPrincipal), -7);

    // The targets reached: a second build moves nothing.
    Gera({azul, verde});
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstInventario"), 1);
}

TEST_F(GeraGradeTest, AFailingBuildRollsBackItsOwnTransaction) {
    auto primeiros = Gera({AzulP(70)});
    // The code is cleared in memory after the first build succeeded, so the main product and its
    // first variant are already stored.
    Principal->NCM().SetCodigo("");
    RItemGrade azul = AzulP(80);
    azul.IdProdutoVariacao = primeiros[0];
    auto grade = TGradeProduto::Create();
    grade->Itens = {azul, VerdeM()};
    try {
        grade->GeraGrade(*Principal);
        // FAIL returns from the test instead of throwing by default, so the handler below sees
        // only exceptions from the build.
        FAIL() << "a variant without NCM was saved";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("NCM é obrigatório para este tipo de produto"), std::string::npos);
    }
    // The price is still 70, not 80, and the count below is the main product plus its first
    // variant: neither the update nor the new variant survives the failure.
    EXPECT_DOUBLE_EQ(Valor("SELECT VarejoPreco FROM TEstProduto WHERE IdProduto = ?", {primeiros[0]}).AsDouble(), 70);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto WHERE IdProdutoPrincipal = ?", {IdPrincipal}), 2);
}

TEST_F(GeraGradeTest, SavingTheMainProductBuildsItsGrid) {
    // The items go into the product's own grid, and Save runs the build without a direct call to
    // GeraGrade.
    Principal->GetGrade().Itens = {AzulP(), VerdeM()};
    Principal->Save();
    // Two variants with two attributes each make 4 value rows.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoGrade WHERE IdProdutoPrincipal = ?", {IdPrincipal}), 4);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto WHERE IdProdutoPrincipal = ? AND IdProduto <> ?",
                    {IdPrincipal, IdPrincipal}),
              2);
}
