// Customer credit movements against the target schema.
#include "domain/finance/UCreditoPessoa.h"

#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the statement with no parameters and returns one value. The queries here either count rows
// or select from a table that holds a single movement, so one value is enough to describe the
// result.
int Valor(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }
std::string Texto(const std::string& sql) { return SelectValueParams(sql, {}).AsString(); }
double Numero(const std::string& sql) { return SelectValueParams(sql, {}).AsDouble(); }

class CreditoPessoaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Usuario = TUsuario::Create("CAIXA");
        // The global points at an object that the fixture owns. It has to be set before a Save,
        // because the saved row is expected to carry the user name CAIXA.
        UsuarioAtual = Usuario.get();
        ExecSQL("INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (4, 'JOANA')");
    }
    // TearDown runs before the fixture's members are destroyed, so the global is cleared while the
    // user it points to still exists.
    void TearDown() override { UsuarioAtual = nullptr; }

    // Members are built in this order and destroyed in reverse: the database exists before the
    // services start and outlives both them and the user.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    std::unique_ptr<TUsuario> Usuario;
};

TEST_F(CreditoPessoaTest, TheFirstSaveInsertsAndTheSecondUpdatesThatRow) {
    auto credito = TCreditoPessoa::Create(TCreditoPessoa::ctRecebimento);
    credito->IdCliente = 4;
    credito->Valor = -12.5;
    // A single value holds day and time, but the table keeps them in two columns. Data must read
    // back as the bare day, and Hora as 14:30:05, which is 52205 seconds.
    credito->Data = SysUtils::EncodeDate(2026, 2, 3) + SysUtils::EncodeTime(14, 30, 5, 0);
    // 120 characters go in and 90 are expected back, all from the run of 100 a's, so the stored
    // text is the start of the description cut at 90.
    credito->Descricao = std::string(100, 'a') + std::string(20, 'b');
    credito->IdRegistro = 8;
    credito->Save();
    const int id = credito->IdMovimento;
    ASSERT_GT(id, 0);
    EXPECT_EQ(Texto("SELECT Descricao FROM TRecCreditoMovimento"), std::string(90, 'a'));
    EXPECT_EQ(Texto("SELECT Usuario || '|' || IdTipo || '|' || IdRegistro FROM TRecCreditoMovimento"), "CAIXA|0|8");
    EXPECT_EQ(Numero("SELECT Data FROM TRecCreditoMovimento"), SysUtils::EncodeDate(2026, 2, 3));
    EXPECT_EQ(Valor("SELECT EXTRACT(HOUR FROM Hora) * 3600 + EXTRACT(MINUTE FROM Hora) * 60 + "
                    "CAST(EXTRACT(SECOND FROM Hora) AS INTEGER) FROM TRecCreditoMovimento"),
              14 * 3600 + 30 * 60 + 5);

    // The object now has an IdMovimento from the first Save, so this Save must keep that id and
    // leave the row count at 1.
    credito->Valor = 20;
    credito->Save();
    EXPECT_EQ(credito->IdMovimento, id);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRecCreditoMovimento"), 1);
    EXPECT_EQ(Numero("SELECT Valor FROM TRecCreditoMovimento"), 20);

    // Read back: date and time joined again.
    IQueryPtr q = Query("SELECT * FROM TRecCreditoMovimento");
    auto lido = TCreditoPessoa::Create(0);
    lido->LoadFromDataSet(q->Query().DataSet());
    EXPECT_EQ(lido->IdMovimento, id);
    EXPECT_EQ(lido->IdRegistro, 8);
    EXPECT_EQ(lido->Valor, 20);
    // The tolerance is in days: 1e-6 of a day is just under a tenth of a second, enough to absorb
    // rounding when the two columns are added together again.
    EXPECT_NEAR(lido->Data, credito->Data, 1e-6);

    lido->Delete();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRecCreditoMovimento"), 0);
}

TEST_F(CreditoPessoaTest, OnlyACashbackMovementStampsThePersonsLastCashbackDate) {
    const double quando = SysUtils::EncodeDate(2026, 4, 1) + SysUtils::EncodeTime(9, 0, 0, 0);
    auto outro = TCreditoPessoa::Create(TCreditoPessoa::ctCreditoEmConta);
    outro->IdCliente = 4;
    outro->Data = quando;
    outro->Save();
    // JOANA is the only person inserted by the fixture, so a count of 1 means her date is still
    // null after the account credit was saved.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TGerPessoa WHERE dhUltCashback IS NULL"), 1);

    auto cashback = TCreditoPessoa::Create(TCreditoPessoa::ctCashback);
    cashback->IdCliente = 4;
    cashback->Data = quando;
    cashback->Valor = 3;
    cashback->Save();
    EXPECT_NEAR(Numero("SELECT dhUltCashback FROM TGerPessoa WHERE IdPessoa = 4"), quando, 1e-6);
}

}  // namespace
