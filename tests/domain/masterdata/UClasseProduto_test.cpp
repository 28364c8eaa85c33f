/*
 * Checks the product class record together with its commission grid and its list of add-ons,
 * against a test database. Both parts come into being when first asked for, and Save writes them
 * only if they exist, so whether a test calls GradeDeComissao() or Complementos() before Save
 * decides what happens to the stored data. Rows are prepared and read back with plain SQL. Grid
 * rows belong to a company, and the tests run with company 1 as the current one.
 */
#include "domain/masterdata/UClasseProduto.h"

#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

// Takes a whole statement, not a table name, and gives back whatever integer it selects; one test
// reads a parent id with it.
int Conta(const std::string& sql, const std::vector<Variant>& valores = {}) { return Valor(sql, valores).AsInteger(); }

// Names just the two columns a class needs here, leaving the others to the table's defaults.
void InsereClasse(int id, const std::string& descricao) {
    Executa("INSERT INTO TEstClasse (IdClasse, Descricao) VALUES (?, ?)", {id, descricao});
}

class ClasseProdutoTest : public ::testing::Test {
protected:
    // Runs once the members below are built, so Executa already has a database. Sellers 10 and 11
    // belong to company 1 and seller 12 to company 2, which lets the grid tests tell the companies
    // apart.
    void SetUp() override {
        Executa("INSERT INTO TVdaComissionado (Empresa, IdComissionado, Nome) VALUES (1, 10, 'ANA')");
        Executa("INSERT INTO TVdaComissionado (Empresa, IdComissionado, Nome) VALUES (1, 11, 'BRUNO')");
        Executa("INSERT INTO TVdaComissionado (Empresa, IdComissionado, Nome) VALUES (2, 12, 'CARLA')");
    }
    // Writes the line without asking whether the seller exists, so a test can store one that the
    // grid must skip.
    void InsereGrade(int empresa, int classe, int comissionado, double vista, double prazo) {
        Executa("INSERT INTO TEstClasseGradeComissao (Empresa, IdClasse, IdComissionado, AVista, APrazo) "
                "VALUES (?, ?, ?, ?, ?)",
                {empresa, classe, comissionado, vista, prazo});
    }

