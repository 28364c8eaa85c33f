// Account postings against the target schema: amounts, dates by account
// kind, transfers and their counterpart, customer credit and collaborator
// entries kept in step, deleting, the posting list and its PIX charges.
#include "domain/finance/UTransacaoFinanceira.h"

#include "domain/finance/UCentroCusto.h"
#include "domain/finance/UGerenciadorPix.h"
#include "domain/finance/UPatrimonio.h"
#include "domain/finance/UPixPSP.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SysUtils::EncodeDate;

// These helpers each run a query meant to give a single value and differ in the type they read it
// as.
int Valor(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }
std::string Texto(const std::string& sql) { return SelectValueParams(sql, {}).AsString(); }
double Numero(const std::string& sql) { return SelectValueParams(sql, {}).AsDouble(); }
// A timestamp read as a double is a count of days, so it can be compared directly with what
// EncodeDate returns.
double Data(const std::string& sql) { return SelectValueParams(sql, {}).AsDouble(); }

// The check compares the movement tied to the posting, IdMovimento, with the cheque's latest one,
// IdUltimoMovimento. With 5 and 5 it passes; with 5 and 6 the cheque has moved on and it fails.
TEST(ChequeDoLancamentoTest, ACheckThatMovedOnIsDescribedWhenRefused) {
    auto cheque = TChequeDoLancamento::Create();
    EXPECT_TRUE(cheque->ValidaMovimento(true));  // not tied to a movement
    cheque->IdMovimento = 5;
    cheque->IdUltimoMovimento = 5;
    EXPECT_TRUE(cheque->ValidaMovimento(true));
    cheque->IdUltimoMovimento = 6;
    // The argument picks the way of refusing: false returns the result, true throws the
    // description checked below.
    EXPECT_FALSE(cheque->ValidaMovimento(false));
    cheque->Comp = "018";
    cheque->Banco = "001";
    cheque->Agencia = "1234";
    cheque->Conta = "56789";
    cheque->Numero = "000321";
    cheque->Valor = 1234.5;
    cheque->Vencimento = EncodeDate(2026, 5, 10);
    cheque->TitularCheque.Titular = "MARIA";
    cheque->TitularCheque.CpfCnpj = "52998224725";
    try {
        cheque->ValidaMovimento(true);
        // Reached only when the call above did not throw. FAIL records a fatal failure and returns
        // from the test.
        FAIL();
    } catch (const DovException& e) {
        // The whole text is compared, so label order, dot padding and the repeated Banco line all
        // count. The amount 1234.5 must come out as 1.234,50 and the eleven digits of the CPF with
        // their punctuation. The date goes through DateToStr, so the expectation does not
        // hard-code a date format.
        EXPECT_EQ(e.Message(),
                  "Não foi possível realizar a operação !!!\r\n"
                  "Houve movimentação com cheque abaixo após esta operação.\r\n"
                  "Comp......: 018\r\nBanco.....: 001\r\nAgencia...: 1234\r\nConta.....: 56789\r\n"
                  "Banco.....: 001\r\nNr Cheque.: 000321\r\nValor.....: 1.234,50\r\n"
                  "Vencimento: " + SysUtils::DateToStr(EncodeDate(2026, 5, 10)) +
                      "\r\nTitular...: MARIA\r\nCpf/Cnpj..: 529.982.247-25");
    }
}

