/*
 * Exercises the product through its whole life: pricing and margins, validation, saving with its
 * packagings, loading, copying, and the recovery from key collisions. Most tests build a product
 * in memory, save it through the object, and then read the tables directly, so a fault in loading
 * cannot hide one in saving. One product spans several rows of TEstProduto, one for each
 * packaging, tied together by IdProdutoPrincipal. Two derived fixtures add triggers to the
 * database, one to refuse inserts and one to record updates, since neither can be observed from
 * the object alone.
 */
#include "domain/masterdata/UProduto.h"

#include "domain/masterdata/UCodigoEAN.h"
#include "domain/masterdata/UCustos.h"
#include "domain/masterdata/UEmbalagem.h"
#include "domain/masterdata/UEstoque.h"
#include "domain/masterdata/ULoteProduto.h"
#include "domain/masterdata/UNCM.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovClasses.h"
#include "foundation/DovEventBus.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Values are bound by position, the first to the first question mark. The text has to be set
// before the loop, because the parameters come from it.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// Reads the first value as an integer, so it serves for a plain integer column as well as for a
// COUNT.
int Conta(const std::string& sql, const std::vector<Variant>& valores = {}) { return Valor(sql, valores).AsInteger(); }

// Listens for as long as it lives: the destructor unsubscribes, so the bus is not left with a
// pointer to a dead object. Tests declare it as a local, and it therefore goes before the
// fixture's services do.
class Ouvinte : public IEventSubscriber {
public:
    Ouvinte() { EventBus().Subscribe(this, {TProdutoAtualizado::ClassInfo()}); }
    ~Ouvinte() override { EventBus().Unsubscribe(this); }
    void Handle(TEvent& event) override {
        // The cast relies on the constructor having subscribed to this one event class.
        // Subscribing to another would require a check here.
        auto& e = static_cast<TProdutoAtualizado&>(event);
        // Id and state are copied out at the moment of publication, so later changes to the
        // product do not alter what was received.
        Recebidos.push_back({e.IdProduto, e.Estado});
    }
    struct TRecebido {
        int32_t IdProduto;
        TRecordState Estado;
    };
    std::vector<TRecebido> Recebidos;
};

// Extra DDL: a trigger that sends the first N product rows named COLIDE onto
// the id of a stored row, so the primary key refuses them as it would a
// concurrent writer's id; and refusals of rows named QUEBRA and CITA with
// another message, CITA's naming the key (a text, not the key's refusal).
const char* const Recusas =
    "CREATE GENERATOR G_RECUSAS;\n"
    "CREATE GENERATOR G_LIMITE;\n"
    "CREATE GENERATOR G_OUTRAS;\n"
    "CREATE EXCEPTION E_CITA 'violation of PRIMARY or UNIQUE KEY constraint \"TESTPRODUTO_PK\" on table "
    "\"TESTPRODUTO\"';\n"
    "CREATE EXCEPTION E_OUTRA 'disk on fire';\n"
    "SET TERM ^ ;\n"
    "CREATE TRIGGER TESTPRODUTO_RECUSA FOR TEstProduto BEFORE INSERT AS\n"
    "  DECLARE VARIABLE N BIGINT;\n"
    "BEGIN\n"
    "  IF (NEW.Descricao STARTING WITH 'COLIDE' AND GEN_ID(G_RECUSAS, 1) <= GEN_ID(G_LIMITE, 0)) THEN\n"
    "    NEW.IdProduto = 999999;\n"
    "  IF (NEW.Descricao STARTING WITH 'QUEBRA') THEN BEGIN N = GEN_ID(G_OUTRAS, 1); EXCEPTION E_OUTRA; END\n"
    "  IF (NEW.Descricao STARTING WITH 'CITA') THEN BEGIN N = GEN_ID(G_OUTRAS, 1); EXCEPTION E_CITA; END\n"
    "END^\n"
    "SET TERM ; ^\n";

class ProdutoTest : public ::testing::Test {
protected:
    // Lets a derived fixture add its own DDL. It must arrive through the constructor because the
    // database is built there, before SetUp inserts any row.
    explicit ProdutoTest(const std::string& ddl = {}) : Db(ddl) {}

    void SetUp() override {
        // Group 1 with sub-group 1 is ordinary merchandise, group 2 with sub-group 2 a service,
        // which is what frees a product from needing an NCM. The two tax groups differ in Tipo, 0
        // and 2, and the tax burden test depends on that difference.
        Executa("INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (1, 'GERAL', 0, 1, 'REV')");
        Executa("INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (2, 'SERV', 1, 3, 'SER')");
        Executa("INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'GERAL')");
        Executa("INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (2, 2, 'SERVICOS')");
        Executa("INSERT INTO TEstTributacao (IdTributacao, Tipo, Descricao) VALUES (600, 0, 'TRIBUTADO')");
        Executa("INSERT INTO TEstTributacao (IdTributacao, Tipo, Descricao) VALUES (601, 2, 'SUBSTITUICAO')");
    }

    // A new product of sub-group 1 with an NCM and a second packaging.
    std::unique_ptr<TProduto> Novo(const std::string& descricao, const std::string& codBarras = "") {
        // The main packaging comes with the product at index 0 and the box added below becomes
        // index 1; tests rely on those positions. The price is 10 for the unit and 100 for the box
        // of 12.
        auto p = TProduto::CreateCompleto(descricao, codBarras, "22030000", 10);
        auto caixa = TEmbalagem::Create();
        caixa->Embalagem = "CX";
        caixa->QtdeEmbalagem = 12;
        caixa->VarejoPreco = 100;
        caixa->Complemento = "CX 12";
        // The product owns the box from here on. Tests reach it through Embalagens().GetItem(1),
        // since the local pointer is empty after the move.
        p->Embalagens().Adiciona(std::move(caixa));
        return p;
    }

