// Receivable documents and their instalments against the target schema: the
// import road (a new document and what its save writes), re-saves of
// stored documents, interest, fine and index correction of a loaded
// instalment, cancels, and the instalment plan of a sale on credit.
#include "domain/finance/UContaReceber.h"

#include "domain/finance/UBaixaDeContaReceber.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"
#include "tests/domain/finance/BancosFixture.h"

#include <cmath>

namespace {

// Holds what the receivable tests share: the parameter registry behind the global Parametros and
// one client, number 10. The tests write through the domain objects and mostly check the result
// with SQL on the rows, so a mistake made alike in saving and loading still shows. Where a row
// must be in a state the objects would not give it, it is changed by SQL and the document is
// loaded again.
class ContaReceberTest : public BancosTest {
protected:
    // The base goes first, since the insert at the end needs its database. Only Nome is expected
    // back as the client of a loaded instalment; Fantasia differs so that a mix-up of the two
    // would show.
    void SetUp() override {
        BancosTest::SetUp();
        Registro = std::make_unique<TParametros>(1, 1);
        Parametros = Registro.get();
        Exec("INSERT INTO TGerPessoa (IdPessoa, Nome, Fantasia) VALUES (10, 'MARIA SOUZA', 'LOJA DA MARIA')");
    }
    // The global is cleared while Registro still lives: fixture members are destroyed after
    // TearDown, and Parametros must not outlast its target.
    void TearDown() override {
        Parametros = nullptr;
        BancosTest::TearDown();
    }
    // Owns the registry; the global Parametros only borrows it.
    std::unique_ptr<TParametros> Registro;

    static TDateTime Dia(int ano, int mes, int dia) { return SysUtils::EncodeDate(ano, mes, dia); }
    // Today without a time of day. Due dates counted from it keep the delay cases valid on
    // whatever day the tests run.
    static TDateTime Hoje() { return SysUtils::Date(); }

    // A new document of client 10 with the given instalments.
    std::unique_ptr<TContaReceber> Documento(Currency valor, std::vector<TContaReceber::RParcelaVencimento> parcelas) {
        auto conta = TContaReceber::Create();
        conta->IdCliente = 10;
        conta->Emissao = Dia(2026, 3, 10);
        // The total is set apart from the instalments and nothing here makes the two agree. An
        // empty list is allowed, and then the save has to supply the instalment.
        conta->Valor = valor;
        conta->Documento = "NF 123";
        conta->AdicionaParcelas(parcelas);
        return conta;
    }
    // Settles part of an instalment as the database would after a
    // settlement.
    void Baixa(int idParcela, const char* valor) {
        // Changes only the row, with the amount pasted into the SQL as text. An object already in
        // memory does not see it, so callers load the document again afterwards.
        Exec(std::string("UPDATE TRecParcela SET ValorBaixado = ") + valor + " WHERE IdParcela = " +
             std::to_string(idParcela));
    }
    // Gives each instalment as number:value/settled@due date with a space after it, so the
    // expected texts end in a space: "1:50/0@10/04/2026 " is instalment 1 of 50 with nothing
    // settled. A down payment has number 0 and sorts first; a document without rows gives an empty
    // text.
    std::string Parcelas(int idDocumento) {
        TSQLQuery q(&Db.Connection());
        q.SQL().SetText(
            "SELECT Parcela, Valor, ValorBaixado, Vencimento FROM TRecParcela WHERE IdDocumento = " +
            std::to_string(idDocumento) + " ORDER BY Parcela");
        q.Open();
        std::string texto;
        for (; !q.Eof(); q.Next()) {
            texto += q.Fields(0).AsString() + ":" + q.Fields(1).AsCurrency().ToString() + "/" +
                     q.Fields(2).AsCurrency().ToString() + "@" +
                     SysUtils::FormatDateTime("dd/mm/yyyy", q.Fields(3).AsDateTime()) + " ";
        }
        return texto;
    }
};

}  // namespace

