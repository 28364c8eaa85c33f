// The order's operations on its amounts: the operation change that prices
// the items again, the financial object, the cost and margin totals, the
// taxes and the ISS withheld.

#include "domain/orders/UPedido.h"

#include "domain/finance/UFinanceiro.h"
#include "domain/finance/URecebimento.h"
#include "domain/masterdata/UCustos.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/masterdata/UProduto.h"
#include "domain/masterdata/UTributacaoItem.h"
#include "domain/orders/UCondicaoPagto.h"
#include "domain/orders/UItemPedido.h"
#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using TestSupport::Executa;

Currency C(double valor) { return Currency(valor); }

// A sale whose ISS withholding the test decides.
class TPedidoOperacoes : public TPedido {
    DOV_ACTIVE_RECORD(TPedidoOperacoes, TPedido)
public:
    bool Retem = false;
    std::unique_ptr<TFinanceiro> CriaFinanceiro() override { return TRecebimento::Create(UFinanceiro::tfiVenda); }
    bool RetemISS() override { return Retem; }
};

// Operation 1 a sale at the retail price, 9 a shipment moving no finance;
// groups 10 goods and 20 services.
const char* const Cadastros =
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (1, 'VENDA', 1, 1, 'S', 'S', 'S');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (9, 'REMESSA', 9, 1, 'N', 'N', 'N');\n"
    "INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo) VALUES (1, 'A VISTA', 'S', 0);\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (1, 'REVENDA', 0, 1, 'REV');\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (2, 'SERVICOS', 1, 3, 'SER');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (10, 1, 'GERAL');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (20, 2, 'MAO DE OBRA');\n";

class PedidoOperacoesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GravaParametro(TParametroEnum::VdaNaturezaPadrao, 1);
        GravaParametro(TParametroEnum::VdaCondicaoPadrao, 1);
        Pedido = TPedidoOperacoes::Create();
    }

    // An item of a new product at that retail price and wholesale price,
    // added to the order.
    TItemPedido& Adiciona(double qtde, double varejo, double atacado = 0, int32_t subGrupo = 10) {
        auto p = TProduto::Create();
        p->IdProduto = ++UltimoProduto;
        p->Descricao = "PRODUTO " + std::to_string(p->IdProduto);
        p->VarejoPreco = varejo;
        p->AtacadoPreco = atacado;
        p->IdSubGrupo = subGrupo;
        p->UnidadeMedida.Fator = 1;
        auto item = TItemPedido::CreateProduto(std::move(p), qtde);
        item->Valor = varejo;
        TItemPedido& ref = *item;
        Pedido->Itens().Adiciona(std::move(item));
        return ref;
    }
    double Preco(int indice) const { return Pedido->Itens().GetItem(indice)->Valor; }

    TestSupport::TargetDatabase Db{Cadastros};
    TestSupport::StartupServices Servicos;
    std::unique_ptr<TPedidoOperacoes> Pedido;
    int32_t UltimoProduto = 100;
};

// The operation as stored, then changed in memory.
std::unique_ptr<TNaturezaOperacao> Operacao(int32_t id) {
    auto operacao = TNaturezaOperacao::Localiza(id);
    if (!operacao) {
        throw std::runtime_error("no operation " + std::to_string(id));
    }
    return operacao;
}

}  // namespace

// --- the operation -------------------------------------------------------------

