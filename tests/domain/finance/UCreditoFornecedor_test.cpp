// Supplier credit movements against the target schema: the sign of the
// amount, and advances with their record and payment, edited and deleted.
#include "domain/finance/UCreditoFornecedor.h"

#include "domain/finance/UPagamento.h"
#include "domain/finance/URecebimento.h"
#include "domain/finance/URegistroFinanceiro.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace CF = UCreditoFornecedor;

// These three run a query without parameters and read its one value as a whole number, a text or a
// decimal.
int Valor(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }
std::string Texto(const std::string& sql) { return SelectValueParams(sql, {}).AsString(); }
double Numero(const std::string& sql) { return SelectValueParams(sql, {}).AsDouble(); }

// Gives each test its own database, a current user and supplier 3.
class CreditoFornecedorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Usuario = TUsuario::Create("COMPRAS");
        UsuarioAtual = Usuario.get();
        ExecSQL("INSERT INTO TPagFornecedor (IdFornecedor, Nome) VALUES (3, 'ATACADO')");
    }
    // UsuarioAtual only borrows the user, so it is cleared before the member that owns it is
    // destroyed.
    void TearDown() override { UsuarioAtual = nullptr; }

    // Builds an advance to supplier 3 without saving it. Callers may still change its type or
    // direction, and must call Save themselves.
    std::unique_ptr<TCreditoFornecedorMovimento> Adiantamento(double valor) {
        auto m = TCreditoFornecedorMovimento::Create();
        m->TipoMovimento = CF::tmAdiantamento;
        m->IdFornecedor = 3;
        m->Valor = valor;
        m->Descricao = "ADIANTAMENTO";
        m->Data = SysUtils::EncodeDate(2026, 6, 2);
        return m;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    std::unique_ptr<TUsuario> Usuario;
};

// A negative amount or Entrada set to true is stored as a negative number; either one is enough.
// Loading turns the sign back into Entrada and gives Valor without it, so -80 with Entrada false
// comes back as 80 with Entrada true.
TEST_F(CreditoFornecedorTest, TheStoredSignTellsMoneyReceivedFromTheSupplier) {
    struct Caso {
        double Valor;
        bool Entrada;
        double Gravado;
        double Lido;
        bool EntradaLida;
    } casos[] = {
        {-80, false, -80, 80, true},  // credit used in a payment
        {80, false, 80, 80, false},
        {80, true, -80, 80, true},
    };
    for (const Caso& caso : casos) {
        auto m = TCreditoFornecedorMovimento::Create();
        m->TipoMovimento = CF::tmUtilizacaoCredito;
        m->IdFornecedor = 3;
        m->Valor = caso.Valor;
        m->Entrada = caso.Entrada;
        m->PelaRegistradora = true;
        m->Save();
        ASSERT_GT(m->IdMovimento, 0);
        const std::string onde = " FROM TPagCreditoMovimento WHERE IdMovimento = " + std::to_string(m->IdMovimento);
        EXPECT_EQ(Numero("SELECT Valor" + onde), caso.Gravado) << caso.Valor;
        // The final 2 is how tmUtilizacaoCredito is stored.
        EXPECT_EQ(Texto("SELECT Usuario || '|' || PelaRegistradora || '|' || Valido || '|' || TipoMovimento" + onde),
                  "COMPRAS|S|S|2");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRegRegistro"), 0);  // no record of its own

        auto lido = TCreditoFornecedorMovimento::Create();
        lido->Load(m->IdMovimento);
        EXPECT_EQ(lido->Valor, caso.Lido);
        EXPECT_EQ(lido->Entrada, caso.EntradaLida);
        EXPECT_TRUE(lido->PelaRegistradora);
        // Load does not mark the object as an existing one; whoever wants to edit or delete has to
        // set State, as the tests below do.
        EXPECT_EQ(lido->State, rsInserting);  // the state is left as it was
        EXPECT_GT(double(lido->DataHora), 0);
    }
    try {
        TCreditoFornecedorMovimento::Create()->Load(99);
        FAIL();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Registro de adiantamento a fornecedor não encontrado! (Id Registro = 99)");
    }
}

