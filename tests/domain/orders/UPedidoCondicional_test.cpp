// Consignments, their returns and their invoicing against the target: the
// stock columns each item class writes, and the consignment's quantities
// and status worked out again after each return, invoicing and cancelling.
#include "domain/orders/UPedidoCondicional.h"

#include "domain/finance/URecebimento.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UPedidoCondicionalFaturamento.h"
#include "domain/orders/UPedidoVenda.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovMessages.h"
#include "foundation/UParametros.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::Executa;

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// Operations of a consignment (3), its return (18) and its invoicing (20);
// products 101 and 102; client 5.
const char* const Cadastros =
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (3, 'CONDICIONAL', 3, 1, 'N', 'N', 'S');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (18, 'RETORNO CONDICIONAL', 18, 1, 'N', 'N', 'S');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (20, 'FATURAMENTO CONDICIONAL', 20, 1, 'N', 'N', 'S');\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (1, 'REVENDA', 0, 1, 'REV');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (10, 1, 'GERAL');\n"
    "INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, VarejoPreco, IdSubGrupo) "
    "VALUES (101, 101, 'CAMISA', 50, 10);\n"
    "INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, VarejoPreco, IdSubGrupo) "
    "VALUES (102, 102, 'CALCA', 80, 10);\n"
    "INSERT INTO TGerPessoa (IdPessoa, Nome, Ativo) VALUES (5, 'JOAO', 'S');\n";

struct TSaldos {
    double Disponivel, Condicional;
    bool operator==(const TSaldos&) const = default;
};

void PrintTo(const TSaldos& e, std::ostream* os) { *os << "{" << e.Disponivel << ", " << e.Condicional << "}"; }

class PedidoCondicionalTest : public ::testing::Test {
protected:
    void SetUp() override {
        GravaParametro(TParametroEnum::VdaNaturezaPadrao, 3);
        GravaParametro(TParametroEnum::VdaCondicaoPadrao, 0);
        GravaParametro(TParametroEnum::VdaClienteConsumidor, 1);
        GravaParametro(TParametroEnum::VdaCondicionalNatPadraoRetorno, 18);
    }
    void TearDown() override { MessageHandler = nullptr; }

    // An item of the order's own class for a stored product.
    template <class P>
    TItemPedido& Item(P& pedido, int32_t idProduto, double qtde, int32_t origem = 0) {
        std::unique_ptr<TItemPedido> item(
            static_cast<TItemPedido*>(pedido.Itens().ItemClass->Create().release()));
        item->Load(idProduto);
        item->CopiaDoProduto(item->Produto());
        item->Qtde = qtde;
        item->IdMovimentoOrigem = origem;
        TItemPedido& ref = *item;
        pedido.Itens().Adiciona(std::move(item));
        return ref;
    }
    // A consignment of 10 units of product 101 (and 5 of 102), saved.
    std::unique_ptr<TCondicional> Consignacao(double qtde = 10) {
        auto condicional = TCondicional::Create();
        condicional->SetIdCliente(5);
        Item(*condicional, 101, qtde);
        condicional->Save();
        return condicional;
    }
    int32_t Movimento(TPedido& pedido, int index = 0) { return pedido.Itens().GetItem(index)->IdMovimento; }
    std::unique_ptr<TDevolucaoCondicional> Devolucao(TCondicional& condicional, double qtde) {
        auto devolucao = TDevolucaoCondicional::Create();
        devolucao->Condicional().Load(condicional.IdPedido);
        devolucao->IdPedidoOrigem = condicional.IdPedido;
        devolucao->SetIdCliente(5);
        Item(*devolucao, 101, qtde, Movimento(condicional));
        devolucao->Save();
        return devolucao;
    }
    std::unique_ptr<TFaturamentoCondicional> Faturamento(TCondicional& condicional, double qtde) {
        auto faturamento = TFaturamentoCondicional::Create();
        faturamento->SetIdNatureza(20);
        faturamento->IdPedidoOrigem = condicional.IdPedido;
        faturamento->SetIdCliente(5);
        Item(*faturamento, 101, qtde, Movimento(condicional));
        faturamento->Save();
        return faturamento;
    }
    // A sale of client 5 that invoices a loaded copy of the consignment.
    std::unique_ptr<TPedidoVenda> VendaQueFatura(TCondicional& condicional) {
        auto carregada = TCondicional::Create();
        carregada->Load(condicional.IdPedido);
        auto venda = TPedidoVenda::Create();
        venda->SetIdNatureza(20);
        venda->SetIdCliente(5);
        venda->SetCondicionalFaturado(std::move(carregada));
        return venda;
    }
    TSaldos Estoque(int32_t idMovimento) {
        return {Valor("SELECT EstDisponivel FROM TEstProdutoMovimento WHERE Empresa = 1 AND IdMovimento = ?",
                      {idMovimento})
                    .AsDouble(),
                Valor("SELECT EstCondicional FROM TEstProdutoMovimento WHERE Empresa = 1 AND IdMovimento = ?",
                      {idMovimento})
                    .AsDouble()};
    }
    std::vector<double> Saidas(int32_t idMovimento) {
        return {Valor("SELECT QtdeDevolvida FROM TEstProdutoMovimento WHERE Empresa = 1 AND IdMovimento = ?",
                      {idMovimento})
                    .AsDouble(),
                Valor("SELECT QtdeFaturada FROM TEstProdutoMovimento WHERE Empresa = 1 AND IdMovimento = ?",
                      {idMovimento})
                    .AsDouble()};
    }
    int Status(int32_t idPedido) {
        return Valor("SELECT Status FROM TVdaPedido WHERE Empresa = 1 AND IdPedido = ?", {idPedido}).AsInteger();
    }

