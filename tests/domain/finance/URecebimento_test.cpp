// Receipts, their change and purchase-return receipts against the target:
// the payment forms, postings and credit movements a save writes, and the
// receipt rebuilt from its forms.
#include "domain/finance/URecebimento.h"

#include "domain/finance/UCheque.h"
#include "domain/finance/UContaReceber.h"
#include "domain/finance/UFormaRegistro.h"
#include "domain/finance/UTransacaoFinanceira.h"
#include "domain/finance/UTransacaoPix.h"
#include "tests/domain/finance/FinanceiroFixture.h"

#include <gtest/gtest.h>

namespace {

using Linhas = std::vector<std::string>;

// Adds a ready receipt to the finance fixture, whose helpers read back what a save wrote. Formas
// gives lines of form kind, value kind, amount and description, and Lancamentos gives the account
// postings, both for one IdRegistro.
class RecebimentoTest : public TestSupport::FinanceiroTest {
protected:
    // The new IdRegistro ties together the rows a save writes, and the tests query by it. The kind
    // decides the origin and the wording: 1 gives "VDA" and "Registro de pedido", 3 gives "BXR"
    // and "Recebimento". Nothing is saved here.
    std::unique_ptr<TRecebimento> Recebimento(uint8_t tipo = 1) {
        auto recebimento = TRecebimento::Create(tipo);
        recebimento->IdRegistro = NovoRegistro();
        recebimento->SetCliente(ClienteRec(42, "PADARIA CENTRAL", ""));
        recebimento->SetDataMovimento(SysUtils::EncodeDate(2026, 3, 11));
        return recebimento;
    }
};

// A change class that writes nothing of its own keeps the base's save.
class TTrocoSemGravacao : public TTroco {
    DOV_ACTIVE_RECORD(TTrocoSemGravacao, TTroco)
public:
    std::string GetHistorico() const override { return {}; }
    // The posting steps do nothing and Save itself is not overridden, so saving this class reaches
    // the refusal of the base.
    void LancaDinheiro() override {}
    void LancaCheques() override {}
    void LancaContaFinanceira() override {}
    void LancaCredito() override {}
};

// A receipt that takes cheques, with the movement kind of cheques typed in
// at the cash.
class TRecebimentoComCheque : public TRecebimento {
    DOV_ACTIVE_RECORD(TRecebimentoComCheque, TRecebimento)
public:
    // The value turns up as IdMovimentoTipo in the cheque's movement. TRecebimento itself throws
    // when asked for it.
    uint8_t GetTipoMovimentoCheque() override { return 15; }
};

// The cheque is not saved. A receipt that takes it saves it; a test that needs its IdCheque
// beforehand must call Save first.
std::unique_ptr<TCheque> ChequeNovo(const std::string& numero, double valor) {
    auto cheque = TCheque::Create();
    cheque->Numero = numero;
    cheque->Banco = "001";
    cheque->Agencia = "1234";
    cheque->Conta = "56789";
    cheque->Comp = "018";
    cheque->Valor = valor;
    return cheque;
}

}  // namespace

// The forms keep both sides, 120 received and -20 returned, while the account gets a single credit
// of 120 - 20 = 100. That equals Valor, so the balance is 0.
TEST_F(RecebimentoTest, CashWithChangeWritesTheNetCreditPosting) {
    auto recebimento = Recebimento();
    recebimento->Valor = Currency(100);
    recebimento->ValorDinheiroCaixa = Currency(120);
    recebimento->Troco().ValorDinheiroCaixa = Currency(20);
    EXPECT_EQ(recebimento->GetSaldo(), Currency(0));
    recebimento->Save();
    EXPECT_EQ(Formas(recebimento->IdRegistro),
              (Linhas{"1|1|120.00|Dinheiro (Caixa Padrão)", "12|18|-20.00|Troco em dinheiro (Caixa Padrão)"}));
    EXPECT_EQ(Lancamentos(recebimento->IdRegistro),
              (Linhas{"C|1|1|100.00|0.00|VDA|REGISTRO DE PEDIDO CLIENTE: 00042-PADARIA CENTRAL"}));
}