// Prepares a database, the services, a current user and a few operations for each test. Tests also
// use account 1 and operations 1 and 9, which SetUp does not insert and therefore expects to be
// there already. Changing the rows inserted here changes what the expected texts below must say.
class TransacaoFinanceiraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Usuario = TUsuario::Create("FINANCEIRO");
        // UsuarioAtual is a plain global pointer; Usuario keeps the ownership.
        UsuarioAtual = Usuario.get();
        // Account 2 is the bank account of these tests, and account 1 the cash account. Their
        // different kinds drive the date rules.
        ExecSQL("INSERT INTO TCtaConta (Empresa, IdConta, Tipo, Descricao, Ativa) VALUES (1, 2, 1, 'BANCO', 'S')");
        // The last number is TipoOperacao, which decides the side effects of a posting: 3 makes a
        // debit transfer, 5 and 6 touch customer credit. Operation 23 has no special type but asks
        // for reconciliation.
        Operacao(20, "TRANSFERENCIA", "D", 3);
        Operacao(21, "CREDITO EM CONTA", "C", 5);
        Operacao(22, "DEBITO EM CONTA", "D", 6);
        Operacao(23, "CONCILIA", "C", 0, "S");
        // Person 5 serves both as supplier and as collaborator, so the name ANA is expected
        // wherever a participant's name is shown.
        ExecSQL("INSERT INTO TPagFornecedor (IdFornecedor, Nome) VALUES (5, 'ANA')");
    }
    // TearDown runs before the members are destroyed, so the global is cleared while the user it
    // points to still exists.
    void TearDown() override { UsuarioAtual = nullptr; }

    void Operacao(int id, const char* nome, const char* dc, int tipo, const char* concilia = "N") {
        ExecSQL("INSERT INTO TCtaOperacao (Empresa, IdOperacao, Descricao, DebitoCredito, TipoOperacao, "
                "PossuiConciliacao) VALUES (1, " + std::to_string(id) + ", '" + nome + "', '" + dc + "', " +
                std::to_string(tipo) + ", '" + concilia + "')");
    }

    // Builds a posting dated 1 May 2026 without saving it, so a test can add its own fields first.
    // The setters matter: the operation also sets Tipo, and the amount also adjusts the cash part.
    // To save the same object again, the tests first set State to rsEditing.
    std::unique_ptr<TTransacaoFinanceira> Nova(int conta, int operacao, double valor) {
        auto t = TTransacaoFinanceira::Create();
        t->SetIdConta(conta);
        t->SetIdOperacao(operacao);
        t->SetValor(valor);
        t->Data = EncodeDate(2026, 5, 1);
        return t;
    }

    // Members are built in this order and destroyed in reverse, so the services start after the
    // database exists and end before it goes.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    std::unique_ptr<TUsuario> Usuario;
};

// The setters keep Valor equal to Dinheiro plus Cheque. Setting the total adjusts the cash: 100
// with a cheque of 40 leaves 60. Setting a part adjusts the total: a cheque of 50 gives 60 + 50 =
// 110, then cash of 10 gives 10 + 50 = 60.
TEST_F(TransacaoFinanceiraTest, CashAndChequePartsAlwaysMakeTheAmount) {
    auto t = TTransacaoFinanceira::Create();
    t->SetCheque(40);
    t->SetValor(100);
    EXPECT_EQ(t->Dinheiro(), 60);
    t->SetCheque(50);
    EXPECT_EQ(t->Valor(), 110);
    t->SetDinheiro(10);
    EXPECT_EQ(t->Valor(), 60);
    // The accented letters must be raised too, which a byte-by-byte conversion of ASCII letters
    // would not do.
    t->SetComplemento("pão de açúcar");
    EXPECT_EQ(t->Complemento(), "PÃO DE AÇÚCAR");
    EXPECT_EQ(t->Tipo, "C");
    // Tipo follows the operation's own debit or credit mark, and ToString picks Pagamento for D
    // and Recebimento for C.
    t->SetIdOperacao(9);
    EXPECT_EQ(t->Tipo, "D");
    EXPECT_EQ(t->ToString(), "Pagamento com Conta Financeira");
    // Clearing brings back the credit default as well as the zero amount, so an object used again
    // does not stay a payment.
    t->Limpa();
    EXPECT_EQ(t->Tipo, "C");
    EXPECT_EQ(t->Valor(), 0);
    EXPECT_EQ(t->ToString(), "Recebimento com Conta Financeira");
}

// Save with a zero amount returns without an exception; the absence of a row is the one sign that
// nothing was stored.
TEST_F(TransacaoFinanceiraTest, APostingWithoutAnAmountWritesNoRow) {
    auto t = Nova(1, 1, 0);
    t->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCtaLancamento"), 0);
}

