// Expense types and their predefined splits against the target schema.
#include "domain/finance/UTipoDespesa.h"

#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both helpers run the statement with an empty parameter list, so any values must already be in
// the text.
int Valor(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }
std::string Texto(const std::string& sql) { return SelectValueParams(sql, {}).AsString(); }

// GoogleTest builds a new fixture object for each test, so the database and services are set up
// anew and rows or ids do not carry over between tests.
class TipoDeDespesaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Centres 10 and 11 are the ones the shares below refer to. SetUp runs after the members
        // are constructed, so the database is there for these inserts.
        ExecSQL("INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, DESCRICAO, ATIVO) VALUES (1, 10, 'FROTA', 'S')");
        ExecSQL("INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, DESCRICAO, ATIVO) VALUES (1, 11, 'OBRAS', 'S')");
    }

    // Adds one share to the split in memory; nothing is written until the type is saved. The
    // centre is loaded by id, so it should be one of those inserted in SetUp.
    void Parte(TTipoDeDespesa& tipo, int idCentroCusto, double percentual) {
        auto parte = TCustoPreDefinido::Create();
        parte->CentroCusto().Load(idCentroCusto);
        parte->Percentual = percentual;
        tipo.CustosPreDefinidos().Adiciona(std::move(parte));
    }

    // Type 3 "COMBUSTÍVEL" of supplier 40 with a split of two shares.
    void GravaTipo3() {
        ExecSQL("INSERT INTO TPagDespesaTipo (IdDespesaTipo, IdDespesaGrupo, Descricao, Ativo, ImprimeRecibo, "
                "PermiteAlterarTipoCusto, CustoPredefinido, IdFornecedor) "
                "VALUES (3, 2, 'COMBUSTÍVEL', 'N', 'S', 'S', 'S', 40)");
        // The shares have ids 1 and 2 and percentages 70 and 30. Later checks rely on these: the
        // sum is 100, and ids of 10 or more can only come from a rewrite.
        ExecSQL("INSERT INTO TCCUPredefinido (EMPRESA, IDPREDEFINIDO, IDCENTROCUSTO, PERCENTUAL, IdTipoDespesa) "
                "VALUES (1, 1, 10, 70, 3)");
        ExecSQL("INSERT INTO TCCUPredefinido (EMPRESA, IDPREDEFINIDO, IDCENTROCUSTO, PERCENTUAL, IdTipoDespesa) "
                "VALUES (1, 2, 11, 30, 3)");
    }

    // Declared before the services, so it is constructed first and destroyed last. Changing the
    // order would start the services without the database.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

TEST_F(TipoDeDespesaTest, ANewTypeTakesTheTablesNextIdAndItsSplitIsWrittenUnderIt) {
    // A type of company 2 with id 6. The new type must get 7, so here the id is counted over the
    // whole table and not per company.
    ExecSQL("INSERT INTO TPagDespesaTipo (Empresa, IdDespesaTipo, Descricao) VALUES (2, 6, 'OUTRA EMPRESA')");
    auto tipo = TTipoDeDespesa::Create();
    EXPECT_TRUE(tipo->Ativo);
    tipo->Descricao = "MANUTENÇÃO";
    tipo->CustoPredefinido = true;
    Parte(*tipo, 10, 100);
    EXPECT_TRUE(tipo->Save());

    EXPECT_EQ(tipo->IdDespesaTipo, 7);
    // Flags are stored as 'S' or 'N', and the group and supplier ids left unset are stored as
    // NULL, not as 0.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TPagDespesaTipo WHERE IdDespesaTipo = 7 AND Empresa = 1 "
                    "AND Descricao = 'MANUTENÇÃO' AND Ativo = 'S' AND CustoPredefinido = 'S' AND ImprimeRecibo = 'N' "
                    "AND PermiteAlterarTipoCusto = 'N' AND IdDespesaGrupo IS NULL AND IdFornecedor IS NULL"),
              1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUPredefinido WHERE IdTipoDespesa = 7 AND IDCENTROCUSTO = 10"), 1);
}

TEST_F(TipoDeDespesaTest, LoadsATypeWithItsSplit) {
    GravaTipo3();
    // This share belongs to an account operation that also has number 3 and names no expense type.
    // It must stay out of the split, which is why two shares are expected and not three.
    ExecSQL("INSERT INTO TCCUPredefinido (EMPRESA, IDPREDEFINIDO, IDCENTROCUSTO, IdCtaOperacao) VALUES (1, 3, 10, 3)");

    auto tipo = TTipoDeDespesa::Create();
    tipo->Load(3);
    EXPECT_EQ(tipo->IdDespesaTipo, 3);
    EXPECT_EQ(tipo->IdDespesaGrupo, 2);
    EXPECT_EQ(tipo->Descricao, "COMBUSTÍVEL");
    EXPECT_FALSE(tipo->Ativo);
    EXPECT_TRUE(tipo->ImprimeRecibo);
    EXPECT_TRUE(tipo->PermiteAlterarTipoCusto);
    EXPECT_TRUE(tipo->CustoPredefinido);
    EXPECT_EQ(tipo->IdFornecedor, 40);
    // Load leaves the object in the inserting state. A Save right after it would write a new type,
    // so a caller who wants to change the loaded one must set rsEditing first.
    EXPECT_EQ(tipo->State, rsInserting);
    ASSERT_EQ(tipo->CustosPreDefinidos().Count(), 2);
    EXPECT_EQ(tipo->GetPrimaryKey().size(), 4u);

    // Loading the same type again keeps its split (a save then writes it
    // back, instead of deleting it).
    tipo->Load(3);
    EXPECT_EQ(tipo->CustosPreDefinidos().Count(), 2);

    // Type 0 only clears the split.
    tipo->Load(0);
    EXPECT_EQ(tipo->CustosPreDefinidos().Count(), 0);
    // The other fields keep the values of the last loaded type, so after Load(0) the object is not
    // blank.
    EXPECT_EQ(tipo->IdDespesaTipo, 3);
    EXPECT_EQ(tipo->Descricao, "COMBUSTÍVEL");

    try {
        tipo->Load(99);
        // ADD_FAILURE records the failure without leaving the test, unlike FAIL.
        ADD_FAILURE();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Tipo de Despesa não encontrado !!!");
    }
}

