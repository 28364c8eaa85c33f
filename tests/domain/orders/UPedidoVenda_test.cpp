// Sales and the simple order kinds against the target: the class the
// factory makes of each kind, each stored order read back, the sale's
// payment forms kept with the order, the receipt built before closing, the
// quotes a sale settles, and the rules of quotes and future deliveries.
#include "domain/orders/UPedidoVenda.h"

#include "domain/finance/UCheque.h"
#include "domain/finance/UContaReceber.h"
#include "domain/finance/UTransacaoCartao.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/UCondicaoPagto.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UParcelamento.h"
#include "domain/orders/UPedidoCondicional.h"
#include "domain/orders/UPedidoCondicionalFaturamento.h"
#include "domain/orders/URecebimentoPedido.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovMessages.h"
#include "foundation/UParametros.h"
#include "platform/NFeBandeiraCartao.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TestSupport::Executa;

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// Operation 1 a sale moving stock and finance, 9 a shipment moving neither,
// 2 a quote, 5 a service order, 11 a purchase;
// terms 1 in cash, 2 three card instalments; client 5 may buy on credit,
// client 6 may not, client 7 is inactive; client 1 is the consumer.
const char* const Cadastros =
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (1, 'VENDA', 1, 1, 'S', 'S', 'S');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (9, 'REMESSA', 9, 1, 'N', 'N', 'N');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (2, 'ORCAMENTO', 2, 1, 'N', 'N', 'N');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (5, 'ORDEM DE SERVICO', 5, 1, 'N', 'N', 'N');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (11, 'COMPRA', 11, 1, 'N', 'N', 'S');\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (1, 'REVENDA', 0, 1, 'REV');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (10, 1, 'GERAL');\n"
    "INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo) VALUES (1, 'A VISTA', 'S', 0);\n"
    "INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo, FormaPrincipal, QtdeParcela) "
    "VALUES (2, 'CARTAO 3X', 'S', 2, 'CARTAO', 3);\n";

class PedidoVendaTest : public ::testing::Test {
protected:
    void SetUp() override {
        GravaParametro(TParametroEnum::VdaNaturezaPadrao, 1);
        GravaParametro(TParametroEnum::VdaCondicaoPadrao, 1);
        GravaParametro(TParametroEnum::VdaClienteConsumidor, 1);
    }
    void TearDown() override { MessageHandler = nullptr; }

    // Every message shown, answered no.
    void GuardaMensagens() {
        MessageHandler = [this](const std::string& texto, TMessageKind, int) {
            Mensagens.push_back(texto);
            return false;
        };
    }
    int32_t PedidoGravado(uint8_t tipo, uint8_t status) {
        static int32_t id = 500;
        Executa("INSERT INTO TVdaPedido (Empresa, IdPedido, TipoVenda, Status) VALUES (1, ?, ?, ?)",
                {++id, int(tipo), int(status)});
        return id;
    }
    // An item of a product of that price, added to the order.
    TItemPedido& Item(TPedido& pedido, double preco, double qtde = 1) {
        auto produto = TProduto::Create();
        produto->IdProduto = ++UltimoProduto;
        produto->Descricao = "PRODUTO " + std::to_string(UltimoProduto);
        produto->VarejoPreco = preco;
        produto->IdSubGrupo = 10;
        produto->UnidadeMedida.Fator = 1;
        Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, VarejoPreco, IdSubGrupo) "
                "VALUES (?, ?, ?, ?, 10)",
                {produto->IdProduto, produto->IdProduto, produto->Descricao, preco});
        pedido.AdicionaItem(TItemPedido::CreateProduto(std::move(produto), qtde));
        pedido.CalculaTotais();
        return *pedido.Itens().GetItem(pedido.Itens().Count() - 1);
    }
    int Status(int32_t idPedido) {
        return Valor("SELECT Status FROM TVdaPedido WHERE Empresa = 1 AND IdPedido = ?", {idPedido}).AsInteger();
    }

    TestSupport::TargetDatabase Db{Cadastros};
    TestSupport::StartupServices Servicos;
    std::vector<std::string> Mensagens;
    int32_t UltimoProduto = 100;
};

class TContaEventos : public IEventSubscriber {
public:
    std::vector<TPedidoVenda*> Vendas;
    void Handle(TEvent& evento) override { Vendas.push_back(static_cast<TEventoVendaFinalizada&>(evento).Venda); }
};

}  // namespace