    // The database is declared first so that it is there when the services start and outlives them
    // at the end.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST(Produto, PossuiGradeAndEVariacaoGrade) {
    TestSupport::TargetDatabase db;
    // Product 10 heads the grid and 11 and 12 are its variants. The two questions look at opposite
    // columns, so an id that answers yes to one answers no to the other here.
    ExecSQL("INSERT INTO TEstProdutoGrade (IdProdutoGrade, IdProdutoPrincipal, IdProdutoVariacao) VALUES (1, 10, 11)");
    ExecSQL("INSERT INTO TEstProdutoGrade (IdProdutoGrade, IdProdutoPrincipal, IdProdutoVariacao) VALUES (2, 10, 12)");
    EXPECT_TRUE(TProduto::PossuiGrade(10));
    EXPECT_FALSE(TProduto::PossuiGrade(11));  // a variant
    EXPECT_FALSE(TProduto::PossuiGrade(20));  // no grid
    EXPECT_TRUE(TProduto::EVariacaoGrade(12));
    EXPECT_FALSE(TProduto::EVariacaoGrade(10));
}

TEST(ProdutoPrecos, UnitFunctions) {
    // 20 at 10 % is 2, added to 10. In the second call the percentage is of 1 and the base is 0,
    // which leaves only the fraction to be cut.
    EXPECT_DOUBLE_EQ(AcrescentaPercentual(10, 20, 10), 12);
    EXPECT_DOUBLE_EQ(AcrescentaPercentual(0, 1, 33.333333), 0.33333);  // cut to 5 decimals
    // The percentages are summed, not compounded: 5 + 10 = 15 % of 100, added to 10, is 25.
    // Compounding would give 25.5.
    EXPECT_DOUBLE_EQ(AcrescentaPercentuais(10, 100, 5, 10), 25);
    // The percentages are shares of the final price, so the cost is divided by what they leave: 10
    // / (1 - 0.30) = 14.2857. When they reach 100, as 60 + 30 + 10 does, nothing is left to divide
    // by and the result is 0.
    EXPECT_NEAR(PrecoPorDivisor(10, 30, 0, 0), 14.285714, 1e-6);
    EXPECT_DOUBLE_EQ(PrecoPorDivisor(10, 60, 30, 10), 0);  // shares of 100 or more
    EXPECT_DOUBLE_EQ(PrecoPorDivisor(10, 60, 50, 0), 0);
}

namespace {

// A caller's particularities, with a maximum consumer price of their own.
class TParticularidadesComPreco : public TParticularidadesProduto {
    DOV_PARTICULARIDADES(TParticularidadesComPreco, TParticularidadesProduto)
public:
    using TParticularidadesProduto::TParticularidadesProduto;
    // Any value other than 0 would do: if the product took its price from this object, the
    // expected 0 would fail.
    double GetPrecoMaximoConsumidor() override { return 99.5; }
};

}  // namespace

// Nothing registers particularities: a product has none registered and a
// maximum consumer price of 0, even with an object a caller made for it.
TEST_F(ProdutoTest, WithNothingRegisteredAProductHasNoParticularitiesAndNoMaximumPrice) {
    auto p = Novo("DIPIRONA");
    EXPECT_EQ(p->GetParticularidades(), nullptr);
    EXPECT_DOUBLE_EQ(p->PrecoMaximoConsumidor(), 0);
    // The object is made, yet the two answers after it are the same as before: they go by what is
    // registered, not by what the product happens to hold.
    ASSERT_NE(p->CriaParticularidades(TParticularidadesComPreco::ClassInfo()), nullptr);
    EXPECT_EQ(p->GetParticularidades(), nullptr);
    EXPECT_DOUBLE_EQ(p->PrecoMaximoConsumidor(), 0);
}

TEST_F(ProdutoTest, AMarginSetsThePriceCutToTheDecimalPlaces) {
    auto p = TProduto::Create();
    p->Custos().Reposicao.Atual = 10;
    p->DefineMargemLucro(30);
    // The margin is a share of the price: 10 / 0.70 = 14.2857, cut to 14.28 where rounding would
    // give 14.29. The main packaging receives the same price.
    EXPECT_DOUBLE_EQ(p->VarejoPreco, 14.28);
    EXPECT_DOUBLE_EQ(p->Embalagens().GetItem(0)->VarejoPreco, 14.28);
    // The margin kept is the one the cut price really yields, 4.28 / 14.28 or about 29.97 %, not
    // the 30 that was asked for.
    EXPECT_NEAR(p->MargemLucro, (14.28 - 10) / 14.28 * 100, 1e-9);
    p->Decimais = 1;
    p->DefineMargemLucro(30);
    // With one decimal place 14.2857 is cut to 14.2; rounding would give 14.3.
    EXPECT_DOUBLE_EQ(p->VarejoPreco, 14.2);
}

