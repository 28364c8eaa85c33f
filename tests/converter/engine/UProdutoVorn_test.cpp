/*
 * Writes products through TProduto::Grava and checks the resulting TEstProduto columns: barcode,
 * id, prices, stock limits and packagings. Fields are set first, then Grava settles the id and
 * what depends on it, such as the internal barcode. Ids are handed out in sequence, so the
 * expected numbers rely on each test starting from an empty product table. The barcode calculation
 * is also checked by itself, without a database.
 */
#include "converter/engine/UProdutoVorn.h"

#include "converter/engine/UParametrosVdr.h"
#include "domain/masterdata/UEmbalagem.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using TProdutoVorn = UProdutoVorn::TProduto;

namespace {

class ProdutoVornTest : public ::testing::Test {
protected:
    std::string Coluna(const std::string& expr, int id) {
        // The expression is pasted into the SQL as it stands, so a test can join or cast columns;
        // only the id is bound as a parameter.
        return SelectValueParams("SELECT " + expr + " FROM TEstProduto WHERE IdProduto = ?", {id}).AsString();
    }
    // A product of the description, written.
    std::unique_ptr<TProdutoVorn> Grava(const std::string& descricao, const std::string& codBarras = "",
                                    double preco = 0) {
        auto p = TProdutoVorn::Create();
        p->SetDescricao(descricao);
        p->SetCodBarras(codBarras);
        p->SetPrecoVenda(preco);
        p->IdSubGrupo = 0;
        p->Grava();
        return p;
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST(ProdutoVorn, TheInternalBarcodeIsTheInternalPrefixTheSixDigitIdAndTheCheckDigit) {
    // The prefix 110010 and 000042 give twelve digits. Weighted 1 and 3 in turn they sum to
    // 1+3+1+4+6 = 15, and 5 more reaches the next ten, so the check digit is 5. A shorter id is
    // padded with zeros first.
    EXPECT_EQ(TProdutoVorn::CodigoBarrasInterno("000042"), "1100100000425");
    EXPECT_EQ(TProdutoVorn::CodigoBarrasInterno("42"), "1100100000425");
}

TEST_F(ProdutoVornTest, NoBarcodeOrAnInternalOneGetsTheInternalCodeOfItsIdAnOwnOneIsKept) {
    // The second code starts with 11001 like the generated ones, so it counts as internal and is
    // replaced by the code of the new id, 2. The third is a foreign code and is stored unchanged.
    const std::pair<const char*, const char*> casos[] = {
        {"", "1100100000012"}, {"1100199999999", "1100100000029"}, {"7891234567895", "7891234567895"}};
    int id = 1;
    for (const auto& [dado, gravado] : casos) {
        auto p = Grava("PRODUTO", dado);
        EXPECT_EQ(p->IdProduto, id);
        EXPECT_EQ(p->IdProdutoPrincipal, id);
        EXPECT_EQ(Coluna("CodBarras", id), gravado);
        ++id;
    }
}

TEST_F(ProdutoVornTest, ABlankBarcodeNeverExistsAShortOneFindsItsZeroPaddedForm) {
    Grava("CURTO", "0000001234567");
    auto p = TProdutoVorn::Create();
    EXPECT_FALSE(p->Existe(""));
    EXPECT_FALSE(p->Existe("   "));
    // The blanks are trimmed and the seven digits padded to thirteen, which matches the stored
    // 0000001234567.
    EXPECT_TRUE(p->Existe(" 1234567 "));
    EXPECT_TRUE(p->Existe("0000001234567"));
    EXPECT_FALSE(p->Existe("7654321"));
}

TEST_F(ProdutoVornTest, APresetIdIsKeptAndZeroTakesTheNextFreeOne) {
    auto p = TProdutoVorn::Create();
    p->SetIdProduto(77);
    p->SetDescricao("FIXO");
    p->IdSubGrupo = 0;
    p->Grava();
    EXPECT_EQ(Coluna("DescComum", 77), "FIXO");
    // The next id follows the highest one in use, so 77 is followed by 78.
    EXPECT_EQ(Grava("SEGUINTE")->IdProduto, 78);
}

TEST_F(ProdutoVornTest, PricesTheirHistoryAndAnOversizedPrice) {
    struct TCaso {
        double Preco;
        const char* Gravado;
        const char* Anterior;  // "-": not written
        const char* Hoje;
    };
    // A price of 12.5 is stored in all three price columns, with 0 as the previous price and today
    // as its date. A price of 0 or 10000000 is stored as 0 and leaves both history columns null,
    // read here as a dash.
    const TCaso casos[] = {{12.5, "1250", "0", "S"}, {0, "0", "-", "-"}, {10000000, "0", "-", "-"}};
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Preco);
        auto p = Grava("PRECO", "", caso.Preco);
        const int id = p->IdProduto;
        EXPECT_EQ(Coluna("CAST(VarejoPreco * 100 AS INTEGER)", id), caso.Gravado);
        EXPECT_EQ(Coluna("CAST(PrecoVenda * 100 AS INTEGER)", id), caso.Gravado);
        EXPECT_EQ(Coluna("CAST(PrecoPrazo * 100 AS INTEGER)", id), caso.Gravado);
        EXPECT_EQ(Coluna("COALESCE(CAST(PrecoVendaAnterior AS INTEGER), '-')", id), caso.Anterior);
        EXPECT_EQ(Coluna("COALESCE(CASE WHEN DataPrecoAtual = CURRENT_DATE THEN 'S' END, '-')", id), caso.Hoje);
    }
}

TEST_F(ProdutoVornTest, StockLimitsAreLeftOutWhenTheStockIsAutomatic) {
    for (bool automatico : {false, true}) {
        auto p = TProdutoVorn::Create();
        p->SetDescricao("LIMITES");
        p->IdSubGrupo = 0;
        p->EstoqueAutomatico = automatico;
        // The same limits are set in both rounds, so 0/0/0 in the second can only come from the
        // automatic flag.
        p->EstoqueMaximo = 9;
        p->EstoqueMinimo = 3;
        p->EstoqueCritico = 1;
        p->Grava();
        const int id = p->IdProduto;
        EXPECT_EQ(Coluna("EstoqueAutomatico", id), automatico ? "S" : "N");
        EXPECT_EQ(Coluna("EstoqueMaximo || '/' || EstoqueMinimo || '/' || EstoqueCritico", id),
                  automatico ? "0/0/0" : "9/3/1");
    }
}

TEST_F(ProdutoVornTest, EachPackagingIsARowWithTheComplementAfterTheDescriptionAndTheCompanyRowFollows) {
    IdEmpresaOrigem = 1;
    auto p = TProdutoVorn::Create();
    p->SetDescricao("CERVEJA");
    p->IdSubGrupo = 0;
    p->IdGrupoPisCofins = 4;
    auto caixa = TEmbalagem::Create();
    caixa->Embalagem = "CX";
    caixa->QtdeEmbalagem = 12;
    caixa->Complemento = "CAIXA 12";
    // The main packaging is not added here: Grava supplies it with unit UN as item 0, and the box
    // becomes a second product row that points back to product 1.
    p->Embalagens().Adiciona(std::move(caixa));
    p->Grava();
    EXPECT_EQ(Coluna("Descricao || '|' || Embalagem || '|' || IdProdutoPrincipal", 1), "CERVEJA|UN|1");
    EXPECT_EQ(Coluna("Descricao || '|' || Embalagem || '|' || IdProdutoPrincipal || '|' || QtdeEmbalagem", 2),
              "CERVEJA CAIXA 12|CX|1|12");
    // The product keeps the main packaging's id (the second packaging's
    // row is product 2).
    EXPECT_EQ(p->IdProduto, 1);
    EXPECT_EQ(p->Embalagens().GetItem(0)->IdProduto, 1);
    EXPECT_EQ(SelectValueParams("SELECT IdGrupoPisCofins FROM TEstProdutoEmpresa WHERE Empresa = 1 AND IdProduto = 1",
                                {})
                  .AsInteger(),
              4);
}