// An operation with the same price rule only recalculates: a price the
// user typed stays. Another price rule prices every item again, the typed
// one too, and the totals and the amount due follow.
TEST_F(PedidoOperacoesTest, AnOperationWithAnotherPriceRulePricesEveryItemAgain) {
    Adiciona(2, 10.00005, 8.00005);
    TItemPedido& digitado = Adiciona(1, 5, 4.5);
    digitado.SetValorUnitario(6);
    Pedido->CalculaTotais();
    ASSERT_NEAR(Pedido->TotalBruto, 26.00, 1e-9);
    int alterados = 0;
    Pedido->OnAlterado = [&](TPedido&) { ++alterados; };

    auto mesmaRegra = Operacao(1);
    mesmaRegra->IdNatureza = 5;
    mesmaRegra->TipoOperacao = tvOrcamento;
    Pedido->SetNaturezaOperacao(*mesmaRegra);
    EXPECT_EQ(Pedido->IdNatureza, 5);
    EXPECT_EQ(Pedido->TipoVenda, tvOrcamento);
    EXPECT_DOUBLE_EQ(Preco(1), 6) << "the same rule keeps a typed price";
    EXPECT_NEAR(Pedido->TotalBruto, 26.00, 1e-9);
    EXPECT_EQ(alterados, 1);

    auto atacado = Operacao(1);
    atacado->PrecoUtilizado = 7;
    Pedido->SetNaturezaOperacao(*atacado);
    EXPECT_EQ(Pedido->TipoVenda, tvVenda);
    EXPECT_NEAR(Preco(0), 8.00005, 1e-9);
    EXPECT_NEAR(Preco(1), 4.5, 1e-9) << "a typed price is priced again too";
    // 2 x 8.00005 = 16.0001 -> 16.00; + 4.50.
    EXPECT_NEAR(Pedido->TotalBruto, 20.50, 1e-9);
    EXPECT_EQ(Pedido->GetTotalLiquido(), C(20.50));
    EXPECT_EQ(Pedido->GetFinanceiro()->Valor, C(20.50));
    EXPECT_EQ(alterados, 2);

    Pedido->Status = spRegistrada;
    EXPECT_THROW(Pedido->SetNaturezaOperacao(*mesmaRegra), EOperacaoInvalida);
    EXPECT_EQ(Pedido->IdNatureza, 1) << "a registered order keeps its operation";
    EXPECT_EQ(Pedido->GetNaturezaOperacao()->PrecoUtilizado, 7);
    EXPECT_NEAR(Preco(0), 8.00005, 1e-9);
}

// --- the financial object --------------------------------------------------------

// An operation moving no finance books the whole net total as received
// without finance; one that moves finance leaves that amount alone. The
// receipt's amount is what is due less what a registration already took.
TEST_F(PedidoOperacoesTest, TheFinancialObjectTakesTheAmountDueAndWhatNeedsNoFinance) {
    struct Caso {
        int32_t Operacao;
        double Frete;
        Currency SemFinanceiro;
    } casos[] = {
        {9, 0.125, C(10.12)},   // 10.125 by ABNT: to even
        {9, 0.12501, C(10.13)},
        {9, 0, C(10.00)},
        {1, 0.125, C(0)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.Operacao) + " " + std::to_string(caso.Frete));
        Pedido = TPedidoOperacoes::Create();
        Adiciona(1, 10);
        Pedido->SetIdNatureza(caso.Operacao);
        Pedido->Frete = caso.Frete;
        Pedido->CalculaTotais();
        Pedido->AtualizaFinanceiro();
        EXPECT_EQ(Pedido->GetFinanceiro()->ValorSemFinanceiro, caso.SemFinanceiro);
        EXPECT_EQ(Pedido->GetFinanceiro()->Valor, Pedido->GetTotalLiquido());
    }

    Executa("INSERT INTO TRegRegistroForma (Empresa, IdRegistroForma, IdRegistro, Valor) VALUES (1, 1, 7, 3.12345)");
    Executa("INSERT INTO TRegRegistroForma (Empresa, IdRegistroForma, IdRegistro, Valor) VALUES (1, 2, 7, 2)");
    Executa("INSERT INTO TRegRegistroForma (Empresa, IdRegistroForma, IdRegistro, Valor) VALUES (1, 3, 8, 50)");
    Pedido->IdRegistro = 7;
    Pedido->CalculaTotais();
    EXPECT_EQ(Pedido->GetValorRegistrado(), C(5.1235)) << "the forms keep four decimals";
    EXPECT_EQ(Pedido->GetFinanceiro()->Valor, C(10.12 - 5.1235));
}