    TestSupport::TargetDatabase Db{Cadastros};
    TestSupport::StartupServices Servicos;
};

}  // namespace

// A consignment is pending from creation to closing, pays nothing through
// finance, and needs a client unless its operation sells to the consumer.
TEST_F(PedidoCondicionalTest, AConsignmentIsPendingAndNeedsAClient) {
    std::vector<std::string> mensagens;
    MessageHandler = [&](const std::string& texto, TMessageKind, int) {
        mensagens.push_back(texto);
        return true;
    };
    auto condicional = TCondicional::Create();
    EXPECT_EQ(condicional->TipoVenda, tvCondicional);
    EXPECT_EQ(condicional->Status, spPendente);
    EXPECT_EQ(condicional->Itens().ItemClass, TItemCondicional::ClassInfo());
    auto* recebimento = dynamic_cast<TRecebimento*>(condicional->GetFinanceiro());
    ASSERT_NE(recebimento, nullptr);
    EXPECT_EQ(recebimento->Tipo, 0);
    condicional->Status = spAguardandoRegistro;
    condicional->Finaliza();
    EXPECT_EQ(condicional->Status, spPendente);

    EXPECT_FALSE(condicional->Validate());
    EXPECT_EQ(mensagens, (std::vector<std::string>{"É obrigatório informar o cliente destinatário da condicional."}));
    condicional->GetNaturezaOperacao()->PermiteVdaConsumidor = true;
    EXPECT_TRUE(condicional->Validate());
    condicional->GetNaturezaOperacao()->PermiteVdaConsumidor = false;
    condicional->SetIdCliente(5);
    EXPECT_TRUE(condicional->Validate());

    auto devolucao = TDevolucaoCondicional::Create();
    EXPECT_EQ(devolucao->TipoVenda, tvDevolucaoCondicional);
    EXPECT_EQ(devolucao->IdNatureza, 18);
    EXPECT_EQ(devolucao->Condicional().IdPedido, 0);
    EXPECT_EQ(devolucao->Itens().ItemClass, TItemDevCondicional::ClassInfo());
    auto faturamento = TFaturamentoCondicional::Create();
    EXPECT_EQ(faturamento->TipoVenda, tvFaturamentoCondicional);
    EXPECT_EQ(faturamento->Itens().ItemClass, TItemFaturar::ClassInfo());
}

// 10 consigned; 4 come back (status 6); the other 6 are invoiced (status 5);
// the invoicing is cancelled (status 6 again). Each row moves the available
// and the consigned stock as its class says.
TEST_F(PedidoCondicionalTest, ReturnsAndInvoicingsKeepTheConsignmentStatus) {
    auto condicional = Consignacao();
    const int32_t consignado = Movimento(*condicional);
    EXPECT_EQ(Estoque(consignado), (TSaldos{-10, 10}));
    EXPECT_EQ(Status(condicional->IdPedido), spPendente);

    auto devolucao = Devolucao(*condicional, 4);
    EXPECT_EQ(Estoque(Movimento(*devolucao)), (TSaldos{4, -4}));
    EXPECT_EQ(Saidas(consignado), (std::vector<double>{4, 0}));
    EXPECT_EQ(Status(condicional->IdPedido), spBloqueado);

    auto faturamento = Faturamento(*condicional, 6);
    const int32_t faturado = Movimento(*faturamento);
    EXPECT_EQ(Estoque(faturado), (TSaldos{0, -6}));
    EXPECT_EQ(Saidas(consignado), (std::vector<double>{4, 6}));
    EXPECT_EQ(Status(condicional->IdPedido), spBaixada);
    // Saved again, the invoicing does not count its own share as gone.
    faturamento->Save();
    EXPECT_EQ(Estoque(faturado), (TSaldos{0, -6}));
    EXPECT_EQ(Status(condicional->IdPedido), spBaixada);

    faturamento->Cancela("DESISTIU");
    EXPECT_EQ(Saidas(consignado), (std::vector<double>{4, 0}));
    EXPECT_EQ(Status(condicional->IdPedido), spBloqueado);

    // Returning the rest settles it as well.
    Devolucao(*condicional, 6);
    EXPECT_EQ(Saidas(consignado), (std::vector<double>{10, 0}));
    EXPECT_EQ(Status(condicional->IdPedido), spBaixada);
}