TEST_F(TransacaoFinanceiraTest, DatesFollowTheAccountKind) {
    const double d01 = EncodeDate(2026, 5, 1), d03 = EncodeDate(2026, 5, 3), d10 = EncodeDate(2026, 5, 10);
    // The first pair of dates is set on the posting, the second pair is what the row must hold,
    // and 0 stands for no date. In the first case 10 May and 3 May are both replaced by 1 May, the
    // posting's own date.
    struct Caso {
        const char* Nome;
        int Conta, Operacao;
        double Vencimento, Conciliacao;
        double VencimentoGravado, ConciliacaoGravada;
    } casos[] = {
        // A cash account settles on the posting's date.
        {"caixa", 1, 1, d10, d03, d01, d01},
        // A bank account without reconciliation settles on its due date.
        {"banco", 2, 1, d10, d03, d10, d10},
        {"banco sem vencimento", 2, 1, 0, 0, d01, d01},
        // With reconciliation, a date before the due date is dropped.
        {"conciliada antes", 2, 23, d10, d03, d10, 0},
        {"conciliada depois", 2, 23, d03, d10, d03, d10},
    };
    // The rows of earlier cases stay in the table, so each query selects by the id that Save has
    // just assigned.
    for (const Caso& caso : casos) {
        auto t = Nova(caso.Conta, caso.Operacao, 50);
        t->Vencimento = caso.Vencimento;
        t->Conciliacao = caso.Conciliacao;
        t->Save();
        const std::string id = std::to_string(t->IdLancamento);
        EXPECT_EQ(Data("SELECT Vencimento FROM TCtaLancamento WHERE IdLancamento = " + id), caso.VencimentoGravado)
            << caso.Nome;
        // A null reconciliation date is replaced by 30.12.1899, day zero of the date type, and
        // that same constant is then subtracted. A null therefore gives 0, matching the dropped
        // date in the table, while a real date gives its day number.
        EXPECT_EQ(Data("SELECT COALESCE(Conciliacao, CAST('30.12.1899' AS TIMESTAMP)) FROM TCtaLancamento "
                       "WHERE IdLancamento = " + id) -
                      Data("SELECT CAST('30.12.1899' AS TIMESTAMP) FROM RDB$DATABASE"),
                  caso.ConciliacaoGravada)
            << caso.Nome;
    }
}

// Both rows of a transfer carry the main posting's id in IdTransferencia. That shared value is how
// the pair is found again, and the main row is the one whose own id equals it.
TEST_F(TransacaoFinanceiraTest, ATransferWritesItsCounterpartAndLosesItWhenItStopsBeingOne) {
    auto t = Nova(1, 20, 100);
    t->SetIdConta2(2);
    t->SetComplemento("para o banco");
    t->Save();
    const int id = t->IdLancamento;
    // The queries below are built from this id, so the test stops here if none was assigned.
    ASSERT_GT(id, 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCtaLancamento"), 2);
    EXPECT_EQ(Valor("SELECT IdTransferencia FROM TCtaLancamento WHERE IdLancamento = " + std::to_string(id)), id);
    // The counterpart mirrors the main row: a debit on account 1 towards 2 becomes a credit on 2
    // towards 1, with the same amount and complement. In Firebird a null operand makes the whole
    // concatenation null, so a column left unset would show as well.
    EXPECT_EQ(Texto("SELECT Tipo || '|' || IdConta || '|' || IdConta2 || '|' || CAST(Valor AS INTEGER) || '|' || Complemento "
                    "FROM TCtaLancamento WHERE IdLancamento <> " + std::to_string(id) +
                    " AND IdTransferencia = " + std::to_string(id)),
              "C|2|1|100|PARA O BANCO");
    const int contrapartida =
        Valor("SELECT IdLancamento FROM TCtaLancamento WHERE IdLancamento <> " + std::to_string(id));

    // The counterpart loads as the main posting.
    auto lida = TTransacaoFinanceira::Create();
    // Either id of the pair leads to the same object. Edits therefore start from the debit side,
    // whichever row the caller picked.
    lida->Load(contrapartida);
    EXPECT_EQ(lida->IdLancamento, id);
    EXPECT_EQ(lida->IdConta(), 1);
    EXPECT_EQ(lida->Tipo, "D");

    // Saved again as a transfer, the same counterpart is updated.
    lida->SetValor(120);
    // A loaded posting is saved as an update, so the row count stays at 2. The new amount must
    // reach the row that has the counterpart's old id, not a fresh copy of it.
    lida->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCtaLancamento"), 2);
    EXPECT_EQ(Numero("SELECT Valor FROM TCtaLancamento WHERE IdLancamento = " + std::to_string(contrapartida)), 120);

    // Changing the operation must delete the counterpart and also clear the link on the row that
    // stays; otherwise that row would still point to a transfer. The queries below need no filter,
    // as one row is left.
    lida->SetIdOperacao(9);  // a withdrawal, no transfer
    lida->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCtaLancamento"), 1);
    EXPECT_EQ(Valor("SELECT COALESCE(IdTransferencia, 0) FROM TCtaLancamento"), 0);
}

// In the debit transfer above the credit row is the counterpart. Here the main posting is itself
// the credit, so a search for the counterpart by type alone would find the main row, and one of
// the accounts would keep 70.
TEST_F(TransacaoFinanceiraTest, ACreditTransferIsNotTakenForItsOwnCounterpart) {
    Operacao(24, "TRANSF ENTRADA", "C", 4);
    auto t = Nova(1, 24, 70);
    t->SetIdConta2(2);
    t->Save();
    t->State = rsEditing;
    t->SetValor(80);
    t->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCtaLancamento"), 2);
    // The inner ORDER BY hands the rows to LIST by account, which keeps the joined text in a
    // predictable order.
    EXPECT_EQ(Texto("SELECT LIST(IdConta || '=' || CAST(Valor AS INTEGER), ',') FROM "
                    "(SELECT IdConta, Valor FROM TCtaLancamento ORDER BY IdConta)"),
              "1=80,2=80");
}

// The movement's IdTipo is not the operation's own type: operation type 5 gives movement type 6
// with +30, and operation type 6 gives movement type 7 with -30. The sign is carried by the
// amount, although the posting itself holds 30 in both cases.
TEST_F(TransacaoFinanceiraTest, CreditAndDebitInAccountKeepOneCustomerCreditMovement) {
    struct Caso {
        int Operacao;
        int Tipo;
        double Valor;
        const char* Descricao;
    } casos[] = {
        {21, 6, 30, "Crédito em conta, TROCA"},
        {22, 7, -30, "Débito em conta, TROCA"},
    };
    for (const Caso& caso : casos) {
        auto t = Nova(1, caso.Operacao, 30);
        t->SetIdCliente(9);
        t->SetComplemento("troca");
        t->Save();
        // Selecting by posting keeps the movement written by the previous case out of the counts.
        const std::string onde = " FROM TRecCreditoMovimento WHERE IdCtaLancamento = " + std::to_string(t->IdLancamento);
        EXPECT_EQ(Valor("SELECT COUNT(*)" + onde), 1) << caso.Operacao;
        // The description joins a fixed label with the complement, which the setter has already
        // raised to capitals.
        EXPECT_EQ(Texto("SELECT IdTipo || '|' || IdCliente || '|' || Descricao" + onde),
                  std::to_string(caso.Tipo) + "|9|" + caso.Descricao);
        EXPECT_EQ(Numero("SELECT Valor" + onde), caso.Valor);

        // Saved again: the movement is rewritten, not doubled.
        t->State = rsEditing;
        t->Save();
        EXPECT_EQ(Valor("SELECT COUNT(*)" + onde), 1);
    }
    // Any other operation keeps no movement.
    auto t = Nova(1, 1, 30);
    // The customer is set here too, which shows that the operation, not the customer, decides
    // whether a movement is written.
    t->SetIdCliente(9);
    t->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRecCreditoMovimento WHERE IdCtaLancamento = " +
                    std::to_string(t->IdLancamento)),
              0);
}