TEST_F(ProdutoTest, WithoutCostAnyPriceStoresMarginZero) {
    auto p = TProduto::Create();
    // With no cost there is nothing to measure a margin against, so 0 is stored instead of 100 %.
    // Each new price also moves the one before it into PrecoVendaAnterior: 0 at first, then 25.
    p->DefinePrecoVenda(25);
    EXPECT_DOUBLE_EQ(p->MargemLucro, 0);
    EXPECT_DOUBLE_EQ(p->PrecoVendaAnterior, 0);
    p->DefinePrecoVenda(30);
    EXPECT_DOUBLE_EQ(p->PrecoVendaAnterior, 25);
    EXPECT_DOUBLE_EQ(p->GetMargemLucro(), 0);  // no load: the stored margin
}

TEST_F(ProdutoTest, TheTaxBurdenFollowsTheKindOfTheIcmsGroup) {
    // Two different rates, so the result tells which kind of group was used: 10 for kind 0, 20 for
    // kind 2.
    GravaParametro(TParametroEnum::TriImpostosPrecoVendaTributado, 10.0);
    GravaParametro(TParametroEnum::TriImpostosPrecoVendaSubstituicao, 20.0);
    Executa("INSERT INTO TEstNcm (Codigo, Excecao, Descricao, IdGrupoICMS) VALUES ('22030000', 0, 'CERVEJA', 601)");
    auto p = TProduto::Create();
    p->IdTributacao = 600;
    EXPECT_DOUBLE_EQ(p->PercentualCargaTributaria(), 10);
    p->IdTributacao = 0;  // the NCM's group decides
    p->NCM().SetCodigo("22030000");
    EXPECT_DOUBLE_EQ(p->PercentualCargaTributaria(), 20);
    // Cost 10, margin 30, tax 20: 10 / 0.5 = 20.
    p->Custos().Reposicao.Atual = 10;
    p->DefineMargemLucro(30);
    EXPECT_DOUBLE_EQ(p->VarejoPreco, 20);
}

TEST_F(ProdutoTest, ANewProductWithTwoPackagingsWritesTwoRows) {
    Ouvinte ouvinte;
    auto p = Novo("CERVEJA", "11001999");
    p->EstoqueAutomatico = true;
    // This limit is set only to show that automatic stock overrides it: the stored value is
    // expected to be 0 below.
    p->Estoque().EstoqueMaximo = 50;
    // The list is deliberately dirty. Entries that are not numbers, and 0, are dropped, so only 3
    // and 5 reach the table.
    p->Categorias = "3,abc,0,5";
    ASSERT_TRUE(p->Save());

    const int id = p->IdProduto;
    ASSERT_GT(id, 0);
    const int caixa = p->Embalagens().GetItem(1)->IdProduto;
    // Every packaging draws an id of its own, the box the one right after the main row's. Both
    // rows carry the main id in IdProdutoPrincipal, which is what the count of 2 checks.
    EXPECT_EQ(caixa, id + 1);
    EXPECT_EQ(p->IdProdutoPrincipal, id);
    // A successful save turns the new product into an edited one, so saving the same object again
    // updates its rows instead of inserting them twice.
    EXPECT_EQ(p->State, rsEditing);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto WHERE IdProdutoPrincipal = ?", {id}), 2);
    EXPECT_EQ(Valor("SELECT Descricao FROM TEstProduto WHERE IdProduto = ?", {id}).AsString(), "CERVEJA");
    // The row of a further packaging is described by the product's description followed by the
    // packaging's Complemento.
    EXPECT_EQ(Valor("SELECT Descricao FROM TEstProduto WHERE IdProduto = ?", {caixa}).AsString(), "CERVEJA CX 12");
    // Internal barcodes from each row's own id (the given one starts 11001).
    EXPECT_EQ(Valor("SELECT CodBarras FROM TEstProduto WHERE IdProduto = ?", {id}).AsString(),
              GerarCodigoBarrasInterno(SysUtils::Format("%.6d", {id})));
    EXPECT_EQ(Valor("SELECT CodBarras FROM TEstProduto WHERE IdProduto = ?", {caixa}).AsString(),
              GerarCodigoBarrasInterno(SysUtils::Format("%.6d", {caixa})));
    // Automatic stock: no limits written.
    EXPECT_EQ(Conta("SELECT EstoqueMaximo FROM TEstProduto WHERE IdProduto = ?", {id}), 0);
    // Costs per packaging, multiplied by its quantity.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoEmpresa WHERE Empresa = 1 AND IdProduto = ?", {id}), 1);
    EXPECT_EQ(Valor("SELECT LIST(IdCategoria) FROM (SELECT IdCategoria FROM TEstProdutoCategoria "
                    "WHERE IdProduto = ? ORDER BY IdCategoria)",
                    {id})
                  .AsString(),
              "3,5");
    // The first price of a product is not a change of price, so it leaves no history.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstHistoricoPreco"), 0);
    // One event for the product, not one for each row written. It carries rsEditing, so it is
    // published after the state has moved on from inserting.
    ASSERT_EQ(ouvinte.Recebidos.size(), 1u);
    EXPECT_EQ(ouvinte.Recebidos[0].IdProduto, id);
    EXPECT_EQ(ouvinte.Recebidos[0].Estado, rsEditing);
}