// Every kind is made as the class it names; a stored order of each kind
// loads back, through the factory, as that class and with what was stored.
TEST_F(PedidoVendaTest, TheFactoryMakesTheClassOfEveryKindAndLoadsItBack) {
    struct Caso {
        uint8_t Tipo;
        const char* Classe;
        uint8_t StatusNovo;
    } casos[] = {
        {0, "TPedidoVenda", 2},         {1, "TPedidoVenda", 2},      {2, "TOrcamento", 1},
        {3, "TCondicional", 1},         {4, "TVendaEntregaFutura", 2}, {5, "TOrdemServico", 1},
        {6, "TDevolucaoVenda", 2},      {7, "TPedidoVenda", 2},      {8, "TDevolucaoCompra", 2},
        {9, "TPedidoVenda", 2},         {10, "TPedidoVenda", 2},     {11, "TPedidoCompra", 1},
        {12, "TPedidoVenda", 2},        {13, "TPedidoCompra", 1},    {14, "TPedidoVenda", 2},
        {15, "TPedidoExpedicao", 2},    {16, "TPedidoVenda", 2},     {17, "TPedidoVenda", 2},
        {18, "TDevolucaoCondicional", 2}, {19, "TPedidoVenda", 2},   {20, "TFaturamentoCondicional", 2},
    };
    GravaParametro(TParametroEnum::ExpIdFormaExpedicaoPadrao, 4);
    GravaParametro(TParametroEnum::OrdNaturezaPadrao, 5);
    GravaParametro(TParametroEnum::VdaDevNaturezaPadrao, 9);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(int(caso.Tipo));
        std::unique_ptr<TPedido> pedido = TPedidoFactory::CriaPedido(caso.Tipo);
        EXPECT_EQ(pedido->ClassType()->ClassName(), caso.Classe);
        EXPECT_EQ(pedido->Status, caso.StatusNovo);
        EXPECT_EQ(pedido->IdPedido, 0);
        pedido->TipoVenda = caso.Tipo;
        // A service order is saved only with an operation of its own kind.
        pedido->IdNatureza = caso.Tipo == tvOrdemServico ? 5 : 9;
        pedido->Observacao = "PEDIDO " + std::to_string(caso.Tipo);
        pedido->Frete = 1.00005;
        auto* venda = dynamic_cast<TPedidoVenda*>(pedido.get());
        if (venda != nullptr) {
            venda->Cupom = 100 + caso.Tipo;
            venda->IdVendedorExterno = 7;
            venda->Expedicao_IdForma = caso.Tipo == 15 ? venda->Expedicao_IdForma : 3;
        }
        pedido->Save();

        std::unique_ptr<TPedido> lido = TPedidoFactory::CarregaPedido(pedido->IdPedido);
        EXPECT_EQ(lido->ClassType()->ClassName(), caso.Classe);
        EXPECT_EQ(lido->IdPedido, pedido->IdPedido);
        EXPECT_EQ(lido->TipoVenda, caso.Tipo);
        EXPECT_EQ(lido->Status, pedido->Status);
        EXPECT_EQ(lido->IdNatureza, pedido->IdNatureza);
        EXPECT_EQ(lido->Observacao, pedido->Observacao);
        EXPECT_DOUBLE_EQ(lido->Frete, 1.0001);
        if (venda != nullptr) {
            auto* vendaLida = dynamic_cast<TPedidoVenda*>(lido.get());
            ASSERT_NE(vendaLida, nullptr);
            EXPECT_EQ(vendaLida->Cupom, 100 + caso.Tipo);
            EXPECT_EQ(vendaLida->IdVendedorExterno, 7);
            EXPECT_EQ(vendaLida->Expedicao_IdForma, caso.Tipo == 15 ? 4 : 3);
            EXPECT_FALSE(vendaLida->Expedicao_Controla);
        }
    }
}

// The loaded class follows the kind asked for; an order that is not there
// passes the load's error on, and asking the factory to find one names it.
TEST_F(PedidoVendaTest, TheFactoryLoadsByTheKindGivenAndRefusesMissingOrders) {
    const int32_t id = PedidoGravado(tvVenda, spPendente);
    std::unique_ptr<TPedido> quote = TPedidoFactory::CriaPedidoCarregado(id, tvOrcamento);
    EXPECT_EQ(quote->ClassType()->ClassName(), "TOrcamento");
    EXPECT_EQ(quote->IdPedido, id);
    EXPECT_EQ(quote->TipoVenda, tvVenda);
    try {
        TPedidoFactory::CriaPedidoCarregado(9999, tvVenda);
        ADD_FAILURE() << "no error";
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Pedido 9999 não encontrado !!!");
    }
    try {
        TPedidoFactory::CarregaPedido(9998);
        ADD_FAILURE() << "no error";
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Pedido 9998 não existe!");
    }
    // Another company's order of that id is not the current company's.
    Executa("INSERT INTO TVdaPedido (Empresa, IdPedido, TipoVenda, Status) VALUES (2, 9997, 1, 1)");
    EXPECT_THROW(TPedidoFactory::CarregaPedido(9997), ERecordNotFound);
}

