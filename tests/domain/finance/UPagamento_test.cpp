// Payments and their change against the target: forms, cash postings,
// supplier credit movements, and the payment rebuilt from its record.
#include "domain/finance/UPagamento.h"

#include "domain/finance/UCheque.h"
#include "domain/finance/URecebimento.h"
#include "domain/finance/UTransacaoPix.h"
#include "domain/finance/UTrocoPagamento.h"
#include "tests/domain/finance/FinanceiroFixture.h"

#include <gtest/gtest.h>

namespace {

using Linhas = std::vector<std::string>;

// Adds a ready-made expense and a reader of its cash postings to the shared finance fixture.
class PagamentoTest : public TestSupport::FinanceiroTest {
protected:
    // Returns an unsaved payment of type 7 under a new record of its own, so queries by IdRegistro
    // see one payment's rows only. It has no amounts: each test sets those it needs. Document 507
    // and supplier 8 come back in the expected texts as 000507 and 00008.
    std::unique_ptr<TPagamento> Despesa() {
        auto pagamento = TPagamento::Create(7);
        pagamento->IdRegistro = NovoRegistro(7);
        pagamento->IdDocumento = 507;
        pagamento->IdFornecedor = 8;
        pagamento->NomeFornecedor = "SUL DISTRIBUIDORA";
        pagamento->Data = SysUtils::EncodeDate(2026, 3, 11);
        return pagamento;
    }
    // Returns one string per posting, its columns joined by a bar, in the order the postings were
    // numbered. The expected lists depend on both the column order and that sorting.
    Linhas Lancamentos(int idRegistro) {
        return Rows(
            "SELECT Tipo, IdOperacao, Dinheiro, Cheque, Origem, PagDocumento, IdFornecedor, Complemento "
            "FROM TCtaLancamento WHERE IdRegistro = " +
            std::to_string(idRegistro) + " ORDER BY IdLancamento");
    }
};

}  // namespace

TEST_F(PagamentoTest, AnExpensePaidFromTheDefaultCash) {
    auto pagamento = Despesa();
    pagamento->Valor = Currency(100);
    pagamento->ValorDinheiroCaixa = Currency(100);
    // The balance is what remains to be paid: 100 due less 100 in cash leaves 0.
    EXPECT_EQ(pagamento->GetSaldo(), Currency(0));
    pagamento->Save();
    // The form holds money going out as a negative amount, whereas the cash posting below stays
    // positive and says D in its type column.
    EXPECT_EQ(Formas(pagamento->IdRegistro),
              (Linhas{"12|18|-100.00|Lançamento de despesa em dinheiro (caixa padrao)"}));
    // The posting's text is the payment's history in upper case, accented letters included.
    EXPECT_EQ(Lancamentos(pagamento->IdRegistro),
              (Linhas{"D|1|100.00|0.00|PAG|507|8|LANÇAMENTO DE DESPESA CONFORME DOCUMENTO NR: 000507 [SUL DISTRIBUIDORA]"}));
}

// Cash paid and change received end in one posting of the difference. 100 less 30 is a debit of
// 70, 20 less 50 turns into a credit of 30, and 40 less 40 posts nothing at all.
TEST_F(PagamentoTest, ChangeInCashNetsTheDebitOrBecomesACreditPosting) {
    // The credit is posted under the operation named by this parameter, which is why the second
    // case expects 10 where the debit has 1.
    GravaParametro(TParametroEnum::PagOperacaoPadraoTroco, 10);
    struct Caso {
        int Caixa;
        int Troco;
        Linhas Esperado;
    };
    const Caso casos[] = {
        {100, 30, {"D|1|70.00|0.00|PAG"}},
        {20, 50, {"C|10|30.00|0.00|PAG"}},
        {40, 40, {}},
    };
    // Each case starts from a new expense with its own record, so the query never picks up
    // postings of an earlier case.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.Caixa) + " less " + std::to_string(caso.Troco));
        auto pagamento = Despesa();
        pagamento->ValorDinheiroCaixa = Currency(caso.Caixa);
        pagamento->Troco().ValorDinheiroCaixa = Currency(caso.Troco);
        pagamento->Save();
        EXPECT_EQ(Rows("SELECT Tipo, IdOperacao, Dinheiro, Cheque, Origem FROM TCtaLancamento WHERE IdRegistro = " +
                       std::to_string(pagamento->IdRegistro)),
                  caso.Esperado);
    }
    // The second case is run again to look at its texts and forms, which the loop does not read.
    auto pagamento = Despesa();
    pagamento->ValorDinheiroCaixa = Currency(20);
    pagamento->Troco().ValorDinheiroCaixa = Currency(50);
    pagamento->Save();
    const Linhas complemento = Rows("SELECT Complemento FROM TCtaLancamento WHERE IdRegistro = " +
                                    std::to_string(pagamento->IdRegistro));
    ASSERT_EQ(complemento.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the text open.
    EXPECT_EQ(complemento[0].rfind("TROCO RECEBIDO, ", 0), 0u) << complemento[0];
    // The forms are not netted as the posting is: the 20 paid and the 50 received each keep their
    // own row, with opposite signs.
    EXPECT_EQ(Formas(pagamento->IdRegistro),
              (Linhas{"12|18|-20.00|Lançamento de despesa em dinheiro (caixa padrao)",
                      "12|18|50.00|Dinheiro recebido como troco (caixa padrão)"}));
}