// Ids are the highest plus one: a product deleted with its rows of
// TEstProduto only leaves its flavours, photos, categories and commission
// grid under an id the next new product draws again; inside an import too,
// where what is stored under a new id is otherwise answered without asking.
TEST_F(ProdutoTest, ANewProductOnTheIdOfADeletedOneKeepsNoneOfItsRows) {
    // Each round works on ids of its own: the product saved as NOVO in the first round stays
    // stored, so the second round draws higher ones.
    for (bool importando : {false, true}) {
        SCOPED_TRACE(importando ? "inside an import" : "outside an import");
        auto antigo = Novo("ANTIGO");
        ASSERT_TRUE(antigo->Save());
        const int id = antigo->IdProduto;
        // One row in each table that refers to the product by id, so that a clean-up missing any
        // one of them shows.
        Executa("INSERT INTO TEstProdutoSabor (IdProduto, IdSabor) VALUES (?, 4)", {id});
        Executa("INSERT INTO TFotos (Empresa, IdFoto, IdProduto, ImgPrincipal) VALUES (1, 0, ?, 'S')", {id});
        Executa("INSERT INTO TEstProdutoCategoria (Empresa, IdProduto, IdCategoria) VALUES (1, ?, 9)", {id});
        Executa("INSERT INTO TEstProdutoGradeComissao (Empresa, IdProdutoPrincipal, IdComissionado, AVista) "
                "VALUES (1, ?, 3, 2.5)",
                {id});
        // Deleting by the main id removes the box's row too. Were it left, the highest id would
        // still be the box's and the next product would not land on the old id.
        Executa("DELETE FROM TEstProduto WHERE IdProdutoPrincipal = ?", {id});

        // The import begins only now, after the leftovers exist, so they count as stored before
        // it. The optional ends it with the round.
        std::optional<DovKeys::TImportacao> importacao;
        if (importando) {
            importacao.emplace(Db.Connection());
        }
        auto novo = Novo("NOVO");
        novo->Categorias = "7";
        ASSERT_TRUE(novo->Save());
        // Without this the zero counts below would prove nothing, since a product on a fresh id
        // would have no leftovers anyway.
        ASSERT_EQ(novo->IdProduto, id);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoSabor WHERE IdProduto = ?", {id}), 0);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TFotos WHERE IdProduto = ?", {id}), 0);
        // Category 9 was the old product's and 7 is the new one's, so a list of exactly 7 shows
        // both that the old row went and that the new one was written after the clean-up.
        EXPECT_EQ(Valor("SELECT LIST(IdCategoria) FROM TEstProdutoCategoria WHERE IdProduto = ?", {id}).AsString(),
                  "7");
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoGradeComissao WHERE IdProdutoPrincipal = ?", {id}), 0);
        if (importando) {
            // A product after it, on an id nothing was stored under, gets its
            // categories all the same.
            auto seguinte = Novo("SEGUINTE");
            seguinte->Categorias = "3,5";
            ASSERT_TRUE(seguinte->Save());
            EXPECT_EQ(Valor("SELECT LIST(IdCategoria) FROM (SELECT IdCategoria FROM TEstProdutoCategoria "
                            "WHERE IdProduto = ? ORDER BY IdCategoria)",
                            {seguinte->IdProduto})
                          .AsString(),
                      "3,5");
        }
    }
}

TEST_F(ProdutoTest, ASecondSaveUpdatesAndLeavesPriceHistory) {
    auto p = Novo("CERVEJA");
    p->Custos().Reposicao.Atual = 2;
    ASSERT_TRUE(p->Save());
    const int id = p->IdProduto;
    // Each row's costs are the product's times its packaging quantity.
    EXPECT_DOUBLE_EQ(Valor("SELECT Reposicao_Atual FROM TEstProduto WHERE IdProduto = ?", {id}).AsDouble(), 2);
    // The box holds 12, so a unit cost of 2 is stored as 24 on its row.
    EXPECT_DOUBLE_EQ(Valor("SELECT Reposicao_Atual FROM TEstProduto WHERE IdProduto = ?", {id + 1}).AsDouble(), 24);

    // A second object, filled from the tables, makes this an update of what was stored, not of
    // what the first object still remembers.
    auto lido = TProduto::Create();
    lido->Load(id);
    ASSERT_EQ(lido->Embalagens().Count(), 2);
    lido->DefinePrecoVenda(11);
    lido->Custos().Reposicao.Atual = 3;
    ASSERT_TRUE(lido->Save());
    EXPECT_DOUBLE_EQ(Valor("SELECT Reposicao_Atual FROM TEstProduto WHERE IdProduto = ?", {id}).AsDouble(), 3);
    // The box's cost follows the product's on an update as well: 3 times 12 is 36.
    EXPECT_DOUBLE_EQ(Valor("SELECT Reposicao_Atual FROM TEstProduto WHERE IdProduto = ?", {id + 1}).AsDouble(), 36);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), 2);
    EXPECT_DOUBLE_EQ(Valor("SELECT VarejoPreco FROM TEstProduto WHERE IdProduto = ?", {id}).AsDouble(), 11);
    // The new price is 11, and the 10 it replaced goes both to PrecoVendaAnterior and to a history
    // row.
    EXPECT_DOUBLE_EQ(Valor("SELECT PrecoVendaAnterior FROM TEstProduto WHERE IdProduto = ?", {id}).AsDouble(), 10);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstHistoricoPreco WHERE IdProduto = ? AND PrecoAnterior = 10", {id}), 1);

    // Writing the prices on their own adds a history row as well, one more than the save left.
    lido->GravaPrecos();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstHistoricoPreco WHERE IdProduto = ?", {id}), 2);
    auto novo = TProduto::Create();
    novo->IdProduto = id;
    novo->GravaPrecos();  // inserting: no history
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstHistoricoPreco WHERE IdProduto = ?", {id}), 2);
}