// The collaborator entry is found through IdCtaLancamento, the posting's id. Each Save brings it
// into line: it is inserted, updated or removed depending on whether the posting still names a
// collaborator.
TEST_F(TransacaoFinanceiraTest, APostingForACollaboratorKeepsItsEntryAndDeletingRemovesTheWeb) {
    auto t = Nova(2, 9, 45.5);
    t->Origem = "CTA";
    t->SetIdColaborador(5);
    // A date outside the year used elsewhere makes the derived Competencia visible: 14 March 2025
    // must give 03/2025.
    t->Data = EncodeDate(2025, 3, 14);
    t->SetComplemento("vale");
    t->Save();
    const std::string id = std::to_string(t->IdLancamento);
    EXPECT_EQ(Texto("SELECT IdFornecedor || '|' || Tipo || '|' || Origem || '|' || Competencia || '|' || "
                    "Complemento || '|' || IdConta || '|' || IdOperacao FROM TColLancamento WHERE IdCtaLancamento = " +
                    id),
              "5|D|CTA|03/2025|VALE|2|9");
    EXPECT_EQ(Numero("SELECT Valor FROM TColLancamento"), 45.5);

    // Saved again, the same entry is updated.
    t->State = rsEditing;
    t->SetValor(50);
    t->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TColLancamento"), 1);
    EXPECT_EQ(Numero("SELECT Valor FROM TColLancamento"), 50);

    // Without the collaborator the entry goes.
    t->SetIdColaborador(0);
    // State is still rsEditing from the earlier save, so this is an update that finds the
    // collaborator gone and removes the entry.
    t->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TColLancamento"), 0);

    // The collaborator is put back so that the deletion below has an entry to remove.
    t->SetIdColaborador(5);
    t->Save();
    // These dependent rows are planted by hand, because this posting does not create them itself.
    // They carry its id, which the deletion must follow into each table.
    ExecSQL("INSERT INTO TRecCreditoMovimento (Empresa, IdMovimento, IdCtaLancamento) VALUES (1, 90, " + id + ")");
    ExecSQL("INSERT INTO TCTAAgendamentoBaixado (Empresa, IdAgendamento, IdLancamento) VALUES (1, 1, " + id + ")");
    ExecSQL("INSERT INTO TCtaLancamento (Empresa, IdLancamento, Valor) VALUES (2, " + id + ", 1)");  // another company
    // Deleting goes through Save as well: the state selects the work, and the dependent rows go
    // with the posting.
    t->State = rsDeleting;
    t->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TColLancamento"), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRecCreditoMovimento"), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCTAAgendamentoBaixado"), 0);
    // The row left over has the same IdLancamento but belongs to company 2. It survives only if
    // the deletion matches the company as well as the id.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCtaLancamento"), 1);
    EXPECT_EQ(Valor("SELECT Empresa FROM TCtaLancamento"), 2);
}