// With an empty list the save makes instalment 1 itself, from the document's Valor (150) and
// Emissao (10/03/2026).
TEST_F(ContaReceberTest, ANewDocumentWithoutInstalmentsIsWrittenWithOneOfItsValueDueOnIssue) {
    auto conta = Documento(Currency(150), {});
    conta->Detalhe = "texto do leitor";
    conta->Origem = "IMP";
    conta->Save();
    ASSERT_GT(conta->IdDocumento, 0);
    EXPECT_EQ(Parcelas(conta->IdDocumento), "1:150/0@10/03/2026 ");
    // The joined columns read as IMP, S, 1 and IMPORTACAO: the origin given above, a valid
    // document, one instalment, and a user this test never sets itself.
    EXPECT_EQ(Text("SELECT Origem || Valido || QtdeParcela || Usuario FROM TRecDocumento WHERE IdDocumento = " +
                   std::to_string(conta->IdDocumento)),
              "IMPS1IMPORTACAO");
    // What a reader puts in Detalhe stays out of the row.
    EXPECT_TRUE(IsNull("SELECT Detalhe FROM TRecDocumento WHERE IdDocumento = " +
                       std::to_string(conta->IdDocumento)));
}

// The total of 130 is the down payment of 30 plus two instalments of 50. The save turns
// ValorEntrada into an extra instalment 0, due on the issue date and already settled in full.
TEST_F(ContaReceberTest, InstalmentsAreNumberedByPositionAndADownPaymentIsBornSettled) {
    auto conta = Documento(Currency(130), {});
    conta->ValorEntrada = Currency(30);
    // A reader that adds instalments to the list itself, with numbers of its
    // own.
    for (auto [numero, vencimento] : {std::pair{7, Dia(2026, 4, 10)}, std::pair{9, Dia(2026, 5, 10)}}) {
        auto parcela = TParcelaReceber::CreateVencimentoValor(vencimento, Currency(50));
        parcela->Parcela = numero;
        // Adiciona answers -1 when it refuses an instalment, so 0 or more means the list took it.
        ASSERT_GE(conta->GetParcelas().Adiciona(parcela), 0);
    }
    conta->Save();
    // The reader's numbers 7 and 9 are gone: position in the list gives 1 and 2, and the down
    // payment takes 0 without shifting them.
    EXPECT_EQ(Parcelas(conta->IdDocumento), "0:30/30@10/03/2026 1:50/0@10/04/2026 2:50/0@10/05/2026 ");
    // Born settled means nothing pending and a last receipt dated on issue. Parcela = 0 is enough
    // to find the row, as this test stores a single document.
    EXPECT_EQ(Text("SELECT ValorPendente || '|' || UltimoRecebimento FROM TRecParcela WHERE Parcela = 0"),
              "0.0000|2026-03-10");
}

TEST_F(ContaReceberTest, AddedInstalmentsTakeTheDocumentsTypeClientAndSuccessiveCompetences) {
    auto conta = Documento(Currency(200), {});
    // Type and competence are set before the instalments are added, so both are in place for the
    // instalments to take.
    conta->SetIdTipo(1);
    conta->Competencia = TMonthYear{2026, 11};
    conta->AdicionaParcelas({{Dia(2026, 11, 10), Currency(100)}, {Dia(2026, 12, 10), Currency(0)},
                             {Dia(2027, 1, 10), Currency(100)}});
    // The instalment of value 0 is dropped.
    ASSERT_EQ(conta->GetParcelas().Count(), 2);
    // The count follows the list as soon as the instalments are added, before any save, and leaves
    // out the dropped one.
    EXPECT_EQ(conta->QtdeParcela, 2);
    conta->Save();
    // The second kept instalment gets 12/2026 although it falls due in January 2027: competences
    // advance one month per kept instalment from the document's own, whatever the due dates, and
    // the dropped one uses up no month. The inner select sorts the rows before LIST joins them.
    EXPECT_EQ(Text("SELECT LIST(Competencia || '/' || IdCliente || '/' || IdTipoDocumento, ' ') FROM "
                   "(SELECT * FROM TRecParcela ORDER BY Parcela)"),
              "11/2026/10/1 12/2026/10/1");
}

