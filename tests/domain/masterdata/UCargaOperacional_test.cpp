/*
 * Tests operational loads and the expenses they are made of, including how the links between them
 * are stored. Saving a load adds up its expenses' percentages, writes a row for each link and
 * draws the new ids. The fixture starts with three expenses for company 1 and a load for company
 * 2, which must stay out of sight. Later tests cover partial saves, refused deletions and copying.
 * The last one runs on a database with a trigger that takes a link id just as it is being used.
 */
#include "domain/masterdata/UCargaOperacional.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int Conta(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }

class CargaOperacionalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The percentages 3, 2 and 5 add up to the 10 that the tests expect for a full load.
        ExecSQL("INSERT INTO TEstDespesa (Empresa, IdDespesa, Descricao, Percentual) VALUES (1, 1, 'FRETE', 3)");
        ExecSQL("INSERT INTO TEstDespesa (Empresa, IdDespesa, Descricao, Percentual) VALUES (1, 2, 'SEGURO', 2)");
        ExecSQL("INSERT INTO TEstDespesa (Empresa, IdDespesa, Descricao, Percentual) VALUES (1, 3, 'ALUGUEL', 5)");
        // Its id is higher than any company 1 will draw. If ids were not counted per company, the
        // first new load would get 9 instead of 1.
        ExecSQL("INSERT INTO TEstCarga (Empresa, IdCarga, Descricao) VALUES (2, 8, 'OUTRA EMPRESA')");
    }
    std::unique_ptr<TDespesaOperacional> Despesa(int id) {
        auto despesa = TDespesaOperacional::Create();
        despesa->Load(id);
        return despesa;
    }
    // A new load of the three expenses, saved.
    std::unique_ptr<TCargaOperacional> NovaCarga() {
        auto carga = TCargaOperacional::Create();
        carga->Descricao = "PADRÃO";
        for (int id : {1, 2, 3}) {
            carga->Despesas().Adiciona(Despesa(id));
        }
        // The percentage is never set here, so the 10 found in the table comes from the save
        // itself. All three expenses must be added before it.
        carga->Save();
        return carga;
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(CargaOperacionalTest, ANewLoadIsWrittenWithItsExpensesAndReadBack) {
    auto carga = NovaCarga();
    EXPECT_EQ(carga->IdCarga, 1);  // company 2's load does not count
    EXPECT_DOUBLE_EQ(SelectValueParams("SELECT Percentual FROM TEstCarga WHERE Empresa = 1 AND IdCarga = 1", {})
                         .AsDouble(),
                     10.0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstCargaDespesas WHERE Empresa = 1 AND IdCarga = 1"), 3);

    auto lida = TCargaOperacional::Create();
    lida->Load(1);
    EXPECT_EQ(lida->State, rsEditing);
    EXPECT_EQ(lida->Descricao, "PADRÃO");
    EXPECT_DOUBLE_EQ(lida->Percentual, 10.0);
    ASSERT_EQ(lida->Despesas().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TDespesaOperacional& despesa = *lida->Despesas().GetItem(i);
        // The position was not set by the test either: the links come back numbered 1 to 3 in list
        // order, each with a stored identifier.
        EXPECT_EQ(despesa.Sequencia, i + 1);
        EXPECT_GT(despesa.Identificador, 0);
    }
    EXPECT_DOUBLE_EQ(lida->PercentualTotal(), 10.0);
}

TEST_F(CargaOperacionalTest, AnExpenseMarkedForDeletionLeavesTheTotalAndItsLinkGoes) {
    NovaCarga();
    auto carga = TCargaOperacional::Create();
    carga->Load(1);
    TDespesaOperacional* aluguel = nullptr;
    for (int i = 0; i < carga->Despesas().Count(); ++i) {
        if (carga->Despesas().GetItem(i)->IdDespesa == 3) {
            aluguel = carga->Despesas().GetItem(i);
        }
    }
    ASSERT_NE(aluguel, nullptr);
    // Marking does not remove the expense from the list. The save leaves it out of the total, 10 -
    // 5 = 5, and deletes its link row.
    aluguel->Excluido = true;
    carga->Save();
    EXPECT_DOUBLE_EQ(SelectValueParams("SELECT Percentual FROM TEstCarga WHERE IdCarga = 1", {}).AsDouble(), 5.0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstCargaDespesas WHERE IdCarga = 1"), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstCargaDespesas WHERE IdDespesa = 3"), 0);
}

TEST_F(CargaOperacionalTest, OnlyChangedOrNewLinksAreWritten) {
    NovaCarga();
    // Rows changed behind the load's back show which links a save rewrote.
    ExecSQL("UPDATE TEstCargaDespesas SET IdUsuario = 77");
    auto carga = TCargaOperacional::Create();
    carga->Load(1);
    // Only this link is flagged, so its rewrite replaces user 77 and the other two keep it. Their
    // count of 2 shows they were not touched.
    carga->Despesas().GetItem(0)->Alterado = true;
    // Expense 2 is already in the load. Adding it again makes a second link with its own id, which
    // takes the rows from 3 to 4.
    carga->Despesas().Adiciona(Despesa(2));
    carga->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstCargaDespesas WHERE IdUsuario = 77"), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstCargaDespesas"), 4);
    // The new link keeps the id it was given: saving again does not add it twice.
    carga->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstCargaDespesas"), 4);
}