// A posting with origin CTA, a debit operation and a supplier creates a payable that is already
// settled. The two point at each other: PagDocumento on the posting, IdCtaLancamento on the
// payable.
TEST_F(TransacaoFinanceiraTest, AnExpensePostedOnAnAccountKeepsAPaidPayable) {
    ExecSQL("INSERT INTO TPagFornecedor (IdFornecedor, Nome) VALUES (7, 'POSTO')");
    auto t = Nova(2, 9, 250);
    t->Origem = "CTA";
    t->SetIdFornecedor(7);
    t->SetComplemento("combustivel");
    t->Save();
    const std::string id = std::to_string(t->IdLancamento);
    // Save sets PagDocumento on the object in memory too, so a second Save can find the same
    // payable.
    ASSERT_GT(t->PagDocumento, 0);
    EXPECT_EQ(Valor("SELECT PagDocumento FROM TCtaLancamento WHERE IdLancamento = " + id), t->PagDocumento);
    // Documento is the posting's id padded with zeros to six places: id 12 would give 000012. The
    // padding written here works for ids of up to six digits.
    EXPECT_EQ(Texto("SELECT Origem || '|' || Documento || '|' || IdFornecedor || '|' || IdCtaLancamento || '|' || "
                    "Complemento FROM TPagDocumento WHERE IdDocumento = " + std::to_string(t->PagDocumento)),
              "CTA|" + std::string(6 - id.size(), '0') + id + "|7|" + id + "|COMBUSTIVEL");
    EXPECT_EQ(Numero("SELECT Valor FROM TPagDocumento"), 250);
    // Pago equals Valor because the money has already left the account, so nothing remains open.
    EXPECT_EQ(Numero("SELECT Pago FROM TPagDocumento"), 250);

    // Saved again, the same payable is rewritten.
    t->State = rsEditing;
    t->SetValor(260);
    t->Save();
    // A count of 1 with the new amount tells a rewrite apart from a second payable added beside
    // the first.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TPagDocumento"), 1);
    EXPECT_EQ(Numero("SELECT Valor FROM TPagDocumento"), 260);

    // Deleting the posting takes the payable and its instalments along.
    // (Rewriting a payable drops its link to the posting; the posting's own
    // link still finds it.)
    t->State = rsDeleting;
    t->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TPagDocumento"), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TPagParcela"), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCtaLancamento"), 0);
}

