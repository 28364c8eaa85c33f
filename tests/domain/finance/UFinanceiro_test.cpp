// Financial operations: kinds, the balance, the forms they write at once,
// and undoing a saved operation.
#include "domain/finance/UFinanceiro.h"

#include "domain/finance/UFormaRegistro.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovStrUtils.h"
#include "tests/domain/finance/BancosFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The smallest operation: what was informed is set by the test.
class TOperacao : public TFinanceiro {
    // The overload below calls Create() without arguments. An inherited function of that name
    // would be hidden by the overload, so it is this macro that supplies it.
    DOV_ACTIVE_RECORD(TOperacao, TFinanceiro)
public:
    static std::unique_ptr<TOperacao> Create(uint8_t tipo) {
        auto operacao = Create();
        operacao->Tipo = tipo;
        return operacao;
    }
    // Stands in for the sum of the informed payments: GetTotalInformado returns it unchanged, so a
    // test sets the balance's second operand directly.
    Currency Informado;
    Currency GetTotalInformado() override { return Informado; }
    std::string GetHistorico() override { return "Operação de teste"; }
    // Marks the form before it is written. The order number 55 is set nowhere else, so finding it
    // in the saved row proves that this hook ran.
    void PreparaForma(TFormaRegistro& forma) override { forma.IdPedido = 55; }
};

TEST(Financeiro, KindsHaveTheirCodeAndName) {
    struct Caso {
        uint8_t tipo;
        const char* codigo;
        const char* nome;
    };
    const Caso casos[] = {{0, "---", "---"},
                          {3, "BXR", "Recebimento"},
                          {4, "BXP", "Baixa de contas a pagar"},
                          {10, "QTC", "Quitação de cheque"},
                          {18, "DVC", "Devolução de compra"}};
    // Kind 0 is included to show that an operation without a kind yields dashes for both texts
    // instead of failing.
    for (const Caso& caso : casos) {
        auto operacao = TOperacao::Create(caso.tipo);
        EXPECT_EQ(operacao->GetCodigoTipo(), caso.codigo);
        EXPECT_EQ(operacao->GetNomeTipo(), caso.nome);
    }
}

TEST(Financeiro, ANewOperationTakesTheSessionDateWhichNothingSets) {
    auto operacao = TOperacao::Create(3);
    EXPECT_EQ(double(operacao->Data), 0.0) << "30/12/1899";
    EXPECT_FALSE(operacao->PelaRegistradora);
    EXPECT_EQ(operacao->Dono, nullptr);
}

TEST(Financeiro, BalanceIsTheAmountLessWhatWasInformedToTwoDecimals) {
    struct Caso {
        double valor;
        double informado;
        double saldo;
    };
    // The balance may go negative (100 - 120 = -20) and is rounded to two decimals: 10 - 3.3333 =
    // 6.6667 becomes 6.67. Ties go to the even cent, so 0.005 gives 0 while 0.015 gives 0.02.
    const Caso casos[] = {{100, 60, 40}, {100, 120, -20}, {10, 3.3333, 6.67}, {0.005, 0, 0}, {0.015, 0, 0.02}};
    for (const Caso& caso : casos) {
        auto operacao = TOperacao::Create(3);
        operacao->Valor = Currency(caso.valor);
        operacao->Informado = Currency(caso.informado);
        EXPECT_EQ(operacao->GetSaldo(), Currency(caso.saldo)) << caso.valor << " - " << caso.informado;
    }
}

TEST(Financeiro, AssignCopiesTheOperation) {
    auto origem = TOperacao::Create(4);
    // Only the address of this int matters. It serves as a recognisable owner pointer to compare
    // after Assign and is never used as an object in this test, which is why the cast is enough.
    int dono = 0;
    origem->Valor = Currency(9);
    origem->Data = TDateTime(45000.5);
    origem->IdRegistro = 3;
    origem->IdPeriodo = 4;
    origem->ValorSemFinanceiro = Currency(1);
    origem->Dono = reinterpret_cast<TPersistent*>(&dono);
    // The target starts with kind 0, so finding kind 4 afterwards shows that Assign overwrites the
    // kind too.
    auto destino = TOperacao::Create(0);
    destino->Assign(*origem);
    EXPECT_EQ(destino->Tipo, 4);
    EXPECT_EQ(destino->Valor, Currency(9));
    EXPECT_EQ(double(destino->Data), 45000.5);
    EXPECT_EQ(destino->IdRegistro, 3);
    EXPECT_EQ(destino->IdPeriodo, 4);
    EXPECT_EQ(destino->ValorSemFinanceiro, Currency(1));
    EXPECT_EQ(destino->Dono, origem->Dono);
}