// Both documents are saved first so that each has an id of its own; the list can then tell that
// the instalment belongs to the other one.
TEST_F(ContaReceberTest, AnInstalmentOfAnotherDocumentIsNotAddedToADocumentsList) {
    auto outra = Documento(Currency(10), {});
    outra->Save();
    auto conta = Documento(Currency(10), {});
    conta->Save();
    auto parcela = TParcelaReceber::CreateVencimentoValor(Hoje(), Currency(5));
    parcela->IdDocumento = outra->IdDocumento;
    // Adiciona takes the pointer by reference and empties it only when it accepts the instalment,
    // so after a refusal the object is still the caller's to use or free.
    EXPECT_EQ(conta->GetParcelas().Adiciona(parcela), -1);
    ASSERT_NE(parcela, nullptr);  // the caller keeps it
}

// Each case settles 40 of an instalment and then lowers it to 30. With a single instalment the
// message speaks of the document; with several it names the instalment by its number.
TEST_F(ContaReceberTest, ResavingBelowTheSettledValueIsRefusedNamingTheInstalment) {
    struct Caso {
        std::vector<TContaReceber::RParcelaVencimento> Parcelas;
        // Place in the list, counted from 0: place 1 is the instalment the message calls 002.
        int Baixada;
        const char* Mensagem;
    };
    const Caso casos[] = {
        {{{Dia(2026, 4, 10), Currency(100)}}, 0, "O novo valor do documento é menor que o valor já baixado."},
        {{{Dia(2026, 4, 10), Currency(50)}, {Dia(2026, 5, 10), Currency(50)}},
         1,
         "O valor da parcela 002 é menor que o valor ja baixado."},
    };
    for (const Caso& caso : casos) {
        auto conta = Documento(Currency(100), caso.Parcelas);
        conta->Save();
        Baixa(conta->GetParcelas().GetParcela(caso.Baixada)->IdParcela, "40");

        // A fresh load is needed: conta was saved before the settlement and still holds 0 settled,
        // while lida sees the 40 and comes back locked.
        auto lida = TContaReceber::Localiza(conta->IdDocumento);
        ASSERT_NE(lida, nullptr);
        EXPECT_TRUE(lida->Bloqueado);
        // Unlocked by hand so that the save compares the instalments.
        lida->Bloqueado = false;
        lida->GetParcelas().GetParcela(caso.Baixada)->Valor = Currency(30);
        try {
            lida->Save();
            ADD_FAILURE() << caso.Mensagem;
        } catch (const EValidationError& e) {
            // The text is compared whole because it differs between the cases; a save that throws
            // nothing is caught by the ADD_FAILURE above.
            EXPECT_EQ(std::string(e.what()), caso.Mensagem);
        }
    }
}

// Stored rows are matched to the new list by position. The one new instalment takes over the first
// row, with its IdParcela, and the second row, now without a partner, is deleted.
TEST_F(ContaReceberTest, AResaveRewritesInstalmentsInPlaceAndDropsTheMissingOnes) {
    auto conta = Documento(Currency(100), {{Dia(2026, 4, 10), Currency(50)}, {Dia(2026, 5, 10), Currency(50)}});
    conta->Save();
    int primeira = conta->GetParcelas().GetParcela(0)->IdParcela;

    auto lida = TContaReceber::Localiza(conta->IdDocumento);
    ASSERT_FALSE(lida->Bloqueado);
    // The loaded instalments go, and with them the ids they carried. The replacement is built from
    // a date and a value alone, so the save has to find the old row by itself.
    lida->GetParcelas().Clear();
    lida->Valor = Currency(80);
    lida->AdicionaParcela(TParcelaReceber::CreateVencimentoValor(Dia(2026, 6, 1), Currency(80)));
    lida->Save();
    EXPECT_EQ(Parcelas(conta->IdDocumento), "1:80/0@01/06/2026 ");
    // The id is unchanged, so anything that refers to the first instalment by IdParcela still
    // finds it.
    EXPECT_EQ(Value("SELECT IdParcela FROM TRecParcela"), primeira);
}