TEST_F(TransacaoFinanceiraTest, ChequesUsedInAnExpenseAreMovedAndGuardTheirPosting) {
    // UPDATE OR INSERT works whether or not movement type 18 is already in the table. Its
    // description is set here because the movement's history is expected to repeat it.
    ExecSQL("UPDATE OR INSERT INTO TRecChequeMovimentoTipo (IdMovimentoTipo, Descricao, Localizacao) "
            "VALUES (18, 'Cheque utilizado no lançamento de despesas', 3) MATCHING (IdMovimentoTipo)");
    ExecSQL("INSERT INTO TRecCheque (Empresa, IdCheque, Banco, Numero, Valor) VALUES (1, 1, '237', '000045', 100)");
    auto t = Nova(2, 9, 100);
    t->Origem = "CTA";
    auto cheque = TChequeDoLancamento::Create();
    cheque->Load(1);
    // The list takes over the cheque, and the local pointer is empty afterwards.
    t->GetCheques().Adiciona(std::move(cheque));
    t->Save();
    const std::string id = std::to_string(t->IdLancamento);
    // Saving the posting writes a movement for the cheque, tied to the posting by IdLancamento and
    // carrying the posting's account.
    EXPECT_EQ(Texto("SELECT IdMovimentoTipo || '|' || IdCheque || '|' || IdConta || '|' || Historico "
                    "FROM TRecChequeMovimento WHERE IdLancamento = " + id),
              "18|1|2|Cheque utilizado no lançamento de despesas");

    auto lida = TTransacaoFinanceira::Create();
    lida->Load(t->IdLancamento);
    ASSERT_EQ(lida->GetCheques().Count(), 1);
    // A reloaded cheque remembers the movement made by this posting. That id is what the later
    // check compares with the cheque's newest movement.
    EXPECT_EQ(lida->GetCheques().GetChequeDoLancamento(0).IdMovimento,
              Valor("SELECT IdMovimento FROM TRecChequeMovimento"));
    EXPECT_TRUE(lida->GetCheques().ValidaMovimentos(false));

    // Saved again, its movement is replaced, not doubled.
    lida->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRecChequeMovimento"), 1);

    // Once the cheque moved on, the posting can be neither changed nor
    // deleted, and nothing is touched.
    ExecSQL("INSERT INTO TRecChequeMovimento (Empresa, IdMovimento, IdCheque, IdMovimentoTipo) VALUES (1, 50, 1, 18)");
    // Movement 50 is now the cheque's latest, while the posting is tied to the earlier one, so
    // both changing and deleting must be refused.
    for (TRecordState estado : {rsEditing, rsDeleting}) {
        // Each state starts from a fresh load, which reads the cheque's newest movement and
        // carries nothing over from the refused attempt.
        auto outra = TTransacaoFinanceira::Create();
        outra->Load(t->IdLancamento);
        outra->State = estado;
        try {
            outra->Save();
            FAIL() << estado;
        } catch (const DovException& e) {
            // Searching backwards from position 0 can match only at the start, so this tests the
            // beginning of the message and leaves out the cheque's details.
            EXPECT_EQ(e.Message().rfind("Não foi possível realizar a operação !!!\r\nHouve movimentação", 0), 0u);
        }
        // The two movements are the posting's own and the one inserted by hand. Unchanged counts
        // show that the refusal left no half-done deletion behind.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRecChequeMovimento"), 2);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCtaLancamento"), 1);
    }
}

TEST_F(TransacaoFinanceiraTest, TheAssetSplitFollowsThePostingExceptForCollaboratorEntries) {
    ExecSQL("INSERT INTO TCCUPatrimonio (IDPATRIMONIO, DESCRICAO, TIPO, ATIVO) VALUES (20, 'CAMINHÃO', 1, 'S')");
    ExecSQL("INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, DESCRICAO, ATIVO) VALUES (1, 10, 'FROTA', 'S')");
    // Counts the split rows tied to a posting, whichever posting that is, so each case must start
    // with none.
    const char* contagem = "SELECT COUNT(*) FROM TCCUMOVIMENTO WHERE IdCtaLancamento IS NOT NULL";
    struct Caso {
        const char* Origem;
        int Operacao;
        int Partes;  // shares written: asset, then cost centre
    } casos[] = {
        {"CTA", 9, 2},
        {"COL", 9, 0},  // the collaborator entry keeps its own split
        {"DEP", 9, 1},  // deposits split no cost centre
        {"CTA", 20, 1},  // nor do transfers
    };
    for (const Caso& caso : casos) {
        auto t = Nova(1, caso.Operacao, 90);
        t->Origem = caso.Origem;
        t->SetIdFornecedor(5);
        // Both shares are given the full 90 of the posting: the asset split and the cost centre
        // split each cover the amount on their own, rather than dividing it between them.
        t->GetRateioPatrimonio().Adiciona(TLancamentoCentroCusto::CreatePatrimonio(TPatrimonio::Localiza(20), 90, 0));
        t->GetRateioCentroCusto().Adiciona(TLancamentoCentroCusto::CreateCentroCusto(TCentroCusto::Localiza(10), 90, 0));
        t->Save();
        EXPECT_EQ(Valor(contagem), caso.Partes) << caso.Origem << caso.Operacao;
        if (caso.Partes > 0) {
            // The name is looked up from supplier 5 and stored with the split. FIRST 1 is needed
            // because the first case writes two rows.
            EXPECT_EQ(Texto("SELECT FIRST 1 CLIENTEFORNECEDOR FROM TCCUMOVIMENTO WHERE IdCtaLancamento = " +
                            std::to_string(t->IdLancamento)),
                      "ANA");
        }
        // Deleting checks that the split goes with its posting, and also brings the count back to
        // zero for the next case.
        t->State = rsDeleting;
        t->Save();
        EXPECT_EQ(Valor(contagem), 0);
    }
}

