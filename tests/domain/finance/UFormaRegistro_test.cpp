// Payment forms: the totals per value class, the change of a record, and
// the rows the forms write and read back.
#include "domain/finance/UFormaRegistro.h"

#include "domain/finance/UTransacaoPix.h"
#include "tests/domain/finance/BancosFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace UFormaRegistro;

namespace {

// Builds an unsaved form. The card kind matters only for forms of kind tfCartao; for the others it
// keeps its default of 0.
std::unique_ptr<TFormaRegistro> Forma(uint8_t tipoForma, uint8_t tipoValor, Currency valor, uint8_t cartao = 0) {
    auto forma = TFormaRegistro::Create();
    forma->TipoForma = tipoForma;
    forma->TipoValor = tipoValor;
    forma->Valor = valor;
    forma->TransacaoCartao.Tipo = cartao;
    return forma;
}

TEST(FormasRegistro, EachFormAddsToTheTotalOfItsValueClass) {
    // The order must match the array of totals built in the loop below, because the enum value is
    // used as its index. Nenhum is 9, past the last index 8, so for such a case all nine totals
    // must stay zero.
    enum Total { Dinheiro, Cheque, Convenio, Crediario, Credito, Debito, Pix, Ticket, ValeTroco, Nenhum };
    struct Caso {
        uint8_t tipoForma;
        uint8_t tipoValor;
        uint8_t cartao;
        Total total;
    };
    // The total depends on kind and value class together. Used credit counts as Crediario while
    // granted credit counts nowhere, and tvContaFinanceira adds to Pix only under tfPix. For cards
    // the card kind decides: 1 is credit, 0 is debit, and 2 and 5 add to none.
    const Caso casos[] = {
        {tfDinheiro, tvDinheiro, 0, Dinheiro},
        {tfCheque, tvChequeAVista, 0, Cheque},
        {tfCheque, tvChequeAPrazo, 0, Cheque},
        {tfCheque, tvCheque, 0, Cheque},
        {tfConvenio, tvConvenio, 0, Convenio},
        {tfCrediario, tvCrediario, 0, Crediario},
        {tfCredito, tvCreditoUtilizado, 0, Crediario},
        {tfCartao, tvCartao, 1, Credito},
        {tfCartao, tvCartao, 0, Debito},
        {tfCartao, tvCartao, 2, Nenhum},  // voucher
        {tfCartao, tvCartao, 5, Nenhum},  // undefined card kind
        {tfPix, tvPix, 0, Pix},
        {tfPix, tvContaFinanceira, 0, Pix},
        {tfContaFinanceira, tvContaFinanceira, 0, Nenhum},
        {tfTicket, tvTicket, 0, Ticket},
        {tfValeTrocoRecebido, tvValeTroco, 0, ValeTroco},
        {tfCredito, tvCreditoConcedido, 0, Nenhum},
        {tfSemFinanceiro, tvSemFinanceiro, 0, Nenhum},
        {tfContaPagar, tvContaPagar, 0, Nenhum},
    };
    for (const Caso& caso : casos) {
        // A new collection for each case keeps the totals from carrying over from the previous
        // one.
        TFormasRegistro formas;
        formas.Adiciona(Forma(caso.tipoForma, caso.tipoValor, Currency(12.5), caso.cartao));
        const Currency totais[] = {formas.TotalDinheiro,      formas.TotalCheque,       formas.TotalConvenio,
                                   formas.TotalCrediario,     formas.TotalCartaoCredito, formas.TotalCartaoDebito,
                                   formas.TotalPix,           formas.TotalTicket,       formas.TotalValeTroco};
        // Compares all nine totals and not just the expected one, so an amount added to a wrong
        // total, or to two of them, fails as well.
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(totais[i], i == caso.total ? Currency(12.5) : Currency())
                << "form " << int(caso.tipoForma) << "/" << int(caso.tipoValor) << " card " << int(caso.cartao)
                << ", total " << i;
        }
        EXPECT_EQ(formas.GetCount(), 1);
    }
}