TEST_F(PedidoVendaTest, TheListKeepsItsOrdersInOrderAndFreesThem) {
    TPedidos pedidos;
    EXPECT_EQ(pedidos.Adiciona(TPedidoFactory::CriaPedido(tvVenda)), 0);
    EXPECT_EQ(pedidos.Adiciona(TPedidoFactory::CriaPedido(tvOrcamento)), 1);
    EXPECT_EQ(pedidos.Adiciona(TPedidoFactory::CriaPedido(tvCondicional)), 2);
    EXPECT_EQ(pedidos.GetCount(), 3);
    EXPECT_EQ(pedidos.GetPedido(0).TipoVenda, tvVenda);
    EXPECT_EQ(pedidos.GetPedido(2).TipoVenda, tvCondicional);
    EXPECT_THROW(pedidos.GetPedido(3), std::out_of_range);
    EXPECT_THROW(pedidos.GetPedido(-1), std::out_of_range);
}

// The sale's means of payment are kept with the order while it is not
// registered and come back when it is loaded; a sale that moves no finance
// reads its whole net total as paid without finance.
TEST_F(PedidoVendaTest, ASaleKeepsItsPaymentFormsWithTheOrder) {
    auto venda = TPedidoVenda::Create();
    venda->Status = spPendente;
    TRecebimentoPedido& recebimento = *venda->GetRecebimento();
    recebimento.SetValorDinheiro(Currency(50.12345));
    recebimento.Cartoes().Adiciona(
        TTransacaoCartao::Create(UTransacaoCartao::TipoCredito, bcVisa, 30, RAdquirente{"REDE", "01425787000104", 0}));
    venda->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaPedidoForma WHERE Empresa = 1 AND IdPedido = ?", {venda->IdPedido})
                  .AsInteger(),
              2);

    auto lida = TPedidoVenda::Create();
    lida->Load(venda->IdPedido);
    TRecebimentoPedido& lido = *lida->GetRecebimento();
    EXPECT_EQ(lido.IdPedido, venda->IdPedido);
    EXPECT_EQ(lido.GetValorDinheiro(), Currency(50.1234));
    EXPECT_EQ(lido.Cartoes().TotalCredito, Currency(30));

    auto remessa = TPedidoVenda::Create();
    remessa->IdNatureza = 9;
    remessa->Status = spPendente;
    Item(*remessa, 12.345);
    remessa->GetRecebimento()->SetValorDinheiro(Currency(5));
    remessa->Save();
    auto remessaLida = TPedidoVenda::Create();
    remessaLida->Load(remessa->IdPedido);
    EXPECT_EQ(remessaLida->GetRecebimento()->GetValorDinheiro(), Currency(0));
    // The net total, to cents by ABNT NBR 5891: 12.345 -> 12.34.
    EXPECT_EQ(remessaLida->GetRecebimento()->ValorSemFinanceiro, Currency(12.34));
}

// Before closing, the receipt is built again: a card for card terms of the
// net total less the down payment, in the terms' instalments.
TEST_F(PedidoVendaTest, CardTermsGiveOneCardOfTheNetTotalLessTheDownPayment) {
    auto venda = TPedidoVenda::Create();
    venda->SetIdCondicao(2);
    Item(*venda, 100);
    venda->SetValorEntrada(20);
    venda->GetRecebimento()->SetValorDinheiro(Currency(7));
    venda->PreparaFechamento();
    TRecebimentoPedido& recebimento = *venda->GetRecebimento();
    ASSERT_EQ(recebimento.Cartoes().Count(), 1);
    EXPECT_EQ(recebimento.Cartoes().GetItem(0)->Valor, Currency(80));
    EXPECT_EQ(recebimento.Cartoes().GetItem(0)->GetQtdeParcela(), 3);
    EXPECT_EQ(recebimento.GetValorDinheiro(), Currency(0));
    EXPECT_EQ(recebimento.Valor, Currency(100));
}

