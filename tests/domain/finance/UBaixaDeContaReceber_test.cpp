// Settlements of receivable instalments: their totals (discounts, index
// remainders, what is left out), what a save writes against the target
// schema and how a reversal undoes exactly that.
#include "domain/finance/UBaixaDeContaReceber.h"

#include "domain/finance/URegistroFinanceiro.h"
#include "domain/finance/UTransacaoFinanceira.h"
#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "platform/SysUtils.h"
#include "tests/domain/finance/BancosFixture.h"

namespace {

// Adds to the bank fixture what a settlement needs: the parameters it reads and a client, number
// 10, who owes the instalments. Parcela stores an instalment, and Baixada builds the in-memory
// counterpart that a settlement takes.
class BaixaTest : public BancosTest {
protected:
    // The base comes first, since the insert needs its database. Parametros is a global pointer
    // that does not own its object; Registro does, and has to live for as long as the pointer is
    // set.
    void SetUp() override {
        BancosTest::SetUp();
        Registro = std::make_unique<TParametros>(1, 1);
        Parametros = Registro.get();
        Exec("INSERT INTO TGerPessoa (IdPessoa, Nome, Fantasia) VALUES (10, 'MARIA SOUZA', 'LOJA DA MARIA')");
    }
    // The global is cleared before the base is torn down, so nothing can reach the parameters
    // through it afterwards. The object itself goes with the fixture.
    void TearDown() override {
        Parametros = nullptr;
        BancosTest::TearDown();
    }

    // A stored instalment of client 10 of the given value, due 40 days ago.
    int Parcela(Currency valor) {
        auto conta = TContaReceber::Create();
        conta->IdCliente = 10;
        conta->Valor = valor;
        conta->AdicionaParcela(TParcelaReceber::CreateVencimentoValor(SysUtils::Date() - 40, valor));
        conta->Save();
        // The id is read after Save, which is when the instalment gets it. The account object ends
        // here; only its rows remain for the tests.
        return conta->GetParcelas().GetParcela(0)->IdParcela;
    }
    // The instalment as a settlement takes it, settling valor of it.
    static std::unique_ptr<TBaixaDeParcela> Baixada(int idParcela, Currency pendente, Currency valor) {
        // Nothing is loaded: the id is the only tie to the stored row, and the caller must state
        // what is pending. Received equals settled, so a plain settlement carries no interest,
        // fine or discount unless the test adds them.
        auto p = TBaixaDeParcela::Create();
        p->IdParcela = idParcela;
        p->ValorPendente = pendente;
        p->Baixa.ValorBaixado = valor;
        p->Baixa.ValorRecebido = valor;
        p->Data = SysUtils::Date();
        return p;
    }
    std::string Row(const std::string& sql) { return Text(sql); }

    std::unique_ptr<TParametros> Registro;
};

}  // namespace