TEST(FormasRegistro, TheChangeIsTheLastNegativeForm) {
    TFormasRegistro formas;
    EXPECT_EQ(formas.GetValorTroco(), Currency());
    formas.Adiciona(Forma(tfDinheiro, tvDinheiro, Currency(50)));
    EXPECT_EQ(formas.GetValorTroco(), Currency()) << "no negative form";
    formas.Adiciona(Forma(tfDinheiro, tvDinheiro, Currency(-5)));
    // Two negative forms tell the last one from the sum: the change is 2, with its sign turned,
    // and not 7. The cash total still takes both: 50 - 5 - 2 = 43.
    formas.Adiciona(Forma(tfDinheiro, tvDinheiro, Currency(-2)));
    EXPECT_EQ(formas.GetValorTroco(), Currency(2)) << "the last one, not the sum";
    EXPECT_EQ(formas.TotalDinheiro, Currency(43));
    // Three forms occupy the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(formas.GetForma(3), std::out_of_range);
}

TEST(FormaRegistro, CardAndPixFormsTakeTheirKindsAndAmount) {
    auto forma = TFormaRegistro::Create();
    RTransacaoCartao cartao;
    // Halfway between two values of four decimals. The tie goes to the even digit, giving 10.0000,
    // which FromScaled expresses as 100000 ten-thousandths.
    cartao.Valor = 10.00005;
    cartao.Tipo = UTransacaoCartao::TipoCredito;
    forma->SetTransacaoCartao(cartao);
    EXPECT_EQ(forma->TipoForma, tfCartao);
    EXPECT_EQ(forma->TipoValor, tvCartao);
    EXPECT_EQ(forma->Valor, Currency::FromScaled(100000)) << "a half to even";

    auto pix = TTransacaoPix::Create();
    pix->Id = "abc";
    pix->Valor = Currency(7.25);
    // The same form object already holds a card payment. Setting the PIX transaction has to
    // replace the kind, the value class and the amount.
    forma->SetTransacaoPix(*pix);
    EXPECT_EQ(forma->TipoForma, tfPix);
    EXPECT_EQ(forma->TipoValor, tvPix);
    EXPECT_EQ(forma->Valor, Currency(7.25));
    EXPECT_EQ(forma->TransacaoPix().Id, "abc");
}

class FormaRegistroDbTest : public BancosTest {
protected:
    // Inserts the record that the forms belong to, in company 1. The order number is what
    // CarregaDoPedido later searches by; it stays 0 when a test has no use for it.
    void Registro(int id, int pedido = 0) {
        Exec("INSERT INTO TRegRegistro (Empresa, IdRegistro, TipoRegistro, IdPedido) VALUES (1, " +
             std::to_string(id) + ", 1, " + std::to_string(pedido) + ")");
    }
};

TEST_F(FormaRegistroDbTest, EverySaveInsertsANewRow) {
    Registro(10);
    auto forma = Forma(tfDinheiro, tvDinheiro, Currency(30));
    forma->IdRegistro = 10;
    forma->Descricao = "Recebimento em dinheiro";
    forma->Save();
    const int primeiro = forma->IdRegistroForma;
    // Saving the same object again does not update its row: it gets a new IdRegistroForma, and
    // both rows remain under record 10. A caller that saves twice therefore doubles the payment.
    forma->Save();
    EXPECT_NE(forma->IdRegistroForma, primeiro);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRegRegistroForma WHERE Empresa = 1 AND IdRegistro = 10"), 2);
}