// Here more goes out than comes in: 50 - 70 = -20, so the only posting is a debit of 20 and there
// is no credit. Its operation, 9, comes from the parameter set first, and its text gives the
// client's name in brackets without the number.
TEST_F(RecebimentoTest, ChangeAboveTheCashWritesADebitChangePosting) {
    GravaParametro(TParametroEnum::RecOperacaoPadraoTroco, 9);
    auto recebimento = Recebimento();
    recebimento->ValorDinheiroCaixa = Currency(50);
    recebimento->Troco().ValorDinheiroCaixa = Currency(70);
    recebimento->Save();
    EXPECT_EQ(Lancamentos(recebimento->IdRegistro),
              (Linhas{"D|1|9|20.00|0.00|VDA|TROCO CONCEDIDO AO CLIENTE: [PADARIA CENTRAL]"}));
}

TEST_F(RecebimentoTest, HistoryNamesTheKindAndTheClient) {
    auto recebimento = TRecebimento::Create(3);
    recebimento->SetCliente(ClienteRec(42, "PADARIA CENTRAL", ""));
    EXPECT_EQ(recebimento->GetHistoricoPadrao(), "Recebimento CLIENTE: 00042-PADARIA CENTRAL");
    EXPECT_EQ(recebimento->GetHistorico(), recebimento->GetHistoricoPadrao());
    EXPECT_EQ(recebimento->Troco().GetHistorico(), "TROCO CONCEDIDO AO CLIENTE: 00042-PADARIA CENTRAL");
    // SetCliente also hands the client on to the credit plan, so its instalments need no client
    // set separately.
    EXPECT_EQ(recebimento->Crediario().IdCliente, 42);
}

// The means differ in amount, so one left out changes the total. The seven direct values add up to
// 280, the card brings 80 and the instalment 90, which makes 450; less 5 of change that is 445,
// and 500 - 445 leaves 55.
TEST_F(RecebimentoTest, TheTotalAddsEveryMeansLessTheChange) {
    auto recebimento = Recebimento();
    recebimento->Valor = Currency(500);
    recebimento->ValorDinheiroCaixa = Currency(10);
    recebimento->ValorDinheiroRegistradora = Currency(20);
    recebimento->ValorCreditoCliente = Currency(30);
    recebimento->ValorValeTroco = Currency(40);
    recebimento->ValorTicket = Currency(50);
    recebimento->ValorSemFinanceiro = Currency(60);
    recebimento->ValorConvenio = Currency(70);
    recebimento->Cartoes().Adiciona(TTransacaoCartao::Create(1, bcVisa, 80, RAdquirente{"REDE", "01425787000104", 0}));
    recebimento->Crediario().Adiciona(TParcelaReceber::CreateVencimentoValor(SysUtils::EncodeDate(2026, 4, 1), Currency(90)));
    recebimento->Troco().ValorCredito = Currency(5);
    EXPECT_EQ(recebimento->GetOutrosValores(), Currency(180));
    EXPECT_EQ(recebimento->GetTotalInformado(), Currency(445));
    EXPECT_EQ(recebimento->GetSaldo(), Currency(55));
}

// The two records carry opposite signs: the form is positive because the credit pays for the
// receipt, the movement negative because it lowers what the client has left. TipoCredito becomes
// the movement's IdTipo.
TEST_F(RecebimentoTest, CustomerCreditUsedWritesAFormAndANegativeMovement) {
    auto recebimento = Recebimento();
    recebimento->TipoCredito = 2;
    recebimento->ValorCreditoCliente = Currency(25);
    recebimento->Save();
    EXPECT_EQ(Formas(recebimento->IdRegistro), (Linhas{"5|10|25.00|Crédito do cliente utilizado"}));
    EXPECT_EQ(Rows("SELECT IdCliente, IdTipo, Valor, Descricao FROM TRecCreditoMovimento WHERE IdRegistro = " +
                   std::to_string(recebimento->IdRegistro)),
              (Linhas{"42|2|-25.00|Crédito utilizado, Registro de pedido CLIENTE: 00042-PADARIA CENTRAL"}));
}