// Unlike credit used in a payment, an advance creates a financial record, and the movement stores
// that record's id. Later saves must keep the pair in step, which the same object shows here
// through insert, edit and delete.
TEST_F(CreditoFornecedorTest, AnAdvanceKeepsItsOwnRecordAndPayment) {
    auto m = Adiantamento(500);
    m->Save();
    ASSERT_GT(m->IdRegistro, 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRegRegistro"), 1);
    // The cast drops the decimals, and COALESCE is needed because one null period would turn the
    // whole joined text into null.
    EXPECT_EQ(Texto("SELECT TipoRegistro || '|' || CAST(Valor AS INTEGER) || '|' || COALESCE(IdPeriodo, 0) "
                    "FROM TRegRegistro"),
              "15|500|0");
    EXPECT_EQ(Valor("SELECT IdRegistro FROM TPagCreditoMovimento"), m->IdRegistro);
    EXPECT_EQ(Numero("SELECT Valor FROM TPagCreditoMovimento"), 500);
    EXPECT_EQ(m->Pagamento().IdRegistro, m->IdRegistro);
    EXPECT_EQ(m->Pagamento().IdFornecedor, 3);
    // The test gives only the supplier's id; the name is looked up in the supplier's row.
    EXPECT_EQ(m->Pagamento().NomeFornecedor, "ATACADO");

    // Edited: the old record goes and a new one takes its place.
    const int antigo = m->IdRegistro;
    m->State = rsEditing;
    m->Valor = 450;
    m->Save();
    EXPECT_NE(m->IdRegistro, antigo);
    // One record and one movement: the edit left neither the old record behind nor a second
    // movement.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRegRegistro"), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TPagCreditoMovimento"), 1);
    EXPECT_EQ(Valor("SELECT IdRegistro FROM TPagCreditoMovimento"), m->IdRegistro);

    // Deleted: the record goes, the movement stays, marked invalid.
    m->State = rsDeleting;
    m->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRegRegistro"), 0);
    EXPECT_EQ(Texto("SELECT Valido FROM TPagCreditoMovimento"), "N");
}

// The amount is negative only in the movement, where the sign tells the direction; the record
// holds a plain 60. The supplier takes the client's place in the receipt.
TEST_F(CreditoFornecedorTest, MoneyReceivedBackFromTheSupplierIsAReceiptUnderItsOwnRecord) {
    auto m = Adiantamento(60);
    // Type and direction are changed before the save, which picks the receipt instead of the
    // payment.
    m->TipoMovimento = CF::tmRecebimentoFornecedor;
    m->Entrada = true;
    m->Save();
    EXPECT_EQ(Numero("SELECT Valor FROM TPagCreditoMovimento"), -60);
    EXPECT_EQ(Texto("SELECT TipoRegistro || '|' || CAST(Valor AS INTEGER) FROM TRegRegistro"), "15|60");
    EXPECT_EQ(m->Recebimento().IdRegistro, m->IdRegistro);
    EXPECT_EQ(m->Recebimento().Cliente.Id, 3);
    EXPECT_EQ(m->Recebimento().Cliente.Nome, "ATACADO");
    EXPECT_EQ(m->Recebimento().Cliente.CPFCNPJ, "");
    EXPECT_EQ(m->Pagamento().IdRegistro, 0);  // the payment is not used
}

TEST_F(CreditoFornecedorTest, AnAdvanceWhoseChequeMovedOnCannotBeDeleted) {
    auto m = Adiantamento(200);
    m->Save();
    const std::string registro = std::to_string(m->IdRegistro);
    ExecSQL("INSERT INTO TRecCheque (Empresa, IdCheque, Banco, Numero, Valor) VALUES (1, 1, '001', '000123', 200)");
    // Ties the cheque to the advance through its record, so the delete can find it and look for
    // movements after this one.
    ExecSQL("INSERT INTO TRecChequeMovimento (Empresa, IdMovimento, IdCheque, IdRegistro) VALUES (1, 1, 1, " +
            registro + ")");
    // Deposited later: a movement of its own, outside the advance.
    ExecSQL("INSERT INTO TRecChequeMovimento (Empresa, IdMovimento, IdCheque) VALUES (1, 2, 1)");
    m->State = rsDeleting;
    try {
        m->Save();
        FAIL();
    } catch (const Exception& e) {
        // Searching from the end with position 0 matches only at the start, so this checks the
        // prefix. The save wraps the cause in its own message, and the reason is looked for
        // separately below.
        EXPECT_EQ(e.Message().rfind("Não foi possível gravar o lançamento!!!\r\nMotivo..: ", 0), 0u) << e.Message();
        EXPECT_NE(e.Message().find("Houve movimentação com cheque abaixo após esta operação."), std::string::npos);
    }
    // The failed delete changes nothing: the movement is still valid and its record still there.
    EXPECT_EQ(Texto("SELECT Valido FROM TPagCreditoMovimento"), "S");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRegRegistro"), 1);
}

}  // namespace
