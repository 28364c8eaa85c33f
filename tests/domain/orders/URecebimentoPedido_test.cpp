// The receipt of an order against the target: the order's payment-form
// rows it writes and reads back, and what its save through finance writes
// for cards and change under the order's history and document.
#include "domain/orders/URecebimentoPedido.h"

#include "domain/finance/UCheque.h"
#include "domain/finance/UContaReceber.h"
#include "domain/finance/UTransacaoCartao.h"
#include "domain/finance/UTransacaoFinanceira.h"
#include "domain/finance/UTransacaoPix.h"
#include "foundation/DovDateUtils.h"
#include "platform/DateTime.h"
#include "platform/NFeBandeiraCartao.h"
#include "tests/domain/finance/FinanceiroFixture.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Linhas = std::vector<std::string>;
using TestSupport::Executa;

const RAdquirente Rede{"REDE", "01425787000104", 0};

std::unique_ptr<TTransacaoCartao> Cartao(uint8_t tipo, TpcnBandeiraCartao bandeira, double valor, int parcelas,
                                         const std::string& autorizacao = "") {
    auto cartao = TTransacaoCartao::Create(tipo, bandeira, valor, Rede);
    cartao->SetQtdeParcela(parcelas);
    cartao->NumeroAutorizacao = autorizacao;
    return cartao;
}

std::unique_ptr<TCheque> Cheque(double valor, TDateTime vencimento) {
    auto cheque = TCheque::Create();
    cheque->Numero = "000201";
    cheque->Valor = valor;
    cheque->SetVencimento(vencimento);
    return cheque;
}

// A posting of a PIX transaction stored in the target; its charge exists at
// the provider when it has a location.
std::unique_ptr<TTransacaoFinanceira> Pix(const std::string& id, double valor, bool criada) {
    Executa("INSERT INTO TPixTransacao (Id, TxId, Valor, Status, Location) VALUES (?, ?, ?, 'ATIVA', ?)",
            {id, "TX" + id, valor, criada ? std::string("pix.example/" + id) : std::string()});
    auto lancamento = TTransacaoFinanceira::Create();
    lancamento->SetTransacaoPix(TTransacaoPix::Localiza(id));
    return lancamento;
}

class RecebimentoPedidoTest : public TestSupport::FinanceiroTest {
protected:
    std::unique_ptr<TRecebimentoPedido> Recebimento(int32_t idPedido = 123) {
        auto recebimento = TRecebimentoPedido::Create();
        recebimento->IdPedido = idPedido;
        recebimento->IdRegistro = NovoRegistro();
        recebimento->SetCliente(ClienteRec(42, "JOAO", ""));
        return recebimento;
    }
    Linhas FormasDoPedido(int32_t idPedido = 123, int empresa = 1) {
        return Rows("SELECT TipoForma, Descricao, Valor, Vencimento, cartao_tipo, cartao_bandeira, Lote, QtdeParcela, "
                    "IdTransacaoPix FROM TVdaPedidoForma WHERE Empresa = " + std::to_string(empresa) +
                    " AND IdPedido = " + std::to_string(idPedido) + " ORDER BY IdPedidoForma");
    }
    void Forma(const std::string& tipo, double valor, const Variant& bandeira = Variant(),
               const Variant& cartaoTipo = Variant(), const Variant& pix = Variant()) {
        Executa("INSERT INTO TVdaPedidoForma (Empresa, IdPedidoForma, IdPedido, TipoForma, Descricao, Valor, "
                "Vencimento, cartao_tipo, cartao_bandeira, QtdeParcela, IdTransacaoPix) "
                "VALUES (1, ?, 123, ?, ?, ?, CURRENT_DATE, ?, ?, 1, ?)",
                {++UltimaForma, tipo, tipo, valor, cartaoTipo, bandeira, pix});
    }

    const std::string Hoje = SysUtils::DateToStr(SysUtils::Date());
    int UltimaForma = 0;
};

}  // namespace

TEST_F(RecebimentoPedidoTest, TheOrdersKindHistoryDocumentAndChequeMovement) {
    auto recebimento = Recebimento();
    EXPECT_EQ(recebimento->Tipo, 1);
    EXPECT_EQ(recebimento->GetNomeTipo(), "Registro de pedido");
    EXPECT_EQ(recebimento->GetCodigoTipo(), "VDA");
    EXPECT_EQ(recebimento->TipoCredito, 2);
    EXPECT_EQ(recebimento->GetHistorico(), "Registro de pedido: 0000123 [JOAO]");
    EXPECT_EQ(recebimento->GetDocumento(), "0000123");
    EXPECT_EQ(recebimento->GetTipoMovimentoCheque(), 3);
}