// --- costs and margin --------------------------------------------------------------

namespace {

// One item's cost snapshot, margin and cost-based price per unit.
struct Custos {
    double Fabrica, FabricaMedio, Nota, NotaMedio, Reposicao, ReposicaoMedio, Carga, Margem, PrecoCusto;
};

struct ItemCusto {
    double Qtde, Preco;
    Currency Desconto;
    double DescontoMaximo;  // the product's maximum discount, percent
    Custos Unitario;
};

struct Totais {
    double Fabrica, FabricaMedio, Nota, NotaMedio, Reposicao, ReposicaoMedio, Carga, Lucro, PrecoCusto,
        DescontoMaximo;
    double PercentualCarga, PercentualLucro, PercentualCusto, PercentualDescontoMaximo;
};

struct CasoCusto {
    const char* Nome;
    std::vector<ItemCusto> Itens;
    Totais Esperado;
    double Frete = 0;
};

}  // namespace

// Each cost total is quantity x the snapshot's value, summed; the
// percents of the load and the margin are cut after four decimals of the
// share of the net total, the cost percent is what the margin leaves, and
// the maximum discount's percent of the gross total is rounded to cents,
// a half to even.
TEST_F(PedidoOperacoesTest, TheCostAndMarginTotalsAndTheirPercents) {
    const CasoCusto casos[] = {
        {"one item, fifth decimals",
         {{3, 10, C(0), 12.5, {1.11111, 1.22222, 2.00001, 2.5, 3.00005, 3.5, 0.40001, 3.33335, 6.66665}}},
         // 1.20003 / 30 = 4.0001 %; 10.00005 / 30 = 33.33350 %.
         {3.33333, 3.66666, 6.00003, 7.5, 9.00015, 10.5, 1.20003, 10.00005, 19.99995, 3.75, 4.0001, 33.3335, 66.6665,
          12.5}},
        {"the margin's share of the net total after a discount",
         // net 50 - 10 = 40; 10.00002 / 40 = 25.00005 % cut to 25.0000.
         {{2, 25, C(10), 0, {0, 0, 0, 0, 0, 0, 0.50001, 5.00001, 0}}},
         {0, 0, 0, 0, 0, 0, 1.00002, 10.00002, 0, 0, 2.5000, 25.0000, 75.0000, 0}},
        {"two items summed",
         {{1.5, 10, C(0), 0, {0, 0, 0, 0, 2.00002, 0, 0, 1.00001, 7.77777}},
          {2, 5, C(0), 0, {0, 0, 0, 0, 1.00001, 0, 0, -0.5, 3}}},
         // margin 1.500015 - 1 = 0.500015 of 25 = 2.00006 %.
         {0, 0, 0, 0, 5.00005, 0, 0, 0.500015, 17.666655, 0, 0, 2.0000, 98.0000, 0}},
        {"a half of the maximum discount's percent goes to even",
         // 0.125 % of 40 = 0.05; 0.05 / 40 = 0.125 % -> 0.12.
         {{4, 10, C(0), 0.125, {}}},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0.05, 0, 0, 100, 0.12}},
        {"no margin, no load",
         {{1, 20, C(0), 0, {}}},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0}},
        {"a full discount leaves no net total to divide by",
         {{1, 10, C(10), 0, {0, 0, 0, 0, 0, 0, 1, 2, 0}}},
         {0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 100, 0}},
        {"the freight counts in no percent",
         // 5 / 20 = 25 %, 2 / 20 = 10 %; 5 % of 20 = 1 of 20 = 5 %.
         {{1, 20, C(0), 5, {0, 0, 0, 0, 0, 0, 2, 5, 0}}},
         {0, 0, 0, 0, 0, 0, 2, 5, 0, 1, 10, 25, 75, 5},
         7.5},
        {"no items", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const CasoCusto& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        Pedido = TPedidoOperacoes::Create();
        // The terms allow any discount: the product's own maximum decides.
        Pedido->GetCondicaoPagto()->DescontoMaximo = C(100);
        for (const ItemCusto& i : caso.Itens) {
            TItemPedido& item = Adiciona(i.Qtde, i.Preco);
            item.Produto().DescontoMaximo = true;
            item.Produto().Desconto = i.DescontoMaximo;
            if (i.Desconto != Currency(0)) {
                item.SetValorDesconto(i.Desconto);
            }
        }
        // A cancelled item counts in none of the totals.
        TItemPedido& cancelado = Adiciona(1, 99);
        cancelado.SetCancelado(true);
        cancelado.Custo.ReposicaoAtual = 50;
        cancelado.MargemContribuicao = 49;
        // The snapshots as the test gives them, once the items stopped
        // recalculating their own.
        for (size_t n = 0; n < caso.Itens.size(); ++n) {
            const Custos& u = caso.Itens[n].Unitario;
            TItemPedido& item = *Pedido->Itens().GetItem(int(n));
            item.Custo.FabricaAtual = u.Fabrica;
            item.Custo.FabricaMedioAtual = u.FabricaMedio;
            item.Custo.NotaAtual = u.Nota;
            item.Custo.NotaMedioAtual = u.NotaMedio;
            item.Custo.ReposicaoAtual = u.Reposicao;
            item.Custo.ReposicaoMedioAtual = u.ReposicaoMedio;
            item.Custo.CargaOperacional = u.Carga;
            item.MargemContribuicao = u.Margem;
            item.PontoEquilibrio = u.PrecoCusto;
        }
        Pedido->Frete = caso.Frete;
        Pedido->CalculaTotais();

        const Totais& e = caso.Esperado;
        EXPECT_NEAR(Pedido->TotalCustoFabrica, e.Fabrica, 1e-9);
        EXPECT_NEAR(Pedido->TotalCustoFabricaMedio, e.FabricaMedio, 1e-9);
        EXPECT_NEAR(Pedido->TotalCustoNota, e.Nota, 1e-9);
        EXPECT_NEAR(Pedido->TotalCustoNotaMedio, e.NotaMedio, 1e-9);
        EXPECT_NEAR(Pedido->TotalCustoReposicao, e.Reposicao, 1e-9);
        EXPECT_NEAR(Pedido->TotalCustoReposicaoMedio, e.ReposicaoMedio, 1e-9);
        EXPECT_NEAR(Pedido->TotalCargaOperacional, e.Carga, 1e-9);
        EXPECT_NEAR(Pedido->TotalLucro, e.Lucro, 1e-9);
        EXPECT_NEAR(Pedido->TotalPrecoCusto, e.PrecoCusto, 1e-9);
        EXPECT_NEAR(Pedido->TotalDescontoMaximo, e.DescontoMaximo, 1e-9);
        // The percents are cut or rounded: they must be exact.
        EXPECT_NEAR(Pedido->PercentualCargaOperacional, e.PercentualCarga, 1e-11);
        EXPECT_NEAR(Pedido->PercentualLucro, e.PercentualLucro, 1e-11);
        EXPECT_NEAR(Pedido->PercentualCusto, e.PercentualCusto, 1e-11);
        EXPECT_NEAR(Pedido->PercentualDescontoMaximo, e.PercentualDescontoMaximo, 1e-11);
    }
}

