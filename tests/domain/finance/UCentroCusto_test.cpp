// Cost centres against the target schema: keys per company, the tree
// procedure after every write, and their lookups.
#include "domain/finance/UCentroCusto.h"

#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The procedure notes each run with the number of cost centres it saw.
const char* const AjusteRegistrado = R"(
CREATE TABLE TAjusteCentroCusto (Execucao INTEGER, Linhas INTEGER);
CREATE SEQUENCE GAjusteCentroCusto;
SET TERM ^ ;
CREATE OR ALTER PROCEDURE AJUSTACENTROCUSTO AS
BEGIN
  INSERT INTO TAjusteCentroCusto (Execucao, Linhas)
    SELECT GEN_ID(GAjusteCentroCusto, 1), COUNT(*) FROM TCCUCENTROCUSTO;
END^
SET TERM ; ^
)";

// Runs a query without parameters and reads its first value as an integer, which suits both the
// counts and the single columns checked below.
int Valor(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }

// Fixture whose database replaces AJUSTACENTROCUSTO with a version that logs its runs. The tests
// can then tell how often a save called the procedure, and from the logged row count whether the
// call came before or after the write.
class CentroCustoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Usuario = TUsuario::Create("FINANCEIRO");
        Usuario->IdUsuario = 7;
        UsuarioAtual = Usuario.get();
    }

    // Builds a cost centre in memory without saving it. Ativo is left unset, so a test can see
    // what Save does to it. The abbreviation is the first three characters: "FROTA" gives "FRO".
    std::unique_ptr<TCentroCusto> Novo(const std::string& descricao, int pai = 0) {
        auto centro = TCentroCusto::Create();
        centro->Descricao = descricao;
        centro->Abreviatura = descricao.substr(0, 3);
        centro->IdCentroCustoPai = pai;
        centro->Tipo = 3;
        return centro;
    }

    // The replaced procedure inserts one row per run, so the row count is the number of runs.
    int Ajustes() { return Valor("SELECT COUNT(*) FROM TAjusteCentroCusto"); }

    TestSupport::TargetDatabase Db{AjusteRegistrado};
    TestSupport::StartupServices Servicos;
    std::unique_ptr<TUsuario> Usuario;
};

TEST_F(CentroCustoTest, ANewCostCentreTakesTheCompanysNextIdIsActiveAndAdjustsTheTree) {
    ExecSQL("INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, DESCRICAO) VALUES (1, 4, 'ADMINISTRATIVO')");
    ExecSQL("INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, DESCRICAO) VALUES (2, 30, 'OUTRA EMPRESA')");
    auto centro = Novo("FROTA", 4);
    // The id set here is overwritten on insert. The highest id of company 1 is 4, so the new one
    // is 5; the 30 of company 2 plays no part.
    centro->IdCentroCusto = 99;  // a new cost centre always draws its id
    ASSERT_FALSE(centro->Ativo);
    EXPECT_TRUE(centro->Save());

    EXPECT_EQ(centro->IdCentroCusto, 5);
    EXPECT_TRUE(centro->Ativo);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUCENTROCUSTO WHERE EMPRESA = 1 AND IDCENTROCUSTO = 5 AND ATIVO = 'S' "
                    "AND IDCENTROCUSTOPAI = 4 AND DESCRICAO = 'FROTA' AND ABREVIATURA = 'FRO' AND TIPO = 3 "
                    "AND IDUSUARIO = 7"),
              1);
    // After the row was written.
    EXPECT_EQ(Valor("SELECT Linhas FROM TAjusteCentroCusto"), 3);
}

TEST_F(CentroCustoTest, EditingUpdatesTheRowAndViewingNeitherWritesNorAdjusts) {
    auto centro = Novo("FROTA");
    centro->Save();
    // The caller picks the operation through State: rsEditing makes the next Save an update of the
    // same row.
    centro->State = rsEditing;
    centro->Descricao = "FROTA LEVE";
    // Activation belongs to the insert alone; an edit has to keep the false given here and store
    // 'N'.
    centro->Ativo = false;
    // Larger than 2147483647, so the value survives only if it is written as a 64-bit number.
    centro->IdExterno = 5000000000LL;
    centro->Save();
    // One run for the insert and one for the update. The save in rsViewing below must leave this
    // at 2, though it still returns true.
    EXPECT_EQ(Ajustes(), 2);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUCENTROCUSTO WHERE DESCRICAO = 'FROTA LEVE' AND ATIVO = 'N' "
                    "AND ID_EXTERNO = 5000000000"),
              1);

    centro->State = rsViewing;
    centro->Descricao = "NÃO GRAVADO";
    EXPECT_TRUE(centro->Save());
    EXPECT_EQ(Ajustes(), 2);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUCENTROCUSTO WHERE DESCRICAO = 'FROTA LEVE'"), 1);
}

TEST_F(CentroCustoTest, DeletingRemovesTheRowThenAdjustsTheTree) {
    auto centro = Novo("FROTA");
    centro->Save();
    Novo("OBRAS")->Save();
    centro->State = rsDeleting;
    centro->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUCENTROCUSTO"), 1);
    // Two inserts and one delete make three runs.
    EXPECT_EQ(Ajustes(), 3);
    // The third run saw one row, so the delete came first. Called earlier, the procedure would
    // have counted 2.
    EXPECT_EQ(Valor("SELECT Linhas FROM TAjusteCentroCusto WHERE Execucao = 3"), 1);
}