TEST_F(TransacaoFinanceiraTest, LoadingReadsWhatWasSavedOrRefusesAMissingId) {
    auto t = Nova(2, 9, 80);
    // The order works through the running total: cash of 50 first lowers the amount from 80 to 50,
    // then the cheque of 30 brings it back to 80.
    t->SetDinheiro(50);
    t->SetCheque(30);
    t->IdRegistro = 14;
    t->Origem = "REG";
    t->SetIdFornecedor(5);
    t->Save();
    auto lida = TTransacaoFinanceira::Localiza(t->IdLancamento);
    ASSERT_NE(lida, nullptr);
    EXPECT_EQ(lida->Valor(), 80);
    EXPECT_EQ(lida->Cheque(), 30);
    EXPECT_EQ(lida->Dinheiro(), 50);
    EXPECT_EQ(lida->IdRegistro, 14);
    EXPECT_EQ(lida->Origem, "REG");
    EXPECT_EQ(lida->Tipo, "D");
    EXPECT_EQ(lida->GetNomeParticipante(), "ANA");
    EXPECT_EQ(lida->Conta().Descricao, "BANCO");
    EXPECT_EQ(lida->State, rsEditing);
    // The row is stamped with the current user, which SetUp made through UsuarioAtual.
    EXPECT_EQ(Texto("SELECT Usuario FROM TCtaLancamento"), "FINANCEIRO");

    // Localiza answers an unknown id with null, while Load throws. Callers choose between them by
    // whether a lost posting is normal or an error.
    EXPECT_EQ(TTransacaoFinanceira::Localiza(999), nullptr);
    try {
        TTransacaoFinanceira::Create()->Load(999);
        FAIL();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Lançamento 999 não encontrado.");
    }

    // The postings of a record, through the list.
    auto outra = Nova(1, 1, 20);
    outra->IdRegistro = 14;
    outra->Save();
    // The two postings share IdRegistro 14 but not account or operation. The enumerator stands
    // before the first one, so MoveNext is called before each is counted.
    auto enumerador = TTransacoesFinanceiras::CarregaDoRegistro(14);
    int quantas = 0;
    while (enumerador->MoveNext()) {
        ++quantas;
    }
    EXPECT_EQ(quantas, 2);
}

TEST_F(TransacaoFinanceiraTest, ADisplayRowShowsAccountAndOperationByCode) {
    TMemDataSet dados;
    dados.SetFieldDefs({{"Empresa", TFieldType::ftInteger}, {"IdConta", TFieldType::ftInteger},
                        {"Conta", TFieldType::ftString, 60}, {"IdOperacao", TFieldType::ftInteger},
                        {"Operacao", TFieldType::ftString, 60}, {"Data", TFieldType::ftDateTime},
                        {"Valor", TFieldType::ftFloat}, {"Complemento", TFieldType::ftString, 60},
                        {"IdCheque", TFieldType::ftInteger}, {"Cheque", TFieldType::ftString, 10},
                        {"Vencimento", TFieldType::ftDateTime}});
    dados.Open();
    auto t = Nova(2, 9, 15);
    // Each call adds a row, so the same unsaved posting gives two rows that differ only in the
    // cheque.
    t->SaveToDataSet(dados);
    t->IdCheque = 7;
    t->SaveToDataSet(dados);
    ASSERT_EQ(dados.RecordCount(), 2);
    dados.First();
    // Codes are padded to three digits before the description, so 2 becomes 002. For the cheque,
    // an id of 0 gives an empty text rather than 000, and 7 gives 007.
    EXPECT_EQ(dados.FieldByName("Conta").AsString(), "002-BANCO");
    EXPECT_EQ(dados.FieldByName("Operacao").AsString(), "009-SANGRIA");
    EXPECT_EQ(dados.FieldByName("Cheque").AsString(), "");
    EXPECT_EQ(dados.FieldByName("Valor").AsFloat(), 15);
    dados.Next();
    EXPECT_EQ(dados.FieldByName("Cheque").AsString(), "007");
}

TEST_F(TransacaoFinanceiraTest, TheListKeepsPixAndOtherTotalsApart) {
    auto lista = TTransacoesFinanceiras::Create();
    lista->Adiciona(Nova(1, 1, 30));
    // The posting starts on account 1 with no amount; both are replaced when the PIX transaction
    // is attached.
    auto pix = Nova(1, 1, 0);
    auto transacao = TTransacaoPix::Create();
    transacao->Valor = Currency(12.5);
    transacao->IdConta = 2;
    // The posting takes ownership of the transaction and adopts its account and amount. It also
    // becomes a PIX posting, which changes its text and the total it counts towards.
    pix->SetTransacaoPix(std::move(transacao));
    EXPECT_TRUE(pix->Pix);
    EXPECT_EQ(pix->IdConta(), 2);
    EXPECT_EQ(pix->ToString(), "PIX " + pix->Conta().ToString());
    lista->Adiciona(std::move(pix));
    // Adding a posting puts its amount into one of two totals: 30 goes to TotalOutros and 12.5 to
    // TotalPix, and GetTotal adds them to 42.5.
    EXPECT_EQ(lista->TotalOutros, 30);
    EXPECT_EQ(lista->TotalPix, 12.5);
    EXPECT_EQ(lista->GetTotal(), 42.5);
    EXPECT_FALSE(lista->PossuiCobrancaPix());  // the first is no PIX posting

    auto copia = TTransacoesFinanceiras::CreateCopia(*lista);
    EXPECT_EQ(copia->Count(), 2);
    EXPECT_EQ(copia->TotalPix, 12.5);
    // Positions start at 0, so this is the PIX posting; the copy keeps the order and the PIX mark.
    EXPECT_TRUE(copia->GetTransacao(1).Pix);
    lista->Clear();
    EXPECT_EQ(lista->GetTotal(), 0);
}