// Two things lock a document on load: an amount settled on an instalment, or a boleto issued for
// one. A save of a locked document does not fail; it writes the document number and quietly leaves
// the total, the client and the instalments as stored.
TEST_F(ContaReceberTest, ALockedDocumentOnlyChangesItsHeader) {
    enum Trava { Baixada, ComBoleto };
    for (Trava trava : {Baixada, ComBoleto}) {
        Exec("DELETE FROM TCobBoleto");
        auto conta = Documento(Currency(100), {{Dia(2026, 4, 10), Currency(100)}});
        conta->Save();
        int idParcela = conta->GetParcelas().GetParcela(0)->IdParcela;
        if (trava == Baixada) {
            Baixa(idParcela, "10");
        } else {
            Exec("INSERT INTO TCobBoleto (Empresa, IdBoleto, IdParcela) VALUES (1, 1, " + std::to_string(idParcela) +
                 ")");
        }
        auto lida = TContaReceber::Localiza(conta->IdDocumento);
        ASSERT_TRUE(lida->Bloqueado) << trava;
        lida->Documento = "NF 999";
        lida->Valor = Currency(500);
        // No client 99 is inserted by this test; the save must keep the stored 10 rather than
        // write this one.
        lida->IdCliente = 99;
        lida->GetParcelas().GetParcela(0)->Valor = Currency(500);
        lida->Save();
        std::string id = std::to_string(conta->IdDocumento);
        // Joined with || the amount shows its four decimals, 100.0000, while the same kind of
        // amount read below as a column on its own comes back as plain 100.
        EXPECT_EQ(Text("SELECT Documento || '|' || Valor || '|' || IdCliente FROM TRecDocumento WHERE IdDocumento = " + id),
                  "NF 999|100.0000|10")
            << trava;
        EXPECT_EQ(Text("SELECT Valor FROM TRecParcela WHERE IdParcela = " + std::to_string(idParcela)), "100");
    }
}

// Each kind number has a letter, 0 to 4 giving D, C, V, F and P, and 5, which has none, is stored
// as a dash.
TEST_F(ContaReceberTest, ACardReceivableStoresItsCaptureModeKindLetterAndAuthorisation) {
    const std::pair<uint8_t, const char*> casos[] = {{0, "D"}, {1, "C"}, {2, "V"}, {3, "F"}, {4, "P"}, {5, "-"}};
    for (auto [tipo, letra] : casos) {
        auto conta = Documento(Currency(10), {});
        RTransacaoCartao cartao;
        cartao.NumeroAutorizacao = "AUT77";
        cartao.FormaCaptura = 2;
        cartao.Tipo = tipo;
        conta->SetTransacaoCartao(cartao);
        EXPECT_TRUE(conta->PossuiTransacaoCartao);
        conta->Save();
        // The column TipoTransacao takes the capture mode (2), not the kind; the kind goes to
        // DebitoCredito as its letter and the authorisation number to Lote. Kind 1 thus reads as
        // 2CAUT77.
        EXPECT_EQ(Text("SELECT TipoTransacao || DebitoCredito || Lote FROM TRecDocumento WHERE IdDocumento = " +
                       std::to_string(conta->IdDocumento)),
                  std::string("2") + letra + "AUT77");
    }
}

TEST_F(ContaReceberTest, AnInstalmentNamesItsDocumentNumberAndCount) {
    auto parcela = TParcelaReceber::Create();
    parcela->IdDocumento = 45;
    parcela->Parcela = 2;
    parcela->QtdeParcela = 3;
    // Document in seven digits, then number and count in three each, padded with zeros. No row is
    // needed: the text comes from the fields alone.
    EXPECT_EQ(parcela->ToString(), "0000045-002/003");
}

// Localiza answers an unknown id with null, for callers that can go on without the record;
// Carrega, called on an existing object, throws and names the id.
TEST_F(ContaReceberTest, AnUnknownInstalmentIsNotFound) {
    EXPECT_EQ(TParcelaReceber::Localiza(777), nullptr);
    auto parcela = TParcelaReceber::Create();
    try {
        parcela->Carrega(777);
        ADD_FAILURE();
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Parcela não encontrada (IdParcela: 777)");
    }
    EXPECT_EQ(TContaReceber::Localiza(777), nullptr);
}