// The type picks both the wording and the number shown: the order for 2, the settlement for 4, the
// document for 7 and 8. Type 9 gives an empty history, and a fixed history replaces whatever the
// type would give.
TEST_F(PagamentoTest, HistoryByKind) {
    struct Caso {
        uint8_t Tipo;
        std::string Fixo;
        std::string Esperado;
    };
    const Caso casos[] = {
        {2, "", "Devolução de venda nr: 000003 [SUL DISTRIBUIDORA]"},
        {4, "", "Pagamento Nr: 000004 [SUL DISTRIBUIDORA]"},
        {7, "", "Lançamento de despesa conforme documento Nr: 000507 [SUL DISTRIBUIDORA]"},
        {8, "", "Requisição de compra de mercadorias conforme documento Nr: 000507 [SUL DISTRIBUIDORA]"},
        {14, "", "Pagto distrato de venda nr: 000014 [SUL DISTRIBUIDORA]"},
        {15, "", "Repasse médico nr: 000015 [SUL DISTRIBUIDORA]"},
        {9, "", ""},
        {7, "ACERTO", "ACERTO"},
    };
    for (const Caso& caso : casos) {
        // All the numbers are filled in for every case, so a history built from the wrong field
        // shows a wrong number instead of a zero.
        auto pagamento = TPagamento::Create(caso.Tipo);
        pagamento->NomeFornecedor = "SUL DISTRIBUIDORA";
        pagamento->IdPedido = 3;
        pagamento->IdBaixa = 4;
        pagamento->IdDocumento = 507;
        pagamento->IdDistrato = 14;
        pagamento->IdRepasse = 15;
        pagamento->HistoricoFixo = caso.Fixo;
        // The type is a uint8_t, which a stream prints as a character, so it is cast to int to be
        // readable on failure.
        EXPECT_EQ(pagamento->GetHistorico(), caso.Esperado) << int(caso.Tipo);
    }
    auto pagamento = Despesa();
    // The supplier is padded to five digits here, while document numbers in the histories have
    // six.
    EXPECT_EQ(pagamento->GetDescricaoFornecedor(), "PGTO FORNECEDOR: 00008-SUL DISTRIBUIDORA");
    EXPECT_EQ(pagamento->Troco().GetHistorico(), "TROCO FORNECEDOR: 00008-SUL DISTRIBUIDORA");
    EXPECT_EQ(pagamento->IdFilial, 1);
}

// The fixed text must replace the whole history, with no supplier added after it. Cash and
// supplier credit are both used so that a posting and a credit movement are written, and the
// credit of 5 adds no cash posting of its own.
TEST_F(PagamentoTest, AFixedHistoryGoesIntoFormsPostingsAndMovements) {
    auto pagamento = Despesa();
    pagamento->HistoricoFixo = "ACERTO";
    pagamento->ValorDinheiroCaixa = Currency(10);
    pagamento->ValorCreditoFornecedor = Currency(5);
    pagamento->Save();
    EXPECT_EQ(Rows("SELECT Complemento FROM TCtaLancamento WHERE IdRegistro = " + std::to_string(pagamento->IdRegistro)),
              (Linhas{"ACERTO"}));
    EXPECT_EQ(Rows("SELECT Descricao FROM TPagCreditoMovimento WHERE IdRegistro = " +
                   std::to_string(pagamento->IdRegistro)),
              (Linhas{"ACERTO"}));
}

