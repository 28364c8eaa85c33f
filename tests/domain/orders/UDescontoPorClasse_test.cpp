#include "domain/orders/UDescontoPorClasse.h"

#include "domain/masterdata/UProduto.h"
#include "domain/orders/UItemPedido.h"
#include "foundation/DovExceptions.h"
#include "foundation/UParametros.h"
#include "tests/domain/orders/PedidoTeste.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::TPedidoNaoVenda;
using TestSupport::TPedidoTeste;

Currency C(double valor) { return Currency(valor); }

const char* const Classes =
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (1, 'REVENDA', 0, 1, 'REV');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (10, 1, 'GERAL');\n"
    "INSERT INTO TEstClasse (IdClasse, Descricao) VALUES (1, 'FERRAGENS');\n"
    "INSERT INTO TEstClasse (IdClasse, Descricao) VALUES (2, 'TINTAS');\n";

// The order's items in class 1 and class 2, and the totals per class as
// the order's recalculation builds them. Every payment term allows 10 %
// off, so an item's maximum discount is a tenth of its total.
class DescontoPorClasseTest : public ::testing::Test {
protected:
    void SetUp() override {
        GravaParametro(TParametroEnum::VdaLimpaDescontoCondicao, false);
        Venda.Condicao->DescontoMaximo = 10;
        NaoVenda.Condicao->DescontoMaximo = 10;
    }

    void Prepara(IPedido& pedido) {
        Itens = TItensPedido::Create(&pedido);
        Descontos = TDescontosPorClasse::Create(&pedido, Itens.get());
    }
    TItemPedido& Adiciona(double total, int32_t idClasse) {
        auto produto = TProduto::Create();
        produto->IdProduto = ++UltimoProduto;
        produto->Descricao = "PRODUTO " + std::to_string(UltimoProduto);
        produto->VarejoPreco = total;
        produto->IdSubGrupo = 10;
        produto->IdClasse = idClasse;
        produto->UnidadeMedida.Fator = 1;
        auto item = TItemPedido::CreateProduto(std::move(produto), 1);
        TItemPedido& ref = *item;
        Itens->Adiciona(std::move(item));
        ref.Valor = total;
        ref.Recalcula();
        return ref;
    }
    // What the order's recalculation does with the class totals.
    void Totaliza() {
        Descontos->ZeraTotais();
        for (int i = 0; i < Itens->Count(); ++i) {
            TItemPedido& item = *Itens->GetItem(i);
            if (!item.EstaCancelado()) {
                Descontos->Localiza(item.Produto().IdClasse).SomaItem(item);
            }
        }
    }
    std::vector<Currency> DescontosDosItens() const {
        std::vector<Currency> d;
        for (int i = 0; i < Itens->Count(); ++i) {
            d.push_back(Itens->GetItem(i)->Desconto);
        }
        return d;
    }

    TestSupport::TargetDatabase Db{Classes};
    TestSupport::StartupServices Servicos;
    TPedidoTeste Venda;
    TPedidoNaoVenda NaoVenda;
    std::unique_ptr<TItensPedido> Itens;
    std::unique_ptr<TDescontosPorClasse> Descontos;
    int32_t UltimoProduto = 100;
};

}  // namespace

// An entry per class, loaded as the class; the totals are sums of the
// active items and the percentages are cut to four decimals.
TEST_F(DescontoPorClasseTest, TheTotalsFollowTheActiveItemsOfEachClass) {
    Prepara(Venda);
    Adiciona(59.99, 1).SetValorDesconto(C(1.00));
    Adiciona(40.00, 1);
    Adiciona(25.00, 2).SetValorDesconto(C(2.50));
    Adiciona(30.00, 1).SetCancelado(true);
    Totaliza();

    ASSERT_EQ(Descontos->Count(), 2);
    TDescontoPorClasse& ferragens = Descontos->Localiza(1);
    EXPECT_EQ(&ferragens, Descontos->GetItem(0));
    EXPECT_EQ(ferragens.Descricao, "FERRAGENS");
    EXPECT_DOUBLE_EQ(double(ferragens.GetTTBruto()), 99.99);
    EXPECT_DOUBLE_EQ(double(ferragens.GetTTDesconto()), 1.00);
    EXPECT_DOUBLE_EQ(double(ferragens.GetTTLiquido()), 98.99);
    EXPECT_DOUBLE_EQ(double(ferragens.TTDescontoMaximo), 10.00);
    EXPECT_DOUBLE_EQ(double(ferragens.GetTTDescontoPercentual()), 1.0001);           // 1.000100..
    EXPECT_DOUBLE_EQ(double(ferragens.TTDescontoMaximoPercentual), 10.0010);        // 10.001000..
    TDescontoPorClasse& tintas = Descontos->Localiza(2);
    EXPECT_EQ(tintas.Descricao, "TINTAS");
    EXPECT_DOUBLE_EQ(double(tintas.GetTTDescontoPercentual()), 10);

    Descontos->ZeraTotais();
    EXPECT_EQ(Descontos->Count(), 2);
    EXPECT_EQ(ferragens.GetTTBruto(), 0);
    EXPECT_EQ(ferragens.TTDescontoMaximo, 0);
    EXPECT_EQ(ferragens.GetTTDescontoPercentual(), 0);
    EXPECT_EQ(ferragens.TTDescontoMaximoPercentual, 0);
    EXPECT_THROW(Descontos->Localiza(9), ERecordNotFound);
    EXPECT_EQ(Descontos->Count(), 2);
}