TEST_F(BaixaTest, TotalDiscountsFollowWhetherInterestAndFineAreEditable) {
    struct Caso {
        bool Edita;
        bool Incluida;
        double Juros, OrigemJuros, Multa, OrigemMulta, Desconto;
        double Total;
    };
    // With editing allowed, the total is the discount alone: 1.00. Without it, the change in
    // interest and fine is added: 1 + (4 - 10) = -5.00, and 0 + (10 - 10) + (3 - 2) = 1.00. An
    // instalment left out gives (12 - 10) + (2 - 2) = 2.00 without editing, its discount of 7
    // ignored, and nothing with editing.
    const Caso casos[] = {
        // Interest cut from 10.00 to 4.00, no fine change, 1.00 off.
        {true, true, 4, 10, 0, 0, 1, 1.00},
        {false, true, 4, 10, 0, 0, 1, -5.00},
        {false, true, 10, 10, 3, 2, 0, 1.00},
        // Left out: the instalment's own interest and fine against their
        // origin, and never its discount.
        {false, false, 12, 10, 2, 2, 7, 2.00},
        {true, false, 12, 10, 2, 2, 7, 0.00},
    };
    for (const Caso& caso : casos) {
        GravaParametro(TParametroEnum::RecEditaJurosMulta, caso.Edita);
        auto baixa = TBaixaDeContaReceber::Create();
        auto p = Baixada(1, Currency(100), Currency(100));
        p->OrigemJuros = Currency(caso.OrigemJuros);
        p->OrigemMulta = Currency(caso.OrigemMulta);
        // The amounts go both into the settlement part and into the instalment itself, because an
        // included instalment counts by the former and one left out by the latter.
        p->Baixa.Juros = Currency(caso.Juros);
        p->Baixa.Multa = Currency(caso.Multa);
        p->Baixa.Desconto = Currency(caso.Desconto);
        p->Juros = Currency(caso.Juros);
        p->Multa = Currency(caso.Multa);
        // The settlement takes ownership on adding, so a plain pointer is kept to change the
        // instalment afterwards. It stays usable as long as baixa does.
        TBaixaDeParcela* parcela = p.get();
        baixa->AdicionaParcela(std::move(p));
        parcela->Incluida = caso.Incluida;
        // Incluida was changed after adding, so the totals must be worked out again before they
        // are read.
        baixa->CalculaTotais();
        SCOPED_TRACE(testing::Message() << caso.Edita << caso.Incluida << caso.Juros);
        EXPECT_EQ(baixa->TotalDescontos, Currency(caso.Total));
        EXPECT_EQ(baixa->Totais.Quantidade, caso.Incluida ? 1 : 0);
        // Left out, its updated value stays with the client.
        EXPECT_EQ(baixa->SaldoCliente, caso.Incluida ? Currency() : Currency(100 + caso.Juros + caso.Multa));
    }
}

TEST_F(BaixaTest, AnIndexRemainderUnderHalfAUnitIsSettledWithTheInstalment) {
    // Pending 100.00 at a reference price of 2.00, quoted at 2.50 today.
    struct Caso {
        // Today's money becomes the reference value by price: 124.25 * 2.00 / 2.50 = 99.40. The
        // 0.60 left of the pending 100 stays as a remainder. For 124.625 the result is 99.70, and
        // the 0.30 left is under 0.50, so the whole 100 is recorded as settled.
        double Baixado;  // in today's money
        double Gravado;
        double Residuo;
        const char* Linha;
    };
    const Caso casos[] = {
        {124.625, 100.00, 0, "100.0000|1|2.50"},   // 99.70 at the reference: 0.30 left
        {124.25, 99.40, 0.60, "99.4000|1|2.50"},   // 99.40: 0.60 left
        {125.00, 100.00, 0, "100.0000|1|2.50"},    // exact
    };
    for (const Caso& caso : casos) {
        // Both tables are emptied because the query at the end has no condition and expects the
        // single row of this round.
        Exec("DELETE FROM TRecBaixaParcela");
        Exec("DELETE FROM TRecBaixa");
        int id = Parcela(Currency(100));
        auto baixa = TBaixaDeContaReceber::Create();
        auto p = Baixada(id, Currency(100), Currency(caso.Baixado));
        p->IdIndice = 1;
        p->PrecoReferencia = 2.0;
        p->CotacaoAtual.Valor = 2.5;
        p->Baixa.JurosAcumulado = Currency(1);
        TBaixaDeParcela* parcela = p.get();
        baixa->AdicionaParcela(std::move(p));
        SCOPED_TRACE(caso.Baixado);
        // Checked before CalculaTotais is called here: the value and its remainder do not wait for
        // the totals.
        EXPECT_EQ(parcela->GetValorBaixadoIndice(), Currency(caso.Gravado));
        EXPECT_EQ(parcela->ResiduoIndice, Currency(caso.Residuo));
        baixa->CalculaTotais();
        // The client still owes the remainder plus the accumulated interest of 1, so 1.00, 1.60
        // and 1.00 in the three rounds.
        EXPECT_EQ(baixa->SaldoCliente, Currency(caso.Residuo + 1));

        baixa->GravaSomenteBaixa();
        // The row stores the value at the reference price, not the amount in today's money, along
        // with the index and today's quotation. A later reading needs all three to get back to the
        // money.
        EXPECT_EQ(Text("SELECT ValorBaixado || '|' || IdIndice || '|' || CAST(PrecoCotacao AS NUMERIC(9,2)) "
                       "FROM TRecBaixaParcela"),
                  caso.Linha);
    }
}