// Using credit lowers what the supplier owes, so both the form and the movement are negative. The
// movement also keeps the document it paid, 507.
TEST_F(PagamentoTest, SupplierCreditUsedWritesANegativeFormAndMovement) {
    auto pagamento = Despesa();
    pagamento->ValorCreditoFornecedor = Currency(40);
    pagamento->Save();
    EXPECT_EQ(Formas(pagamento->IdRegistro), (Linhas{"5|10|-40.00|Pagamento utilizando crédito do fornecedor"}));
    EXPECT_EQ(Rows("SELECT IdFornecedor, TipoMovimento, Valor, IdDocumento FROM TPagCreditoMovimento WHERE IdRegistro = " +
                   std::to_string(pagamento->IdRegistro)),
              (Linhas{"8|2|-40.00|507"}));
}

// Change left with the supplier is the reverse of using credit: the form and the movement are
// positive, and the movement is of type 1 where a use has type 2.
TEST_F(PagamentoTest, ChangeLeftAsCreditWithTheSupplier) {
    auto pagamento = Despesa();
    pagamento->ValorDinheiroCaixa = Currency(50);
    pagamento->Troco().ValorCredito = Currency(10);
    // The change counts against what was handed over: 50 in cash less 10 left as credit makes 40.
    EXPECT_EQ(pagamento->GetTotalInformado(), Currency(40));
    pagamento->Save();
    // The filter on form 5 leaves out the row for the 50 in cash, saved under the same record.
    EXPECT_EQ(Rows("SELECT TipoForma, TipoValor, Valor, Descricao FROM TRegRegistroForma WHERE IdRegistro = " +
                   std::to_string(pagamento->IdRegistro) + " AND TipoForma = 5"),
              (Linhas{"5|10|10.00|Troco deixado como crédito"}));
    EXPECT_EQ(Rows("SELECT TipoMovimento, Valor FROM TPagCreditoMovimento WHERE IdRegistro = " +
                   std::to_string(pagamento->IdRegistro)),
              (Linhas{"1|10.00"}));
}

TEST_F(PagamentoTest, CarregaRebuildsCashChangeAndCredits) {
    auto pagamento = Despesa();
    pagamento->ValorDinheiroCaixa = Currency(50);
    pagamento->Save();
    const int id = pagamento->IdRegistro;
    // A credit row of 10.00 on the default cash under the same record, and
    // the supplier credit movements of the record.
    Db.Connection().ExecuteDirect(
        "INSERT INTO TCtaLancamento (Empresa, IdLancamento, IdConta, IdOperacao, Tipo, Dinheiro, Cheque, Valor, Data, "
        "IdRegistro) VALUES (1, 900, 1, 1, 'C', 10, 0, 10, '2026-03-11', " + std::to_string(id) + ")");
    // A second payment is pointed at the first one's record and only its credit step is called. A
    // full Save would write the other parts of a payment as well.
    auto credito = Despesa();
    credito->IdRegistro = id;
    credito->ValorCreditoFornecedor = Currency(7);
    credito->LancaCreditoFornecedor();

    // The reader is given just the type and the record, so every amount checked below must come
    // from the stored rows.
    auto lido = TPagamento::Create(7);
    lido->IdRegistro = id;
    lido->Carrega();
    EXPECT_EQ(lido->ValorDinheiroCaixa, Currency(50));
    // On the default cash, the debit of 50 comes back as cash paid and the credit of 10 as change
    // in cash. They are not netted to 40.
    EXPECT_EQ(lido->Troco().ValorDinheiroCaixa, Currency(10));
    EXPECT_EQ(lido->ValorCreditoFornecedor, Currency(7));
    // Postings on the default cash must not come back a second time as transactions.
    EXPECT_EQ(lido->Transacoes().Count(), 0);
}

// Create accepts a receipt at compile time, so the wrong kind is refused at run time with an
// exception.
TEST_F(PagamentoTest, TheChangeOfAPaymentBelongsToAPaymentOnly) {
    auto recebimento = TRecebimento::Create(1);
    try {
        TTrocoPagamento::Create(*recebimento);
        FAIL() << "made";
    } catch (const DovException& erro) {
        EXPECT_STREQ(erro.what(), "Esperado financeiro do tipo pagamento");
    }
    auto pagamento = TPagamento::Create(7);
    EXPECT_EQ(pagamento->Troco().Tipo, 2);
    // The change points back to the very payment that holds it, not to a copy. Its histories and
    // record come from there.
    EXPECT_EQ(&pagamento->Troco().GetPagamento(), pagamento.get());
    EXPECT_EQ(pagamento->Troco().GetTipoMovimentoCheque(), 25);
}