TEST_F(ProdutoTest, ValidationNeedsAnNcmUnlessServiceOrSubscription) {
    auto p = TProduto::CreateComDescricao("SEM NCM", 5);
    EXPECT_FALSE(p->Validate());
    // Position 0 means the message opens the error list, so no other error comes before it.
    EXPECT_EQ(p->ErrorList().GetText().find("NCM é obrigatório para este tipo de produto"), 0u);
    // Save validates before it writes: it throws, and the table is still empty.
    EXPECT_THROW(p->Save(), EValidationError);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), 0);
    // Sub-group 2 belongs to the service group. Only the sub-group changes, so the missing NCM was
    // the sole obstacle.
    p->SetIdSubGrupo(2);  // service
    EXPECT_TRUE(p->Validate());
}

TEST_F(ProdutoTest, ASaveWhileViewingWritesNothingAndPublishes) {
    Ouvinte ouvinte;
    auto p = Novo("VISTO");
    p->State = rsViewing;
    // Save does not refuse a product that is only being viewed. It writes no row, leaves the state
    // as it is and still tells the listeners.
    p->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), 0);
    ASSERT_EQ(ouvinte.Recebidos.size(), 1u);
    EXPECT_EQ(ouvinte.Recebidos[0].Estado, rsViewing);
}

TEST_F(ProdutoTest, ADuplicateBarcodeIsRefused) {
    auto a = TProduto::CreateCompleto("A", "7891234567895", "22030000", 1);
    a->Save();
    auto b = TProduto::CreateCompleto("B", "7891234567895", "22030000", 1);
    try {
        b->Save();
        // Reached only if the save succeeds, in which case the test must fail instead of passing
        // quietly.
        FAIL() << "no error";
    } catch (const EDuplicidadeCodigoBarras& e) {
        // The message names the product that already holds the code, its id padded to six digits,
        // so the user can find it.
        EXPECT_NE(std::string(e.what()).find("Existe outro produto cadastrado com mesmo código de barras !!!\r\n"
                                             "Produto..: " +
                                             SysUtils::Format("%.6d", {a->IdProduto})),
                  std::string::npos);
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), 1);
}

// Inside an import the barcode look-up is skipped only for a code no
// product can hold: a code stored before the import (with trailing blanks
// too), one written earlier in it, or a packaging's own collision is refused
// as outside it; a new code goes in.
TEST_F(ProdutoTest, InsideAnImportADuplicateBarcodeIsStillRefused) {
    // Firebird's = ignores trailing blanks, so this stored code equals the trimmed one. A look-up
    // that compares texts inside the import has to treat them as equal too.
    Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, CodBarras) "
            "VALUES (90, 90, 'ANTES', '7891234567895  ')");
    TSQLConnection& c = Db.Connection();
    // The transaction is the caller's and spans all the cases: savepoints need one, and the codes
    // written by earlier cases must stay visible to later ones.
    c.StartTransaction();
    DovKeys::TImportacao importacao(c);
    auto primeiro = Novo("PRIMEIRO", "7896543210982");
    ASSERT_TRUE(primeiro->Save());
    struct Case {
        const char* Name;
        const char* Unidade;
        const char* Caixa;
        bool Recusado;
    };
    // Unidade is the barcode of the main packaging and Caixa that of the box; an empty one gives
    // no code. The cases share one import, and only the last leaves rows behind.
    const Case cases[] = {
        {"stored before the import", "7891234567895", "", true},
        {"written in the import", "7896543210982", "", true},
        {"the box's, written in the import", "", "7896543210982", true},
        {"the unit's own in the box", "7890000000017", "7890000000017", true},
        {"new", "7890000000024", "7890000000031", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        const int antes = Conta("SELECT COUNT(*) FROM TEstProduto");
        auto p = Novo(k.Name, k.Unidade);
        p->Embalagens().GetItem(1)->CodBarras = k.Caixa;
        // Set before each save, as a caller importing line by line would do. A refusal may come
        // after the main row was written, as it does when the box's code collides, and going back
        // to this point removes that row.
        c.StartSavepoint("LINHA");
        if (k.Recusado) {
            EXPECT_THROW(p->Save(), EDuplicidadeCodigoBarras);
            c.RollbackToSavepoint("LINHA");
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), antes);
        } else {
            EXPECT_TRUE(p->Save());
            c.ReleaseSavepoint("LINHA");
            // Two more rows, the unit and the box.
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), antes + 2);
        }
    }
    c.Commit();
}

TEST_F(ProdutoTest, APriceAboveTheLimitIsRefused) {
    // Ten million, with everything else about the product valid, so that the price alone can cause
    // the refusal.
    auto p = TProduto::CreateCompleto("CARO", "", "22030000", 10000000);
    try {
        p->Save();
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Preço de venda do produto é inválido !!!\r\nPreco de Venda: " +
                                             SysUtils::FormatFloat("#,##0.00", 10000000)),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), 0);
}

TEST_F(ProdutoTest, ARefusedProductLeavesNoRowUnderTheCallersSavepoint) {
    auto a = TProduto::CreateCompleto("A", "7891234567895", "22030000", 1);
    a->Save();
    // The save runs inside the caller's transaction and must neither commit nor roll it back:
    // either would end the savepoint, and the return to it below would fail.
    TSQLConnection& c = Db.Connection();
    c.StartTransaction();
    c.StartSavepoint("LINHA");
    // The main packaging is written, then its box collides on the barcode.
    auto p = Novo("RECUSADO");
    p->Embalagens().GetItem(1)->CodBarras = "7891234567895";
    EXPECT_THROW(p->Save(), EDuplicidadeCodigoBarras);
    c.RollbackToSavepoint("LINHA");
    c.Commit();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto WHERE DescComum = 'RECUSADO'"), 0);
    // The one row is product A's. The refused product's company row goes with its product row, so
    // nothing is left without an owner.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoEmpresa"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), 1);
}