TEST_F(ContaReceberTest, ALoadedInstalmentCarriesTheInterestAndFineOfItsDelay) {
    // The schema's rule: 2% fine once past due, 1% a month (1/30 a day) of
    // interest from the later of the due date and the last receipt, plus
    // the interest accumulated.
    struct Caso {
        // Days past the due date; a negative number puts the due date in the future.
        int DiasAtraso;
        double Valor;
        double Baixado;
        double Acumulado;
        int DiasDesdeRecebimento;  // 0: no receipt
        double Juros;
        double Multa;
    };
    const Caso casos[] = {
        {-5, 100, 0, 0, 0, 0, 0},       // not yet due: today's hours count toward it
        {0, 100, 0, 0, 0, 0, 0},        // due today
        {30, 100, 0, 0, 0, 1.00, 2.00},
        {15, 250, 50, 0, 0, 1.00, 4.00},  // on the pending 200
        {30, 100, 0, 0.50, 0, 1.50, 2.00},
        {30, 100, 0, 0, 6, 0.20, 2.00},   // interest since the last receipt
        {10, 100, 100, 0, 0, 0, 0},       // nothing pending
    };
    for (const Caso& caso : casos) {
        // The due date is counted back from today, so -5 gives a date five days ahead.
        auto conta = Documento(Currency(caso.Valor), {{Hoje() - caso.DiasAtraso, Currency(caso.Valor)}});
        conta->Save();
        int id = conta->GetParcelas().GetParcela(0)->IdParcela;
        std::string sid = std::to_string(id);
        // The settled and accumulated amounts go straight into the saved row, and the load below
        // reads them from there. For 250 with 50 settled, 15 days late, interest is 200 x 1% / 30
        // x 15 = 1.00 and the fine 2% of 200 = 4.00.
        Exec("UPDATE TRecParcela SET ValorBaixado = " + SysUtils::FloatToSQL(caso.Baixado) +
             ", JurosAcumulado = " + SysUtils::FloatToSQL(caso.Acumulado) + " WHERE IdParcela = " + sid);
        if (caso.DiasDesdeRecebimento > 0) {
            // A receipt 6 days ago on a debt 30 days late cuts the interest to 100 x 1% / 30 x 6 =
            // 0.20, but the fine stays at 2.00.
            Exec("UPDATE TRecParcela SET UltimoRecebimento = CURRENT_DATE - " +
                 std::to_string(caso.DiasDesdeRecebimento) + " WHERE IdParcela = " + sid);
        }
        auto parcela = TParcelaReceber::Localiza(id);
        ASSERT_NE(parcela, nullptr);
        SCOPED_TRACE(caso.DiasAtraso);
        EXPECT_EQ(parcela->Juros, Currency(caso.Juros));
        EXPECT_EQ(parcela->Multa, Currency(caso.Multa));
        // The hours already gone today bring a future due date closer: five days ahead is between
        // four and five days away, and cutting the fraction leaves -4. For a past due date the
        // same cut changes nothing, so 30 stays 30.
        EXPECT_EQ(parcela->DiasAtraso, caso.DiasAtraso < 0 ? caso.DiasAtraso + 1 : caso.DiasAtraso);
        EXPECT_EQ(parcela->Vencida, caso.DiasAtraso > 0);
        EXPECT_EQ(parcela->ValorPendente, Currency(caso.Valor - caso.Baixado));
        // Pending value plus interest plus fine: in the case of 250 with 50 settled, 200 + 1 + 4 =
        // 205.
        EXPECT_EQ(parcela->GetValorAtualizado(), Currency(caso.Valor - caso.Baixado + caso.Juros + caso.Multa));
        EXPECT_EQ(parcela->Cliente, "MARIA SOUZA");
        EXPECT_EQ(parcela->QtdeParcela, 1);
    }
}