TEST_F(FormaRegistroDbTest, FormsReadBackWithTheirCardCrediarioAndPixFields) {
    Registro(20, 77);
    // The transaction object built below never gets a TxId, so the TX9 expected on reading back
    // can only come from this row, found through the id pix-1.
    Exec("INSERT INTO TPixTransacao (Id, IdPSP, Valor, TxId) VALUES ('pix-1', 3, 15.5, 'TX9')");

    auto dinheiro = Forma(tfDinheiro, tvDinheiro, Currency(100));
    auto cartao = TFormaRegistro::Create();
    RTransacaoCartao transacao;
    transacao.Valor = 40;
    transacao.Tipo = UTransacaoCartao::TipoDebito;
    transacao.Bandeira = 3;
    transacao.NSU = "123456";
    transacao.NumeroAutorizacao = "A1";
    // The card's instalment count and the form's own count, set for the crediario below, end up in
    // the same column QtdeParcela. The values 2 and 3 differ so that a mix-up would be seen.
    transacao.QtdeParcela = 2;
    // Given with punctuation on purpose: the column is expected to hold the 14 digits alone.
    transacao.Adquirente.CNPJ = "12.345.678/0001-95";
    cartao->SetTransacaoCartao(transacao);
    auto crediario = Forma(tfCrediario, tvCrediario, Currency(60));
    crediario->Vencimento = SysUtils::EncodeDate(2027, 1, 15);
    crediario->QtdeParcela = 3;
    auto pix = TFormaRegistro::Create();
    auto transacaoPix = TTransacaoPix::Create();
    transacaoPix->Id = "pix-1";
    transacaoPix->Valor = Currency(15.5);
    pix->SetTransacaoPix(*transacaoPix);
    // Change is stored as a negative cash form. It lowers the cash total to 100 - 4 = 96 and is
    // reported by GetValorTroco as 4.
    auto troco = Forma(tfDinheiro, tvDinheiro, Currency(-4));

    TFormasRegistro gravar;
    // The record number is set once, on the collection. None of the forms has its own, yet each
    // one reads back with IdRegistro 20.
    gravar.IdRegistro = 20;
    // Loops over pointers because the elements of a braced list are const and a unique_ptr could
    // not be moved out of them. After the loop the five variables are empty and the collection
    // owns the forms.
    for (auto* f : {&dinheiro, &cartao, &crediario, &pix, &troco}) {
        gravar.Adiciona(std::move(*f));
    }
    gravar.Grava();

    // The numbers in these queries are the stored form kinds: 3 for card, 4 for crediario and 15
    // for PIX. Each occurs once here, so each query finds a single row.
    EXPECT_EQ(Text("SELECT cnpj_adquirente FROM TRegRegistroForma WHERE TipoForma = 3"), "12345678000195");
    EXPECT_EQ(Value("SELECT QtdeParcela FROM TRegRegistroForma WHERE TipoForma = 3"), 2);
    EXPECT_EQ(Value("SELECT QtdeParcela FROM TRegRegistroForma WHERE TipoForma = 4"), 3);
    EXPECT_EQ(Text("SELECT IdTransacaoPix FROM TRegRegistroForma WHERE TipoForma = 15"), "pix-1");

    TFormasRegistro lidas;
    lidas.Carrega(20);
    ASSERT_EQ(lidas.GetCount(), 5);
    EXPECT_EQ(lidas.TotalDinheiro, Currency(96));
    EXPECT_EQ(lidas.TotalCartaoDebito, Currency(40));
    EXPECT_EQ(lidas.TotalCrediario, Currency(60));
    EXPECT_EQ(lidas.TotalPix, Currency(15.5));
    EXPECT_EQ(lidas.GetValorTroco(), Currency(4));
    for (const auto& forma : lidas) {
        EXPECT_EQ(forma->IdRegistro, 20);
        if (forma->TipoForma == tfCartao) {
            EXPECT_EQ(forma->TransacaoCartao.NSU, "123456");
            EXPECT_EQ(forma->TransacaoCartao.Bandeira, 3);
            EXPECT_DOUBLE_EQ(forma->TransacaoCartao.Valor, 40);
        }
        if (forma->TipoForma == tfPix) {
            EXPECT_EQ(forma->TransacaoPix().Id, "pix-1");
            EXPECT_EQ(forma->TransacaoPix().TxId, "TX9");
        }
    }

    // A second load into the same collection adds the five forms again, giving 10. Use a new
    // collection to read a record afresh.
    lidas.Carrega(20);
    EXPECT_EQ(lidas.GetCount(), 10) << "Carrega appends";

    // Finds the forms through the order number 77 stored on the record. An order with no record
    // gives an empty collection, not a null pointer.
    auto doPedido = TFormasRegistro::CarregaDoPedido(77);
    EXPECT_EQ(doPedido->GetCount(), 5);
    EXPECT_EQ(TFormasRegistro::CarregaDoPedido(78)->GetCount(), 0);

    int vistos = 0;
    TDateTime vencimento;
    IObjectEnumeratorPtr enumerador = TFormasRegistro::Enumera(1, 20);
    while (enumerador->MoveNext()) {
        // GetCurrent returns a general pointer, so the cast relies on Enumera yielding
        // TFormaRegistro objects. The due date is copied out inside the loop, so nothing depends
        // on an element after the next MoveNext.
        auto* forma = static_cast<TFormaRegistro*>(enumerador->GetCurrent());
        if (forma->TipoForma == tfCrediario) {
            vencimento = forma->Vencimento;
        }
        ++vistos;
    }
    EXPECT_EQ(vistos, 5);
    EXPECT_EQ(double(vencimento), double(SysUtils::EncodeDate(2027, 1, 15)));
    // The first argument is the company: the same record number under company 2 yields nothing.
    EXPECT_FALSE(TFormasRegistro::Enumera(2, 20)->MoveNext()) << "another company's record";
}

}  // namespace