// Every means of the receipt becomes one row of the order, in the order
// agreement, cash, cards, PIX, cheques, crediário; the rows of the order
// written before are replaced, another company's are left alone.
TEST_F(RecebimentoPedidoTest, GravaFormasWritesOneRowPerMeansInItsOrder) {
    const TDateTime vencimento = SysUtils::EncodeDate(2031, 5, 12);
    const std::string dataCheque = SysUtils::DateToStr(vencimento);
    Executa("INSERT INTO TVdaPedidoForma (Empresa, IdPedidoForma, IdPedido, TipoForma, Valor) "
            "VALUES (2, 900, 123, 'DINHEIRO', 1)");
    auto recebimento = Recebimento();
    recebimento->GravaForma("DINHEIRO", "Antiga", SysUtils::Date(), Currency(1));

    recebimento->ValorDinheiroCaixa = Currency(50.1234);
    recebimento->ValorConvenio = Currency(20);
    recebimento->Cartoes().Adiciona(Cartao(UTransacaoCartao::TipoCredito, bcVisa, 90, 3, "A1"));
    recebimento->Cartoes().Adiciona(Cartao(UTransacaoCartao::TipoDebito, bcMasterCard, 20, 1));
    recebimento->Transacoes().Adiciona(Pix("p1", 35, true));
    recebimento->Transacoes().Adiciona(Pix("p2", 5, false));
    recebimento->Transacoes().Adiciona(Pix("p3", 7, true));
    recebimento->ChequesRecebidos().Adiciona(Cheque(40, SysUtils::Date()));
    recebimento->ChequesRecebidos().Adiciona(Cheque(60, vencimento));
    for (int i = 1; i <= 3; ++i) {
        auto parcela = TParcelaReceber::CreateVencimentoValor(SysUtils::IncMonth(vencimento, i - 1), Currency(10 * i));
        parcela->NossoNumero = "NN" + std::to_string(i);
        recebimento->Crediario().Adiciona(std::move(parcela));
    }
    recebimento->GravaFormas();

    auto data = [](int meses) { return SysUtils::DateToStr(SysUtils::IncMonth(SysUtils::EncodeDate(2031, 5, 12), meses)); };
    EXPECT_EQ(FormasDoPedido(),
              // Brand code 0 (Visa) is stored as NULL, as every zero code is, and read back as 0.
              (Linhas{"CONVENIO|Convenio|20.00|" + Hoje + "|||||",
                      "DINHEIRO|Dinheiro|50.12|" + Hoje + "|||||",
                      "CARTAO|Cartão de Crédito Visa em 3x|90.00|" + Hoje + "|C||A1|3|",
                      "CARTAO|Cartão de Débito MasterCard|20.00|" + Hoje + "|D|" + std::to_string(int(bcMasterCard)) + "||1|",
                      // The walk stops at the first charge that was not created.
                      "PIX|Pix|35.00|" + Hoje + "|||TXp1||p1",
                      "CHEQUE|CHEQUE A VISTA|40.00|" + Hoje + "|||||",
                      "CHEQUE|CHEQUE A PRAZO|60.00|" + dataCheque + "|||||",
                      "CREDIARIO|001/003|10.00|" + data(0) + "|||NN1||",
                      "CREDIARIO|002/003|20.00|" + data(1) + "|||NN2||",
                      "CREDIARIO|003/003|30.00|" + data(2) + "|||NN3||"}));
    EXPECT_EQ(Rows("SELECT Valor FROM TVdaPedidoForma WHERE Empresa = 1 AND IdPedido = 123 AND TipoForma = 'DINHEIRO'"),
              (Linhas{"50.12"}));
    EXPECT_EQ(Rows("SELECT Valor * 10000 FROM TVdaPedidoForma WHERE Empresa = 1 AND TipoForma = 'DINHEIRO'"),
              (Linhas{"501234.00"}));
    EXPECT_EQ(FormasDoPedido(123, 2), (Linhas{"DINHEIRO||1.00||||||"}));

    recebimento->ExcluiFormas();
    EXPECT_TRUE(FormasDoPedido().empty());
    EXPECT_EQ(FormasDoPedido(123, 2).size(), 1u);
}