TEST_F(ProdutoTest, LoadingCompletesTheTaxUnitAndTheAdjustments) {
    Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, DescComum, Embalagem, QtdeEmbalagem, "
            "UnidadeTributada, UndTributadaQtde, VarejoPreco, PrecoVenda, PesoBruto, IdsImpressoras, Aplicacao) "
            "VALUES (7, 7, 'P', 'P', 'PCT', 2, NULL, 0, 10, 10, 2.7, '1,3', 'A' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'B')");
    Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Embalagem, QtdeEmbalagem, VarejoPreco, PrecoVenda) "
            "VALUES (8, 7, 'CX', 4, 20, 20)");
    Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Embalagem, QtdeEmbalagem, VarejoPreco, PrecoVenda) "
            "VALUES (9, 7, 'FD', 8, 44, 44)");
    auto p = TProduto::Create();
    p->Load(7);
    EXPECT_EQ(p->State, rsEditing);
    // The row has no tax unit of its own, NULL with a quantity of 0, so it is taken from the sale
    // unit: PCT with 2.
    EXPECT_EQ(p->UnidadeTributavel, (TUndMedidaRec{"PCT", 2}));
    // The gross weight loses its decimals on loading: 2.7 is cut to 2, where rounding would give
    // 3.
    EXPECT_DOUBLE_EQ(p->PesoBruto, 2);
    EXPECT_EQ(p->IdsImpressoras, (std::vector<int32_t>{1, 3}));
    // The text is split at the CR LF into two lines.
    EXPECT_EQ(p->Aplicacao().Count(), 2);
    ASSERT_EQ(p->Embalagens().Count(), 3);
    // 10 / 2 per unit: the box of 4 at 20 is the proportional price, the
    // bundle of 8 at 44 is 10 % above it.
    EXPECT_DOUBLE_EQ(p->Embalagens().GetItem(1)->VarejoAjuste, 0);
    EXPECT_NEAR(double(p->Embalagens().GetItem(2)->VarejoAjuste), 10, 1e-9);
    // A sale unit of factor 0: no proportional price, no variation.
    Executa("UPDATE TEstProduto SET QtdeEmbalagem = 0 WHERE IdProduto = 7");
    // The same object is loaded again, so the 10 % found before must be replaced by 0 and not left
    // standing.
    p->Load(7);
    EXPECT_DOUBLE_EQ(p->Embalagens().GetItem(2)->VarejoAjuste, 0);
}

TEST_F(ProdutoTest, AMissingProductIsNotFound) {
    auto p = TProduto::Create();
    // The two ways of fetching differ for a missing id: Load throws, while Localiza answers null,
    // so a caller of the latter has to check.
    EXPECT_THROW(p->Load(404), ERecordNotFound);
    EXPECT_EQ(TProduto::Localiza(404), nullptr);
}

TEST_F(ProdutoTest, ThePisCofinsGroupFallsBackToCompanyOne) {
    Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao) VALUES (7, 7, 'P')");
    auto p = TProduto::Create();
    // Read from a fresh object instead of being written as a number, so the test holds if the
    // default changes.
    const int padrao = p->IdGrupoPisCofins;
    p->Load(7);
    EXPECT_EQ(p->IdGrupoPisCofins, padrao);  // company 1 has no row: the default stays
    Executa("INSERT INTO TEstProdutoEmpresa (Empresa, IdProduto, IdGrupoPisCofins) VALUES (1, 7, 9)");
    p->Load(7);
    EXPECT_EQ(p->IdGrupoPisCofins, 9);
}

TEST_F(ProdutoTest, ACopyTakesThePlainFieldsAndThePackagings) {
    auto p = Novo("ORIGEM");
    p->PontosFidelidade = 5;
    p->ProdutoBalanca = true;
    auto copia = TProduto::Create();
    p->AssignTo(*copia);
    EXPECT_EQ(copia->DescComum, "ORIGEM");
    EXPECT_TRUE(copia->ProdutoBalanca);
    // A new object starts at 0, so the 5 set on the source would show here if it were copied.
    EXPECT_DOUBLE_EQ(copia->PontosFidelidade, 0);  // not copied
    EXPECT_EQ(copia->Embalagens().Count(), 2);
    EXPECT_EQ(copia->NCM().Codigo, "22030000");
}

namespace {

class ProdutoColisaoTest : public ProdutoTest {
protected:
    // Every insert into TEstProduto in these tests passes through the refusal trigger. It acts by
    // description, so the names given to the products decide what happens to them.
    ProdutoColisaoTest() : ProdutoTest(Recusas) {}
};

}  // namespace

