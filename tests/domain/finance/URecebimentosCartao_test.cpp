// The card payments of a receipt: totals, the instalment plan of a card's
// receivable, and what Grava writes.
#include "domain/finance/URecebimentosCartao.h"

#include "foundation/DovDateUtils.h"
#include "platform/DataSet.h"
#include "tests/domain/finance/FinanceiroFixture.h"
#include "platform/DateTime.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using URecebimentosCartao::PlanoDeParcelas;

// Checks how a card payment becomes instalments and totals, and what Grava stores for it. The plan
// tests pass a record from Cartao and a fixed date to PlanoDeParcelas and compare amounts and due
// dates. The collection tests build cards, move them into a TRecebimentosCartao through Adiciona,
// and look at its totals, its copy or its data set rows. The Grava tests run on the database
// fixture: they take a record id from NovoRegistro, put it on the collection before saving, and
// read the tables back as text with columns joined by a bar.
RTransacaoCartao Cartao(uint8_t tipo, double valor, int parcelas) {
    RTransacaoCartao cartao;
    cartao.Tipo = tipo;
    cartao.Valor = valor;
    cartao.QtdeParcela = parcelas;
    return cartao;
}

// Brand and acquirer are the same for each card made here, so cards differ only in kind and
// amount. The caller owns the card until it is moved into a collection.
std::unique_ptr<TTransacaoCartao> Transacao(uint8_t tipo, double valor) {
    return TTransacaoCartao::Create(tipo, bcVisa, valor, RAdquirente{"REDE", "01425787000104", 0});
}

}  // namespace

// The expected amounts follow from dividing what is left by the instalments left. For 100.00 in 3:
// 33.33, then 66.67 / 2 gives 33.34, and the last takes the remaining 33.33.
TEST(PlanoDeParcelasTest, CreditCardsSpreadTheAmountMonthByMonthOnBusinessDays) {
    // Wednesday 11/03/2026: a month on is Saturday 11/04, moved to Monday.
    const TDateTime hoje = SysUtils::EncodeDate(2026, 3, 11);
    struct Caso {
        double Valor;
        int Parcelas;
        // One entry per instalment, so its length is also the expected size of the plan.
        std::vector<Currency> Esperado;
    };
    // In the 0.35 case half is 0.175, which goes to the even 0.18 and leaves 0.17 for the last. A
    // count of zero gives an empty plan rather than an error.
    const Caso casos[] = {
        {90.00, 3, {Currency(30), Currency(30), Currency(30)}},
        // 66.67 over two is an exact half at the cent: 33.34, the even one.
        {100.00, 3, {Currency(33.33), Currency(33.34), Currency(33.33)}},
        // 0.125 is an exact half at the cent: to the even neighbour.
        {0.25, 2, {Currency(0.12), Currency(0.13)}},
        {0.35, 2, {Currency(0.18), Currency(0.17)}},
        {50.00, 1, {Currency(50)}},
        {50.00, 0, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.Valor) + " in " + std::to_string(caso.Parcelas));
        const auto parcelas = PlanoDeParcelas(Cartao(UTransacaoCartao::TipoCredito, caso.Valor, caso.Parcelas), hoje);
        // Fatal on purpose: the loop below indexes Esperado with positions taken from parcelas.
        ASSERT_EQ(parcelas.size(), caso.Esperado.size());
        Currency soma;
        for (size_t i = 0; i < parcelas.size(); ++i) {
            EXPECT_EQ(parcelas[i].Valor, caso.Esperado[i]) << "instalment " << i + 1;
            // Each due date is counted from the purchase date and only then moved to a business
            // day. Counting from the previous due date would let one weekend shift push back all
            // later instalments.
            EXPECT_EQ(double(parcelas[i].Vencimento),
                      double(AdjustToBusinessDay(SysUtils::IncMonth(hoje, int(i) + 1))));
            soma += parcelas[i].Valor;
        }
        // The empty plan of the zero case sums to 0, not 50, so the check holds only where there
        // are instalments.
        if (!parcelas.empty()) {
            EXPECT_EQ(soma, Currency(caso.Valor));
        }
    }
    // Literal dates check the calendar without the helpers used in the loop. The first instalment
    // moves from 11/04 to 13/04, yet the second is due on 11/05, a Monday, and not on 13/05.
    const auto tres = PlanoDeParcelas(Cartao(UTransacaoCartao::TipoCredito, 90, 3), hoje);
    EXPECT_EQ(double(tres[0].Vencimento), double(SysUtils::EncodeDate(2026, 4, 13)));
    EXPECT_EQ(double(tres[1].Vencimento), double(SysUtils::EncodeDate(2026, 5, 11)));
}

// The card asks for 3 instalments, and a debit plan ignores that count.
TEST(PlanoDeParcelasTest, ADebitCardIsOneInstalmentDueTheNextBusinessDay) {
    // Friday 13/03/2026: the next day is Saturday, moved to Monday 16/03.
    const auto parcelas = PlanoDeParcelas(Cartao(UTransacaoCartao::TipoDebito, 80, 3), SysUtils::EncodeDate(2026, 3, 13));
    ASSERT_EQ(parcelas.size(), 1u);
    EXPECT_EQ(parcelas[0].Valor, Currency(80));
    EXPECT_EQ(double(parcelas[0].Vencimento), double(SysUtils::EncodeDate(2026, 3, 16)));
}