// A plain account posting before a created charge stops the walk: no PIX
// row at all.
TEST_F(RecebimentoPedidoTest, APlainPostingFirstWritesNoPixRow) {
    auto recebimento = Recebimento();
    auto conta = TTransacaoFinanceira::Create();
    conta->SetIdConta(1);
    conta->SetValor(15);
    recebimento->Transacoes().Adiciona(std::move(conta));
    recebimento->Transacoes().Adiciona(Pix("p1", 35, true));
    recebimento->GravaFormas();
    EXPECT_TRUE(FormasDoPedido().empty());
}

// The rows rebuild the receipt: cash (any unknown form too), agreement,
// cards with their totals, crediário, active PIX transactions; cheques and
// PIX transactions no longer active are not read back.
TEST_F(RecebimentoPedidoTest, CarregaFormasRebuildsTheReceiptFromTheRows) {
    Executa("INSERT INTO TPixTransacao (Id, TxId, Valor, Status) VALUES ('ok', 'TXok', 12.5, 'CONCLUIDA')");
    Executa("INSERT INTO TPixTransacao (Id, TxId, Valor, Status) VALUES ('fora', 'TXfora', 3, 'REMOVIDA_PELO_PSP')");
    Forma("CONVENIO", 20);
    Forma("DINHEIRO", 50);
    Forma("BOLETO", 5);
    Forma("DINHEIRO", -3);
    Forma("CARTAO", 30, int(bcVisa), std::string("C"));
    Forma("CARTAO", 20, int(bcMasterCard), std::string("D"));
    Forma("CARTAO", 7, int(bcElo), std::string("V"));
    Forma("CHEQUE", 40);
    Forma("CREDIARIO", 15.5);
    Forma("CREDIARIO", 15.5);
    Forma("PIX", 12.5, Variant(), Variant(), std::string("ok"));
    Forma("PIX", 3, Variant(), Variant(), std::string("fora"));
    Forma("PIX", 4, Variant(), Variant(), std::string("nenhuma"));
    Executa("INSERT INTO TVdaPedidoForma (Empresa, IdPedidoForma, IdPedido, TipoForma, Valor) "
            "VALUES (2, 900, 123, 'DINHEIRO', 1000)");

    auto recebimento = Recebimento();
    recebimento->ChequesRecebidos().Adiciona(Cheque(1, SysUtils::Date()));
    recebimento->ValorTicket = Currency(8);
    recebimento->CarregaFormas(123);

    EXPECT_EQ(recebimento->ValorConvenio, Currency(20));
    EXPECT_EQ(recebimento->GetValorDinheiro(), Currency(55));
    EXPECT_EQ(recebimento->ValorTicket, Currency(0));
    TRecebimentosCartao& cartoes = recebimento->Cartoes();
    ASSERT_EQ(cartoes.Count(), 3);
    EXPECT_EQ(cartoes.Total, Currency(57));
    EXPECT_EQ(cartoes.TotalCredito, Currency(30));
    EXPECT_EQ(cartoes.TotalDebito, Currency(20));
    EXPECT_EQ(cartoes.GetItem(0)->Bandeira, bcVisa);
    EXPECT_TRUE(cartoes.GetItem(0)->PreInformado);
    EXPECT_EQ(recebimento->ChequesRecebidos().Count(), 0);
    ASSERT_EQ(recebimento->Crediario().Count(), 2);
    EXPECT_EQ(recebimento->Crediario().GetTotal(), 31.0);
    ASSERT_EQ(recebimento->Transacoes().Count(), 1);
    EXPECT_EQ(recebimento->Transacoes().GetTransacao(0).TransacaoPix().Id, "ok");
    EXPECT_DOUBLE_EQ(recebimento->Transacoes().TotalPix, 12.5);
}