// A class discount within the class's maximum is weighted by the items'
// maximum discounts, one above it by their totals; each share is cut to
// cents and the last item takes what is left. Worked out by hand.
TEST_F(DescontoPorClasseTest, AClassDiscountIsSpreadOverTheClassItems) {
    enum Forma { Valor, Percentual, Liquido };
    struct Caso {
        const char* Nome;
        std::vector<double> Totais;
        double MaximoCondicao;
        Forma Como;
        long double Dado;
        std::vector<Currency> Esperados;
        long double TTDesconto;
    } casos[] = {
        {"within the maximum", {60, 40}, 10, Valor, 5.00, {C(3.00), C(2.00)}, 5.00},
        {"above the maximum", {60, 40}, 10, Valor, 20.00, {C(12.00), C(8.00)}, 20.00},
        {"exactly the maximum", {60, 40}, 10, Valor, 10.00, {C(6.00), C(4.00)}, 10.00},
        {"the last takes the rest", {33.33, 33.33, 33.34}, 5, Valor, 10.00, {C(3.33), C(3.33), C(3.34)}, 10.00},
        // 6 / 10 x 7.7778 = 4.66668 -> 4.66; the rest 3.1178 -> 3.11.
        {"a fifth decimal", {60, 40}, 10, Valor, 7.77777L, {C(4.66), C(3.11)}, 7.77777L},
        // 10 % of 99.99 = 9.999 -> 9.99, within the 10.00 allowed: 5.994 -> 5.99.
        {"a percent", {59.99, 40}, 10, Percentual, 10, {C(5.99), C(4.00)}, 9.99},
        // 12.34565 % of 100 -> 12.34, above the maximum: 7.404 -> 7.40.
        {"a percent with a fifth decimal", {60, 40}, 10, Percentual, 12.34565L, {C(7.40), C(4.94)}, 12.34},
        {"a net total", {60, 40}, 10, Liquido, 90.00, {C(6.00), C(4.00)}, 10.00},
        // 100 - 87.65432 = 12.34568: 7.40742 -> 7.40, the rest 4.9457 -> 4.94.
        {"a net total with a fifth decimal", {60, 40}, 10, Liquido, 87.65432L, {C(7.40), C(4.94)}, 12.34568L},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        Venda.Condicao->DescontoMaximo = caso.MaximoCondicao;
        Prepara(Venda);
        for (double total : caso.Totais) {
            Adiciona(total, 1);
        }
        Totaliza();
        TDescontoPorClasse& classe = Descontos->Localiza(1);
        switch (caso.Como) {
            case Valor: classe.SetTTDesconto(caso.Dado); break;
            case Percentual: classe.SetTTDescontoPercentual(caso.Dado); break;
            case Liquido: classe.SetTTLiquido(caso.Dado); break;
        }
        EXPECT_EQ(DescontosDosItens(), caso.Esperados);
        EXPECT_NEAR(double(classe.GetTTDesconto()), double(caso.TTDesconto), 1e-9);
        TItemPedido& primeiro = *Itens->GetItem(0);
        EXPECT_NEAR(primeiro.PercentualDesconto,
                    primeiro.Desconto.ToDouble() / primeiro.GetValorTotal().ToDouble() * 100, 1e-9);
        EXPECT_EQ(primeiro.GetValorTotalLiquido(), primeiro.GetValorTotal() - primeiro.Desconto);
        Totaliza();
    }
}

// Items of other classes and cancelled items keep their discounts; the
// same class discount given twice changes nothing the second time.
TEST_F(DescontoPorClasseTest, OnlyTheActiveItemsOfTheClassChange) {
    Prepara(Venda);
    Adiciona(60, 1);
    TItemPedido& outraClasse = Adiciona(50, 2);
    outraClasse.SetValorDesconto(C(1.23));
    TItemPedido& cancelado = Adiciona(30, 1);
    cancelado.SetValorDesconto(C(0.50));
    cancelado.SetCancelado(true);
    Adiciona(40, 1);
    Totaliza();

    TDescontoPorClasse& classe = Descontos->Localiza(1);
    classe.SetTTDesconto(5.00);
    EXPECT_EQ(DescontosDosItens(), (std::vector<Currency>{C(3.00), C(1.23), C(0.50), C(2.00)}));

    Itens->GetItem(0)->SetValorDesconto(C(2.5));
    classe.SetTTDesconto(5.00);
    EXPECT_EQ(Itens->GetItem(0)->Desconto, C(2.5));
}

// Only a sale takes a class discount; a refused one leaves the totals and
// the items as they were.
TEST_F(DescontoPorClasseTest, AnOrderThatIsNoSaleRefusesAClassDiscount) {
    Prepara(NaoVenda);
    Adiciona(60, 1);
    Adiciona(40, 1);
    Totaliza();
    TDescontoPorClasse& classe = Descontos->Localiza(1);
    EXPECT_THROW(classe.SetTTDesconto(5.00), EConvertError);
    EXPECT_THROW(classe.SetTTLiquido(90.00), EConvertError);
    EXPECT_EQ(classe.GetTTDesconto(), 0);
    EXPECT_EQ(DescontosDosItens(), (std::vector<Currency>{C(0), C(0)}));
}