TEST_F(ContaReceberTest, AnIndexedInstalmentFollowsTheLatestQuotationInsteadOfInterest) {
    // 100.00 at a reference price of 2.00: 50 units of the index.
    struct Caso {
        // Written as days:price and parted by a bar: "-10:2.2|-1:2.333" is 2.2 ten days ago and
        // 2.333 yesterday.
        const char* Cotacoes;  // rows of TFinIndiceCotacao, days from today
        double Baixado;
        double Correcao;
    };
    const Caso casos[] = {
        {"-10:2.5", 0, 25.00},          // 50 x 2.50 - 100
        {"-10:2.5", 40, 15.00},         // (50 - 20) x 2.50 - 60
        {"-10:2.2|-1:2.333", 0, 16.65}, // the latest: 50 x 2.333 = 116.65
        {"5:3.0", 0, 0},                // only a future quotation
        {"", 0, 0},                     // none
    };
    for (const Caso& caso : casos) {
        Exec("DELETE FROM TFinIndiceCotacao");
        std::string cotacoes = caso.Cotacoes;
        for (const std::string& par : Split(cotacoes, U'|')) {
            // The case without quotations can yield one empty piece; skipping it leaves the table
            // empty.
            if (par.empty()) {
                continue;
            }
            auto p = par.find(':');
            Exec("INSERT INTO TFinIndiceCotacao (IDINDICE, DATA, VALOR) VALUES (3, CURRENT_DATE + " +
                 par.substr(0, p) + ", " + par.substr(p + 1) + ")");
        }
        auto conta = Documento(Currency(100), {});
        auto nova = TParcelaReceber::CreateVencimentoValor(Hoje() - 40, Currency(100));
        // Index, reference price and reference date must be on the instalment before it is added
        // and saved, because the loaded copy works out its units from what was stored: 100 / 2.00
        // = 50.
        nova->IdIndice = 3;
        nova->PrecoReferencia = 2.0;
        nova->DataReferencia = Hoje() - 40;
        conta->AdicionaParcela(std::move(nova));
        conta->Save();
        int id = conta->GetParcelas().GetParcela(0)->IdParcela;
        // The accumulated interest of 3 is planted so that the check below means something: on an
        // indexed instalment the load must give 0 for it, not the stored value.
        Exec("UPDATE TRecParcela SET ValorBaixado = " + SysUtils::FloatToSQL(caso.Baixado) +
             ", JurosAcumulado = 3 WHERE IdParcela = " + std::to_string(id));

        auto parcela = TParcelaReceber::Localiza(id);
        ASSERT_NE(parcela, nullptr);
        SCOPED_TRACE(caso.Cotacoes);
        EXPECT_TRUE(parcela->TemIndice());
        EXPECT_EQ(parcela->Juros, Currency());
        EXPECT_EQ(parcela->Multa, Currency());
        EXPECT_EQ(parcela->JurosAcumulado, Currency());
        EXPECT_EQ(parcela->GetCorrecaoIndice(), Currency(caso.Correcao));
        // No interest or fine enters the sum although the instalment is 40 days late. With 40
        // settled and a price of 2.50 it is 60 + 15 = 75.
        EXPECT_EQ(parcela->GetValorAtualizado(), Currency(100 - caso.Baixado + caso.Correcao));
    }
}

TEST_F(ContaReceberTest, ACancelMarksTheDocumentInvalidUnlessAnInstalmentWasSettledOrRenegotiated) {
    struct Caso {
        // The SET part of an update; empty leaves the instalment untouched.
        const char* Ajuste;  // applied to the instalment
        const char* Mensagem;
    };
    // The last case has both a renegotiated and a settled amount and expects the message on
    // renegotiation, so that check wins over the one on settlements.
    const Caso casos[] = {
        {"", nullptr},
        {"ValorBaixado = 10", "Não é possível cancelar! Existem baixas em parcelas"},
        {"BaixadoPorRenegociacao = 10, ValorBaixado = 5", "Não é possível cancelar! Existem parcelas renegociadas"},
    };
    for (const Caso& caso : casos) {
        auto conta = Documento(Currency(100), {{Dia(2026, 4, 10), Currency(100)}});
        conta->Save();
        std::string id = std::to_string(conta->IdDocumento);
        if (*caso.Ajuste) {
            Exec(std::string("UPDATE TRecParcela SET ") + caso.Ajuste + " WHERE IdDocumento = " + id);
        }
        auto lida = TContaReceber::Localiza(conta->IdDocumento);
        // There is no separate cancel call: Save looks at State, and rsDeleting makes it cancel
        // the document instead of writing it.
        lida->State = rsDeleting;
        if (caso.Mensagem) {
            try {
                lida->Save();
                ADD_FAILURE() << caso.Mensagem;
            } catch (const EValidationError& e) {
                EXPECT_STREQ(e.what(), caso.Mensagem);
            }
            // A refused cancel leaves the document valid.
            EXPECT_EQ(Text("SELECT Valido FROM TRecDocumento WHERE IdDocumento = " + id), "S");
        } else {
            lida->Save();
            EXPECT_EQ(Text("SELECT Valido FROM TRecDocumento WHERE IdDocumento = " + id), "N");
            // The row stays.
            EXPECT_EQ(Value("SELECT COUNT(*) FROM TRecParcela WHERE IdDocumento = " + id), 1);
        }
    }
}