// The voucher's 10 over 2 gives 5 each: unlike debit, the count is respected.
TEST(PlanoDeParcelasTest, VoucherAndOtherKindsFollowTheirInstalmentCount) {
    const auto parcelas = PlanoDeParcelas(Cartao(UTransacaoCartao::TipoVoucher, 10, 2), SysUtils::EncodeDate(2026, 3, 11));
    ASSERT_EQ(parcelas.size(), 2u);
    EXPECT_EQ(parcelas[0].Valor, Currency(5));
}

TEST(RecebimentosCartaoTest, TotalsFollowAdicionaAndClearOnly) {
    auto cartoes = TRecebimentosCartao::Create();
    cartoes->Adiciona(Transacao(UTransacaoCartao::TipoCredito, 30));
    cartoes->Adiciona(Transacao(UTransacaoCartao::TipoDebito, 20));
    cartoes->Adiciona(Transacao(UTransacaoCartao::TipoVoucher, 5));
    // The voucher's 5 enters Total, 30 + 20 + 5, but belongs to neither the credit nor the debit
    // subtotal.
    EXPECT_EQ(cartoes->Total, Currency(55));
    EXPECT_EQ(cartoes->TotalCredito, Currency(30));
    EXPECT_EQ(cartoes->TotalDebito, Currency(20));

    // The collection's plain Add leaves the totals as they were.
    cartoes->Add(Transacao(UTransacaoCartao::TipoCredito, 100));
    EXPECT_EQ(cartoes->Total, Currency(55));
    // Three cards from Adiciona and one from Add: the count follows the list, while the totals do
    // not.
    EXPECT_EQ(cartoes->Count(), 4);

    cartoes->Clear();
    EXPECT_EQ(cartoes->Total, Currency(0));
    EXPECT_EQ(cartoes->TotalCredito, Currency(0));
    EXPECT_EQ(cartoes->TotalDebito, Currency(0));
}

// Assign makes new cards instead of sharing pointers, so either collection can be changed or
// destroyed without touching the other.
TEST(RecebimentosCartaoTest, AssignCopiesCardsTotalsAndIdsButNotTheDocument) {
    auto origem = TRecebimentosCartao::Create();
    origem->Adiciona(Transacao(UTransacaoCartao::TipoCredito, 30));
    origem->IdRegistro = 7;
    origem->IdRegistroForma = 8;
    origem->IdPedido = 9;
    origem->Documento = "0000009";
    origem->Historico = "H";
    origem->Origem = "VDA";
    auto copia = TRecebimentosCartao::Create();
    copia->Assign(origem.get());
    ASSERT_EQ(copia->Count(), 1);
    EXPECT_NE(copia->GetItem(0), origem->GetItem(0));
    EXPECT_EQ(copia->GetItem(0)->Valor, Currency(30));
    EXPECT_EQ(copia->TotalCredito, Currency(30));
    EXPECT_EQ(copia->IdRegistro, 7);
    EXPECT_EQ(copia->IdRegistroForma, 8);
    EXPECT_EQ(copia->IdPedido, 9);
    EXPECT_EQ(copia->Historico, "H");
    EXPECT_EQ(copia->Origem, "VDA");
    // Documento keeps the copy's own value, empty in a new collection; whoever needs it on the
    // copy sets it after Assign.
    EXPECT_EQ(copia->Documento, "");
}

namespace {

class GravaCartoesTest : public TestSupport::FinanceiroTest {};

}  // namespace

