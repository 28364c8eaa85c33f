/*
 * Checks how card brands are stored, validated and deleted, each test working on a target database
 * of its own. That database arrives with 28 pre-registered brands in ids 1 to 28, so the first
 * brand a test saves is expected at 29, and row counts are 28 plus what the test added. Rules
 * broken on Save surface as an exception, while Validate returns false and leaves its text in the
 * error list. The last test stands outside the fixture because its database needs an extra trigger
 * from the start.
 */
#include "domain/finance/UBandeiraCartao.h"

#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Reads the single value of a query as an integer, so it serves for columns such as Tipo as well
// as for counts.
int Conta(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }

// The brand is only in memory: the caller saves it, and Tipo stays as Create left it unless the
// caller sets it.
std::unique_ptr<TBandeiraCartao> Nova(const std::string& nome) {
    auto bandeira = TBandeiraCartao::Create();
    bandeira->SetNome(nome);
    return bandeira;
}

// The message a failed save raises; empty when it saved.
std::string FalhaAoGravar(TBandeiraCartao& bandeira) {
    // Only the validation exception becomes text; a database error passes through and fails the
    // test instead of looking like a refusal.
    try {
        bandeira.Save();
    } catch (const EBandeiraCartaoInvalida& e) {
        return e.what();
    }
    return {};
}

// Members are built in declaration order and destroyed in reverse, so the database exists before
// the services start and outlives them. Keep Db first.
class BandeiraCartaoTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(BandeiraCartaoTest, ThePreRegisteredBrandsComeWithTheDatabase) {
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TFinBandeira"), 28);
    for (int tipo = 0; tipo < NFeBandeiraCartao::Quantidade; ++tipo) {
        auto bandeira = TBandeiraCartao::Create();
        // Brand codes start at 0 and ids at 1, so code 0 is looked up at id 1 and each further
        // code one id above its value.
        bandeira->Load(tipo + 1);
        EXPECT_EQ(int(bandeira->Tipo), tipo);
        EXPECT_EQ(bandeira->GetNome(), NFeBandeiraCartao::Descricao(tipo));
        EXPECT_EQ(bandeira->ToString(), bandeira->GetNome());
        EXPECT_TRUE(bandeira->PreCadastrada());
        EXPECT_EQ(bandeira->State, rsEditing);
    }
}

TEST_F(BandeiraCartaoTest, AMissingBrandIsNotFound) {
    auto bandeira = TBandeiraCartao::Create();
    try {
        bandeira->Load(77);
        FAIL() << "loaded";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Bandeira não encontrada. (IdBandeira: 77)");
    }
}

TEST_F(BandeiraCartaoTest, ANewNameMayNotHaveABlankNorBeContainedInAStoredOne) {
    struct Caso {
        const char* nome;
        const char* erro;
    };
    // The name check runs one way and ignores case: "Vis" and "visa" are refused because a stored
    // name contains them, while "VisaX", which is longer, is accepted. The apostrophe in "Card'X"
    // shows that a quote in the name passes through both the lookup and the insert.
    const Caso casos[] = {
        {"Visa Electron", "Descrição da bandeira não pode conter espaço em branco."},
        {"Vis", "Cadastro negado!\r\nJá existe uma bandeira com nome semelhante para Vis."},
        {"visa", "Cadastro negado!\r\nJá existe uma bandeira com nome semelhante para visa."},
        // Trimmed when set: the blanks around a name are not in it.
        {"  Card'X  ", ""},
        {"VisaX", ""},
    };
    for (const Caso& c : casos) {
        auto bandeira = Nova(c.nome);
        EXPECT_EQ(FalhaAoGravar(*bandeira), c.erro) << c.nome;
    }
    // Two of the five cases save, so 28 becomes 30, and the ids 29 and 30 follow the order of the
    // table. Reordering the accepted cases changes the checks below.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TFinBandeira"), 30);
    EXPECT_EQ(SelectValueParams("SELECT Nome FROM TFinBandeira WHERE IdBandeira = 29", {}).AsString(), "Card'X");
    EXPECT_EQ(SelectValueParams("SELECT Nome FROM TFinBandeira WHERE IdBandeira = 30", {}).AsString(), "VisaX");
    // Nova sets no Tipo, and the row ends up with 27.
    EXPECT_EQ(Conta("SELECT Tipo FROM TFinBandeira WHERE IdBandeira = 30"), 27);
}

TEST_F(BandeiraCartaoTest, ASavedBrandIsUpdatedBySavingAgain) {
    auto bandeira = Nova("Banricard");
    bandeira->Tipo = bcBanesCard;
    bandeira->Save();
    // The first Save fills in the new id and moves State to rsEditing; both are what lets the
    // second Save update row 29, leaving 29 rows instead of 30.
    EXPECT_EQ(bandeira->IdBandeira, 29);
    EXPECT_EQ(bandeira->State, rsEditing);
    bandeira->SetNome("Banricompras");
    bandeira->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TFinBandeira"), 29);
    EXPECT_EQ(SelectValueParams("SELECT Nome FROM TFinBandeira WHERE IdBandeira = 29", {}).AsString(), "Banricompras");
    EXPECT_EQ(Conta("SELECT Tipo FROM TFinBandeira WHERE IdBandeira = 29"), int(bcBanesCard));
}