// A down payment is settled from birth, yet it does not block the cancel as a settled instalment
// otherwise would; its settlement is cancelled along with the document.
TEST_F(ContaReceberTest, ACancelReversesTheSettlementOfItsDownPayment) {
    auto conta = Documento(Currency(100), {{Dia(2026, 4, 10), Currency(70)}});
    conta->ValorEntrada = Currency(30);
    conta->Save();
    int entrada = Value("SELECT IdParcela FROM TRecParcela WHERE Parcela = 0");
    // The settlement is planted by hand, and its link to instalment 0 in TRecBaixaParcela ties it
    // to the document that is cancelled below.
    Exec("INSERT INTO TRecBaixa (Empresa, IdBaixa, IdRegistro, ValorBaixado) VALUES (1, 5, 8, 30)");
    Exec("INSERT INTO TRecBaixaParcela (Empresa, IdBaixa, IdParcela, ValorBaixado) VALUES (1, 5, " +
         std::to_string(entrada) + ", 0)");

    auto lida = TContaReceber::Localiza(conta->IdDocumento);
    lida->State = rsDeleting;
    lida->Save();
    // The settlement's row stays, marked N, with the user who cancelled it.
    EXPECT_EQ(Text("SELECT Valido || CancelamentoUsuario FROM TRecBaixa WHERE IdBaixa = 5"), "NIMPORTACAO");
}

// Grava writes one document with the sum of the instalments as its value, the instalments
// themselves, and one payment form for each. A plan that is empty or holds only zeros writes
// nothing at all and raises no error.
TEST_F(ContaReceberTest, ACreditPlanWritesItsDocumentInstalmentsAndOneFormEach) {
    struct Caso {
        // The plan's own origin. IMO is stored as ENT, while PED is stored unchanged.
        const char* OrigemRecebimento;
        std::vector<double> Valores;
        const char* Origem;  // "" : nothing written
        const char* Total;
    };
    const Caso casos[] = {
        {"REC", {}, "", ""},
        {"REC", {0, 0}, "", ""},
        {"IMO", {60, 40}, "ENT", "100.0000"},
        {"PED", {25}, "PED", "25.0000"},
    };
    for (const Caso& caso : casos) {
        // The tables are emptied for each case because the checks for "nothing written" count all
        // rows; the document goes last, after the instalments that refer to it.
        Exec("DELETE FROM TRegRegistroForma");
        Exec("DELETE FROM TRecParcela");
        Exec("DELETE FROM TRecDocumento");
        auto plano = TCrediario::Create();
        // A new plan already has the default document type from the parameters, so the registry
        // must be in place before Create.
        EXPECT_EQ(plano->IdTipo, ValorParametro(TParametroEnum::RecTipoDocumentoPadrao).AsInteger());
        plano->IdCliente = 10;
        plano->IdPedido = 4;
        plano->IdRegistro = 9;
        plano->Documento = "PED000004";
        plano->Origem = caso.OrigemRecebimento;
        int dia = 1;
        for (double v : caso.Valores) {
            // The day rises with each value, so the instalments fall due on 1 May, 2 May and so
            // on.
            plano->Adiciona(TParcelaReceber::CreateVencimentoValor(Dia(2026, 5, dia++), Currency(v)));
        }
        plano->Grava();
        SCOPED_TRACE(caso.OrigemRecebimento);
        if (!*caso.Origem) {
            EXPECT_EQ(Value("SELECT COUNT(*) FROM TRecDocumento"), 0);
            EXPECT_EQ(Value("SELECT COUNT(*) FROM TRegRegistroForma"), 0);
            continue;
        }
        std::string id = std::to_string(plano->IdDocumento);
        // For 60 and 40 this reads ENT|100.0000|2|4: the total is the sum of the instalments,
        // never set by the test.
        EXPECT_EQ(Text("SELECT Origem || '|' || Valor || '|' || QtdeParcela || '|' || IdPedido FROM TRecDocumento "
                       "WHERE IdDocumento = " + id),
                  std::string(caso.Origem) + "|" + caso.Total + "|" +
                      std::to_string(caso.Valores.size()) + "|4");
        EXPECT_EQ(Value("SELECT COUNT(*) FROM TRecParcela WHERE IdDocumento = " + id + " AND IdRegistro = 9"),
                  int(caso.Valores.size()));
        // The zero padded numbers make the sort by Descricao follow the order of the instalments.
        EXPECT_EQ(Text("SELECT LIST(Descricao, ';') FROM (SELECT Descricao FROM TRegRegistroForma "
                       "WHERE TipoForma = 4 AND TipoValor = 2 AND IdRegistro = 9 ORDER BY Descricao)"),
                  caso.Valores.size() == 2 ? "Parcela (001/002);Parcela (002/002)" : "Parcela (001/001)");
    }
}