// The mirror of the case above: change kept as credit takes 10 off the receipt, so its form is
// negative, and adds 10 to the client's credit, so the movement is positive.
TEST_F(RecebimentoTest, ChangeLeftAsCreditWritesANegativeFormAndAPositiveMovement) {
    auto recebimento = Recebimento();
    recebimento->TipoCredito = 2;
    recebimento->ValorDinheiroCaixa = Currency(30);
    recebimento->Troco().ValorCredito = Currency(10);
    recebimento->Save();
    EXPECT_EQ(Formas(recebimento->IdRegistro),
              (Linhas{"1|1|30.00|Dinheiro (Caixa Padrão)", "5|11|-10.00|Troco deixado como crédito"}));
    EXPECT_EQ(Rows("SELECT IdTipo, Valor FROM TRecCreditoMovimento WHERE IdRegistro = " +
                   std::to_string(recebimento->IdRegistro)),
              (Linhas{"2|10.00"}));
}

TEST_F(RecebimentoTest, AgreementVoucherTicketAndWithoutMovementEachWriteTheirForm) {
    auto recebimento = Recebimento();
    recebimento->IdPedido = 123;
    recebimento->ValorConvenio = Currency(10);
    recebimento->ValorValeTroco = Currency(11);
    recebimento->ValorTicket = Currency(12);
    recebimento->ValorSemFinanceiro = Currency(13);
    // Register cash is set last but its form comes first, so the order of the forms does not
    // follow the order of assignment. It shares form kind 1 and value kind 1 with till cash; only
    // the description tells them apart.
    recebimento->ValorDinheiroRegistradora = Currency(14);
    recebimento->Save();
    EXPECT_EQ(Formas(recebimento->IdRegistro),
              (Linhas{"1|1|14.00|Dinheiro (Registradora)", "10|16|10.00|Convênio", "7|13|11.00|Vale Troco",
                    "13|19|12.00|Ticket", "11|17|13.00|Recebimento sem financeiro"}));
    // DISTINCT folds the five forms into one line, so a single "123" shows that each of them
    // carries the order's id. A form without it would add a second line.
    EXPECT_EQ(Rows("SELECT DISTINCT IdPedido FROM TRegRegistroForma WHERE IdRegistro = " +
                   std::to_string(recebimento->IdRegistro)),
              (Linhas{"123"}));
    // The register cash takes no posting.
    EXPECT_TRUE(Lancamentos(recebimento->IdRegistro).empty());
}

TEST_F(RecebimentoTest, AccountAndPixPostingsWriteTheirFormsAndAreSavedWithTheReceiptsIds) {
    auto recebimento = Recebimento(3);
    // IdBaixa reaches each posting as IdRecBaixa, next to the origin "BXR" of a kind 3 receipt.
    recebimento->IdBaixa = 77;
    auto conta = TTransacaoFinanceira::Create();
    conta->SetIdConta(1);
    conta->SetIdOperacao(1);
    conta->SetValor(15);
    // Ownership passes to the receipt here, so conta must not be used afterwards; the same goes
    // for transacao and pix below.
    recebimento->Transacoes().Adiciona(std::move(conta));
    auto transacao = TTransacaoPix::Create();
    transacao->Valor = Currency(35);
    transacao->IdConta = 1;
    auto pix = TTransacaoFinanceira::Create();
    pix->SetIdOperacao(1);
    // The posting gets no amount of its own. The 35.00 expected in its form and in the account
    // comes from the Pix transaction, so that must be filled in before the save.
    pix->SetTransacaoPix(std::move(transacao));
    recebimento->Transacoes().Adiciona(std::move(pix));
    recebimento->Save();
    EXPECT_EQ(Rows("SELECT TipoForma, TipoValor, Valor FROM TRegRegistroForma WHERE IdRegistro = " +
                   std::to_string(recebimento->IdRegistro) + " ORDER BY IdRegistroForma"),
              (Linhas{"12|18|15.00", "15|21|35.00"}));
    // Descriptions are read in a query of their own because only the beginning of the Pix one is
    // checked. The size is asserted first, since index 1 would otherwise read past the end.
    const Linhas descricoes = Rows("SELECT Descricao FROM TRegRegistroForma WHERE IdRegistro = " +
                                 std::to_string(recebimento->IdRegistro) + " ORDER BY IdRegistroForma");
    ASSERT_EQ(descricoes.size(), 2u);
    // rfind with position 0 can match only at the start of the text, so this tests for the prefix.
    EXPECT_EQ(descricoes[1].rfind("PIX ", 0), 0u) << descricoes[1];
    EXPECT_EQ(Rows("SELECT Origem, IdRecBaixa, Valor FROM TCtaLancamento WHERE IdRegistro = " +
                   std::to_string(recebimento->IdRegistro) + " ORDER BY IdLancamento"),
              (Linhas{"BXR|77|15.00", "BXR|77|35.00"}));
}