// Closing a sale settles the quotes it was made from, one by one, and
// announces the sale once; the quotes of another company stay.
TEST_F(PedidoVendaTest, ClosingASaleSettlesItsQuotesAndAnnouncesIt) {
    const int32_t q1 = PedidoGravado(tvOrcamento, spPendente);
    const int32_t q2 = PedidoGravado(tvOrcamento, spPendente);
    const int32_t q3 = PedidoGravado(tvOrcamento, spPendente);
    TContaEventos eventos;
    EventBus().Subscribe(&eventos, {TEventoVendaFinalizada::ClassInfo()});
    auto venda = TPedidoVenda::Create();
    venda->OrcamentosOrigem = {q1, q2};
    venda->Finaliza();
    EventBus().Unsubscribe(&eventos);
    EXPECT_EQ(venda->Status, spAguardandoRegistro);
    EXPECT_EQ(Status(q1), spBaixada);
    EXPECT_EQ(Status(q2), spBaixada);
    EXPECT_EQ(Status(q3), spPendente);
    ASSERT_EQ(eventos.Vendas.size(), 1u);
    EXPECT_EQ(eventos.Vendas[0], venda.get());

    auto orcamento = TOrcamento::Create();
    orcamento->SetIdNatureza(2);
    orcamento->OrcamentosOrigem = {q3};
    orcamento->Finaliza();
    EXPECT_EQ(orcamento->Status, spPendente);
    EXPECT_EQ(Status(q3), spBaixada);
}

// A quote is pending from creation and never waits for, nor takes, a
// registration; with price updates off it keeps its prices when opened.
TEST_F(PedidoVendaTest, AQuoteNeverEntersTheRegistrationStatuses) {
    auto orcamento = TOrcamento::Create();
    EXPECT_EQ(orcamento->TipoVenda, tvOrcamento);
    EXPECT_EQ(orcamento->Status, spPendente);
    struct Caso {
        uint8_t Status;
        const char* Mensagem;
    } casos[] = {{spAguardandoRegistro, "Orçamento não pode entrar no status \"Aguardando Registro\""},
                 {spRegistrada, "Orçamento não pode entrar no status \"Registrado\""}};
    for (const Caso& caso : casos) {
        try {
            orcamento->SetStatus(caso.Status);
            ADD_FAILURE() << "no error for " << int(caso.Status);
        } catch (const DovException& e) {
            EXPECT_EQ(e.Message(), caso.Mensagem);
        }
        EXPECT_EQ(orcamento->Status, spPendente);
    }
    orcamento->SetStatus(spCancelada);
    EXPECT_EQ(orcamento->Status, spCancelada);
    EXPECT_NE(dynamic_cast<TRecebimentoPedido*>(orcamento->GetFinanceiro()), nullptr);

    GravaParametro(TParametroEnum::OrcAtualizaPreco, false);
    auto aberto = TOrcamento::Create();
    aberto->Desconto = 3;
    aberto->ValidaAbertura();
    EXPECT_EQ(aberto->Desconto, 3);
}

// A future-delivery sale is never the consumer's: setting the consumer
// client raises, an inactive client raises, a client that is not there
// changes nothing, and a sale that already holds the consumer fails.
TEST_F(PedidoVendaTest, AFutureDeliveryIsNeverTheConsumers) {
    Executa("INSERT INTO TGerPessoa (IdPessoa, Nome, Ativo) VALUES (1, 'CONSUMIDOR', 'S')");
    Executa("INSERT INTO TGerPessoa (IdPessoa, Nome, Ativo) VALUES (5, 'JOAO', 'S')");
    Executa("INSERT INTO TGerPessoa (IdPessoa, Nome, Ativo) VALUES (7, 'INATIVO', 'N')");
    GuardaMensagens();
    auto entrega = TVendaEntregaFutura::Create();
    EXPECT_EQ(entrega->TipoVenda, tvEntregaFutura);
    EXPECT_FALSE(entrega->Validate());
    EXPECT_EQ(Mensagens.back(), "Venda não permitida para Consumidor !!!");
    EXPECT_THROW(entrega->SetIdCliente(1), DovException);
    EXPECT_THROW(entrega->SetIdCliente(7), ECadastroInativo);
    entrega->SetIdCliente(404);
    EXPECT_EQ(entrega->IdCliente, 1);
    entrega->SetIdCliente(5);
    EXPECT_EQ(entrega->IdCliente, 5);
}