// Saved through finance, each card becomes a receivable of the whole card
// amount owed by its acquirer: a debit card one instalment due the next
// business day, a credit card monthly instalments on business days whose
// values add up to the amount to the cent.
TEST_F(RecebimentoPedidoTest, CardsBecomeAcquirerReceivablesWithTheirDueDates) {
    auto recebimento = Recebimento();
    recebimento->Cartoes().Adiciona(Cartao(UTransacaoCartao::TipoCredito, bcVisa, 100, 3, "A1"));
    recebimento->Cartoes().Adiciona(Cartao(UTransacaoCartao::TipoCredito, bcVisa, 90, 3));
    recebimento->Cartoes().Adiciona(Cartao(UTransacaoCartao::TipoDebito, bcMasterCard, 80, 1));
    recebimento->Cartoes().Adiciona(Cartao(UTransacaoCartao::TipoCredito, bcElo, 0.05, 2));
    recebimento->Save();

    const std::string id = std::to_string(recebimento->IdRegistro);
    const Linhas adquirente = Rows("SELECT IdAdquirente FROM TFinAdquirente");
    ASSERT_EQ(adquirente.size(), 1u);
    const std::string cabecalho = "3|" + adquirente[0] + "|0000123|VDA|Cartão recebido, Registro de pedido: 0000123 [JOAO]|123";
    EXPECT_EQ(Rows("SELECT IdTipo, IdCliente, Documento, Origem, Complemento, IdPedido, Valor FROM TRecDocumento "
                   "WHERE IdRegistro = " + id + " ORDER BY IdDocumento"),
              (Linhas{cabecalho + "|100.00", cabecalho + "|90.00", cabecalho + "|80.00", cabecalho + "|0.05"}));

    const TDateTime hoje = SysUtils::Date();
    auto mes = [hoje](int i) { return SysUtils::DateToStr(AdjustToBusinessDay(SysUtils::IncMonth(hoje, i))); };
    EXPECT_EQ(Rows("SELECT D.Valor, P.Valor, P.Vencimento FROM TRecParcela P JOIN TRecDocumento D ON "
                   "D.Empresa = P.Empresa AND D.IdDocumento = P.IdDocumento WHERE D.IdRegistro = " + id +
                   " ORDER BY P.IdParcela"),
              // 100 / 3 = 33.333 -> 33.33; 66.67 / 2 = 33.335 -> 33.34 (half to even); the rest 33.33.
              (Linhas{"100.00|33.33|" + mes(1), "100.00|33.34|" + mes(2), "100.00|33.33|" + mes(3),
                      "90.00|30.00|" + mes(1), "90.00|30.00|" + mes(2), "90.00|30.00|" + mes(3),
                      "80.00|80.00|" + SysUtils::DateToStr(AdjustToBusinessDay(hoje + 1)),
                      // 0.05 / 2 = 0.025 -> 0.02 (half to even), the rest 0.03.
                      "0.05|0.02|" + mes(1), "0.05|0.03|" + mes(2)}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TRegRegistroForma WHERE TipoForma = 3 AND IdPedido = 123 AND IdRegistro = " + id),
              (Linhas{"4"}));
}

// The change of an order's receipt, as finance writes it: the cash change
// as a negative form and the net posting, the change left as credit as a
// negative form and the client's credit movement of the order's kind, all
// under the order's history.
TEST_F(RecebimentoPedidoTest, TheChangeIsWrittenUnderTheOrdersHistory) {
    auto recebimento = Recebimento();
    recebimento->Valor = Currency(80);
    recebimento->ValorDinheiroCaixa = Currency(100);
    recebimento->Troco().ValorDinheiroCaixa = Currency(12.34);
    recebimento->Troco().ValorCredito = Currency(7.66);
    EXPECT_EQ(recebimento->Troco().GetValorTotal(), Currency(20));
    EXPECT_EQ(recebimento->GetSaldo(), Currency(0));
    recebimento->Save();

    const std::string id = std::to_string(recebimento->IdRegistro);
    EXPECT_EQ(Formas(recebimento->IdRegistro),
              (Linhas{"1|1|100.00|Dinheiro (Caixa Padrão)", "12|18|-12.34|Troco em dinheiro (Caixa Padrão)",
                      "5|11|-7.66|Troco deixado como crédito"}));
    EXPECT_EQ(Lancamentos(recebimento->IdRegistro),
              (Linhas{"C|1|1|87.66|0.00|VDA|REGISTRO DE PEDIDO: 0000123 [JOAO]"}));
    EXPECT_EQ(Rows("SELECT IdCliente, IdTipo, Valor, IdPedido, Descricao FROM TRecCreditoMovimento WHERE IdRegistro = " + id),
              (Linhas{"42|2|7.66|123|Troco deixado como crédito, Registro de pedido: 0000123 [JOAO]"}));
}