TEST_F(RecebimentoTest, CarregaFormasRebuildsCashCreditAndAgreementAndLimpaClearsThem) {
    auto recebimento = Recebimento();
    recebimento->ValorDinheiroCaixa = Currency(60);
    recebimento->Troco().ValorDinheiroCaixa = Currency(5);
    recebimento->ValorConvenio = Currency(10);
    recebimento->ValorCreditoCliente = Currency(7);
    recebimento->Save();
    const int id = recebimento->IdRegistro;

    // Loads into a new receipt, so the amounts can come only from the stored forms. Cash returns
    // as the full 60, not 55: the change has its own negative form and is not taken off the cash.
    auto lido = TRecebimento::Create(1);
    lido->CarregaFormas(id);
    EXPECT_EQ(lido->ValorDinheiroCaixa, Currency(60));
    EXPECT_EQ(lido->ValorConvenio, Currency(10));
    EXPECT_EQ(lido->ValorCreditoCliente, Currency(7));
    lido->Limpa();
    EXPECT_EQ(lido->ValorConvenio, Currency(0));
    EXPECT_EQ(lido->ValorDinheiroCaixa, Currency(0));
    // Loading again after Limpa gives the same 10 and 60, so nothing from the first load was left
    // behind to be added twice.
    lido->CarregaFormas(id);
    EXPECT_EQ(lido->ValorConvenio, Currency(10));
    EXPECT_EQ(lido->ValorDinheiroCaixa, Currency(60));
}

TEST_F(RecebimentoTest, AddingAPostingOrSettingTheCashNotifiesTheReceipt) {
    auto recebimento = Recebimento();
    int avisos = 0;
    recebimento->OnChange = [&](TActiveRecord&) { ++avisos; };
    // The setter stores the amount in ValorDinheiroCaixa and raises one notice. Adding a posting,
    // even one with no values, raises the second.
    recebimento->SetValorDinheiro(Currency(5));
    recebimento->Transacoes().Adiciona(TTransacaoFinanceira::Create());
    EXPECT_EQ(avisos, 2);
    EXPECT_EQ(recebimento->ValorDinheiroCaixa, Currency(5));
}

TEST_F(RecebimentoTest, AssignCopiesTheMeansAndPointsTheChangeAtTheCopy) {
    auto recebimento = Recebimento();
    recebimento->ValorConvenio = Currency(3);
    recebimento->Troco().ValorCredito = Currency(4);
    recebimento->Transacoes().Adiciona(TTransacaoFinanceira::Create());
    // Created with kind 2 so that the check for kind 1 shows the kind being copied too.
    auto copia = TRecebimento::Create(2);
    copia->Assign(*recebimento);
    EXPECT_EQ(copia->Tipo, 1);
    EXPECT_EQ(copia->ValorConvenio, Currency(3));
    EXPECT_EQ(copia->Cliente.Nome, "PADARIA CENTRAL");
    EXPECT_EQ(copia->Transacoes().Count(), 1);
    EXPECT_EQ(copia->Troco().ValorCredito, Currency(4));
    // The change keeps pointers to its receipt. If Assign copied them as they are, the copy's
    // change would work on the original, and on freed memory once the original was gone.
    EXPECT_EQ(copia->Troco().Recebimento, copia.get());
    EXPECT_EQ(copia->Troco().Financeiro, copia.get());
}