TEST_F(PagamentoTest, ChequesFromTheDefaultCashGoIntoTheDebitPostingAndPixPostingsWriteTheirForm) {
    auto cheque = TCheque::Create();
    cheque->Numero = "000301";
    cheque->Banco = "001";
    cheque->Agencia = "1234";
    cheque->Conta = "56789";
    cheque->Comp = "018";
    cheque->Valor = 25;
    // The cheque must be stored first, because the payment below fetches it again by its id.
    cheque->Save();
    auto pagamento = Despesa();
    pagamento->ChequesUtilizados().ChequesLocalizacao1->Adiciona(TCheque::Localiza(cheque->IdCheque));
    auto transacao = TTransacaoPix::Create();
    transacao->Valor = Currency(12);
    transacao->IdConta = 1;
    // Ownership passes from the Pix to the transaction and then to the payment, so each object is
    // filled in before it is moved.
    auto pix = TTransacaoFinanceira::Create();
    pix->SetIdOperacao(1);
    pix->SetTransacaoPix(std::move(transacao));
    pagamento->Transacoes().Adiciona(std::move(pix));
    // The cheque of 25 and the Pix of 12 both count towards the total, although no cash was given.
    EXPECT_EQ(pagamento->GetTotalInformado(), Currency(37));
    pagamento->Save();
    const std::string id = std::to_string(pagamento->IdRegistro);
    // The Pix form is negative like other money paid out, and its text is the payment's history
    // with the means of transfer added.
    EXPECT_EQ(Rows("SELECT TipoForma, TipoValor, Valor, Descricao FROM TRegRegistroForma WHERE TipoForma = 15 AND "
                   "IdRegistro = " + id),
              (Linhas{"15|21|-12.00|Lançamento de despesa conforme documento Nr: 000507 [SUL DISTRIBUIDORA] "
                      "transferência com PIX"}));
    // The cheque goes into its own column of the debit, with cash left at 0.
    EXPECT_EQ(Rows("SELECT Tipo, Dinheiro, Cheque FROM TCtaLancamento WHERE Cheque > 0 AND IdRegistro = " + id),
              (Linhas{"D|0.00|25.00"}));
    // The Pix has a separate posting, found by its amount of 12, and it too carries the document,
    // the supplier and the origin.
    EXPECT_EQ(Rows("SELECT PagDocumento, IdFornecedor, Origem FROM TCtaLancamento WHERE Valor = 12 AND IdRegistro = " + id),
              (Linhas{"507|8|PAG"}));
    EXPECT_EQ(Rows("SELECT IdMovimentoTipo, Historico FROM TRecChequeMovimento WHERE IdRegistro = " + id),
              (Linhas{"22|Cheque utilizado, Lançamento de despesa conforme documento Nr: 000507 [SUL DISTRIBUIDORA]"}));
}

// Here the supplier hands over a cheque as change, so it comes in as a new one: saving the payment
// is what stores it.
TEST_F(PagamentoTest, ChequesGivenAsChangeAreReceivedIntoThePaymentsRecordAndReloaded) {
    auto pagamento = Despesa();
    pagamento->IdPeriodo = 4;
    auto cheque = TCheque::Create();
    cheque->Numero = "000302";
    cheque->Banco = "001";
    cheque->Agencia = "1234";
    cheque->Conta = "56789";
    cheque->Comp = "018";
    cheque->Valor = 18;
    pagamento->Troco().ChequesRecebidos().Adiciona(std::move(cheque));
    // Cheques count in the change just as cash does. No other change is given, so the total is the
    // cheque's 18.
    EXPECT_EQ(pagamento->Troco().GetValorTotal(), Currency(18));
    pagamento->Save();
    const std::string id = std::to_string(pagamento->IdRegistro);
    EXPECT_EQ(Rows("SELECT Origem, Valor FROM TRecCheque WHERE IdRegistro = " + id), (Linhas{"PAG|18.00"}));
    // A cheque received as change is logged with movement 25, the number the change object
    // reports, where a cheque paid out gets 22. The supplier stands twice in the text: the
    // payment's history already ends with the name, and it is added once more after it.
    EXPECT_EQ(Rows("SELECT M.IdMovimentoTipo, M.Historico FROM TRecChequeMovimento M JOIN TRecCheque C ON "
                   "C.Empresa = M.Empresa AND C.IdCheque = M.IdCheque WHERE C.IdRegistro = " + id),
              (Linhas{"25|Cheque(s) recebido(s) como troco, Lançamento de despesa conforme documento Nr: 000507 "
                      "[SUL DISTRIBUIDORA] [SUL DISTRIBUIDORA]"}));

    auto lido = TPagamento::Create(7);
    lido->IdRegistro = pagamento->IdRegistro;
    lido->IdPeriodo = 4;
    lido->Carrega();
    EXPECT_EQ(lido->Troco().ChequesRecebidos().Count(), 1);
}