// --- taxes and ISS -------------------------------------------------------------

// The taxes the items add come on top of the net total, the ISS a service
// has withheld comes off it, and the down payment comes off what is left
// to spread over the instalments.
TEST_F(PedidoOperacoesTest, TheTaxesAddToTheAmountDueAndTheWithheldIssComesOff) {
    struct Caso {
        bool Retem;
        double Taxa;
        double Entrada;
        double Tributos, IssRetido;
        Currency APagar, AParcelar;
    } casos[] = {
        // goods 100.00 with IPI 5.12345 (four decimals, a half to even:
        // 5.1234) and other charges 1.5; service 33.35 with ISS 5 % =
        // 1.6675 -> 1.67.
        {false, 5, 0, 6.6234, 0, C(139.9734), C(139.9734)},
        {true, 5, 0, 6.6234, 1.67, C(138.3034), C(138.3034)},
        {true, 5, 20.00005, 6.6234, 1.67, C(138.3034), C(118.3034)},  // the down payment to four decimals
        {true, 0, 0, 6.6234, 0, C(139.9734), C(139.9734)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.Retem) + " " + std::to_string(caso.Taxa) + " " +
                     std::to_string(caso.Entrada));
        Pedido = TPedidoOperacoes::Create();
        Pedido->Retem = caso.Retem;
        Pedido->TaxaIssRetido = caso.Taxa;
        TItemPedido& produto = Adiciona(1, 100);
        produto.GetTributacao().GetImposto().IPI.vIPI = C(5.12345);
        produto.GetTributacao().Outras = C(1.5);
        Adiciona(1, 33.35, 0, 20);
        Pedido->Entrada = caso.Entrada;
        Pedido->CalculaTotais();
        EXPECT_NEAR(Pedido->TotalTributos, caso.Tributos, 1e-9);
        EXPECT_NEAR(Pedido->TotalIssRetido, caso.IssRetido, 1e-9);
        EXPECT_EQ(Pedido->GetTotalLiquido(), C(133.35));
        EXPECT_EQ(Pedido->GetTotalAPagar(), caso.APagar);
        EXPECT_EQ(Pedido->GetValorAParcelar(), caso.AParcelar);
        EXPECT_EQ(Pedido->GetFinanceiro()->Valor, caso.APagar) << "the receipt follows the amount due";
    }
}