// A plain TRecebimento has no movement kind for cheques, so it throws instead of choosing one.
// Receipts that take cheques need a subclass such as TRecebimentoComCheque.
TEST_F(RecebimentoTest, ReceivedChequesNeedAReceiptClassThatNamesTheirMovement) {
    auto recebimento = Recebimento();
    EXPECT_THROW(recebimento->GetTipoMovimentoCheque(), DovException);
}

TEST_F(RecebimentoTest, ThePlainChangeBaseRefusesToSave) {
    auto troco = TTrocoSemGravacao::Create();
    try {
        troco->Save();
        FAIL() << "saved";
    } catch (const DovException& erro) {
        EXPECT_STREQ(erro.what(), "Sobreescreva a gravação nas classes descendentes");
    }
    // The refused save leaves the object usable: 1.5 in cash plus 2 in credit total 3.5, and Limpa
    // brings that back to 0.
    troco->ValorDinheiroCaixa = Currency(1.5);
    troco->ValorCredito = Currency(2);
    EXPECT_EQ(troco->GetValorTotal(), Currency(3.5));
    troco->Limpa();
    EXPECT_EQ(troco->GetValorTotal(), Currency(0));
}

TEST_F(RecebimentoTest, APurchaseReturnWritesAbatedInstalmentsAndFailsValidationWithoutAPositiveTotal) {
    auto devolucao = TRecebimentoDevolucao::Create(18);
    devolucao->IdRegistro = NovoRegistro();
    devolucao->ValorParcelasAbatidas = Currency(-15);
    EXPECT_FALSE(devolucao->Validate());
    EXPECT_EQ(devolucao->ErrorList().GetText(), "Nenhum valor foi informado!");
    // Save does not repeat the check that has just failed: the form is written with its negative
    // amount. A caller that wants the rule applied has to call Validate first.
    devolucao->Save();
    EXPECT_EQ(Formas(devolucao->IdRegistro), (Linhas{"8|14|-15.00|Parcelas abatidas"}));
}

TEST_F(RecebimentoTest, APurchaseReturnGrantingCreditWritesTheSupplierMovement) {
    auto devolucao = TRecebimentoDevolucao::Create(18);
    devolucao->IdRegistro = NovoRegistro();
    devolucao->IdPedido = 12;
    devolucao->IdNotaEntrada = 345;
    devolucao->IdFornecedor = 8;
    devolucao->NomeFornecedor = "SUL DISTRIBUIDORA";
    devolucao->ValorCreditoConcedido = Currency(40);
    devolucao->ValorSemMovimento = Currency(2);
    // Validation passes because the total is positive, 40 of credit granted plus 2 without
    // movement.
    EXPECT_TRUE(devolucao->Validate());
    EXPECT_EQ(devolucao->GetHistoricoPadrao(), "Devolução de compra FORNECEDOR: 00008-SUL DISTRIBUIDORA");
    devolucao->Save();
    EXPECT_EQ(Formas(devolucao->IdRegistro),
              (Linhas{"11|17|2.00|Sem Movimento financeiro", "5|11|40.00|Crédito concedido"}));
    // Only the credit granted creates a supplier movement; the 2.00 without movement leaves just
    // its form. The description pads order and invoice numbers to six digits, 12 becoming 000012,
    // whereas the supplier's code in the history has five.
    EXPECT_EQ(Rows("SELECT IdFornecedor, TipoMovimento, Descricao FROM TPagCreditoMovimento WHERE IdRegistro = " +
                   std::to_string(devolucao->IdRegistro)),
              (Linhas{"8|5|Devolução de compra nr: 000012 da Nota de entrada nr: 000345 [SUL DISTRIBUIDORA]"}));
}