// Adds row builders and counters for operations to the bank fixture. Everything is written and
// counted for company 1, so the IdRegistro alone tells one operation's rows from another's.
class FinanceiroDbTest : public BancosTest {
protected:
    int Forms(int registro) {
        return Value("SELECT COUNT(*) FROM TRegRegistroForma WHERE Empresa = 1 AND IdRegistro = " +
                     std::to_string(registro));
    }
    // One operation's rows in every table Desfaz looks at.
    void Operacao(int registro) {
        // The same number serves as the primary key in each table and as IdRegistro. Two
        // operations with different numbers therefore never collide, and a test can address the
        // check of operation 60 as IdCheque 60.
        const std::string r = std::to_string(registro);
        Exec("INSERT INTO TRecCheque (Empresa, IdCheque, IdRegistro, Numero, Banco, Valor) VALUES (1, " + r +
             ", " + r + ", '000123', '341', 1234.5)");
        Exec("INSERT INTO TRecChequeMovimento (Empresa, IdMovimento, IdMovimentoTipo, IdCheque, IdRegistro) "
             "VALUES (1, " + r + ", 15, " + r + ", " + r + ")");
        Exec("INSERT INTO TCtaLancamento (Empresa, IdLancamento, IdRegistro) VALUES (1, " + r + ", " + r + ")");
        Exec("INSERT INTO TRecCreditoMovimento (Empresa, IdMovimento, IdRegistro) VALUES (1, " + r + ", " + r + ")");
        Exec("INSERT INTO TPagCreditoMovimento (Empresa, IdMovimento, IdRegistro) VALUES (1, " + r + ", " + r + ")");
        // Instalment 9 is a marker: after an undo this link must be null for the undone operation
        // and still 9 for the other one.
        Exec("INSERT INTO TRegRegistroForma (Empresa, IdRegistroForma, IdRegistro, IdParcela) VALUES (1, " + r +
             ", " + r + ", 9)");
        Exec("INSERT INTO TRecDocumento (Empresa, IdDocumento, IdRegistro, Valido) VALUES (1, " + r + ", " + r +
             ", 'S')");
        // Nothing has been received on the instalment yet. That lets Desfaz go through by default;
        // a test that wants it refused raises ValorBaixado.
        Exec("INSERT INTO TRecParcela (Empresa, IdParcela, IdRegistro, ValorBaixado) VALUES (1, " + r + ", " + r +
             ", 0)");
    }
    // The table name is joined into the SQL text, since a table cannot be a query parameter.
    // Callers pass literals, and the table must have the columns Empresa and IdRegistro.
    int Linhas(const char* tabela, int registro) {
        return Value(std::string("SELECT COUNT(*) FROM ") + tabela + " WHERE Empresa = 1 AND IdRegistro = " +
                     std::to_string(registro));
    }
};

TEST_F(FinanceiroDbTest, AFormIsWrittenAtOnceAndStaysAfterLimpa) {
    auto operacao = TOperacao::Create(3);
    operacao->IdRegistro = 40;
    operacao->Valor = Currency(10);
    // The fifth decimal is a tie: at four decimals 12.34565 becomes 12.3456, because 6 is even,
    // and not 12.3457. Multiplied by 10000 that is the 123456 expected below.
    operacao->AdicionaForma(UFormaRegistro::tfDinheiro, UFormaRegistro::tvDinheiro, 12.34565, "Dinheiro");
    EXPECT_EQ(Forms(40), 1);
    EXPECT_EQ(Value("SELECT CAST(Valor * 10000 AS INTEGER) FROM TRegRegistroForma WHERE IdRegistro = 40"), 123456)
        << "half to even";
    EXPECT_EQ(Value("SELECT IdPedido FROM TRegRegistroForma WHERE IdRegistro = 40"), 55) << "PreparaForma ran";
    // Limpa resets the operation in memory, here its Valor. The form was already inserted by
    // AdicionaForma, so its row has to survive.
    operacao->Limpa();
    EXPECT_EQ(operacao->Valor, Currency());
    EXPECT_EQ(Forms(40), 1);
}

TEST_F(FinanceiroDbTest, SettledWithoutFinanceWritesOneFormOnlyWhenThereIsAnAmount) {
    auto operacao = TOperacao::Create(3);
    operacao->IdRegistro = 41;
    // ValorSemFinanceiro is still zero at this point, and a zero amount must not leave an empty
    // form behind.
    operacao->LancaSemFinanceiro();
    EXPECT_EQ(Forms(41), 0);
    operacao->ValorSemFinanceiro = Currency(8);
    operacao->LancaSemFinanceiro();
    EXPECT_EQ(Forms(41), 1);
    EXPECT_EQ(Text("SELECT Descricao FROM TRegRegistroForma WHERE IdRegistro = 41"), "Recebimento sem financeiro");
    // Checks two columns with one number: form kind 11 and value class 17 give 11 * 100 + 17 =
    // 1117.
    EXPECT_EQ(Value("SELECT TipoForma * 100 + TipoValor FROM TRegRegistroForma WHERE IdRegistro = 41"), 1117);
}