TEST_F(GravaCartoesTest, EachCardWritesAFormAndAReceivableOwedByItsAcquirer) {
    const int idRegistro = NovoRegistro();
    auto cartoes = TRecebimentosCartao::Create();
    auto credito = TTransacaoCartao::Create(UTransacaoCartao::TipoCredito, bcVisa, 100, RAdquirente{"REDE", "01425787000104", 0});
    // Instalments and authorisation are set before the move below, after which credito is null.
    credito->SetQtdeParcela(3);
    credito->NumeroAutorizacao = "A1";
    cartoes->Adiciona(std::move(credito));
    cartoes->Adiciona(TTransacaoCartao::Create(UTransacaoCartao::TipoDebito, bcMasterCard, 20,
                                               RAdquirente{"REDE", "01425787000104", 0}));
    // These fields belong to the collection, not to a card; Grava repeats the order, document,
    // history and origin on the receivable of each card.
    cartoes->IdRegistro = idRegistro;
    cartoes->IdPedido = 123;
    cartoes->Documento = "0000123";
    cartoes->Historico = "Cartão recebido, PEDIDO";
    cartoes->Origem = "VDA";
    cartoes->Grava();

    const std::string id = std::to_string(idRegistro);
    // Ordering by id gives the order of writing, which is the order of Adiciona. Only the credit
    // card, with 3 instalments, gets the "em 3x" ending.
    EXPECT_EQ(Rows("SELECT TipoForma, TipoValor, Valor, Descricao, IdPedido, cartao_tipo FROM TRegRegistroForma "
                   "WHERE IdRegistro = " + id + " ORDER BY IdRegistroForma"),
              (std::vector<std::string>{"3|5|100.00|Cartão de Crédito Visa em 3x|123|1",
                                        "3|5|20.00|Cartão de Débito MasterCard|123|0"}));
    // After Grava the collection holds the id of the last form written, here the debit card's.
    EXPECT_EQ(cartoes->IdRegistroForma,
              std::stoi(Rows("SELECT MAX(IdRegistroForma) FROM TRegRegistroForma WHERE IdRegistro = " + id)[0]));
    // One acquirer for both cards, saved on the first.
    const auto adquirentes = Rows("SELECT IdAdquirente FROM TFinAdquirente");
    // Fatal, because adquirentes[0] is used in the expected rows below.
    ASSERT_EQ(adquirentes.size(), 1u);
    // IdCliente must be the acquirer's id: the acquirer is the debtor. The subqueries count and
    // sum the instalments of each document, 3 adding up to 100.00 for credit and 1 of 20.00 for
    // debit.
    EXPECT_EQ(Rows("SELECT D.IdTipo, D.IdCliente, D.Valor, D.Documento, D.Origem, D.Complemento, D.IdPedido, "
                   "(SELECT COUNT(*) FROM TRecParcela P WHERE P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento), "
                   "(SELECT SUM(P.Valor) FROM TRecParcela P WHERE P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento) "
                   "FROM TRecDocumento D WHERE D.IdRegistro = " + id + " ORDER BY D.IdDocumento"),
              (std::vector<std::string>{
                  "3|" + adquirentes[0] + "|100.00|0000123|VDA|Cartão recebido, PEDIDO|123|3|100.00",
                  "3|" + adquirentes[0] + "|20.00|0000123|VDA|Cartão recebido, PEDIDO|123|1|20.00"}));
}

TEST_F(GravaCartoesTest, AnInvalidCardStopsBeforeAnythingIsWritten) {
    const int idRegistro = NovoRegistro();
    auto cartoes = TRecebimentosCartao::Create();
    cartoes->Adiciona(Transacao(UTransacaoCartao::TipoCredito, 10));
    // The invalid card, with an empty acquirer, comes second. Checking each card just before
    // writing it would already have stored the first one's form.
    cartoes->Adiciona(TTransacaoCartao::Create(UTransacaoCartao::TipoCredito, bcVisa, 10, RAdquirente{}));
    cartoes->IdRegistro = idRegistro;
    EXPECT_THROW(cartoes->Grava(), EValidationError);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TRegRegistroForma WHERE IdRegistro = " + std::to_string(idRegistro)),
              (std::vector<std::string>{"0"}));
    // Counts the whole table without a filter, so it also relies on the fixture starting with no
    // receivables.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TRecDocumento"), (std::vector<std::string>{"0"}));
}

TEST(RecebimentosCartaoTest, SaveToDataSetListsOneRowPerCard) {
    auto cartoes = TRecebimentosCartao::Create();
    auto cartao = Transacao(UTransacaoCartao::TipoCredito, 30);
    cartao->NumeroAutorizacao = "XYZ";
    cartao->SetQtdeParcela(2);
    cartao->PreInformado = true;
    cartoes->Adiciona(std::move(cartao));
    TMemDataSet dados;
    dados.SetFieldDefs({{"BANDEIRA", TFieldType::ftString, 40},
                        {"FORMAPGTO", TFieldType::ftString, 40},
                        {"PARCELAS", TFieldType::ftInteger, 0},
                        {"AUTORIZACAO", TFieldType::ftString, 40},
                        {"VALOR", TFieldType::ftCurrency, 0},
                        {"PREINFORMADO", TFieldType::ftString, 1},
                        {"TIPOTRANSACAO", TFieldType::ftInteger, 0}});
    // A stale row that must be gone afterwards: SaveToDataSet replaces the contents, so one card
    // leaves one row and not two.
    dados.AppendRow({"velha", "", 0, "", Currency(0), "N", 0});
    cartoes->SaveToDataSet(dados);
    ASSERT_EQ(dados.RecordCount(), 1);
    dados.First();
    EXPECT_EQ(dados.FieldByName("BANDEIRA").AsString(), "Visa");
    EXPECT_EQ(dados.FieldByName("FORMAPGTO").AsString(), "Crédito");
    EXPECT_EQ(dados.FieldByName("PARCELAS").AsInteger(), 2);
    EXPECT_EQ(dados.FieldByName("AUTORIZACAO").AsString(), "XYZ");
    EXPECT_EQ(dados.FieldByName("VALOR").AsCurrency(), Currency(30));
    // The flag is stored as text, "S" for true, to fit the one-character field.
    EXPECT_EQ(dados.FieldByName("PREINFORMADO").AsString(), "S");
}