// An invoicing takes from the consigned stock what is still consigned on
// the origin and the rest from the available stock; without an origin, or
// with nothing left there, all of it is available stock.
TEST_F(PedidoCondicionalTest, AnInvoicingTakesTheConsignedStockFirst) {
    struct Caso {
        double Consignado, Devolvido, Faturado;
        TSaldos Esperado;
    } casos[] = {
        {5, 0, 8, {-3, -5}},
        {10, 4, 6, {0, -6}},
        {10, 0, 2.5, {0, -2.5}},
        {5, 5, 1, {-1, 0}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Consignado);
        auto condicional = Consignacao(caso.Consignado);
        if (caso.Devolvido > 0) {
            Devolucao(*condicional, caso.Devolvido);
        }
        auto faturamento = Faturamento(*condicional, caso.Faturado);
        EXPECT_EQ(Estoque(Movimento(*faturamento)), caso.Esperado);
    }
    // A consigned item of 10 of which 2 came back holds 8 out of the
    // available stock.
    auto condicional = TCondicional::Create();
    condicional->SetIdCliente(5);
    Item(*condicional, 102, 10).QtdeDevolvida = 2;
    condicional->Save();
    EXPECT_EQ(Estoque(Movimento(*condicional)), (TSaldos{-8, 8}));

    auto avulso = TFaturamentoCondicional::Create();
    avulso->SetIdNatureza(20);
    avulso->SetIdCliente(5);
    Item(*avulso, 102, 3);
    avulso->Save();
    EXPECT_EQ(Estoque(Movimento(*avulso)), (TSaldos{-3, 0}));
}

// A sale that invoices a consignment settles it when it is saved: status 5
// and its movement rows no longer valid; nothing is left to work out.
TEST_F(PedidoCondicionalTest, ASaleThatInvoicesAConsignmentSettlesIt) {
    auto condicional = Consignacao();
    auto venda = VendaQueFatura(*condicional);
    venda->Save();
    EXPECT_EQ(Status(condicional->IdPedido), spBaixada);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE Empresa = 1 AND IdPedido = ? AND Valido = 'S'",
                    {condicional->IdPedido})
                  .AsInteger(),
              0);
    AtualizaSituacaoCondicional(1, 0);
    AtualizaSituacaoCondicional(1, -3);
}

// The settling of the consignment is part of the sale's save: when the
// sale's header is refused, alone or in the caller's transaction, the
// consignment stays pending with its movement rows valid, and no sale row
// is left.
TEST_F(PedidoCondicionalTest, ASaleThatFailsToSaveLeavesTheConsignmentOpen) {
    auto condicional = Consignacao();
    Executa("CREATE EXCEPTION E_RECUSA 'recusado'");
    Executa("CREATE TRIGGER TVDAPEDIDO_RECUSA FOR TVdaPedido BEFORE INSERT AS BEGIN EXCEPTION E_RECUSA; END");
    auto venda = VendaQueFatura(*condicional);
    for (bool doChamador : {false, true}) {
        SCOPED_TRACE(doChamador ? "in the caller's transaction" : "alone");
        if (doChamador) {
            Db.Connection().StartTransaction();
        }
        EXPECT_THROW(venda->Save(), EDatabaseError);
        EXPECT_EQ(Db.Connection().InTransaction(), doChamador);
        if (doChamador) {
            Db.Connection().Commit();
        }
        EXPECT_EQ(venda->IdPedido, 0);
        EXPECT_EQ(venda->GetCondicionalFaturado()->Status, spPendente);
        EXPECT_EQ(Status(condicional->IdPedido), spPendente);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE Empresa = 1 AND IdPedido = ? AND Valido = 'S'",
                        {condicional->IdPedido})
                      .AsInteger(),
                  1);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaPedido").AsInteger(), 1);
    }
}