TEST_F(FinanceiroDbTest, UndoingRemovesWhatTheOperationWroteAndOnlyThat) {
    Operacao(50);
    // The second operation is the control: its rows differ from the first only by number, so a
    // delete or update with too wide a condition would show up here.
    Operacao(51);
    auto operacao = TOperacao::Create(3);
    operacao->IdRegistro = 50;
    operacao->Desfaz();
    // These five tables lose the operation's rows. The forms and the document are kept and changed
    // instead, as the checks after the loop show.
    for (const char* tabela : {"TRecChequeMovimento", "TRecCheque", "TCtaLancamento", "TRecCreditoMovimento",
                               "TPagCreditoMovimento"}) {
        EXPECT_EQ(Linhas(tabela, 50), 0) << tabela;
        EXPECT_EQ(Linhas(tabela, 51), 1) << tabela << " of another operation";
    }
    EXPECT_EQ(Forms(50), 1) << "the forms stay";
    // The form row remains, but its link to the instalment is cut.
    EXPECT_TRUE(IsNull("SELECT IdParcela FROM TRegRegistroForma WHERE IdRegistro = 50"));
    EXPECT_EQ(Value("SELECT IdParcela FROM TRegRegistroForma WHERE IdRegistro = 51"), 9);
    // The document is not deleted either; it is marked as no longer valid.
    EXPECT_EQ(Text("SELECT Valido FROM TRecDocumento WHERE IdRegistro = 50"), "N");
    EXPECT_EQ(Text("SELECT Valido FROM TRecDocumento WHERE IdRegistro = 51"), "S");
}

TEST_F(FinanceiroDbTest, ACheckThatMovedOnStopsTheUndoAndNothingIsDeleted) {
    Operacao(60);
    // Fills the check fields that the error text prints and that the row builder leaves out. The
    // eleven digits of CpfCnpj are expected back with punctuation, as 123.456.789-09.
    Exec("UPDATE TRecCheque SET Comp = '018', Agencia = '1575', Conta = '21046', CpfCnpj = '12345678909', "
         "Vencimento = '2027-02-01' WHERE IdCheque = 60");
    // Deposited after the operation: a later movement of another record.
    Exec("INSERT INTO TRecChequeMovimento (Empresa, IdMovimento, IdMovimentoTipo, IdCheque, IdRegistro) "
         "VALUES (1, 61, 34, 60, 99)");
    auto operacao = TOperacao::Create(3);
    operacao->IdRegistro = 60;
    try {
        operacao->Desfaz();
        // Reached only if Desfaz returns normally. FAIL also leaves the test function, so the row
        // checks at the end run only after the expected exception.
        FAIL() << "no error";
    } catch (const DovException& e) {
        const std::string texto = e.what();
        // rfind with position 0 matches at the start of the text or not at all, so the message
        // must begin with exactly these lines. What follows them is checked piece by piece.
        EXPECT_EQ(texto.rfind("Não é possível cancelar a operação !!!\r\n"
                              "Houve movimentação com cheque abaixo após esta operação.\r\n"
                              "Comp......: 018\r\nBanco.....: 341\r\nAgencia...: 1575\r\nConta.....: 21046\r\n"
                              "Banco.....: 341\r\nNr Cheque.: 000123\r\n",
                              0),
                  0u)
            << texto;
        // The expected amount goes through FormatNumber, so the test does not fix the separators
        // itself.
        EXPECT_NE(texto.find("Valor.....: " + FormatNumber(1234.5, 2) + "\r\n"), std::string::npos) << texto;
        EXPECT_NE(texto.find("Cpf/Cnpj..: 123.456.789-09"), std::string::npos) << texto;
    }
    // The refusal has to come before the first change: the check and the account entry are still
    // there and the document is still valid.
    EXPECT_EQ(Linhas("TRecCheque", 60), 1);
    EXPECT_EQ(Linhas("TCtaLancamento", 60), 1);
    EXPECT_EQ(Text("SELECT Valido FROM TRecDocumento WHERE IdRegistro = 60"), "S");
}

TEST_F(FinanceiroDbTest, AReceivedInstalmentStopsTheUndo) {
    Operacao(70);
    // Any amount already received on the instalment generated by the operation is meant to block
    // its undo; 5 is enough.
    Exec("UPDATE TRecParcela SET ValorBaixado = 5 WHERE IdRegistro = 70");
    auto operacao = TOperacao::Create(3);
    operacao->IdRegistro = 70;
    try {
        // The check can be called on its own, without undoing anything. Desfaz must refuse in the
        // same state, which is tested after the catch.
        operacao->ValidaCancelamento();
        FAIL() << "no error";
    } catch (const DovException& e) {
        EXPECT_STREQ(e.what(),
                     "Não é possível cancelar a operação !!!\r\n"
                     "Houve recebimento no contas a receber gerado por esta operacao.");
    }
    EXPECT_THROW(operacao->Desfaz(), DovException);
    EXPECT_EQ(Linhas("TRecChequeMovimento", 70), 1);
}

}  // namespace