TEST_F(BaixaTest, OnlyIncludedValidInstalmentsAreWritten) {
    int a = Parcela(Currency(50));
    int b = Parcela(Currency(60));
    int c = Parcela(Currency(70));
    auto baixa = TBaixaDeContaReceber::Create();
    baixa->AdicionaParcela(Baixada(a, Currency(50), Currency(50)));
    baixa->AdicionaParcela(Baixada(b, Currency(60), Currency(60)));
    baixa->AdicionaParcela(Baixada(c, Currency(70), Currency(70)));
    // Two different ways of not being written: the second instalment is left out of the settlement
    // altogether, while the third takes part in it but gets no row.
    baixa->Parcelas().GetParcela(1)->Incluida = false;
    baixa->Parcelas().GetParcela(2)->NaoGravar = true;
    baixa->CalculaTotais();
    baixa->GravaSomenteBaixa();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRecBaixaParcela"), 1);
    EXPECT_EQ(Value("SELECT IdParcela FROM TRecBaixaParcela"), a);
    // The header carries the totals of the included instalments.
    EXPECT_EQ(Text("SELECT ValorBaixado FROM TRecBaixa"), "120");
}

TEST_F(BaixaTest, ASaveWritesTheSettlementItsRecordAndItsInstalmentsAndAReversalUndoesThem) {
    int id = Parcela(Currency(100));
    int outra = Parcela(Currency(80));
    auto baixa = TBaixaDeContaReceber::Create();
    baixa->Cliente().Load(10);
    baixa->Observacao = "BAIXA DE TESTE";
    baixa->AdicionaParcela(Baixada(id, Currency(100), Currency(100)));
    baixa->Save();
    ASSERT_GT(baixa->IdBaixa, 0);
    ASSERT_GT(baixa->IdRegistro, 0);
    std::string idBaixa = std::to_string(baixa->IdBaixa);
    std::string idRegistro = std::to_string(baixa->IdRegistro);
    // Origem was not set here, so BAIXA is what a new settlement starts with.
    EXPECT_EQ(Text("SELECT Valido || '|' || IdCliente || '|' || Origem || '|' || Observacao FROM TRecBaixa"),
              "S|10|BAIXA|BAIXA DE TESTE");
    EXPECT_EQ(Text("SELECT TipoRegistro FROM TRegRegistro WHERE IdRegistro = " + idRegistro), "3");
    EXPECT_EQ(Text("SELECT ValorPendente FROM TRecParcela WHERE IdParcela = " + std::to_string(id)), "0");

    // Saved again, the earlier version is replaced, not doubled.
    int registroAnterior = baixa->IdRegistro;
    // A second save must undo the first before settling again. Otherwise the rows would double and
    // the same 100 would be taken off the instalment twice.
    baixa->Save();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRecBaixa"), 1);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRecBaixaParcela"), 1);
    // The financial record may keep its id or get a new one. If it is new, the earlier record must
    // be gone, hence the two accepted counts.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRegRegistro WHERE IdRegistro = " + std::to_string(registroAnterior)),
              registroAnterior == baixa->IdRegistro ? 1 : 0);
    EXPECT_EQ(Text("SELECT ValorPendente FROM TRecParcela WHERE IdParcela = " + std::to_string(id)), "0");
    // Read again, because the reversal below has to be checked against the record of the latest
    // save.
    idRegistro = std::to_string(baixa->IdRegistro);

    // A second settlement, of another instalment, that the reversal leaves.
    auto segunda = TBaixaDeContaReceber::Create();
    segunda->Cliente().Load(10);
    segunda->AdicionaParcela(Baixada(outra, Currency(80), Currency(30)));
    segunda->Save();
    // Rows the settlement's money would have left: commissions, postings.
    for (const auto& b : {baixa.get(), segunda.get()}) {
        std::string r = std::to_string(b->IdRegistro);
        Exec("INSERT INTO TRecCheque (Empresa, IdCheque, IdRegistro) VALUES (1, " + r + ", " + r + ")");
        Exec("INSERT INTO TRecChequeMovimento (Empresa, IdMovimento, IdRegistro) VALUES (1, " + r + ", " + r + ")");
        Exec("INSERT INTO TVdaComissaoLiberada (Empresa, IdBaixa, Valor) VALUES (1, " + std::to_string(b->IdBaixa) +
             ", 1)");
        Exec("INSERT INTO TCtaLancamento (Empresa, IdLancamento, IdRecBaixa) VALUES (1, " +
             std::to_string(900 + b->IdBaixa) + ", " + std::to_string(b->IdBaixa) + ")");
    }

    // Takes the two ids and no object: one leads to the settlement and its rows, the other to the
    // financial record and its cheques.
    TBaixaDeContaReceber::Estorna(baixa->IdBaixa, baixa->IdRegistro);
    // Two columns read as one text: "N" for no longer valid, followed by the user noted for the
    // cancellation. The settlement marks validity with S and N, the financial record with 1 and 0.
    EXPECT_EQ(Text("SELECT Valido || CancelamentoUsuario FROM TRecBaixa WHERE IdBaixa = " + idBaixa), "NIMPORTACAO");
    EXPECT_EQ(Text("SELECT Valido FROM TRegRegistro WHERE IdRegistro = " + idRegistro), "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TVdaComissaoLiberada WHERE IdBaixa = " + idBaixa), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaLancamento WHERE IdRecBaixa = " + idBaixa), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRecCheque WHERE IdRegistro = " + idRegistro), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRecChequeMovimento WHERE IdRegistro = " + idRegistro), 0);
    // The settlement's rows stay, invalid; the instalment owes again.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRecBaixaParcela WHERE IdBaixa = " + idBaixa), 1);
    EXPECT_EQ(Text("SELECT ValorPendente FROM TRecParcela WHERE IdParcela = " + std::to_string(id)), "100");

    // The other settlement is untouched.
    std::string idSegunda = std::to_string(segunda->IdBaixa);
    EXPECT_EQ(Text("SELECT Valido FROM TRecBaixa WHERE IdBaixa = " + idSegunda), "S");
    EXPECT_EQ(Text("SELECT Valido FROM TRegRegistro WHERE IdRegistro = " + std::to_string(segunda->IdRegistro)),
              "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TVdaComissaoLiberada WHERE IdBaixa = " + idSegunda), 1);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaLancamento WHERE IdRecBaixa = " + idSegunda), 1);
    std::string registroSegunda = std::to_string(segunda->IdRegistro);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRecCheque WHERE IdRegistro = " + registroSegunda), 1);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRecChequeMovimento WHERE IdRegistro = " + registroSegunda), 1);
    // 80 less the 30 settled leaves 50, as before the reversal.
    EXPECT_EQ(Text("SELECT ValorPendente FROM TRecParcela WHERE IdParcela = " + std::to_string(outra)), "50");

    // Loaded back, the settlement reads invalid with its instalment.
    auto lida = TBaixaDeContaReceber::Create();
    // A reversed settlement can still be loaded. It is flagged as invalid but keeps its
    // instalment, its value and its count.
    lida->Load(baixa->IdBaixa);
    EXPECT_TRUE(lida->Invalida);
    ASSERT_EQ(lida->Parcelas().Count(), 1);
    EXPECT_EQ(lida->Parcelas().GetParcela(0)->Baixa.ValorBaixado, Currency(100));
    EXPECT_EQ(lida->Totais.Quantidade, 1);
}