TEST_F(BandeiraCartaoTest, PreRegisteredBrandsAndBrandsAnAcquirerAcceptsAreNotDeleted) {
    // Plain SQL fixes the ids and allows a Tipo of 99. Row 29 is free to go, 30 is tied to an
    // acquirer by the link row below, and 31 has the odd code.
    ExecSQL("INSERT INTO TFinBandeira (IdBandeira, Nome, Tipo) VALUES (29, 'Propria', 27)");
    ExecSQL("INSERT INTO TFinBandeira (IdBandeira, Nome, Tipo) VALUES (30, 'Aceita', 27)");
    ExecSQL("INSERT INTO TFinBandeira (IdBandeira, Nome, Tipo) VALUES (31, 'Fora', 99)");
    ExecSQL("INSERT INTO TFinBandeira_Adquirente (Empresa, IdBandeiraAdquirente, IdAdquirente, IdBandeira) "
            "VALUES (1, 1, 500, 30)");
    struct Caso {
        int id;
        const char* erro;
    };
    // Ids 28 and 29 sit on either side of the pre-registered limit: 28 is refused, while 29 may go
    // although its Tipo, 27, is a brand code.
    const Caso casos[] = {
        {6, "Exclusão cancelada!\r\nBandeira Pré-cadastrada não pode ser excluída."},
        {28, "Exclusão cancelada!\r\nBandeira Pré-cadastrada não pode ser excluída."},
        {29, ""},
        {30, "Exclusão cancelada!\r\nBandeira não pode ser excluída pois possui relação com Adquirentes."},
        // An id within the pre-registered range only counts with a brand code.
        {31, ""},
    };
    for (const Caso& c : casos) {
        auto bandeira = TBandeiraCartao::Create();
        bandeira->Load(c.id);
        // Load leaves State at rsEditing, so it has to be changed before Validate for the deletion
        // rules to be the ones tested.
        bandeira->State = rsDeleting;
        // Validate does not raise: an empty erro means it must return true with an empty error
        // list, any other text that it must return false with exactly that message.
        EXPECT_EQ(bandeira->Validate(), std::string(c.erro).empty()) << c.id;
        EXPECT_EQ(bandeira->ErrorList().GetText(), c.erro) << c.id;
    }
    auto propria = TBandeiraCartao::Create();
    propria->Load(29);
    // Delete is called straight after Load, without setting rsDeleting first.
    propria->Delete();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TFinBandeira WHERE IdBandeira = 29"), 0);
}

TEST_F(BandeiraCartaoTest, AJoinedRowGivesTheNameAsNomeBandeira) {
    IQueryPtr q = NewQuery();
    // The result has no column called Nome, so the name can only come from NomeBandeira, as in a
    // query that joins brands to another table.
    q->SQL().SetText("SELECT IdBandeira, Nome AS NomeBandeira, Tipo FROM TFinBandeira WHERE IdBandeira = 6");
    ASSERT_TRUE(OpenQuery(q));
    auto bandeira = TBandeiraCartao::Create();
    bandeira->LoadFromDataSet(q->DataSet());
    EXPECT_EQ(bandeira->GetNome(), "Elo");
    EXPECT_EQ(bandeira->Tipo, bcElo);
}

namespace {

// Another writer takes the id the save has just read, once.
const char* const IdTomadoUmaVez = R"(
CREATE SEQUENCE GTomaBandeira;
SET TERM ^ ;
CREATE TRIGGER TFinBandeira_TomaId FOR TFinBandeira BEFORE INSERT AS
BEGIN
  IF (GEN_ID(GTomaBandeira, 1) = 1) THEN
    INSERT INTO TFinBandeira (IdBandeira, Nome, Tipo) VALUES (NEW.IdBandeira, 'Outra', 27);
END^
SET TERM ; ^
)";

}  // namespace

// On the first insert the generator gives 1, so the trigger stores 'Outra' under the very id being
// saved and the save collides. The trigger's own insert fires it again but draws 2, which stops
// the recursion. Firebird generators are not rolled back, so the retry draws a higher number and
// goes through undisturbed.
TEST(BandeiraCartaoColisaoTest, AnIdTakenMeanwhileIsDrawnAgainOnce) {
    TestSupport::TargetDatabase db(IdTomadoUmaVez);
    TestSupport::StartupServices servicos;
    auto bandeira = Nova("Nova");
    EXPECT_NO_THROW(bandeira->Save());
    // The exact id is left open: undoing the failed insert also undoes the trigger's row, so the
    // retry may find 29 free again.
    EXPECT_GE(bandeira->IdBandeira, 29);
    EXPECT_EQ(
        SelectValueParams("SELECT Nome FROM TFinBandeira WHERE IdBandeira = ?", {bandeira->IdBandeira}).AsString(),
        "Nova");
}