TEST_F(CargaOperacionalTest, ALoadWithoutARowLoadsNothing) {
    auto carga = TCargaOperacional::Create();
    // Given a value first to show that a load that finds nothing clears the fields instead of
    // keeping the old ones.
    carga->Descricao = "X";
    carga->Load(8);  // another company's
    EXPECT_EQ(carga->IdCarga, 0);
    EXPECT_EQ(carga->Descricao, "");
    EXPECT_DOUBLE_EQ(carga->Percentual, 0);
    // Localiza also answers with an empty record when nothing is found, so callers test for
    // IdCarga 0 and not for null.
    EXPECT_EQ(TCargaOperacional::Localiza(55)->IdCarga, 0);
}

TEST_F(CargaOperacionalTest, ALoadAProductNamesIsNotDeleted) {
    NovaCarga();
    // One product naming the load is enough to block the deletion. The message shows its id padded
    // to six digits, 42 as 000042.
    ExecSQL("INSERT INTO TEstProduto (IdProduto, Descricao, IdCarga) VALUES (42, 'ARROZ', 1)");
    auto carga = TCargaOperacional::Create();
    carga->Load(1);
    carga->State = rsDeleting;
    try {
        carga->Save();
        FAIL() << "deleted";
    } catch (const DovException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Não foi possível excluir !!!\r\nMotivo..: Existe produto vinculado à esta Carga Operacional\r\n"
                  "Produto.: 000042 - ARROZ");
    }
    // The refusal must leave the links in place; a load that survives without its expenses would
    // be damaged.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstCargaDespesas"), 3);

    ExecSQL("DELETE FROM TEstProduto");
    // The same object is saved again: it kept its deleting state after the refusal, so it succeeds
    // once the product is gone.
    carga->Save();
    // Limited to company 1 because the other company's load is still in the table.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstCarga WHERE Empresa = 1"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstCargaDespesas"), 0);
}

TEST_F(CargaOperacionalTest, AnExpenseALoadUsesIsNotDeleted) {
    NovaCarga();
    auto despesa = Despesa(2);
    despesa->State = rsDeleting;
    try {
        despesa->Save();
        FAIL() << "deleted";
    } catch (const DovException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Não foi possível excluir !!!\r\nMotivo: Despesa utilizada na composição de carga operacional\r\n"
                  "Carga.: 001 - PADRÃO");
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstDespesa WHERE IdDespesa = 2"), 1);

    // An expense that no load uses shows the other side of the rule: it takes the next id, 4, and
    // can be deleted.
    auto nova = TDespesaOperacional::Create();
    nova->Descricao = "ENERGIA";
    nova->Percentual = 1.5;
    nova->Save();
    EXPECT_EQ(nova->IdDespesa, 4);
    nova->State = rsDeleting;
    nova->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstDespesa WHERE IdDespesa = 4"), 0);
}

TEST_F(CargaOperacionalTest, AssignCopiesTheLoadsOwnFields) {
    auto carga = NovaCarga();
    auto copia = TCargaOperacional::Create();
    copia->Assign(*carga);
    EXPECT_EQ(copia->IdCarga, 1);
    EXPECT_EQ(copia->Descricao, "PADRÃO");
    EXPECT_DOUBLE_EQ(copia->Percentual, 10.0);
    // The expenses are not copied, so saving such a copy as a new load would need them added
    // first.
    EXPECT_EQ(copia->Despesas().Count(), 0);
}

namespace {

// Another writer takes the link id the save has just read (see the trigger).
const char* const IdTomadoUmaVez = R"(
CREATE SEQUENCE GTomaIdLink;
SET TERM ^ ;
CREATE TRIGGER TEstCargaDespesas_TomaId FOR TEstCargaDespesas BEFORE INSERT AS
BEGIN
  IF (GEN_ID(GTomaIdLink, 1) = 1) THEN
    INSERT INTO TEstCargaDespesas (Empresa, Identificador, IdCarga, IdDespesa)
    VALUES (NEW.Empresa, NEW.Identificador, 99, 99);
END^
SET TERM ; ^
)";

}  // namespace

// The first INSERT of a link fires the trigger, which stores a rival row with the same id. That
// inner INSERT fires the trigger again, but the sequence now gives 2 and it does nothing. The
// save's own row then hits the duplicate key. Firebird undoes the rival together with the failed
// statement but does not turn the sequence back, so the second attempt gets 3 and goes through.
TEST(CargaOperacionalColisaoTest, ALinkIdTakenMeanwhileIsDrawnAgainOnce) {
    TestSupport::TargetDatabase db(IdTomadoUmaVez);
    TestSupport::StartupServices servicos;
    ExecSQL("INSERT INTO TEstDespesa (Empresa, IdDespesa, Descricao, Percentual) VALUES (1, 1, 'FRETE', 3)");
    auto despesa = TDespesaOperacional::Create();
    despesa->Load(1);
    auto carga = TCargaOperacional::Create();
    carga->Descricao = "X";
    // Adiciona takes the expense over, which leaves the local pointer empty. The reference it
    // returns is needed below to read the id drawn during the save.
    TDespesaOperacional& link = carga->Despesas().Adiciona(std::move(despesa));
    EXPECT_NO_THROW(carga->Save());
    // One row and not two, because the rival disappeared with the failed INSERT.
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TEstCargaDespesas", {}).AsInteger(), 1);
    // Confirms that the remaining row belongs to this load and is not the rival's, which carries
    // 99.
    EXPECT_EQ(SelectValueParams("SELECT IdCarga FROM TEstCargaDespesas WHERE Identificador = ?", {link.Identificador})
                  .AsInteger(),
              carga->IdCarga);
}