TEST_F(TipoDeDespesaTest, SavingALoadedTypeUpdatesItAndRewritesItsWholeSplit) {
    GravaTipo3();
    // A share of type 4 with the highest id so far. It must survive the rewrite of type 3, and it
    // pushes the new share ids to 10 and up.
    ExecSQL("INSERT INTO TCCUPredefinido (EMPRESA, IDPREDEFINIDO, IDCENTROCUSTO, IdTipoDespesa) VALUES (1, 9, 10, 4)");
    auto tipo = TTipoDeDespesa::Create();
    tipo->Load(3);
    // Set after Load, which does not choose the editing state itself. Without it Save would insert
    // a second type.
    tipo->State = rsEditing;
    tipo->Descricao = "DIESEL";
    tipo->Ativo = true;
    // Zero means no supplier and has to reach the table as NULL. The COALESCE to -1 below tells
    // NULL from a stored 0.
    tipo->IdFornecedor = 0;
    tipo->Save();

    // Besides the seeded type 1 "DESPESAS".
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TPagDespesaTipo WHERE IdDespesaTipo <> 1"), 1);
    EXPECT_EQ(Texto("SELECT Descricao FROM TPagDespesaTipo WHERE IdDespesaTipo = 3"), "DIESEL");
    EXPECT_EQ(Texto("SELECT Ativo FROM TPagDespesaTipo WHERE IdDespesaTipo = 3"), "S");
    EXPECT_EQ(Valor("SELECT COALESCE(IdFornecedor, -1) FROM TPagDespesaTipo WHERE IdDespesaTipo = 3"), -1);
    // Every share again, under new ids; another type's share stays.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUPredefinido WHERE IdTipoDespesa = 3"), 2);
    // The old ids 1 and 2 are gone: the shares were deleted and inserted again, the first as 9 + 1
    // = 10.
    EXPECT_EQ(Valor("SELECT MIN(IDPREDEFINIDO) FROM TCCUPredefinido WHERE IdTipoDespesa = 3"), 10);
    // 70 + 30: the percentages read by Load survive the rewrite.
    EXPECT_EQ(Valor("SELECT SUM(PERCENTUAL) FROM TCCUPredefinido WHERE IdTipoDespesa = 3"), 100);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUPredefinido WHERE IdTipoDespesa = 4"), 1);
}

// In these two states Save skips the type's own row, and rsDeleting does not remove it either. The
// split is still written, so a caller cannot count on these states to leave the database
// untouched.
TEST_F(TipoDeDespesaTest, ViewingAndDeletingWriteNoTypeButTheSplit) {
    GravaTipo3();
    for (TRecordState estado : {rsViewing, rsDeleting}) {
        auto tipo = TTipoDeDespesa::Create();
        tipo->Load(3);
        tipo->State = estado;
        tipo->Descricao = "NÃO GRAVADO";
        // A share without a cost centre, added so that a written split differs from the loaded
        // one.
        tipo->CustosPreDefinidos().Adiciona(TCustoPreDefinido::Create());
        tipo->Save();
        EXPECT_EQ(Texto("SELECT Descricao FROM TPagDespesaTipo WHERE IdDespesaTipo = 3"), "COMBUSTÍVEL") << estado;
        // Two loaded shares and the added one make three. The second round starts from the three
        // rows the first one left, yet three are expected again and not four.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUPredefinido WHERE IdTipoDespesa = 3"), 3) << estado;
    }
}

TEST_F(TipoDeDespesaTest, ACopyTakesEveryFieldAndTheSplitButWritesUnderItsOwnId) {
    GravaTipo3();
    auto tipo = TTipoDeDespesa::Create();
    tipo->Load(3);
    auto copia = TTipoDeDespesa::Create();
    // Assign copies the id as well, so until it is saved the copy also says 3. The copy is still a
    // new record, which is why its Save takes the next id, 4, instead of updating type 3.
    copia->Assign(*tipo);
    EXPECT_EQ(copia->IdDespesaTipo, 3);
    EXPECT_EQ(copia->IdDespesaGrupo, 2);
    EXPECT_EQ(copia->Descricao, "COMBUSTÍVEL");
    EXPECT_FALSE(copia->Ativo);
    EXPECT_TRUE(copia->ImprimeRecibo);
    EXPECT_TRUE(copia->PermiteAlterarTipoCusto);
    EXPECT_TRUE(copia->CustoPredefinido);
    EXPECT_EQ(copia->IdFornecedor, 40);
    ASSERT_EQ(copia->CustosPreDefinidos().Count(), 2);

    // Saved as a new type once the original is gone: the split goes under
    // the copy's new id.
    tipo.reset();
    // With the original destroyed, this works only if the copy owns its shares. Shared pointers
    // into the original's list would dangle here.
    copia->Save();
    EXPECT_EQ(copia->IdDespesaTipo, 4);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUPredefinido WHERE IdTipoDespesa = 4"), 2);
    // The original's rows stay under 3, so the shares were copied and not moved.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUPredefinido WHERE IdTipoDespesa = 3"), 2);
}

}  // namespace
