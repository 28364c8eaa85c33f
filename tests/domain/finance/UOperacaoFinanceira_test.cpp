// Financial operations against the target schema.
#include "domain/finance/UOperacaoFinanceira.h"

#include "foundation/DovFirebird.h"
#include "tests/domain/finance/BancosFixture.h"

namespace {

using OperacaoFinanceiraTest = BancosTest;

}  // namespace

TEST_F(OperacaoFinanceiraTest, LoadsTheOperationOfTheCurrentCompany) {
    Exec("INSERT INTO TCtaOperacao (Empresa, IdOperacao, Descricao, DebitoCredito, ImprimeRecibo) "
         "VALUES (2, 9, 'DE OUTRA EMPRESA', 'C', 'S')");
    auto operacao = TOperacaoFinanceira::Create();
    operacao->Load(9);
    EXPECT_EQ(operacao->Descricao, "SANGRIA");
    EXPECT_EQ(operacao->DebitoCredito, "D");
    EXPECT_TRUE(operacao->Registradora);
    EXPECT_FALSE(operacao->ImprimeRecibo);
    EXPECT_EQ(operacao->ToString(), "009-SANGRIA");
    try {
        operacao->Load(77);
        FAIL() << "no operation 77";
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Operação Financeira não encontrada!!!");
    }
}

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
    EXPECT_EQ(operacao->DebitoCredito, "C");
    EXPECT_EQ(operacao->TipoOperacao, 0);
    EXPECT_FALSE(operacao->Registradora || operacao->Colaborador || operacao->PossuiConciliacao ||
                 operacao->PossuiVencimento);
    EXPECT_TRUE(operacao->Ativa);
    EXPECT_TRUE(operacao->PermiteAlterarCusto && operacao->PermiteAlterarTipoCusto && operacao->ImprimeRecibo &&
                operacao->CustoPredefinido);
}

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
    EXPECT_EQ(Text("SELECT DebitoCredito || TipoOperacao || PermiteAlterarCusto || Ativa || Usuario FROM TCtaOperacao "
                   "WHERE Empresa = 1 AND IdOperacao = 11"),
              "D6SSIMPORTACAO");

    Exec("UPDATE TCtaOperacao SET Usuario = 'OUTRO' WHERE Empresa = 1 AND IdOperacao = 11");
    operacao->State = rsEditing;
    operacao->Descricao = "TARIFAS";
    operacao->Save();
    EXPECT_EQ(Text("SELECT Descricao || '/' || Usuario FROM TCtaOperacao WHERE Empresa = 1 AND IdOperacao = 11"),
              "TARIFAS/IMPORTACAO");

    operacao->State = rsDeleting;
    operacao->Save();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaOperacao WHERE IdOperacao = 11"), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaOperacao WHERE Empresa = 2"), 1);
}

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