TEST_F(BaixaTest, ALoadedSettlementReadsItsOwnRowOfAnInstalmentSettledTwice) {
    int id = Parcela(Currency(100));
    int ids[2];
    const int valores[2] = {30, 20};
    for (int i = 0; i < 2; ++i) {
        auto baixa = TBaixaDeContaReceber::Create();
        baixa->Cliente().Load(10);
        // The second round has to state what the first left pending: 100 - 30 = 70, of which it
        // settles 20.
        baixa->AdicionaParcela(Baixada(id, Currency(100 - (i ? valores[0] : 0)), Currency(valores[i])));
        baixa->Save();
        ids[i] = baixa->IdBaixa;
    }
    ASSERT_NE(ids[0], ids[1]);
    // Read in reverse order of saving. Picking merely the first or the last row of the instalment
    // would be right for one settlement and wrong for the other.
    for (int i : {1, 0}) {
        auto lida = TBaixaDeContaReceber::Create();
        lida->Load(ids[i]);
        SCOPED_TRACE(ids[i]);
        ASSERT_EQ(lida->Parcelas().Count(), 1);
        TBaixaDeParcela& parcela = *lida->Parcelas().GetParcela(0);
        EXPECT_EQ(parcela.IdParcela, id);
        EXPECT_EQ(parcela.IdBaixa, ids[i]);
        EXPECT_EQ(parcela.Baixa.ValorBaixado, Currency(valores[i]));
        EXPECT_EQ(lida->Totais.ValorBaixado, Currency(valores[i]));
    }
}