// Adds what cancelling needs: a stored provider, and PIX logs kept in a temporary folder. The base
// SetUp must run first, because the provider is saved to its database and refers to its account 2.
class CancelaCobrancasPixTest : public TransacaoFinanceiraTest {
protected:
    void SetUp() override {
        TransacaoFinanceiraTest::SetUp();
        // The configuration is global, so it is reset before each test and nothing set by an
        // earlier one carries over.
        UGerenciadorPix::ConfiguracaoPix = {};
        UGerenciadorPix::ConfiguracaoPix.PastaLog = Dir.File("Logs/Pix");
        auto psp = TPSP::Create(UPixPSP::PSPTEF);
        psp->ChavePix = "loja@example.com";
        psp->IdContaFinanceira = 2;
        psp->IdOperacaoFinanceira = 1;
        psp->Save();
        // The id is read after Save. The provider object ends with SetUp, so from here on the
        // charges refer to it by this id alone.
        IdPSP = psp->IdPSP;
    }
    // A PIX posting whose charge never reached the provider: cancelling it
    // deletes it locally.
    std::unique_ptr<TTransacaoFinanceira> Pix(const char* txid) {
        auto transacao = TTransacaoPix::Create();
        transacao->IdPSP = IdPSP;
        transacao->IdConta = 2;
        transacao->TxId = txid;
        transacao->ChavePix = "loja@example.com";
        transacao->Valor = Currency(10);
        // Saved before it is attached, so there is a stored transaction for the cancelling to
        // delete.
        transacao->Save();
        auto t = TTransacaoFinanceira::Create();
        t->SetTransacaoPix(std::move(transacao));
        return t;
    }
    TestSupport::TempDir Dir;
    int IdPSP = 0;
};

// Three charges matter here: a walk that moved forward after each removal would jump over the
// second one and leave it in the list.
TEST_F(CancelaCobrancasPixTest, EveryCancelledChargeLeavesTheList) {
    auto lista = TTransacoesFinanceiras::Create();
    lista->Adiciona(Pix("TX1"));
    lista->Adiciona(Pix("TX2"));
    lista->Adiciona(Pix("TX3"));
    lista->CancelaCobrancasPix();
    EXPECT_EQ(lista->Count(), 0);
    // Leaving the list is not enough; the stored transactions must be gone too.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TPixTransacao"), 0);
}

// The walk starts because the first posting is a PIX one. TX1 is cancelled and removed before the
// second posting, which has no provider, raises the exception. Work done before the stop is
// therefore kept, not undone.
TEST_F(CancelaCobrancasPixTest, APostingWithoutProviderStopsTheWalk) {
    auto lista = TTransacoesFinanceiras::Create();
    lista->Adiciona(Pix("TX1"));
    lista->Adiciona(Nova(1, 1, 5));
    try {
        lista->CancelaCobrancasPix();
        FAIL();
    } catch (const DovException& e) {
        EXPECT_EQ(e.Message(), "PSP não cadastrado");
    }
    // Checked as a fatal condition, because the next line reads position 0.
    ASSERT_EQ(lista->Count(), 1);
    EXPECT_FALSE(lista->GetTransacao(0).Pix);
    EXPECT_EQ(lista->TotalPix, 10);  // removing does not change the totals

    // A list without PIX postings has nothing to cancel.
    auto outras = TTransacoesFinanceiras::Create();
    outras->Adiciona(Nova(1, 1, 5));
    EXPECT_NO_THROW(outras->CancelaCobrancasPix());
    // The list is left as it was: a first posting that is not PIX keeps the walk from starting, so
    // the provider error above does not arise.
    EXPECT_EQ(outras->Count(), 1);
}

}  // namespace