TEST_F(ContaReceberTest, ANewDocumentCarryingItsSourcesIdLeavesTheStoredDocumentOfThatIdAlone) {
    auto guardada = Documento(Currency(100), {{Dia(2026, 4, 10), Currency(100)}});
    guardada->Save();
    std::string id = std::to_string(guardada->IdDocumento);
    // A row elsewhere that points at the stored document. It must still do so at the end, which
    // fails if the save takes the loaded id for its own.
    Exec("INSERT INTO TPlcMovimento (Empresa, IdMovimento, IdRecDocumento) VALUES (1, 1, " + id + ")");

    // A reader's row that holds the source's id, equal to the stored one.
    TMemDataSet linha;
    linha.SetFieldDefs({{"IdDocumento", TFieldType::ftInteger}, {"Valor", TFieldType::ftCurrency}, {"IdCliente", TFieldType::ftInteger}});
    linha.AppendRow({Variant(guardada->IdDocumento), Variant(Currency(40)), Variant(10)});
    linha.Open();
    auto nova = TContaReceber::Create();
    // Loading fills the fields from the row, but the object stays a new one: it fetches no
    // instalments of the stored document, and its save gives it a fresh id.
    nova->LoadFromDataSet(linha);
    EXPECT_EQ(nova->GetParcelas().Count(), 0);
    nova->Save();
    EXPECT_NE(nova->IdDocumento, guardada->IdDocumento);
    EXPECT_EQ(Parcelas(guardada->IdDocumento), "1:100/0@10/04/2026 ");
    // Only number and value are compared. The row brings no issue date, so the test leaves the due
    // date open.
    EXPECT_EQ(Parcelas(nova->IdDocumento).substr(0, 5), "1:40/");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TPlcMovimento WHERE IdRecDocumento = " + id), 1);
}

// Assign copies the id as well, so the copy stands for the same document under another company.
TEST_F(ContaReceberTest, ACopyTakesTheHeaderAndInstalmentsButNotTheCompanyOrDownPayment) {
    auto conta = Documento(Currency(100), {{Dia(2026, 4, 10), Currency(60)}, {Dia(2026, 5, 10), Currency(40)}});
    conta->ValorEntrada = Currency(5);
    conta->Save();
    auto lida = TContaReceber::Localiza(conta->IdDocumento);
    auto copia = TContaReceber::Create();
    // Set before Assign and different from the source, so that an overwritten company would show.
    copia->Empresa = 2;
    copia->Assign(*lida);
    EXPECT_EQ(copia->Empresa, 2);
    EXPECT_EQ(copia->IdDocumento, conta->IdDocumento);
    EXPECT_EQ(copia->Documento, "NF 123");
    EXPECT_EQ(copia->ValorEntrada, Currency());
    // Two and not three: the down payment of 5 is missing from the copied list, so place 1 is the
    // instalment of 40.
    ASSERT_EQ(copia->GetParcelas().Count(), 2);
    EXPECT_EQ(copia->GetParcelas().GetParcela(1)->Valor, Currency(40));
    // Each copied instalment points back to the copy. A pointer to lida would dangle once lida is
    // gone.
    EXPECT_EQ(copia->GetParcelas().GetParcela(1)->GetDocumento(), copia.get());
}