TEST_F(RecebimentoTest, ReceivedChequesAreWrittenWithTheReceiptsKindOriginAndHistory) {
    auto recebimento = TRecebimentoComCheque::Create();
    // Create takes no kind here, so the kind is set by hand; with 1, the cheque's origin is "VDA"
    // and its history starts with "Registro de pedido".
    recebimento->Tipo = 1;
    recebimento->IdRegistro = NovoRegistro();
    recebimento->IdPeriodo = 4;
    recebimento->SetCliente(ClienteRec(42, "PADARIA CENTRAL", ""));
    recebimento->ChequesRecebidos().Adiciona(ChequeNovo("000201", 50));
    EXPECT_EQ(recebimento->GetTotalInformado(), Currency(50));
    recebimento->Save();
    const std::string id = std::to_string(recebimento->IdRegistro);
    EXPECT_EQ(Rows("SELECT TipoForma, Valor FROM TRegRegistroForma WHERE IdRegistro = " + id), (Linhas{"2|50.00"}));
    EXPECT_EQ(Rows("SELECT Origem, IdPeriodo, Valor FROM TRecCheque WHERE IdRegistro = " + id), (Linhas{"VDA|4|50.00"}));
    // The movement is reached through its cheque, which holds the receipt's IdRegistro. The join
    // includes Empresa so that a cheque with the same number in another company is not matched.
    EXPECT_EQ(Rows("SELECT M.IdMovimentoTipo, M.Historico FROM TRecChequeMovimento M JOIN TRecCheque C ON "
                   "C.Empresa = M.Empresa AND C.IdCheque = M.IdCheque WHERE C.IdRegistro = " + id),
              (Linhas{"15|Cheque recebido, Registro de pedido CLIENTE: 00042-PADARIA CENTRAL"}));
}