TEST_F(CentroCustoTest, LoadsTheCostCentreOfItsCompanyOrSaysItIsMissing) {
    ExecSQL("INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, IDCENTROCUSTOPAI, DESCRICAO, ABREVIATURA, TIPO, "
            "ATIVO, ID_EXTERNO) VALUES (1, 8, 2, 'OBRAS', 'OBR', 2, 'S', 4294967301)");
    ExecSQL("INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, DESCRICAO, ATIVO) VALUES (2, 9, 'ALHEIO', 'S')");

    auto centro = TCentroCusto::Localiza(8);
    ASSERT_NE(centro, nullptr);
    EXPECT_EQ(centro->Empresa, 1);
    EXPECT_EQ(centro->IdCentroCusto, 8);
    EXPECT_EQ(centro->IdCentroCustoPai, 2);
    EXPECT_EQ(centro->Descricao, "OBRAS");
    EXPECT_EQ(centro->Abreviatura, "OBR");
    EXPECT_EQ(centro->Tipo, 2);
    EXPECT_TRUE(centro->Ativo);
    // Above the 32-bit range: read whole, so that a save does not cut it.
    EXPECT_EQ(centro->IdExterno, 4294967301LL);
    EXPECT_EQ(centro->State, rsInserting);

    // Another company's cost centre is not this company's.
    try {
        // Load reports a missing record by throwing, while Localiza returns null for the same id.
        // Callers of Localiza therefore have to test the pointer.
        centro->Load(9);
        ADD_FAILURE() << "a cost centre of company 2 was loaded";
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Centro de custo não encontrado !!!");
    }
    EXPECT_EQ(TCentroCusto::Localiza(9), nullptr);

    // The id already held and 0 read nothing.
    ExecSQL("UPDATE TCCUCENTROCUSTO SET DESCRICAO = 'MUDOU' WHERE IDCENTROCUSTO = 8");
    // The failed load of 9 left 8 as the id held, so this call reads nothing and the description
    // stays 'OBRAS' although the row has changed.
    centro->Load(8);
    EXPECT_EQ(centro->Descricao, "OBRAS");
    centro->Load(0);
    EXPECT_EQ(centro->IdCentroCusto, 8);
    // An id of 0 is not a missing record: Localiza returns an empty object here, not null.
    auto vazio = TCentroCusto::Localiza(0);
    ASSERT_NE(vazio, nullptr);
    EXPECT_EQ(vazio->IdCentroCusto, 0);
}

TEST_F(CentroCustoTest, ACopyTakesTheTreeFieldsOnly) {
    auto centro = Novo("FROTA", 2);
    centro->IdCentroCusto = 6;
    centro->Ativo = true;
    centro->IdExterno = 12;
    // Differs from the current company, so the check below shows that the copy keeps the 1 it got
    // on creation.
    centro->Empresa = 3;
    auto copia = TCentroCusto::Create();
    copia->Assign(*centro);
    EXPECT_EQ(copia->IdCentroCusto, 6);
    EXPECT_EQ(copia->IdCentroCustoPai, 2);
    EXPECT_EQ(copia->Descricao, "FROTA");
    EXPECT_EQ(copia->Abreviatura, "FRO");
    EXPECT_EQ(copia->Tipo, 3);
    EXPECT_TRUE(copia->Ativo);
    // The external id stays with the original: 12 there, 0 in the copy.
    EXPECT_EQ(copia->IdExterno, 0);
    EXPECT_EQ(copia->Empresa, 1);
}

// Another connection takes the id the save has just read: the trigger, once,
// writes a row of that id first, so the save's own INSERT collides.
const char* const IdTomadoUmaVez = R"(
CREATE SEQUENCE GTomaId;
SET TERM ^ ;
CREATE TRIGGER TCCUCENTROCUSTO_TomaId FOR TCCUCENTROCUSTO BEFORE INSERT AS
BEGIN
  IF (GEN_ID(GTomaId, 1) = 1) THEN
    INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, DESCRICAO) VALUES (NEW.EMPRESA, NEW.IDCENTROCUSTO, 'OUTRO');
END^
SET TERM ; ^
)";

// Stands outside the fixture because it needs a different script for its database.
TEST(CentroCustoColisaoTest, AnIdTakenMeanwhileIsDrawnAgainOnce) {
    TestSupport::TargetDatabase db(IdTomadoUmaVez);
    TestSupport::StartupServices servicos;
    auto centro = TCentroCusto::Create();
    centro->Descricao = "FROTA";
    // The trigger's first run gets 1 from the sequence and inserts a row with the same key, so the
    // save's own INSERT fails and Save has to draw an id again. Firebird does not roll sequences
    // back, so later runs get higher numbers and the retry meets no second collision.
    EXPECT_NO_THROW(centro->Save());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUCENTROCUSTO WHERE DESCRICAO = 'FROTA'"), 1);
    // Compares with the object instead of a fixed number: what matters is that the object ends up
    // with the id that was really stored, not the one from the failed attempt.
    EXPECT_EQ(Valor("SELECT IDCENTROCUSTO FROM TCCUCENTROCUSTO WHERE DESCRICAO = 'FROTA'"), centro->IdCentroCusto);
}

}  // namespace