TEST_F(ProdutoColisaoTest, AKeyCollisionIsTriedAgainUpToTenTimes) {
    // This row occupies the id to which the trigger diverts the others. Its description does not
    // match the trigger's, so it is stored as it is and uses up none of the refusals.
    Executa("INSERT INTO TEstProduto (IdProduto, Descricao, CodBarras) VALUES (999999, 'OCUPADO', 'OCUPADO')");
    SetGenerator("G_LIMITE", 3);
    auto p = TProduto::CreateCompleto("COLIDE", "", "22030000", 1);
    ASSERT_NO_THROW(p->Save());
    // The first three inserts are sent to 999999 and refused. The fourth keeps the id it drew, the
    // highest stored plus one.
    EXPECT_EQ(p->IdProduto, 1000000);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), 2);
    EXPECT_EQ(GenId("G_RECUSAS"), 5);  // three refused, the fourth written (+1 read here)

    // The counter starts again and the limit of 100 lies well beyond the attempts, so each of them
    // is refused and the save has to give up.
    SetGenerator("G_RECUSAS", 0);
    SetGenerator("G_LIMITE", 100);
    auto q = TProduto::CreateCompleto("COLIDE SEMPRE", "", "22030000", 1);
    try {
        q->Save();
        FAIL() << "no error";
    } catch (const EFalhaNaGravacao& e) {
        EXPECT_NE(std::string(e.what()).find("Houve problemas na gravação dos dados !!!\r\nFaça nova tentativa... ("),
                  std::string::npos);
    }
    // Sequences are not undone by a rollback, so the count survives the failed attempts: ten
    // inserts, and one more step for reading it here.
    EXPECT_EQ(GenId("G_RECUSAS"), 11);  // ten attempts
}

// Only the key's refusal, as the error's codes tell it, is tried again: a
// message that merely names the key fails at once like any other.
TEST_F(ProdutoColisaoTest, AnotherErrorFailsAtOnce) {
    struct Caso {
        const char* Descricao;
        const char* Mensagem;
    };
    const Caso casos[] = {
        {"QUEBRA", "disk on fire"},
        {"CITA", "TESTPRODUTO_PK"},
    };
    for (const Caso& caso : casos) {
        // The counter is shared by both cases, so it starts from 0 for each.
        SetGenerator("G_OUTRAS", 0);
        auto p = TProduto::CreateCompleto(caso.Descricao, "", "22030000", 1);
        try {
            p->Save();
            ADD_FAILURE() << caso.Descricao << ": no error";
        } catch (const EFalhaNaGravacao& e) {
            EXPECT_NE(std::string(e.what()).find(caso.Mensagem), std::string::npos) << e.what();
        }
        EXPECT_EQ(GenId("G_OUTRAS"), 2) << caso.Descricao;  // one attempt (+1 read here)
        // The id drawn for the failed attempt is taken back, so the object does not claim a row
        // that was never stored and can be saved anew.
        EXPECT_EQ(p->Embalagens().GetItem(0)->IdProduto, 0);
    }
}

namespace {

// Extra DDL: an update trigger of the product rows, as a target may have,
// noting the costs each update leaves on its row.
const char* const CustosVistos =
    "CREATE TABLE TESTE_CUSTOS_VISTOS (IdProduto INTEGER, Fabrica DOUBLE PRECISION, Nota DOUBLE PRECISION, "
    "Reposicao DOUBLE PRECISION, ReposicaoMedio DOUBLE PRECISION);\n"
    "SET TERM ^ ;\n"
    "CREATE TRIGGER TESTPRODUTO_CUSTOS FOR TEstProduto AFTER UPDATE AS\n"
    "BEGIN\n"
    "  INSERT INTO TESTE_CUSTOS_VISTOS VALUES (NEW.IdProduto, NEW.Fabrica_Atual, NEW.Nota_Atual, "
    "NEW.Reposicao_Atual, NEW.Reposicao_MedioAtual);\n"
    "END^\n"
    "SET TERM ; ^\n";

class ProdutoGatilhoTest : public ProdutoTest {
protected:
    // The trigger fires on updates only. Costs written with the INSERT itself would leave no trace
    // in the recording table, and the tests would fail.
    ProdutoGatilhoTest() : ProdutoTest(CustosVistos) {}
};

}  // namespace

// A new product's costs are written by UPDATEs after its rows are inserted:
// the product's own on its row, then each packaging's (times its quantity)
// on each row, so the target's update triggers see every cost.
TEST_F(ProdutoGatilhoTest, ANewProductsCostsReachTheUpdateTriggers) {
    auto p = Novo("CERVEJA");
    // Four different costs, so that two columns swapped would show. They are exact in binary,
    // which is what allows the SQL below to compare them with = instead of a tolerance.
    p->Custos().Fabrica.Atual = 1.5;
    p->Custos().Nota.Atual = 1.75;
    p->Custos().Reposicao.Atual = 2;
    p->Custos().Reposicao.MedioAtual = 2.25;
    ASSERT_TRUE(p->Save());
    const int id = p->IdProduto;
    const int caixa = p->Embalagens().GetItem(1)->IdProduto;

    // Used only for the failure message: it lists the costs recorded for a row, to show what was
    // written in place of the expected values.
    const std::string vistos = "SELECT LIST(Fabrica || '/' || Nota || '/' || Reposicao || '/' || ReposicaoMedio, ' ') "
                               "FROM TESTE_CUSTOS_VISTOS WHERE IdProduto = ?";
    // The product's costs, then the main packaging's (quantity 1).
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TESTE_CUSTOS_VISTOS WHERE IdProduto = ?", {id}), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TESTE_CUSTOS_VISTOS WHERE IdProduto = ? AND Fabrica = 1.5 AND "
                    "Nota = 1.75 AND Reposicao = 2 AND ReposicaoMedio = 2.25",
                    {id}),
              2);
    // The box of 12: its costs times 12.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TESTE_CUSTOS_VISTOS WHERE IdProduto = ?", {caixa}), 1);
    // 1.5, 1.75, 2 and 2.25 times 12. The single recorded update means the box's row did not first
    // receive the unit's costs.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TESTE_CUSTOS_VISTOS WHERE IdProduto = ? AND Fabrica = 18 AND "
                    "Nota = 21 AND Reposicao = 24 AND ReposicaoMedio = 27",
                    {caixa}),
              1)
        << Valor(vistos, {caixa}).AsString();
    EXPECT_DOUBLE_EQ(Valor("SELECT Reposicao_Atual FROM TEstProduto WHERE IdProduto = ?", {caixa}).AsDouble(), 24);
    EXPECT_DOUBLE_EQ(Valor("SELECT Reposicao_Atual FROM TEstProduto WHERE IdProduto = ?", {id}).AsDouble(), 2);
}