// The two instalments of 30 become one receivable document of 60 for the client, while the receipt
// gets a form of kind 4 for each instalment.
TEST_F(RecebimentoTest, ACreditPlanBecomesTheClientsReceivableWithTheReceiptsHistory) {
    auto recebimento = Recebimento();
    recebimento->IdPedido = 55;
    recebimento->Crediario().Adiciona(TParcelaReceber::CreateVencimentoValor(SysUtils::EncodeDate(2026, 4, 11), Currency(30)));
    recebimento->Crediario().Adiciona(TParcelaReceber::CreateVencimentoValor(SysUtils::EncodeDate(2026, 5, 11), Currency(30)));
    recebimento->Save();
    const std::string id = std::to_string(recebimento->IdRegistro);
    EXPECT_EQ(Rows("SELECT IdCliente, Valor, Origem, Complemento, IdPedido FROM TRecDocumento WHERE IdRegistro = " + id),
              (Linhas{"42|60.00|VDA|Registro de pedido CLIENTE: 00042-PADARIA CENTRAL|55"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TRegRegistroForma WHERE TipoForma = 4 AND IdRegistro = " + id), (Linhas{"2"}));
}

TEST_F(RecebimentoTest, ChangeInChequesAndThroughAnAccountIsWrittenUnderTheReceiptsRecord) {
    auto cheque = ChequeNovo("000202", 15);
    // This cheque must be stored before the receipt exists, because the change is paid with
    // cheques already held and Localiza looks it up by id.
    cheque->Save();
    const int idCheque = cheque->IdCheque;
    auto recebimento = Recebimento(3);
    recebimento->IdPeriodo = 4;
    recebimento->IdBaixa = 9;
    recebimento->ValorDinheiroCaixa = Currency(100);
    recebimento->Troco().ChequesUtilizados().ChequesLocalizacao2->Adiciona(TCheque::Localiza(idCheque));
    auto conta = TTransacaoFinanceira::Create();
    conta->SetIdConta(1);
    conta->SetIdOperacao(1);
    conta->SetValor(5);
    recebimento->Troco().Transacoes().Adiciona(std::move(conta));
    // Change adds its means together, 15 in the cheque plus 5 through the account, and the receipt
    // takes that off its cash: 100 - 20 = 80.
    EXPECT_EQ(recebimento->Troco().GetValorTotal(), Currency(20));
    EXPECT_EQ(recebimento->GetTotalInformado(), Currency(80));
    recebimento->Save();
    const std::string id = std::to_string(recebimento->IdRegistro);
    EXPECT_EQ(Rows("SELECT Valor, Descricao FROM TRegRegistroForma WHERE TipoForma = 12 AND IdRegistro = " + id),
              (Linhas{"-5.00|Troco do cliente com conta financeira"}));
    // The movement itself is filtered by IdRegistro here, since the cheque was saved earlier and
    // not under this receipt. Period and history come from the receipt the change belongs to.
    EXPECT_EQ(Rows("SELECT IdMovimentoTipo, IdPeriodo, Historico FROM TRecChequeMovimento WHERE IdRegistro = " + id),
              (Linhas{"2|4|Cheque(s) utilizado(s) como troco, Recebimento CLIENTE: 00042-PADARIA CENTRAL"}));
    // The filter on Valor picks the change's own posting out of those written for the receipt. The
    // posting holds a positive 5.00, although its form above is -5.00.
    EXPECT_EQ(Rows("SELECT Origem, IdRecBaixa, Valor FROM TCtaLancamento WHERE IdRegistro = " + id + " AND Valor = 5"),
              (Linhas{"BXR|9|5.00"}));
}

TEST_F(RecebimentoTest, CarregaFormasRebuildsCardsChequesAndCreditPlanOrFailsOnAMissingCheque) {
    auto recebimento = Recebimento();
    recebimento->Cartoes().Adiciona(TTransacaoCartao::Create(1, bcVisa, 30, RAdquirente{"REDE", "01425787000104", 0}));
    recebimento->Crediario().Adiciona(TParcelaReceber::CreateVencimentoValor(SysUtils::EncodeDate(2026, 4, 11), Currency(20)));
    recebimento->Save();
    const int id = recebimento->IdRegistro;
    // A cheque form naming its cheque.
    auto cheque = ChequeNovo("000203", 40);
    cheque->Save();
    // The cheque form is written by hand because a plain TRecebimento throws when it needs the
    // movement kind of a received cheque. The cheque is saved first so that the form has an
    // IdCheque to name.
    auto forma = TFormaRegistro::Create();
    forma->IdRegistro = id;
    forma->TipoForma = 2;
    forma->TipoValor = 3;
    forma->IdCheque = cheque->IdCheque;
    forma->Valor = Currency(40);
    forma->Save();

    auto lido = TRecebimento::Create(1);
    lido->CarregaFormas(id);
    ASSERT_EQ(lido->ChequesRecebidos().Count(), 1);
    EXPECT_EQ(lido->ChequesRecebidos().Total, Currency(40));
    ASSERT_EQ(lido->Cartoes().Count(), 1);
    EXPECT_EQ(lido->Cartoes().TotalCredito, Currency(30));
    EXPECT_EQ(lido->Crediario().GetTotal(), 20.0);
    // The rebuilt means add up to 40 in the cheque, 30 on the card and 20 in the credit plan.
    EXPECT_EQ(lido->GetTotalInformado(), Currency(90));

    // The movements go first, so that none is left pointing at a deleted cheque. The form stays
    // and still names the cheque, which makes the next load throw instead of leaving out 40 from
    // the receipt unnoticed.
    Db.Connection().ExecuteDirect("DELETE FROM TRecChequeMovimento WHERE IdCheque = " + std::to_string(cheque->IdCheque));
    Db.Connection().ExecuteDirect("DELETE FROM TRecCheque WHERE IdCheque = " + std::to_string(cheque->IdCheque));
    EXPECT_THROW(lido->CarregaFormas(id), ERecordNotFound);
}