    // Declared before the services, so the database is there when they start and is still there
    // when they are taken down.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

// Uses no fixture: creating, filling and clearing a class needs no database.
TEST(TClasseProduto, StartsWithoutImageAndClearsToARootMobileClass) {
    auto classe = TClasseProduto::Create();
    EXPECT_EQ(classe->Imagem, -1);
    EXPECT_FALSE(classe->Mobile);
    classe->IdClasse = 5;
    classe->Descricao = "BEBIDAS";
    // The id is padded to three digits, so 5 becomes "005".
    EXPECT_EQ(classe->ToString(), "005-BEBIDAS");

    classe->IdClassePai = 3;
    classe->Imagem = 4;
    classe->Limpa();
    EXPECT_EQ(classe->IdClassePai, 0);
    EXPECT_EQ(classe->Imagem, -1);
    // Clearing is not the same as starting anew: a class from Create has Mobile false, while Limpa
    // sets it to true.
    EXPECT_TRUE(classe->Mobile);
    EXPECT_EQ(classe->IdClasse, 5);  // the rest stays
}

TEST_F(ClasseProdutoTest, ANewClassRoundTripsEveryColumn) {
    InsereClasse(7, "PAI");
    auto classe = TClasseProduto::Create();
    classe->Descricao = "FRIOS";
    classe->Ajuste = true;
    classe->AjustePercentual = Currency(2.5);
    classe->Desconto = true;
    classe->DescontoPercentual = Currency(10);
    // Has more decimals than money keeps. With four places, 35.123456 is read back as 35.1235, the
    // last digit rounded up.
    classe->MargemLucro = 35.123456;
    classe->Monitorado = true;
    classe->Imagem = 3;
    classe->Mobile = true;
    classe->ComissaoEspecial = true;
    classe->IdClassePai = 7;
    classe->ComissaoPrazo = 2.25;
    classe->ComissaoVista = 1.75;
    UsuarioAtual->Usuario = "importa";  // the login, other than the name
    classe->Save();
    EXPECT_EQ(classe->IdClasse, 8);  // the highest stored plus one
    EXPECT_EQ(Valor("SELECT Usuario FROM TEstClasse WHERE IdClasse = 8").AsString(), "importa");

    // A second record is used so that the values come from the row and not from the memory of the
    // one that saved it.
    auto lida = TClasseProduto::Create();
    lida->Load(8);
    EXPECT_EQ(lida->State, rsInserting);  // loading does not move the state
    EXPECT_EQ(lida->Descricao, "FRIOS");
    EXPECT_TRUE(lida->Ajuste);
    EXPECT_EQ(lida->AjustePercentual, Currency(2.5));
    EXPECT_TRUE(lida->Desconto);
    EXPECT_EQ(lida->DescontoPercentual, Currency(10));
    EXPECT_DOUBLE_EQ(lida->MargemLucro, 35.1235);  // read as money
    EXPECT_TRUE(lida->Monitorado);
    EXPECT_EQ(lida->Imagem, 3);
    EXPECT_TRUE(lida->Mobile);
    EXPECT_TRUE(lida->ComissaoEspecial);
    EXPECT_EQ(lida->IdClassePai, 7);
    EXPECT_DOUBLE_EQ(lida->ComissaoPrazo, 2.25);
    EXPECT_DOUBLE_EQ(lida->ComissaoVista, 1.75);
}

TEST_F(ClasseProdutoTest, ARootClassIsWrittenWithoutParent) {
    InsereClasse(7, "PAI");
    struct Caso {
        int pai;
        bool nulo;
    } casos[] = {{0, true}, {-1, true}, {7, false}};
    // Zero and negative parents both mean a root class and are stored as NULL, while 7 is a real
    // row and is stored as it is.
    for (const Caso& c : casos) {
        auto classe = TClasseProduto::Create();
        classe->Descricao = "FILHA";
        classe->IdClassePai = c.pai;
        classe->Save();
        int nulos = Conta("SELECT COUNT(*) FROM TEstClasse WHERE IdClasse = ? AND IdClassePai IS NULL",
                          {classe->IdClasse});
        EXPECT_EQ(nulos, c.nulo ? 1 : 0) << c.pai;
        if (!c.nulo) {
            EXPECT_EQ(Conta("SELECT IdClassePai FROM TEstClasse WHERE IdClasse = ?", {classe->IdClasse}), 7);
        }
    }
}

// Unlike a city, a class is not removed by saving it with rsDeleting: each of the three states
// here rewrites the row, and the count at the end is still 1.
TEST_F(ClasseProdutoTest, AnyStateButInsertingUpdatesTheRow) {
    InsereClasse(3, "ANTIGA");
    for (TRecordState estado : {rsEditing, rsViewing, rsDeleting}) {
        auto classe = TClasseProduto::Create();
        classe->Load(3);
        classe->State = estado;
        // The number of the state makes each round's text different, so an earlier round's update
        // cannot pass for the current one.
        classe->Descricao = "NOVA " + std::to_string(int(estado));
        classe->Save();
        EXPECT_EQ(Valor("SELECT Descricao FROM TEstClasse WHERE IdClasse = 3").AsString(), classe->Descricao);
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstClasse"), 1);
}

TEST_F(ClasseProdutoTest, LoadingAMissingClassRaisesAndZeroClears) {
    auto classe = TClasseProduto::Create();
    try {
        classe->Load(42);
        FAIL() << "no error";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Classe não encontrada! (ID: 42)");
    }
    InsereClasse(4, "X");
    classe->Load(4);
    // Gives Load(0) something to clear; the row itself has no parent.
    classe->IdClassePai = 9;
    classe->Load(0);
    EXPECT_EQ(classe->IdClassePai, 0);
    EXPECT_TRUE(classe->Mobile);
}

TEST_F(ClasseProdutoTest, IdClassePorDescricaoLooksUpTheUpperCasedText) {
    InsereClasse(6, "LATICÍNIOS");
    EXPECT_EQ(IdClassePorDescricao("laticínios"), 6);
    EXPECT_EQ(IdClassePorDescricao("LATICÍNIOS"), 6);
    // A text that matches no class answers 1, even though no class 1 is stored here, so the result
    // does not tell whether anything was found.
    EXPECT_EQ(IdClassePorDescricao("PADARIA"), 1);
    EXPECT_EQ(IdClassePorDescricao("' OR 1=1 --"), 1);
}

TEST_F(ClasseProdutoTest, AGridNeverAskedForLeavesTheGridRowsAlone) {
    InsereClasse(3, "X");
    InsereGrade(1, 3, 10, 1, 2);
    auto classe = TClasseProduto::Create();
    classe->Load(3);
    classe->State = rsEditing;
    classe->Save();
    // Asking whether there is a grid does not load one, and neither did Load or Save.
    EXPECT_FALSE(classe->TemGradeDeComissao());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstClasseGradeComissao"), 1);
}

TEST_F(ClasseProdutoTest, ALoadedGridReplacesTheClassRowsOfTheCurrentCompany) {
    InsereClasse(3, "X");
    InsereGrade(1, 3, 10, 1, 2);
    InsereGrade(1, 3, 99, 5, 5);  // a seller the company does not have: not loaded
    InsereGrade(2, 3, 12, 3, 4);  // another company's line: kept
    auto classe = TClasseProduto::Create();
    classe->Load(3);
    // This first call reads the grid. It returns a reference, so the line added below goes into
    // the grid that the class will save.
    TGradeDeComissao& grade = classe->GradeDeComissao();
    ASSERT_EQ(grade.Count(), 1);
    EXPECT_EQ(grade.IdDono, 3);
    EXPECT_EQ(grade.Item(0)->Nome, "ANA");
    EXPECT_DOUBLE_EQ(grade.Item(0)->ComissaoVista, 1);
    EXPECT_DOUBLE_EQ(grade.Item(0)->ComissaoPrazo, 2);

    grade.Adiciona(11, 1.5, 2.5);
    classe->State = rsEditing;
    classe->Save();
    // Save replaces the lines of class 3 in company 1 with those in memory: ANA, who was loaded,
    // and seller 11, just added. Seller 99 was stored but not loaded, so that line is gone
    // afterwards.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstClasseGradeComissao WHERE Empresa = 1 AND IdClasse = 3"), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstClasseGradeComissao WHERE Empresa = 1 AND IdComissionado = 99"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstClasseGradeComissao WHERE Empresa = 2"), 1);
    EXPECT_DOUBLE_EQ(Valor("SELECT APrazo FROM TEstClasseGradeComissao WHERE IdComissionado = 11").AsDouble(), 2.5);
    EXPECT_EQ(Valor("SELECT Usuario FROM TEstClasseGradeComissao WHERE IdComissionado = 11").AsString(),
              "IMPORTACAO");
}

TEST_F(ClasseProdutoTest, ANewClassSavesItsGridUnderItsNewId) {
    InsereClasse(4, "X");
    auto classe = TClasseProduto::Create();
    classe->Descricao = "NOVA";
    // The grid is filled while the class still has no id. Its lines must be written after Save has
    // drawn one, 4 + 1 = 5, or they would belong to no class.
    classe->GradeDeComissao().Adiciona(10, 1, 2);
    classe->Save();
    EXPECT_EQ(classe->IdClasse, 5);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstClasseGradeComissao WHERE Empresa = 1 AND IdClasse = 5"), 1);
}

TEST_F(ClasseProdutoTest, AddOnIdsAreWrittenOnlyWhileTheListExists) {
    Executa("INSERT INTO TFdsComplemento (IdComplemento, descricao, valor) VALUES (21, 'BACON', 2)");
    Executa("INSERT INTO TEstClasse (IdClasse, Descricao, IdsComplementos) VALUES (3, 'X', '21, ')");
    auto classe = TClasseProduto::Create();
    classe->Load(3);
    classe->State = rsEditing;
    classe->IdsComplementos = "99, ";  // not the list: never written by itself
    classe->Save();
    EXPECT_EQ(Valor("SELECT IdsComplementos FROM TEstClasse WHERE IdClasse = 3").AsString(), "21, ");

    // Asking for the list makes it exist, so from here on Save writes the column. An empty list is
    // stored as NULL, not as empty text.
    classe->Complementos().Clear();
    classe->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstClasse WHERE IdClasse = 3 AND IdsComplementos IS NULL").AsInteger(),
              1);
}

TEST_F(ClasseProdutoTest, AssignCopiesTheFieldsAndTheGridButNotTheAddOnText) {
    InsereClasse(3, "ORIGEM");
    InsereGrade(1, 3, 10, 1, 2);
    auto origem = TClasseProduto::Create();
    origem->Load(3);
    origem->IdsComplementos = "5, ";
    origem->ComissaoVista = 4;
    // Called for its effect: Load alone does not bring the grid, and the copy should have one to
    // receive.
    origem->GradeDeComissao();
    auto copia = TClasseProduto::Create();
    copia->Assign(*origem);
    EXPECT_EQ(copia->IdClasse, 3);
    EXPECT_EQ(copia->Descricao, "ORIGEM");
    EXPECT_DOUBLE_EQ(copia->ComissaoVista, 4);
    EXPECT_EQ(copia->IdsComplementos, "");
    ASSERT_TRUE(copia->TemGradeDeComissao());
    ASSERT_EQ(copia->GradeDeComissao().Count(), 1);
    EXPECT_EQ(copia->GradeDeComissao().Item(0)->IdComissionado, 10);
    // The pointers differ, so the copy has lines of its own and a change to one grid does not
    // reach the other.
    EXPECT_NE(copia->GradeDeComissao().Item(0), origem->GradeDeComissao().Item(0));
}

namespace {

// Another writer takes the id the save has just read: the trigger, once,
// writes a row of that id first, so the save's own INSERT collides.
const char* const IdTomadoUmaVez = R"(
CREATE SEQUENCE GTomaIdClasse;
SET TERM ^ ;
CREATE TRIGGER TEstClasse_TomaId FOR TEstClasse BEFORE INSERT AS
BEGIN
  /* A sequence counts outside the transaction: only the first INSERT is met. */
  IF (GEN_ID(GTomaIdClasse, 1) = 1) THEN
    INSERT INTO TEstClasse (IdClasse, Descricao) VALUES (NEW.IdClasse, 'OUTRO ESCRITOR');
END^
SET TERM ; ^
)";

}  // namespace

TEST(ClasseProdutoColisaoTest, AnIdTakenMeanwhileIsDrawnAgainOnce) {
    // The script adds the trigger to this database alone, which is why the test does not use the
    // shared fixture.
    TestSupport::TargetDatabase db(IdTomadoUmaVez);
    TestSupport::StartupServices servicos;
    auto classe = TClasseProduto::Create();
    classe->Descricao = "MINHA";
    // The first INSERT draws 1 from the sequence, so the trigger writes a rival row, whose own
    // trigger draws 2 and stops there. The save then collides and tries again; that INSERT draws 3
    // and meets no rival.
    EXPECT_NO_THROW(classe->Save());
    // The failed INSERT took the other writer's row with it: the id read
    // again is free.
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TEstClasse", {}).AsInteger(), 1);
    // Looks the row up by the id the record ended with, which shows that the record and the table
    // agree after the second try.
    EXPECT_EQ(SelectValueParams("SELECT Descricao FROM TEstClasse WHERE IdClasse = ?", {classe->IdClasse}).AsString(),
              "MINHA");
}