TEST_F(BaixaTest, ARenegotiationSettlesWhatWasPendingOnce) {
    struct Caso {
        int Antes;  // settled by an ordinary settlement first
        const char* Parcela;  // Valor|ValorBaixado|ValorPendente|BaixadoPorRenegociacao|IdRenegociacao
    } casos[] = {
        {0, "100|100|0|100|7"},
        {80, "100|100|0|20|7"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Antes);
        int id = Parcela(Currency(100));
        if (caso.Antes > 0) {
            auto baixa = TBaixaDeContaReceber::Create();
            baixa->Cliente().Load(10);
            baixa->AdicionaParcela(Baixada(id, Currency(100), Currency(caso.Antes)));
            baixa->Save();
        }
        Currency pendente = Currency(100 - caso.Antes);
        auto renegociacao = TBaixaDeContaReceber::Create();
        renegociacao->Cliente().Load(10);
        // This id is what sets a renegotiation apart from an ordinary settlement. It has to be
        // there before Save, which carries it to both the settlement and the instalment.
        renegociacao->IdRenegociacao = 7;
        renegociacao->AdicionaParcela(Baixada(id, pendente, pendente));
        renegociacao->Save();
        std::string parcela = " FROM TRecParcela WHERE IdParcela = " + std::to_string(id);
        // The casts drop the decimals, so the row can be compared as one short text.
        EXPECT_EQ(Text("SELECT CAST(Valor AS INTEGER) || '|' || CAST(ValorBaixado AS INTEGER) || '|' || "
                       "CAST(ValorPendente AS INTEGER) || '|' || CAST(BaixadoPorRenegociacao AS INTEGER) || '|' || "
                       "IdRenegociacao" +
                       parcela),
                  caso.Parcela);
        EXPECT_EQ(Text("SELECT IdRenegociacao FROM TRecBaixa WHERE IdBaixa = " +
                       std::to_string(renegociacao->IdBaixa)),
                  "7");
        // Read back, the instalment owes nothing and tells what the
        // renegotiation took.
        auto lida = TParcelaReceber::Create();
        lida->Carrega(id);
        EXPECT_EQ(lida->ValorPendente, Currency());
        EXPECT_EQ(lida->ValorRenegociado, pendente);
    }
}