// Closing a sale and saving it stores the totals the items gave, the
// withheld ISS and its rate with them; the receipt keeps the amount due.
TEST_F(PedidoOperacoesTest, AClosedAndSavedSaleStoresItsTotals) {
    Pedido->Retem = true;
    Pedido->TaxaIssRetido = 5;
    TItemPedido& produto = Adiciona(1, 100);
    produto.GetTributacao().GetImposto().IPI.vIPI = C(5.12345);
    Adiciona(1, 33.35, 0, 20);
    Pedido->Frete = 0.12501;
    Pedido->PreparaFechamento();
    Pedido->Finaliza();
    Pedido->AtualizaFinanceiro();
    ASSERT_EQ(Pedido->Status, spAguardandoRegistro);
    Pedido->Save();

    const std::vector<Variant> chave{Pedido->IdPedido};
    auto coluna = [&](const std::string& nome) {
        return SelectValueParams("SELECT " + nome + " FROM TVdaPedido WHERE Empresa = 1 AND IdPedido = ?", chave)
            .AsDouble();
    };
    EXPECT_NEAR(coluna("TotalBruto"), 133.475, 1e-9) << "the freight to four decimals: 0.1250";
    EXPECT_NEAR(coluna("TotalLiquido"), 133.475, 1e-9);
    EXPECT_NEAR(coluna("TotalTributos"), 5.1234, 1e-9);
    EXPECT_NEAR(coluna("TotalIssRetido"), 1.67, 1e-9);
    EXPECT_NEAR(coluna("TaxaIssRetido"), 5, 1e-9);
    EXPECT_EQ(SelectValueParams("SELECT Status FROM TVdaPedido WHERE IdPedido = ?", chave).AsInteger(),
              spAguardandoRegistro);
    // 133.47501 by ABNT 133.48, + 5.1234 - 1.67.
    EXPECT_EQ(Pedido->GetTotalAPagar(), C(136.9334));
    EXPECT_EQ(Pedido->GetFinanceiro()->Valor, C(136.9334));
    EXPECT_EQ(Pedido->GetFinanceiro()->ValorSemFinanceiro, C(0)) << "the sale moves finance";
}
