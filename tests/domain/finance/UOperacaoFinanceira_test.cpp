// Financial operations against the target schema.
#include "domain/finance/UOperacaoFinanceira.h"

#include "foundation/DovFirebird.h"
#include "tests/domain/finance/BancosFixture.h"

namespace {

using OperacaoFinanceiraTest = BancosTest;

}  // namespace

// Company 2 gets an operation under the same id 9 but with the opposite side and receipt flag. A
// load that ignored the current company could bring back that row and fail on description, side
// and receipt flag at once.
TEST_F(OperacaoFinanceiraTest, LoadsTheOperationOfTheCurrentCompany) {
    Exec("INSERT INTO TCtaOperacao (Empresa, IdOperacao, Descricao, DebitoCredito, ImprimeRecibo) "
         "VALUES (2, 9, 'DE OUTRA EMPRESA', 'C', 'S')");
    auto operacao = TOperacaoFinanceira::Create();
    operacao->Load(9);
    EXPECT_EQ(operacao->Descricao, "SANGRIA");
    EXPECT_EQ(operacao->DebitoCredito, "D");
    EXPECT_TRUE(operacao->Registradora);
    EXPECT_FALSE(operacao->ImprimeRecibo);
    // The text form pads the id to three digits, so 9 becomes "009" ahead of the description.
    EXPECT_EQ(operacao->ToString(), "009-SANGRIA");
    // An id with no row must throw, not leave an empty object. FAIL ends the test if Load returns
    // normally.
    try {
        operacao->Load(77);
        FAIL() << "no operation 77";
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Operação Financeira não encontrada!!!");
    }
}

// Each field starts at the opposite of what a clear would leave, so a field that Load(0) skips can
// be told from one that it resets. The four flags expected to stay true are set on lines of their
// own.
TEST_F(OperacaoFinanceiraTest, LoadingIdZeroClearsAllButTheCostAndReceiptFlags) {
    auto operacao = TOperacaoFinanceira::Create();
    operacao->IdOperacao = 5;
    operacao->Descricao = "X";
    operacao->DebitoCredito = "D";
    operacao->TipoOperacao = 6;
    operacao->Registradora = operacao->Colaborador = operacao->PossuiConciliacao = operacao->PossuiVencimento = true;
    operacao->Ativa = false;
    operacao->PermiteAlterarCusto = operacao->PermiteAlterarTipoCusto = true;
    operacao->ImprimeRecibo = operacao->CustoPredefinido = true;
    operacao->Load(0);
    EXPECT_EQ(operacao->IdOperacao, 0);
    EXPECT_EQ(operacao->Descricao, "");
    // Cleared does not mean blank for every field: the side goes back to "C" and the active flag
    // to true, while the id and the type go to 0.
    EXPECT_EQ(operacao->DebitoCredito, "C");
    EXPECT_EQ(operacao->TipoOperacao, 0);
    EXPECT_FALSE(operacao->Registradora || operacao->Colaborador || operacao->PossuiConciliacao ||
                 operacao->PossuiVencimento);
    EXPECT_TRUE(operacao->Ativa);
    EXPECT_TRUE(operacao->PermiteAlterarCusto && operacao->PermiteAlterarTipoCusto && operacao->ImprimeRecibo &&
                operacao->CustoPredefinido);
}

// Ids are numbered per company. Company 1 already reaches 10 and company 2 reaches 50, so the new
// operation must get 11, not 51, and not the 3 it was holding.
TEST_F(OperacaoFinanceiraTest, ANewOperationTakesTheCompanysNextIdAndEveryWriteStampsTheUser) {
    Exec("INSERT INTO TCtaOperacao (Empresa, IdOperacao, Descricao) VALUES (2, 50, 'OUTRA EMPRESA')");
    auto operacao = TOperacaoFinanceira::Create();
    operacao->IdOperacao = 3;  // a new operation draws its id whatever it holds
    operacao->Descricao = "TARIFA BANCARIA";
    operacao->DebitoCredito = "D";
    operacao->TipoOperacao = 6;
    operacao->PermiteAlterarCusto = true;
    operacao->Save();
    EXPECT_EQ(operacao->IdOperacao, 11);
    // The columns are joined into one string: side D, type 6, cost flag S, active S, then the
    // user. In SQL a null in any of them would make the whole result null, so this also proves
    // that all five were written.
    EXPECT_EQ(Text("SELECT DebitoCredito || TipoOperacao || PermiteAlterarCusto || Ativa || Usuario FROM TCtaOperacao "
                   "WHERE Empresa = 1 AND IdOperacao = 11"),
              "D6SSIMPORTACAO");

    // The user is overwritten behind the object's back, so finding IMPORTACAO again after the next
    // Save proves that an update stamps it too, not just the insert.
    Exec("UPDATE TCtaOperacao SET Usuario = 'OUTRO' WHERE Empresa = 1 AND IdOperacao = 11");
    // State decides what Save does. With rsEditing it updates the row of the id held, here 11,
    // instead of drawing another id.
    operacao->State = rsEditing;
    operacao->Descricao = "TARIFAS";
    operacao->Save();
    EXPECT_EQ(Text("SELECT Descricao || '/' || Usuario FROM TCtaOperacao WHERE Empresa = 1 AND IdOperacao = 11"),
              "TARIFAS/IMPORTACAO");

    operacao->State = rsDeleting;
    operacao->Save();
    // This count has no company filter, so no row 11 may remain anywhere, while the next line
    // checks that company 2's operation 50 survived.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaOperacao WHERE IdOperacao = 11"), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaOperacao WHERE Empresa = 2"), 1);
}