TEST_F(BaixaTest, EveryOriginButCardReconciliationSpreadsItsDiscounts) {
    // The procedure is made to leave a trace of each call.
    Exec("CREATE TABLE TesteDescontos (IdBaixa INTEGER)");
    // Replaces the body of the procedure, so no discount is spread in this test; each call leaves
    // a row with the settlement's id, and counting the rows counts the calls.
    Exec("ALTER PROCEDURE Distribui_Descontos_Por_Baixa01 (pEmpresa INTEGER, pIdBaixa INTEGER) AS BEGIN "
         "INSERT INTO TesteDescontos (IdBaixa) VALUES (:pIdBaixa); END");
    const std::pair<const char*, int> casos[] = {
        {"BAIXA", 1}, {"DEVOLUCAO", 1}, {"BAIXA CONCILIACAO CARTAO", 0}};
    for (auto [origem, chamadas] : casos) {
        Exec("DELETE FROM TesteDescontos");
        auto baixa = TBaixaDeContaReceber::Create();
        baixa->Cliente().Load(10);
        // Set before Save, which decides by the origin whether to call the procedure.
        baixa->Origem = origem;
        baixa->AdicionaParcela(Baixada(Parcela(Currency(10)), Currency(10), Currency(10)));
        baixa->Save();
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TesteDescontos WHERE IdBaixa = " + std::to_string(baixa->IdBaixa)),
                  chamadas)
            << origem;
    }
}

TEST_F(BaixaTest, AnUnknownSettlementOrSettledInstalmentIsNotFound) {
    auto baixa = TBaixaDeContaReceber::Create();
    try {
        baixa->Load(57);
        // A non-fatal failure, so the checks on the instalment further down still run.
        ADD_FAILURE();
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Baixa de contas a receber não encontrada !!! (IdBaixa: 57)");
    }
    // An instalment that was never settled.
    int id = Parcela(Currency(10));
    // The instalment exists but has no settlement row. Localiza answers that with null, while
    // Carrega treats the same case as an error and throws.
    EXPECT_EQ(TBaixaDeParcela::Localiza(id), nullptr);
    auto parcela = TBaixaDeParcela::Create();
    try {
        parcela->Carrega(id);
        ADD_FAILURE();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Dados para título baixado de código igual a " + std::to_string(id) + " não encontrado");
    }
}

TEST_F(BaixaTest, TheReceiptNamesTheSettlement) {
    auto baixa = TBaixaDeContaReceber::Create();
    // A reference to the receipt that the settlement itself holds, so the fields set here belong
    // to baixa.
    TRecebimentoBaixa& recebimento = baixa->Recebimento();
    recebimento.IdBaixa = 57;
    recebimento.Cliente.Nome = "MARIA SOUZA";
    // The number is padded with zeros to six digits, in the document and in the history text
    // alike.
    EXPECT_EQ(recebimento.GetDocumento(), "BXR000057");
    EXPECT_EQ(recebimento.GetHistorico(), "Recebimento Nr: 000057 [MARIA SOUZA]");
    EXPECT_EQ(recebimento.Tipo, 3);
    EXPECT_EQ(recebimento.FormasPermitidas.count(4), 0u);
    recebimento.PelaRegistradora = true;
    // The type of a cheque movement depends on whether the receipt goes through the register: 1 if
    // so, 38 if not.
    EXPECT_EQ(recebimento.GetTipoMovimentoCheque(), 1);
    recebimento.PelaRegistradora = false;
    EXPECT_EQ(recebimento.GetTipoMovimentoCheque(), 38);

    // An accented name, because the text for the change given is put in capitals: "é" has to
    // become "É", which a conversion of plain ASCII letters would miss.
    recebimento.Cliente.Nome = "José da Silva";
    auto troco = TTransacaoFinanceira::Create();
    recebimento.PreparaLancamentoTroco(*troco);
    EXPECT_EQ(troco->IdRecBaixa, 57);
    EXPECT_EQ(troco->Complemento(), "TROCO CONCEDIDO AO CLIENTE: [JOSÉ DA SILVA] CONF. BAIXA NR: 000057");
    auto lancamento = TTransacaoFinanceira::Create();
    // The ordinary posting is tied to the settlement as the change is, through IdRecBaixa, the
    // column by which a reversal finds the postings to remove.
    recebimento.PreparaLancamento(*lancamento);
    EXPECT_EQ(lancamento->IdRecBaixa, 57);
}