TEST_F(ProdutoTest, TheFirstPackagingKeepsItsIdOnlyWhenTheParameterSaysSo) {
    // The first round draws from an empty table, so it cannot arrive at 500 by itself; the id is
    // then still free for the round that asks for it.
    for (bool ligado : {false, true}) {
        GravaParametro(TParametroEnum::EstProdutoComIdAEscolha, ligado ? 1 : 0);
        auto p = TProduto::CreateCompleto(ligado ? "ESCOLHIDO" : "SEQUENCIAL", "", "22030000", 1);
        p->Embalagens().GetItem(0)->IdProduto = 500;
        p->Save();
        EXPECT_EQ(p->IdProduto == 500, ligado) << ligado;
    }
}

TEST_F(ProdutoTest, AGridVariantWritesOnlyItsMainPackaging) {
    // All three rows name 20 as their main product. Only the grid row inserted last tells the
    // variant 21 from the box 22.
    Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, DescComum, CodNCM, IdSubGrupo, "
            "VarejoPreco) VALUES (20, 20, 'CAMISA', 'CAMISA', '61091000', 1, 50)");
    Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, DescComum, CodNCM, IdSubGrupo, "
            "VarejoPreco) VALUES (21, 20, 'CAMISA - P', 'CAMISA - P', '61091000', 1, 50)");
    Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, DescComum, CodNCM, IdSubGrupo, "
            "Embalagem, QtdeEmbalagem, VarejoPreco) VALUES (22, 20, 'CAMISA CX', 'CAMISA', '61091000', 1, 'CX', 10, 400)");
    Executa("INSERT INTO TEstProdutoGrade (IdProdutoGrade, IdProdutoPrincipal, IdProdutoVariacao) VALUES (1, 20, 21)");

    auto principal = TProduto::Create();
    principal->Load(20);
    ASSERT_EQ(principal->Embalagens().Count(), 2);  // the variant is no packaging
    EXPECT_TRUE(principal->Embalagens().GetItem(0)->Principal);
    EXPECT_FALSE(principal->Embalagens().GetItem(1)->Principal);

    auto variante = TProduto::Create();
    variante->Load(21);
    ASSERT_EQ(variante->Embalagens().Count(), 1);
    // The variant is given a second packaging that must not be stored: the table still has 3 rows
    // after the save, while the new price does reach row 21.
    auto extra = TEmbalagem::Create();
    extra->Embalagem = "PC";
    variante->Embalagens().Adiciona(std::move(extra));
    variante->DefinePrecoVenda(55);
    variante->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), 3);
    EXPECT_DOUBLE_EQ(Valor("SELECT VarejoPreco FROM TEstProduto WHERE IdProduto = 21").AsDouble(), 55);
}

TEST_F(ProdutoTest, BatchesLoadForAMedicineWithoutBatchControl) {
    // The two products differ in their NCM, and each has a batch with a balance. Only the first
    // code is that of a medicine, so the NCM alone decides whether the batches are loaded.
    Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, CodNCM) VALUES (7, 7, 'REMEDIO', "
            "'30049099')");
    Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, CodNCM) VALUES (8, 8, 'OUTRO', "
            "'22030000')");
    Executa("INSERT INTO TEstProdutoLote (Empresa, IdProdutoPrincipal, Lote, Saldo) VALUES (1, 7, 'L1', 4)");
    Executa("INSERT INTO TEstProdutoLote (Empresa, IdProdutoPrincipal, Lote, Saldo) VALUES (1, 8, 'L2', 4)");
    auto p = TProduto::Create();
    p->Load(7);
    EXPECT_EQ(p->Lotes().Count(), 1);
    p->Load(8);
    // The same object held a batch a moment ago, so this also shows that loading another product
    // empties the list.
    EXPECT_EQ(p->Lotes().Count(), 0);
}

TEST_F(ProdutoTest, AnOpeningCountIsWrittenForANewProductOnly) {
    auto p = TProduto::CreateCompleto("CONTADO", "", "22030000", 1);
    p->EstoqueInicial = 5;
    p->Save();
    // The opening count becomes an inventory in store 1, and its 5 units appear as a stock
    // movement of the product.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstInventario WHERE IdAlmox = 1"), 1);
    EXPECT_DOUBLE_EQ(Valor("SELECT SUM(Qtde) FROM TEstProdutoMovimento WHERE IdProduto = ?", {p->IdProduto}).AsDouble(),
                     5);
    // EstoqueInicial is not reset here; the state left by the first save is what should keep a
    // second inventory from being written.
    p->Save();  // editing: no new count
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstInventario"), 1);
}