// The active flag is false in the source and must still be true in the copy, which keeps the value
// it was created with. The receipt flag is changed only in memory, so the copy has to come from
// the object and not from a new read of row 10.
TEST_F(OperacaoFinanceiraTest, ACopyLeavesOutTheActiveFlag) {
    auto operacao = TOperacaoFinanceira::Create();
    operacao->Load(10);
    operacao->Ativa = false;
    operacao->ImprimeRecibo = true;
    auto copia = TOperacaoFinanceira::Create();
    copia->Assign(*operacao);
    EXPECT_EQ(copia->IdOperacao, 10);
    EXPECT_EQ(copia->Descricao, "SUPRIMENTO");
    EXPECT_TRUE(copia->Registradora);
    EXPECT_TRUE(copia->ImprimeRecibo);
    EXPECT_TRUE(copia->Ativa);
}

// The split's table is shared by operations and origins, each owner having its own id column. The
// new operation will draw number 11, so the rows set up first use 11 for an origin and for another
// company's operation, and neither may be read, rewritten or deleted with it.
TEST_F(OperacaoFinanceiraTest, TheSplitIsWrittenUnderTheOperationAndReadBackWithIt) {
    CentrosDeCusto();
    // Rows of other owners that share the number: an origin's, another
    // company's.
    Exec("INSERT INTO TCCUPredefinido (Empresa, IdPreDefinido, IdCentroCusto, Percentual, IdOrigemDocumento) "
         "VALUES (1, 1, 10, 100, 11)");
    Exec("INSERT INTO TCCUPredefinido (Empresa, IdPreDefinido, IdCentroCusto, Percentual, IdCtaOperacao) "
         "VALUES (2, 1, 10, 100, 11)");
    auto operacao = TOperacaoFinanceira::Create();
    operacao->Descricao = "TARIFA";
    operacao->CustosPreDefinidos().Adiciona(Parte(10, 3, 60));
    operacao->CustosPreDefinidos().Adiciona(Parte(11, 4, 40));
    operacao->Save();
    ASSERT_EQ(operacao->IdOperacao, 11);
    // Each share reads back as the three values given to Parte, joined by colons. Company 2's row
    // for operation 11 does not show up, so the helper looks at the current company alone.
    EXPECT_EQ(Partes("IdCtaOperacao", 11), "10:3:60 11:4:40");

    auto lida = TOperacaoFinanceira::Create();
    lida->CustosPreDefinidos();  // made before the load: the load reads it again
    lida->Load(11);
    ASSERT_EQ(lida->CustosPreDefinidos().Count(), 2);
    EXPECT_EQ(lida->CustosPreDefinidos().GetItem(0).CentroCusto().Descricao, "FROTA");

    // Editing rewrites the operation's rows from what is in memory.
    lida->State = rsEditing;
    // The shares now add up to 115, and Save stores them as they stand, without holding them to
    // 100.
    lida->CustosPreDefinidos().GetItem(0).Percentual = 75;
    lida->Save();
    EXPECT_EQ(Partes("IdCtaOperacao", 11), "10:3:75 11:4:40");
    EXPECT_EQ(Partes("IdOrigemDocumento", 11), "10:0:100");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCCUPredefinido WHERE Empresa = 2"), 1);
}

// The split is read on demand. Until CustosPreDefinidos is called, the object knows nothing of the
// stored rows, so a Save must not take that for an empty split and wipe them.
TEST_F(OperacaoFinanceiraTest, ASplitNeverReadIsLeftAsItIsByASaveAndDeletedWithTheOperation) {
    CentrosDeCusto();
    Exec("INSERT INTO TCCUPredefinido (Empresa, IdPreDefinido, IdCentroCusto, Percentual, IdCtaOperacao) "
         "VALUES (1, 1, 10, 100, 9)");
    Exec("INSERT INTO TCCUPredefinido (Empresa, IdPreDefinido, IdCentroCusto, Percentual, IdCtaOperacao) "
         "VALUES (1, 2, 11, 100, 10)");
    auto operacao = TOperacaoFinanceira::Create();
    operacao->Load(9);
    operacao->State = rsEditing;
    operacao->Descricao = "SANGRIA DE CAIXA";
    operacao->Save();
    // The row still carries its own id 1, so the edit left it in place.
    EXPECT_EQ(Value("SELECT IdPreDefinido FROM TCCUPredefinido WHERE IdCtaOperacao = 9"), 1);

    // Deleting is different: the operation's rows go even though the split was never read into
    // memory. Operation 10's share is the control and must stay.
    operacao->State = rsDeleting;
    operacao->Save();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaOperacao WHERE Empresa = 1 AND IdOperacao = 9"), 0);
    EXPECT_EQ(Partes("IdCtaOperacao", 9), "");
    EXPECT_EQ(Partes("IdCtaOperacao", 10), "11:0:100");
}

TEST_F(OperacaoFinanceiraTest, LoadingIdZeroEmptiesTheSplit) {
    CentrosDeCusto();
    Exec("INSERT INTO TCCUPredefinido (Empresa, IdPreDefinido, IdCentroCusto, Percentual, IdCtaOperacao) "
         "VALUES (1, 1, 10, 100, 9)");
    auto operacao = TOperacaoFinanceira::Create();
    operacao->Load(9);
    ASSERT_EQ(operacao->CustosPreDefinidos().Count(), 1);
    // Load(0) empties the split in memory only. The second Load(9) finds the share again, which
    // proves that the row was not touched.
    operacao->Load(0);
    EXPECT_EQ(operacao->CustosPreDefinidos().Count(), 0);
    operacao->Load(9);
    EXPECT_EQ(operacao->CustosPreDefinidos().Count(), 1);
}
