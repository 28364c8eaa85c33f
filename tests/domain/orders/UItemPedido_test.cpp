/*
 * Checks how the items of an order are priced, discounted, totalled, validated and stored. A
 * typical test sets the operation, terms, client or a parameter, adds items to a collection tied
 * to the fixture's order, and compares the resulting amounts. Storage tests then call Grava and
 * read the movement, commission and lot rows by SQL, some of them loading the rows into a second
 * collection. Items take their price from the order's state when they are added or repriced, so
 * that state has to be set first, and it stays in force for the rest of the test.
 */
#include "domain/orders/UItemPedido.h"

#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UComposicaoProduto.h"
#include "domain/masterdata/UCustos.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/masterdata/UPrecosDiferenciados.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/UComissoesDoItem.h"
#include "domain/orders/UComposicaoItem.h"
#include "domain/orders/UCondicaoPagto.h"
#include "domain/orders/UEntrega.h"
#include "domain/orders/UItemPedidoDefensivo.h"
#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "platform/SysUtils.h"
#include "tests/domain/orders/PedidoTeste.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::Executa;

// The values stand for the ? marks of the statement; the empty default lets a statement without
// marks be passed alone. The result stays a Variant, so the caller chooses the conversion.
Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// Keeps the tables of cases short. A Currency holds four decimals (505001 scaled is 50.5001), so
// C(26.667) loses nothing.
Currency C(double valor) { return Currency(valor); }

using TestSupport::TPedidoTeste;

// Groups: 10 goods, 20 services, 30 pesticides, 40 resale on behalf of others.
const char* const Grupos =
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (1, 'REVENDA', 0, 1, 'REV');\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (2, 'SERVICOS', 1, 3, 'SER');\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (3, 'DEFENSIVOS', 9, 1, 'REV');\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (4, 'TERCEIROS', 0, 9, 'TER');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (10, 1, 'GERAL');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (20, 2, 'MAO DE OBRA');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (30, 3, 'HERBICIDAS');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (40, 4, 'CONSIGNADOS');\n"
    "INSERT INTO TVdaComissionado (Empresa, IdComissionado, Nome) VALUES (1, 7, 'ANA');\n"
    "INSERT INTO TVdaComissionado (Empresa, IdComissionado, Nome) VALUES (1, 8, 'BIA');\n";

// Holds one order and one collection that points to it. Db is built with the groups, subgroups and
// sellers 7 and 8 in place. Members are destroyed in reverse order of declaration, so Itens goes
// before Pedido and the database goes last; keep that order when adding members.
class ItemPedidoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Itens = TItensPedido::Create(&Pedido);
        // Written before the test body runs, so that the tests start from the same value whatever
        // the target holds.
        GravaParametro(TParametroEnum::VdaLimpaDescontoCondicao, false);
    }

    // A product in memory (and in the target when guardado).
    std::unique_ptr<TProduto> Produto(int32_t id, double preco, int32_t subGrupo = 10, bool guardado = false) {
        auto p = TProduto::Create();
        p->IdProduto = id;
        p->Descricao = "PRODUTO " + std::to_string(id);
        p->VarejoPreco = preco;
        p->IdSubGrupo = subGrupo;
        p->UnidadeMedida.Fator = 1;
        // The two tests that pass guardado load their items back afterwards. Other tests save
        // items without this row, so the movement table takes a product id that has no product
        // behind it.
        if (guardado) {
            Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, VarejoPreco, IdSubGrupo) "
                    "VALUES (?, ?, ?, ?, ?)",
                    {id, id, p->Descricao, preco, subGrupo});
        }
        return p;
    }
    // An item of the product priced by hand, outside any collection.
    std::unique_ptr<TItemPedido> Item(double qtde, double valor, int32_t subGrupo = 10) {
        // The counter starts at 100 and is raised before use, so the first product is 101 and
        // later ones differ. Tests that want a fixed id ask Produto for it themselves.
        auto item = TItemPedido::CreateProduto(Produto(++UltimoProduto, valor, subGrupo), qtde);
        // Assigned directly and not through SetValorUnitario, which would round: a value such as
        // 2.12501 has to stay whole for the rounding tests.
        item->Valor = valor;
        return item;
    }
    // An item added to the order's collection, priced by its rules.
    TItemPedido& Adiciona(double qtde, double preco, int32_t subGrupo = 10, bool guardado = false) {
        auto item = TItemPedido::CreateProduto(Produto(++UltimoProduto, preco, subGrupo, guardado), qtde);
        // Taken before the move, which empties the pointer. The item keeps its address inside the
        // collection, so the reference is good until the collection drops the item, as Clear does.
        TItemPedido& ref = *item;
        Itens->Adiciona(std::move(item));
        return ref;
    }
    // Gives the discounts in list order with services and cancelled items included, so an item
    // left out of a spread shows as 0 in its own place.
    std::vector<Currency> Descontos() const {
        std::vector<Currency> d;
        for (int i = 0; i < Itens->Count(); ++i) {
            d.push_back(Itens->GetItem(i)->Desconto);
        }
        return d;
    }

    TestSupport::TargetDatabase Db{Grupos};
    TestSupport::StartupServices Servicos;
    TPedidoTeste Pedido;
    std::unique_ptr<TItensPedido> Itens;
    int32_t UltimoProduto = 100;
};

}  // namespace

// The gross total is rounded to cents by ABNT NBR 5891: an exact half
// after an even digit stays, after an odd one goes up, and anything above
// the half goes up.
TEST_F(ItemPedidoTest, TheGrossTotalIsRoundedByTheABNTRule) {
    // 3 x 0.715 is 2.145, a half after the even 4, so it stays 2.14; 2 x 1.0625 is 2.125 and stays
    // 2.12. 2 x 1.0675 is 2.135, a half after the odd 3, and goes up to 2.14. 2.12501 is above the
    // half and gives 2.13. As 0.715 has no exact binary form, the half has to be recognised in
    // decimal terms.
    struct Caso {
        double Qtde, Valor;
        Currency Total;
    } casos[] = {
        {3, 0.715, C(2.14)},     {2, 1.0625, C(2.12)},  {2, 1.0675, C(2.14)},
        {1, 2.12501, C(2.13)},   {0, 9.99, C(0)},       {1.5, 3.333, C(5.00)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.Qtde) + " x " + std::to_string(caso.Valor));
        auto item = Item(caso.Qtde, caso.Valor);
        EXPECT_EQ(item->GetValorTotal(), caso.Total);
    }
}

TEST_F(ItemPedidoTest, TheNetTotalNeverGoesBelowZero) {
    // The gross is 3 x 10 = 30. A discount of 3.333 leaves 26.667, or 8.889 a unit; 5 with a
    // surcharge of 1.5 leaves 26.5. For 31 with a surcharge of 2, plain arithmetic would give 1,
    // but 0 is expected: once the discount passes the gross, the surcharge does not bring the
    // total back.
    struct Caso {
        double Desconto, Acrescimo;
        Currency Liquido;
        double Unitario;
    } casos[] = {
        {0, 0, C(30), 10},       {3.333, 0, C(26.667), 8.889},  {30, 0, C(0), 0},
        {30.01, 0, C(0), 0},     {31, 2, C(0), 0},              {5, 1.5, C(26.5), 26.5 / 3},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Desconto);
        auto item = Item(3, 10);
        // A plain assignment, so it comes before the discount setter; the other way round the
        // stored UnitarioLiquido could miss the surcharge.
        item->Acrescimo = C(caso.Acrescimo);
        item->SetValorDesconto(C(caso.Desconto));
        EXPECT_EQ(item->GetValorTotalLiquido(), caso.Liquido);
        EXPECT_NEAR(item->UnitarioLiquido, caso.Unitario, 1e-3);
    }
    // With a quantity of 0 both the gross total and the divisor of the unit value are 0. The
    // percent and the net unit value must come out as 0, not as infinity or NaN.
    auto vazio = Item(0, 10);
    vazio->SetValorDesconto(C(1));
    EXPECT_EQ(vazio->PercentualDesconto, 0);
    EXPECT_EQ(vazio->UnitarioLiquido, 0);
}

// A discount value gives its percent truncated to two decimals; a percent
// gives its value rounded to cents by ABNT NBR 5891.
TEST_F(ItemPedidoTest, DiscountValuesAndPercentsDescribeTheSameDiscount) {
    auto item = Item(1, 30);
    item->SetValorDesconto(C(10));
    EXPECT_DOUBLE_EQ(item->PercentualDesconto, 33.33);

    // 12.5% of 10.60 is 1.325, a half after the even 2, hence 1.32; of 10.20 it is 1.275, a half
    // after the odd 7, hence 1.28. 12.5% of 10.01 is 1.25125 and falls to 1.25, while 10% of 99.99
    // is 9.999 and rises to 10.00.
    struct Caso {
        double Bruto, Percentual;
        Currency Desconto;
    } casos[] = {{10.60, 12.5, C(1.32)}, {10.20, 12.5, C(1.28)}, {10.01, 12.5, C(1.25)}, {99.99, 10, C(10.00)}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Bruto);
        auto i = Item(1, caso.Bruto);
        i->SetPercentualDesconto(caso.Percentual);
        // The percent setter also records the kind of discount, which later decides whether the
        // percent or the value survives a change of quantity.
        EXPECT_EQ(i->TipoDesconto, 'P');
        EXPECT_EQ(i->Desconto, caso.Desconto);
    }
}

TEST_F(ItemPedidoTest, AQuantityChangeKeepsTheKindOfDiscountKept) {
    auto emValor = Item(2, 10);
    // Of kind 'V' the amount is what stays: the gross goes from 20 to 40, the discount remains 5
    // and its percent falls from 25 to 12.5.
    emValor->TipoDesconto = 'V';
    emValor->SetValorDesconto(C(5));
    emValor->SetQuantidade(4);
    EXPECT_EQ(emValor->Desconto, C(5));
    EXPECT_DOUBLE_EQ(emValor->PercentualDesconto, 12.5);

    auto emPercentual = Item(2, 10);
    // Here the percent stays and the amount follows: 3.333 x 10 is 33.33, and 10% of it, 3.333, is
    // kept as 3.33.
    emPercentual->SetPercentualDesconto(10);
    emPercentual->SetQuantidade(3.333);
    EXPECT_DOUBLE_EQ(emPercentual->PercentualDesconto, 10);
    EXPECT_EQ(emPercentual->Desconto, C(3.33));
}

// The price by the operation's price rule, with the first surcharge of the
// client, the terms and the class.
TEST_F(ItemPedidoTest, TheOperationChoosesTheReferencePrice) {
    // The costs and the wholesale price get numbers of their own, so a wrong pick shows at once.
    // Rules 1, 2 and 3 take the Fabrica, Nota and Reposicao costs, 7 takes the wholesale price, 6
    // and 9 give the product's 10, and 0 gives no price.
    struct Caso {
        uint8_t PrecoUtilizado;
        double Valor;
    } casos[] = {{1, 5}, {2, 6}, {3, 7}, {6, 10}, {7, 8}, {9, 10}, {0, 0}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(int(caso.PrecoUtilizado));
        auto produto = Produto(1, 10);
        produto->Custos().Fabrica.Atual = 5;
        produto->Custos().Nota.Atual = 6;
        produto->Custos().Reposicao.Atual = 7;
        produto->AtacadoPreco = 8;
        auto item = TItemPedido::CreateProduto(std::move(produto), 1);
        // The price rules find the order through this pointer. It is set by hand because the item
        // is never added to the collection, which would price it at once.
        item->Itens = Itens.get();
        Pedido.Operacao->PrecoUtilizado = caso.PrecoUtilizado;
        item->AplicaRegrasPreco();
        EXPECT_DOUBLE_EQ(item->Valor, caso.Valor);
        // The collection does not own this item, so the link made by hand is undone before the
        // item is destroyed.
        item->Itens = nullptr;
    }
}

TEST_F(ItemPedidoTest, TheClientsSurchargeComesBeforeTheTerms) {
    auto cliente = TCliente::Create();
    // No client is set yet, so the 10% of the terms applies: 10 becomes 11.
    Pedido.Condicao->Ajuste = 10;
    TItemPedido& semCliente = Adiciona(1, 10);
    EXPECT_DOUBLE_EQ(semCliente.Valor, 11);

    cliente->AcrescimoNaVenda = true;
    cliente->AcrescimoNaVendaValor = 5;
    Pedido.Cliente = cliente.get();
    // With the client in place the price is 10.5. The 5% replaces the 10% of the terms; added
    // together or compounded they would give 11.5 or 11.55.
    TItemPedido& comCliente = Adiciona(1, 10);
    EXPECT_DOUBLE_EQ(comCliente.Valor, 10.5);
    // The client is a local and is destroyed before the fixture's order, which holds just a raw
    // pointer to it. The pointer is cleared so that nothing can follow it to a dead object.
    Pedido.Cliente = nullptr;
}

TEST_F(ItemPedidoTest, ATypedPriceSurvivesThePriceRulesUnlessForced) {
    TItemPedido& item = Adiciona(1, 10);
    // A typed price is rounded to two decimals, 7.777 to 7.78, and from then on an ordinary
    // AtualizaPreco leaves it alone.
    item.SetValorUnitario(7.777);
    EXPECT_DOUBLE_EQ(item.Valor, 7.78);
    item.AtualizaPreco();
    EXPECT_DOUBLE_EQ(item.Valor, 7.78);
    // Forcing overrides the typed price and brings back the product's own 10.
    Itens->ForcaRepreco(true);
    EXPECT_DOUBLE_EQ(item.Valor, 10);
}

// Terms at sight give the product's cash discount as a percent.
TEST_F(ItemPedidoTest, TermsAtSightGiveTheCashDiscount) {
    // Set before the item is added, because Adiciona is the call that prices the item and gives it
    // the discount: 5% of 40.20 is 2.01.
    Pedido.Condicao->Tipo = tcAVista;
    auto produto = Produto(1, 40.20);
    produto->DescontoVendaVista = 5;
    auto item = TItemPedido::CreateProduto(std::move(produto), 1);
    TItemPedido& ref = *item;
    Itens->Adiciona(std::move(item));
    EXPECT_EQ(ref.TipoDesconto, 'P');
    EXPECT_EQ(ref.Desconto, C(2.01));
    EXPECT_EQ(Itens->TotalDescontoVista(), C(2.01));
}

TEST_F(ItemPedidoTest, TheMaximumDiscountIsTheSmallestThatApplies) {
    auto cliente = TCliente::Create();
    cliente->DescontoNaVenda = true;
    cliente->DescontoNaVendaValor = 8;
    Pedido.Cliente = cliente.get();
    Pedido.Condicao->DescontoMaximo = 10;
    auto produto = Produto(1, 33.33);
    // On the product DescontoMaximo is a switch and the percent itself is in Desconto; on the
    // terms DescontoMaximo is the percent. The three limits are thus 8 for the client, 10 for the
    // terms and 12 for the product, and 8 wins.
    produto->DescontoMaximo = true;
    produto->Desconto = 12;
    auto item = TItemPedido::CreateProduto(std::move(produto), 3);
    TItemPedido& ref = *item;
    Itens->Adiciona(std::move(item));
    EXPECT_DOUBLE_EQ(ref.GetDescontoMaximo(), 8);
    // 8% of 99.99 is 7.9992.
    EXPECT_EQ(ref.GetValorDescontoMaximo(), C(8.00));
    // A discount above the maximum is taken as it is, not cut down: 10 against a maximum of 8.00
    // is reported as an excess of 2.
    ref.SetValorDesconto(C(10));
    EXPECT_EQ(ref.ValorDescontoExcedente(), C(2));
    // Without costs or tax burdens the break-even value is 0, so 89.99 net
    // is no sale below it; the figures flag the excess discount.
    EXPECT_FALSE(Itens->Recalcula());
    EXPECT_TRUE(Itens->PossuiDescontoAcimaDoMaximo);
    EXPECT_EQ(Itens->TotalQuantidade, C(3));
    EXPECT_EQ(Itens->QuantidadeItens, 1);
    // Cleared by hand to show that VerificaDescontoMaximo raises the flag without the help of
    // Recalcula.
    Itens->PossuiDescontoAcimaDoMaximo = false;
    Itens->VerificaDescontoMaximo();
    EXPECT_TRUE(Itens->PossuiDescontoAcimaDoMaximo);
    Pedido.Cliente = nullptr;

    // A purchase return may discount the whole item and prices keep four
    // decimals.
    Pedido.Operacao->TipoOperacao = tvDevolucaoCompra;
    // The client's 8% no longer counts here: the limit is the gross total of 3 x 33.33 = 99.99.
    EXPECT_EQ(ref.GetValorDescontoMaximo(), C(99.99));
    ref.SetValorUnitario(1.23456);
    EXPECT_DOUBLE_EQ(ref.Valor, 1.2346);
}

// The break-even value: the first cost there is, plus the tax and
// operational burdens of the net unit value, each step cut to five
// decimals and the result to four.
TEST_F(ItemPedidoTest, TheBreakEvenValueFollowsTheNetUnitValue) {
    // The three tax parameters get the same 10%, so the result does not depend on which of them
    // the product falls under.
    GravaParametro(TParametroEnum::TriImpostosPrecoVendaTributado, 10.0);
    GravaParametro(TParametroEnum::TriImpostosPrecoVendaIsento, 10.0);
    GravaParametro(TParametroEnum::TriImpostosPrecoVendaSubstituicao, 10.0);
    auto produto = Produto(1, 100);
    produto->Custos().Nota.Atual = 50;
    auto item = TItemPedido::CreateProduto(std::move(produto), 3);
    TItemPedido& ref = *item;
    // Marked as typed before the item is added, so that Adiciona does not replace the price by its
    // rules.
    ref.PrecoEditado = true;
    Itens->Adiciona(std::move(item));
    // Written straight to the field to keep the repeating decimals, which SetValorUnitario would
    // cut to 33.33.
    ref.Valor = 100.0 / 3;
    // The discount is already 0. The call is there because assigning Valor recalculates nothing,
    // while the setter works out the break-even value and the margin again.
    ref.SetValorDesconto(C(0));
    // Net 100.00 over 3: 33.333333...; 50 + 3.33333 = 53.33333, cut to 53.3333.
    EXPECT_DOUBLE_EQ(ref.PontoEquilibrio, 53.3333);
    // Consistent with the net unit value less the break-even value at four decimals: 33.3333 -
    // 53.3333 = -20.
    EXPECT_DOUBLE_EQ(ref.MargemContribuicao, -20.0);
    EXPECT_DOUBLE_EQ(ref.Custo.NotaAtual, 50);
    // The product was given a Nota cost but no Reposicao cost, and the unit value stands in for
    // it.
    EXPECT_NEAR(ref.Custo.ReposicaoAtual, 100.0 / 3, 1e-9);
    // True because the net unit value of 33.33 lies below the break-even 53.3333; in the maximum
    // discount test the same call answers false.
    EXPECT_TRUE(Itens->Recalcula());
}

// An order discount spread over the items, cut to cents item by item, the
// last eligible item taking the rest.
TEST_F(ItemPedidoTest, AnOrderDiscountIsSpreadOverTheItems) {
    // The gross totals are 10, 20 and 70. Of 10.01 the shares are 1.001 and 2.002, cut to 1.00 and
    // 2.00, and the last item takes the remaining 7.01. With a 10% maximum the limits are 1, 2 and
    // 7: 3.33 gives 0.333 and 0.666, cut to 0.33 and 0.66, and leaves 2.34. 15 is above their sum
    // of 10, so the gross totals serve as weights: 1.50, 3.00 and 10.50.
    struct Caso {
        const char* Nome;
        double DescontoMaximoCondicao;
        double Valor;
        std::vector<Currency> Esperados;
    } casos[] = {
        {"no maximums: by gross share", 0, 10.01, {C(1.00), C(2.00), C(7.01)}},
        {"within the maximums: by maximum share", 10, 5, {C(0.50), C(1.00), C(3.50)}},
        {"within the maximums, cut to cents", 10, 3.33, {C(0.33), C(0.66), C(2.34)}},
        {"beyond the maximums: by gross share", 10, 15, {C(1.50), C(3.00), C(10.50)}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // The collection is shared by the cases; without this the items of the previous case would
        // take part in the spread.
        Itens->Clear();
        Pedido.Condicao->DescontoMaximo = caso.DescontoMaximoCondicao;
        Adiciona(1, 10);
        Adiciona(2, 10);
        Adiciona(7, 10);
        // The base and the sum of the maximums are passed in by the caller, so they are computed
        // after the items have been added.
        Itens->AplicaDesconto(C(caso.Valor), Itens->BaseDesconto(), Itens->TotalDescontoMaximo());
        EXPECT_EQ(Descontos(), caso.Esperados);
    }
}

TEST_F(ItemPedidoTest, AShareBeyondAnItemsTotalGoesOnToTheNextItems) {
    Pedido.Condicao->DescontoMaximo = 10;
    Adiciona(1, 10);
    auto produto = Produto(++UltimoProduto, 90);
    // Switched on while the percent keeps its default, this limits the product to no discount at
    // all.
    produto->DescontoMaximo = true;  // with a maximum of 0 %
    Itens->Adiciona(TItemPedido::CreateProduto(std::move(produto), 1));
    // By gross total the shares would be 5 and 45. Instead the first item gets its entire total of
    // 10 and the other 40 goes on to the second item, although its own maximum is 0%.
    Itens->AplicaDesconto(C(50), Itens->BaseDesconto(), Itens->TotalDescontoMaximo());
    EXPECT_EQ(Descontos(), (std::vector<Currency>{C(10), C(40)}));
}

// Services share an order discount only with the parameter that allows
// it; a cancelled item takes no share.
TEST_F(ItemPedidoTest, ServicesAndCancelledItemsStayOutOfTheSpread) {
    GravaParametro(TParametroEnum::VdaPermiteDescontoServico, false);
    // The first item is goods and the second, in subgroup 20, a service. While services are
    // barred, the goods item bears the whole 4 and the cancelled one gets nothing.
    Adiciona(1, 40);
    Adiciona(1, 60, 20);
    Adiciona(1, 100).SetCancelado(true);
    Itens->AplicaDesconto(C(4), Itens->BaseDesconto(), Itens->TotalDescontoMaximo());
    EXPECT_EQ(Descontos(), (std::vector<Currency>{C(4), C(0), C(0)}));

    GravaParametro(TParametroEnum::VdaPermiteDescontoServico, true);
    // The parameter takes effect on the next spread without any repricing. The weights are now 40
    // and 60, so 4 splits into 1.60 and 2.40; these replace the 4 given before and are not added
    // to it.
    Itens->AplicaDesconto(C(4), Itens->BaseDesconto(), Itens->TotalDescontoMaximo());
    EXPECT_EQ(Descontos(), (std::vector<Currency>{C(1.60), C(2.40), C(0)}));
}

// With cash discounts the order discount first gives back their excess,
// or adds the extra over the base.
TEST_F(ItemPedidoTest, CashDiscountsAreSpreadFirst) {
    // The items cost 10 and 30 and bring cash discounts of 5%, 0.50 and 1.50, or 2 together. For 1
    // the excess of 1 is given back as 0.25 and 0.75. For 5 the extra 3 is spread over the base of
    // 40 as 0.75 and 2.25. For 2.01 the first share of the extra cent is 0.0025, which is cut to
    // nothing, so the last item takes the cent.
    struct Caso {
        const char* Nome;
        double Valor;
        std::vector<Currency> Esperados;
    } casos[] = {
        {"exactly the cash discounts", 2, {C(0.50), C(1.50)}},
        {"less than the cash discounts", 1, {C(0.25), C(0.75)}},
        {"more than the cash discounts", 5, {C(1.25), C(3.75)}},
        {"a share with a third decimal", 2.01, {C(0.50), C(1.51)}},
    };
    // The terms must be at sight before the products are added, or the items would not start with
    // their cash discounts.
    Pedido.Condicao->Tipo = tcAVista;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        Itens->Clear();
        for (double preco : {10.0, 30.0}) {
            auto produto = Produto(++UltimoProduto, preco);
            produto->DescontoVendaVista = 5;
            Itens->Adiciona(TItemPedido::CreateProduto(std::move(produto), 1));
        }
        // The base is given as a figure, the gross 10 + 30, in place of a call to BaseDesconto.
        Itens->AplicaDesconto(C(caso.Valor), Currency(40), Itens->TotalDescontoMaximo());
        EXPECT_EQ(Descontos(), caso.Esperados);
    }
}

TEST_F(ItemPedidoTest, TotalsAreKeptByKindOfItem) {
    // The goods are 2 x 10 under warranty and one of 5.50, together 25.50. The service of 30 and
    // the subgroup 40 item of 15 have totals of their own, and the cancelled 99 is in none of
    // them.
    Adiciona(2, 10).Garantia = true;
    Adiciona(1, 5.5).SetValorDesconto(C(0.5));
    TItemPedido& servico = Adiciona(1, 30, 20);
    servico.Descricao = "TROCA DE OLEO";
    Adiciona(1, 15, 40);
    Adiciona(1, 99).SetCancelado(true);

    TTotaisProdutosServicos produtos = Itens->Totaliza();
    EXPECT_EQ(produtos.Descricao, "Produtos");
    // Counts items, not units: the two goods items hold three units.
    EXPECT_EQ(produtos.Quantidade, 2);
    EXPECT_EQ(produtos.Total, C(25.5));
    EXPECT_EQ(produtos.Desconto, C(0.5));
    EXPECT_EQ(produtos.Liquido, C(25));
    EXPECT_EQ(produtos.Garantia, C(20));
    // 0.5 / 25.5 = 1.960784...%, cut to four decimals.
    EXPECT_DOUBLE_EQ(produtos.PercentualDesconto, 1.9607);

    TTotaisProdutosServicos servicos = Itens->TotalizaServicos();
    EXPECT_EQ(servicos.Tipo, 2);
    EXPECT_EQ(servicos.Total, C(30));
    // For services the description is built up: each one adds a line with its name and its amount,
    // written with a decimal comma.
    EXPECT_EQ(servicos.Descricao, "Serviços \r\nTROCA DE OLEO R$:30,00\r\n");

    TTotaisProdutosServicos terceiros = Itens->TotalizaTerceiros();
    EXPECT_EQ(terceiros.Descricao, "Terceiros");
    EXPECT_EQ(terceiros.Total, C(15));
    // These figures cover the kinds together and leave the cancelled item out: four items with 2 +
    // 1 + 1 + 1 = 5 units.
    EXPECT_EQ(Itens->QuantidadeItens, 4);
    EXPECT_EQ(Itens->TotalQuantidade, C(5));
}

TEST_F(ItemPedidoTest, ItemsAreNumberedInListOrder) {
    Adiciona(1, 1);
    TItemPedido& segundo = Adiciona(1, 2);
    TItemPedido& terceiro = Adiciona(1, 3);
    EXPECT_EQ(terceiro.Numero, 3);
    // Removing an item moves the later ones up, so the third becomes number 2. Its reference stays
    // valid, but the one to the removed item should not be used again.
    Itens->Remove(&segundo);
    EXPECT_EQ(Itens->Count(), 2);
    EXPECT_EQ(terceiro.Numero, 2);
    EXPECT_EQ(Itens->LocalizaProduto(terceiro.IdProduto), &terceiro);
    // A product that is not in the list gives null and no exception, so callers have to test the
    // result.
    EXPECT_EQ(Itens->LocalizaProduto(9999), nullptr);

    // A copy of the collection holds copies of its items, numbered alike.
    terceiro.SetValorDesconto(C(0.5));
    auto copia = TItensPedido::Create(&Pedido);
    copia->Assign(Itens.get());
    ASSERT_EQ(copia->Count(), 2);
    // Another address shows that the items were copied and not shared: a change in the copy leaves
    // the original as it is.
    EXPECT_NE(copia->GetItem(1), &terceiro);
    EXPECT_EQ(copia->GetItem(1)->Numero, 2);
    EXPECT_EQ(copia->GetItem(1)->Desconto, C(0.5));
    EXPECT_DOUBLE_EQ(copia->GetItem(1)->Valor, 3);
}

TEST_F(ItemPedidoTest, AnItemTheOrderMayNotTakeIsRefused) {
    // Negative stock is forbidden so that the last case can fail. The products have no stock on
    // record, so a quantity above 0 is already too much.
    GravaParametro(TParametroEnum::GerEstoqueNegativo, false);
    struct Caso {
        const char* Nome;
        std::function<void(TProduto&, TItemPedido&)> Prepara;
        const char* Mensagem;
    } casos[] = {
        {"inactive", [](TProduto& p, TItemPedido&) { p.Ativo = false; }, "1 - PRODUTO 1 inativo !!!"},
        {"counted", [](TProduto& p, TItemPedido&) { p.IdInventario = 3; },
         "1 - PRODUTO 1 bloqueado para inventário !!!"},
        {"fraction", [](TProduto&, TItemPedido& i) { i.Qtde = 1.5; },
         "Quantidade inválida !!!\r\nPRODUTO 1 não permite venda com quantidade fracionada.\r\nVerifique o "
         "cadastro do produto !!!"},
        {"serial number", [](TProduto& p, TItemPedido&) { p.ControlaNumSerie = true; },
         "PRODUTO 1 possui controle de número de série, porém nenhum número de série foi informado!"},
        {"stock", [](TProduto&, TItemPedido& i) { i.Qtde = 2; }, "PRODUTO 1 não possui saldo em estoque !!!"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // Created with quantity 0, so that the cases about something else do not stumble over the
        // missing stock; the cases that need a quantity set it themselves.
        auto item = TItemPedido::CreateProduto(Produto(1, 10), 0);
        // Ties the item to the order for the check without adding it.
        item->Itens = Itens.get();
        caso.Prepara(item->Produto(), *item);
        try {
            Itens->ValidaItem(*item);
            // ADD_FAILURE records the miss and goes on, where FAIL would leave the test and skip
            // both the remaining cases and the reset of the pointer below.
            ADD_FAILURE() << "taken";
        } catch (const EItemInvalido& e) {
            EXPECT_STREQ(e.what(), caso.Mensagem);
        }
        item->Itens = nullptr;
    }
    auto semEstoque = TItemPedido::CreateProduto(Produto(1, 10), 2);
    semEstoque->Itens = Itens.get();
    // The same shortage of stock as in the last case, but the parameter now permits it, so the
    // item passes.
    GravaParametro(TParametroEnum::GerEstoqueNegativo, true);
    EXPECT_NO_THROW(Itens->ValidaItem(*semEstoque));
    semEstoque->Itens = nullptr;
}

TEST_F(ItemPedidoTest, AnItemOfNoOrderAnswersNoOrder) {
    auto item = Item(1, 10);
    // Without a collection there is no order to ask; the item answers 0 and does not fail.
    EXPECT_EQ(item->GetIdPedido(), 0);
    EXPECT_EQ(item->GetEmpresa(), 0);
    EXPECT_EQ(item->GetValorDescontoMaximo(), C(0));
    EXPECT_EQ(item->ToString(), SysUtils::Format("%d - %s", {item->IdProduto, item->Descricao}));
    item->Produto().ControlaNumSerie = true;
    // A serial number made of blanks counts as none. With serial control on, the text is the
    // description alone, and a real number is added in brackets.
    item->NumeroDeSerie = "  ";
    EXPECT_EQ(item->ToString(), item->Descricao);
    item->NumeroDeSerie = "SN-1";
    EXPECT_EQ(item->ToString(), item->Descricao + " (SN-1)");
    try {
        // Writing is stricter than reading: without an order the row would have no owner, so Save
        // throws.
        item->Save();
        FAIL() << "saved without an order";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Id do Pedido não está definido!");
    }
}

// --- writing and loading ----------------------------------------------------

TEST_F(ItemPedidoTest, ItemsSurviveASaveAndALoad) {
    // The id has to be set before Grava, since the rows are stored under it and the load finds
    // them by it.
    Pedido.IdPedido = 125;
    TItemPedido& primeiro = Adiciona(2, 10.5, 10, true);
    primeiro.TipoDesconto = 'V';
    // The gross is 2 x 10.5 = 21. The discount of 1.05 is 5% of it and the surcharge of 0.42 is
    // 2%, which gives the stored net of 21 - 1.05 + 0.42 = 20.37 and the percents expected after
    // the load.
    primeiro.SetValorDesconto(C(1.05));
    primeiro.Acrescimo = C(0.42);
    primeiro.Complemento = "COR AZUL";
    primeiro.Garantia = true;
    primeiro.GetComissoes().Add(TComissionado::Localiza(7));
    TItemPedido& servico = Adiciona(1, 80, 20, true);
    servico.GetComissoes().Add(TComissionado::Localiza(7));
    // Seller 7 is added a second time on purpose. The service ends up with two sellers and not
    // three, which with the one of the first item makes the three rows counted below.
    servico.GetComissoes().Add(TComissionado::Localiza(7));
    servico.GetComissoes().Add(TComissionado::Localiza(8));
    Itens->PreparaGravacao();
    Itens->Grava();

    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = 125").AsInteger(), 2);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaProdutoComissionado WHERE IdPedido = 125").AsInteger(), 3);
    // The kind of a commission row follows the item: 1 for goods here, 2 for the service below.
    EXPECT_EQ(Valor("SELECT Tipo FROM TVdaProdutoComissionado WHERE Identificador = ? AND IdComissionado = 7",
                    {primeiro.IdMovimento})
                  .AsInteger(),
              1);
    EXPECT_EQ(Valor("SELECT Tipo FROM TVdaProdutoComissionado WHERE Identificador = ? AND IdComissionado = 8",
                    {servico.IdMovimento})
                  .AsInteger(),
              2);
    // A sale awaiting registration takes the goods out and reserves them;
    // a service (a group whose purpose is a service) moves no stock.
    EXPECT_DOUBLE_EQ(
        Valor("SELECT EstDisponivel FROM TEstProdutoMovimento WHERE IdMovimento = ?", {primeiro.IdMovimento}).AsDouble(),
        -2);
    EXPECT_DOUBLE_EQ(
        Valor("SELECT EstReservado FROM TEstProdutoMovimento WHERE IdMovimento = ?", {primeiro.IdMovimento}).AsDouble(),
        2);
    EXPECT_EQ(Valor("SELECT MovimentaEstoque FROM TEstProdutoMovimento WHERE IdMovimento = ?", {servico.IdMovimento})
                  .AsInteger(),
              0);
    EXPECT_DOUBLE_EQ(
        Valor("SELECT TotalLiquido FROM TEstProdutoMovimento WHERE IdMovimento = ?", {primeiro.IdMovimento}).AsDouble(),
        20.37);

    // A second collection on the same order holds no items yet, so what it shows after Carrega
    // comes from the rows.
    auto lidos = TItensPedido::Create(&Pedido);
    lidos->Carrega(125);
    ASSERT_EQ(lidos->Count(), 2);
    TItemPedido& lido = *lidos->GetItem(0);
    EXPECT_EQ(lido.IdMovimento, primeiro.IdMovimento);
    EXPECT_EQ(lido.Descricao, primeiro.Descricao);
    EXPECT_DOUBLE_EQ(lido.Qtde, 2);
    EXPECT_DOUBLE_EQ(lido.Valor, 10.5);
    EXPECT_EQ(lido.Desconto, C(1.05));
    EXPECT_EQ(lido.TipoDesconto, 'V');
    EXPECT_DOUBLE_EQ(lido.PercentualDesconto, 5);
    EXPECT_EQ(lido.Acrescimo, C(0.42));
    EXPECT_DOUBLE_EQ(lido.PercentualAcrescimo, 2);
    EXPECT_EQ(lido.Complemento, "COR AZUL");
    EXPECT_TRUE(lido.Garantia);
    EXPECT_EQ(lido.Numero, 1);
    EXPECT_EQ(lido.GetIdPedido(), 125);
    EXPECT_EQ(lido.Produto().IdProduto, primeiro.IdProduto);
    // A date counts in days, so 1/86400 allows a difference of one second for what is lost in
    // storage.
    EXPECT_NEAR(lido.Data.Value(), primeiro.Data.Value(), 1.0 / 86400);
    EXPECT_EQ(lido.GetComissoes().Count(), 1);
    EXPECT_EQ(lidos->GetItem(1)->GetComissoes().Count(), 2);
    EXPECT_EQ(lidos->GetItemPorMovimento(servico.IdMovimento).IdProduto, servico.IdProduto);

    // A second save updates the same rows.
    lido.SetQuantidade(3);
    lidos->Grava();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = 125").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(
        Valor("SELECT Qtde FROM TEstProdutoMovimento WHERE IdMovimento = ?", {primeiro.IdMovimento}).AsDouble(), 3);

    try {
        // Unlike LocalizaProduto, which gives null, this lookup throws when nothing matches.
        lidos->GetItemPorMovimento(999);
        FAIL() << "found a movement that is not there";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Item não encontrado! IdMovimento 999");
    }
}

TEST_F(ItemPedidoTest, TheMovementKindFollowsTheOperation) {
    // The quantity is 2, so "-2" means goods taken out and "2" goods coming in or reserved. The
    // two tvVenda rows differ in status alone: the sale awaiting registration reserves its goods,
    // the pending one does not. A service order reserves even while pending.
    struct Caso {
        uint8_t TipoOperacao;
        uint8_t Status;
        int Tipo;
        const char* Disponivel;  // "NULL" when the kind leaves the column alone
        const char* Reservado;
    } casos[] = {
        {tvVenda, spAguardandoRegistro, 1, "-2", "2"},
        {tvVenda, spPendente, 1, "-2", "NULL"},
        {tvOrdemServico, spPendente, 8, "-2", "2"},
        {tvDevolucaoVenda, spPendente, 5, "NULL", "NULL"},
        {tvCompra, spPendente, 9, "2", "NULL"},
        {tvVendaCozia, spPendente, 0, "NULL", "NULL"},
        {tvExpedicao, spPendente, 16, "-2", "NULL"},
    };
    int pedido = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(int(caso.TipoOperacao));
        Itens->Clear();
        // A new order id for each case keeps its row apart from those already written.
        Pedido.IdPedido = ++pedido;
        Pedido.Operacao->TipoOperacao = caso.TipoOperacao;
        Pedido.Status = caso.Status;
        TItemPedido& item = Adiciona(2, 10);
        Itens->Grava();
        // The inner cast drops the decimals and the outer one makes text, so that COALESCE can
        // turn a missing value into the word NULL. A column left alone can then be told from one
        // holding 0.
        auto coluna = [&item](const char* nome) {
            return Valor(std::string("SELECT COALESCE(CAST(CAST(") + nome +
                             " AS INTEGER) AS VARCHAR(10)), 'NULL') FROM TEstProdutoMovimento WHERE IdMovimento = ?",
                         {item.IdMovimento})
                .AsString();
        };
        // The builder writes an empty value (kind 0) as NULL.
        EXPECT_EQ(coluna("IdTipoMovimento"), caso.Tipo == 0 ? "NULL" : std::to_string(caso.Tipo));
        EXPECT_EQ(coluna("EstDisponivel"), caso.Disponivel);
        EXPECT_EQ(coluna("EstReservado"), caso.Reservado);
    }
}

TEST_F(ItemPedidoTest, CancelledItemsAreWrittenOnlyWithTheParameter) {
    Pedido.IdPedido = 9;
    Adiciona(1, 10);
    Adiciona(1, 20).SetCancelado(true);
    GravaParametro(TParametroEnum::VdaGravaProdutoCancelado, false);
    Itens->Grava();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = 9").AsInteger(), 1);
    GravaParametro(TParametroEnum::VdaGravaProdutoCancelado, true);
    // The first item already has its row, so this save adds just the cancelled one: two rows and
    // not three.
    Itens->Grava();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = 9").AsInteger(), 2);
}

TEST_F(ItemPedidoTest, AnExpeditionItemWithoutQuantityIsCancelledBeforeTheSave) {
    Pedido.Operacao->TipoOperacao = tvExpedicao;
    // The item goes in with quantity 0, and adding it raises no complaint; it is PreparaGravacao
    // that cancels it.
    TItemPedido& vazio = Adiciona(0, 10);
    TItemPedido& cheio = Adiciona(2, 10);
    Itens->PreparaGravacao();
    EXPECT_TRUE(vazio.Cancelado);
    EXPECT_FALSE(cheio.Cancelado);

    // A sale hands its goods over unless they are delivered.
    Pedido.Operacao->TipoOperacao = tvVenda;
    // The delivered quantity is worked out again on each call: the full 2 for a sale handed over
    // at once, then back to 0 when the order has an address delivery. Call it again after changing
    // the operation or the kind of delivery.
    Itens->PreparaGravacao();
    EXPECT_DOUBLE_EQ(cheio.QtdeEntregue, 2);
    Pedido.Entrega.TipoEntrega = 1;
    Itens->PreparaGravacao();
    EXPECT_DOUBLE_EQ(cheio.QtdeEntregue, 0);
}

TEST_F(ItemPedidoTest, AKitItemWritesItsComponentsAndLoadsThemUnderIt) {
    Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, VarejoPreco, IdSubGrupo, "
            "TipoComposicao) VALUES (1, 1, 'KIT', 50, 10, 5)");
    Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, VarejoPreco, IdSubGrupo) "
            "VALUES (2, 2, 'PARAFUSO', 1, 10)");
    Executa("INSERT INTO TEstProdutoComposicao (IdProdutoPrincipal, IdProduto, Qtde) VALUES (1, 2, 2)");
    Pedido.IdPedido = 40;
    // Creating the item already builds its components from the composition table: 2 screws per kit
    // times 3 kits makes 6.
    auto kit = TItemPedido::CreateProduto(TProduto::Localiza(1), 3);
    ASSERT_EQ(kit->GetComposicao().Count(), 1);
    EXPECT_DOUBLE_EQ(kit->GetComposicao().GetItem(0)->Qtde, 6);
    EXPECT_TRUE(kit->GetComposicao().GetItem(0)->Componente);
    TItemPedido& ref = *kit;
    Itens->Adiciona(std::move(kit));
    Itens->Grava();
    // One row for the kit and one for the screw. The component's IdMovimentoOrigem holds the kit's
    // IdMovimento, so the kit's id has to be known before the component is written.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = 40").AsInteger(), 2);
    EXPECT_EQ(Valor("SELECT IdMovimentoOrigem FROM TEstProdutoMovimento WHERE IdProduto = 2").AsInteger(),
              ref.IdMovimento);
    // The kit itself moves no stock; its parts do.
    EXPECT_EQ(Valor("SELECT MovimentaEstoque FROM TEstProdutoMovimento WHERE IdProduto = 1").AsInteger(), 0);

    auto lidos = TItensPedido::Create(&Pedido);
    lidos->Carrega(40);
    // The component's row belongs to the same order but must not appear as an item of its own; it
    // is placed under its kit.
    ASSERT_EQ(lidos->Count(), 1);
    EXPECT_EQ(lidos->GetItem(0)->GetComposicao().Count(), 1);
    EXPECT_DOUBLE_EQ(lidos->GetItem(0)->GetComposicao().GetItem(0)->Qtde, 6);

    // A component whose kit row is gone stops the loading.
    Executa("ALTER TABLE TEstProdutoMovimento DROP CONSTRAINT TESTPRODUTOMOVIMENTO_FK_ORIGEM");
    Executa("UPDATE TEstProdutoMovimento SET IdMovimentoOrigem = 777 WHERE IdProduto = 2");
    try {
        lidos->Carrega(40);
        FAIL() << "loaded a component without its kit";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Item não encontrado! IdMovimento 777");
    }
}

TEST_F(ItemPedidoTest, PesticidePrescriptionsAreReplacedWhole) {
    Pedido.IdPedido = 50;
    TItemPedido& item = Adiciona(1, 80, 30, true);
    // NovoItem creates the entry inside the item's list and returns a reference to it, so filling
    // in the fields is enough.
    TItemPedidoDefensivo& primeira = item.Defensivos().NovoItem();
    primeira.NReceituario = "R-1";
    primeira.CPFRespTec = "123.456.789-09";
    item.Defensivos().NovoItem().NReceituario = "R-2";
    Itens->Grava();
    // Two prescriptions are stored by now. After the list is emptied and one is added, the save
    // must remove the old rows; if it merely inserted, the count below would be 3.
    item.Defensivos().Clear();
    item.Defensivos().NovoItem().NReceituario = "R-3";
    item.Defensivos().GetItem(0).CPFRespTec = "987.654.321-00";
    Itens->Grava();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaItemPedidoDefensivo WHERE IdMovimento = ?", {item.IdMovimento})
                  .AsInteger(),
              1);
    // The tax number is stored as digits alone, without the dots and the dash that were typed.
    EXPECT_EQ(Valor("SELECT CPFRespTec FROM TVdaItemPedidoDefensivo WHERE IdMovimento = ?", {item.IdMovimento})
                  .AsString(),
              "98765432100");

    auto lidos = TItensPedido::Create(&Pedido);
    lidos->Carrega(50);
    ASSERT_EQ(lidos->Count(), 1);
    ASSERT_EQ(lidos->GetItem(0)->Defensivos().Count(), 1);
    EXPECT_EQ(lidos->GetItem(0)->Defensivos().GetItem(0).NReceituario, "R-3");
}

TEST_F(ItemPedidoTest, RemovingAnItemDeletesItsRowsAndAuditsIt) {
    Pedido.IdPedido = 60;
    TItemPedido& item = Adiciona(1, 10);
    item.GetComissoes().Add(TComissionado::Localiza(7));
    Itens->Grava();
    // Works from the item itself: both its movement row and its commission row go.
    item.Exclui();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = 60").AsInteger(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaProdutoComissionado WHERE IdPedido = 60").AsInteger(), 0);
}

TEST_F(ItemPedidoTest, TheSellerOfTheOrderReachesEveryItem) {
    Adiciona(1, 10);
    TItemPedido& servico = Adiciona(1, 10, 20);
    servico.GetComissoes().Add(TComissionado::Localiza(8));
    Itens->GetItem(0)->GetComissoes().Add(TComissionado::Localiza(8));
    std::unique_ptr<TComissionado> ana = TComissionado::Localiza(7);
    // Both items have seller 8 at this point. The goods item still has one seller afterwards,
    // while the service item gains a second.
    Itens->DefineComissionado(*ana);
    EXPECT_EQ(Itens->GetItem(0)->GetComissoes().Count(), 1);
    EXPECT_EQ(servico.GetComissoes().Count(), 2);
    // Naming the same seller again must not add a duplicate to the service.
    Itens->DefineComissionado(*ana);
    EXPECT_EQ(servico.GetComissoes().Count(), 2);
}

// --- the status of the order's rows -------------------------------------------

namespace {

std::string Linha(int32_t idMovimento) {
    return Valor("SELECT COALESCE(CAST(IdRegistro AS VARCHAR(10)), '-') || ' ' || COALESCE(Valido, '-') || ' ' || "
                 "COALESCE(CAST(CAST(EstReservado AS INTEGER) AS VARCHAR(10)), '-') || ' ' || "
                 "COALESCE(TipoEntrega, '-') || ' ' || IIF(RegistroData IS NULL, 'sem data', 'com data') "
                 "FROM TEstProdutoMovimento WHERE IdMovimento = ?",
                 {idMovimento})
        .AsString();
}

// Expects a single lot row per order, as the tests insert it.
std::string StatusLote(int32_t idPedido) {
    return Valor("SELECT Status FROM TEstProdutoMovimentoLote WHERE IdPedido = ?", {idPedido}).AsString();
}

}  // namespace

TEST_F(ItemPedidoTest, RegisteringAndUnregisteringChangeTheRowsByKind) {
    // Registering fills in the register id and date, except for tvOrcamento, whose row stays as it
    // was. Undoing it clears both and reserves the 2 units again, but not for tvEntregaFutura. The
    // lot goes to V for tvVenda and tvEntregaFutura and returns to R; for the other two it is R
    // throughout.
    struct Caso {
        uint8_t TipoOperacao;
        const char* Registrada;
        const char* LoteRegistrado;
        const char* Desfeita;
        const char* LoteDesfeito;
    } casos[] = {
        {tvVenda, "33 S 0 I com data", "V", "- S 2 I sem data", "R"},
        {tvVendaCozia, "33 S 0 I com data", "R", "- S 2 I sem data", "R"},
        {tvEntregaFutura, "33 S 0 F com data", "V", "- S 0 I sem data", "R"},
        {tvOrcamento, "- S - - sem data", "R", "- S - - sem data", "R"},
    };
    int pedido = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(int(caso.TipoOperacao));
        Itens->Clear();
        Pedido.IdPedido = ++pedido;
        Pedido.Operacao->TipoOperacao = caso.TipoOperacao;
        Pedido.Status = spPendente;
        TItemPedido& item = Adiciona(2, 10);
        Itens->Grava();
        // The reserve is set to 0 by hand, so that the 2 found after the undoing can come from
        // CancelaRegistro alone.
        Executa("UPDATE TEstProdutoMovimento SET EstReservado = 0 WHERE IdMovimento = ?", {item.IdMovimento});
        if (caso.TipoOperacao == tvOrcamento) {
            Executa("UPDATE TEstProdutoMovimento SET EstReservado = NULL WHERE IdMovimento = ?", {item.IdMovimento});
        }
        // The lot row is inserted by the test with status R; the order id serves as lot id too,
        // which keeps the cases apart.
        Executa("INSERT INTO TEstProdutoMovimentoLote (Empresa, IdMovimentoLote, IdPedido, Status, Qtde) "
                "VALUES (1, ?, ?, 'R', 2)",
                {pedido, pedido});
        Itens->Registra(33);
        EXPECT_EQ(Linha(item.IdMovimento), caso.Registrada);
        EXPECT_EQ(StatusLote(pedido), caso.LoteRegistrado);
        Itens->CancelaRegistro();
        EXPECT_EQ(Linha(item.IdMovimento), caso.Desfeita);
        EXPECT_EQ(StatusLote(pedido), caso.LoteDesfeito);
    }
}

TEST_F(ItemPedidoTest, CancellingFreesTheSerialNumbersAndRestoringRevalidates) {
    // An id of 0 means the order was never stored. Both calls have to refuse it, so they are run
    // through the same check by member pointer.
    Pedido.IdPedido = 0;
    for (auto operacao : {&TItensPedido::CancelaMovimentos, &TItensPedido::AnulaCancelamento}) {
        try {
            (Itens.get()->*operacao)();
            ADD_FAILURE() << "changed the rows of an order without id";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Id do Pedido não está definido!");
        }
    }
    Pedido.IdPedido = 70;
    TItemPedido& item = Adiciona(1, 10);
    // Serial control is switched on before the save, and the number is given to the item, so that
    // the cancellation has one to release.
    item.Produto().ControlaNumSerie = true;
    item.NumeroDeSerie = "SN-9";
    Itens->Grava();
    Executa("INSERT INTO TEstProdutoMovimentoLote (Empresa, IdMovimentoLote, IdPedido, Status, Qtde) "
            "VALUES (1, 1, 70, 'R', 1)");
    // Three things change: the movement is no longer valid, the lot gets status C, and the serial
    // number is listed among the free ones.
    Itens->CancelaMovimentos();
    EXPECT_EQ(Valor("SELECT Valido FROM TEstProdutoMovimento WHERE IdMovimento = ?", {item.IdMovimento}).AsString(),
              "N");
    EXPECT_EQ(StatusLote(70), "C");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoNumSerie WHERE IdProduto = ? AND NumeroSerie = 'SN-9'",
                    {item.IdProduto})
                  .AsInteger(),
              1);
    // A second cancellation finds the number free already.
    EXPECT_NO_THROW(Itens->CancelaMovimentos());
    // The way back: the movement is valid again and the lot returns to R.
    Itens->AnulaCancelamento();
    EXPECT_EQ(Valor("SELECT Valido FROM TEstProdutoMovimento WHERE IdMovimento = ?", {item.IdMovimento}).AsString(),
              "S");
    EXPECT_EQ(StatusLote(70), "R");
}

TEST_F(ItemPedidoTest, AnExpeditionMayNotLeaveANegativeQuantityToWithdraw) {
    Pedido.IdPedido = 80;
    Pedido.Operacao->TipoOperacao = tvEntregaFutura;
    Adiciona(5, 10);
    Itens->Grava();
    // The id is copied out before Clear, after which the item must not be read any more.
    const int32_t origem = Itens->GetItem(0)->IdMovimento;
    Itens->Clear();
    Pedido.IdPedido = 81;
    Pedido.Operacao->TipoOperacao = tvExpedicao;
    // Links the expedition to the movement of order 80 from which its goods are withdrawn.
    Adiciona(2, 10).IdMovimentoOrigem = origem;
    Itens->Grava();
    EXPECT_NO_THROW(Itens->ValidaExpedicao());
    // The negative figure is placed on the row of order 80, not on the expedition's own, so the
    // check has to follow IdMovimentoOrigem to find it.
    Executa("UPDATE TEstProdutoMovimento SET EstARetirar = -1 WHERE IdMovimento = ?", {origem});
    try {
        Itens->ValidaExpedicao();
        FAIL() << "an expedition left a negative quantity to withdraw";
    } catch (const DovException& e) {
        EXPECT_STREQ(e.what(), "Não foi possível registrar esta operação !!!\r\nAlgums produtos ficarão com "
                               "estoque a retirar negativo.\r\nCancele e repita a operação...");
    }
    // The deletion goes by the current order, 81. The movement of order 80 stays, although the
    // expedition refers to it.
    Itens->ExcluiMovimentos();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = 81").AsInteger(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = 80").AsInteger(), 1);
}

TEST_F(ItemPedidoTest, AnItemsSellersAreLoadedWithTheirRowsBaseAndKind) {
    Pedido.IdPedido = 90;
    TItemPedido& item = Adiciona(1, 10);
    auto ana = TComissionado::Localiza(7);
    // The last decimal is there on purpose: were the base stored with two decimals, 50.5001 would
    // come back as 50.50.
    ana->BaseComissao = Currency::FromScaled(505001);  // 50.5001
    item.GetComissoes().Add(std::move(ana));
    Itens->Grava();
    auto comissoes = TComissoesDoItem::Create(&item);
    comissoes->Carrega(item.IdMovimento);
    ASSERT_EQ(comissoes->Count(), 1);
    EXPECT_EQ(comissoes->GetComissionado(0)->Nome, "ANA");
    EXPECT_EQ(comissoes->GetComissionado(0)->BaseComissao, Currency::FromScaled(505001));
    EXPECT_EQ(comissoes->GetComissionado(0)->Tipo, 1);

    auto copia = TComissoesDoItem::Create(&item);
    copia->Assign(comissoes.get());
    EXPECT_EQ(copia->Count(), 1);
    // The copy has seller objects of its own, so changing one list does not affect the other.
    EXPECT_NE(copia->GetComissionado(0), comissoes->GetComissionado(0));

    // The commission row still names seller 7, but the seller is gone; loading must throw and not
    // hand back an incomplete list.
    Executa("DELETE FROM TVdaComissionado WHERE IdComissionado = 7");
    EXPECT_THROW(comissoes->Carrega(item.IdMovimento), ERecordNotFound);
}

// --- promotions and price lists ---------------------------------------------------

TEST_F(ItemPedidoTest, APromotionInForceGivesItsPriceByTheTerms) {
    // The cash price is 8.5 and the price in instalments 9.25, so the value shows which one was
    // picked. A club promotion needs a client who is a member; without one the product keeps its
    // 10.
    struct Caso {
        const char* Nome;
        bool Clube;
        bool ComCliente;
        bool Membro;
        uint8_t TipoCondicao;
        bool Aplica;
        double Valor;
    } casos[] = {
        {"at sight", false, false, false, tcAVista, true, 8.5},
        {"in instalments", false, false, false, tcMensal, true, 9.25},
        {"club, member", true, true, true, tcMensal, true, 9.25},
        {"club, not a member", true, true, false, tcMensal, false, 10},
        {"club, no client record", true, false, false, tcMensal, false, 10},
    };
    auto cliente = TCliente::Create();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // Takes away the promotion of the previous case, so that one at most is in force.
        Executa("DELETE FROM TEstProdutoPromocao");
        // The promotion has to exist before its product is added, so its id is foretold: Adiciona
        // raises the counter first, which makes the next product UltimoProduto + 1. The period
        // runs from a day ago to a day ahead.
        Executa("INSERT INTO TEstProdutoPromocao (Empresa, IdProduto, Origem, Inicio, Termino, PrecoVista, "
                "PrecoPrazo, ClubeDesconto) VALUES (1, ?, 0, CURRENT_TIMESTAMP - 1, CURRENT_TIMESTAMP + 1, 8.5, "
                "9.25, ?)",
                {UltimoProduto + 1, caso.Clube ? "S" : "N"});
        cliente->ClubeDesconto = caso.Membro;
        Pedido.Cliente = caso.ComCliente ? cliente.get() : nullptr;
        Pedido.Condicao->Tipo = caso.TipoCondicao;
        TItemPedido& item = Adiciona(1, 10);
        EXPECT_EQ(item.PromocaoAplicada, caso.Aplica);
        EXPECT_DOUBLE_EQ(item.Valor, caso.Valor);
    }
    Pedido.Cliente = nullptr;
}

TEST_F(ItemPedidoTest, AClientsPriceListGivesSubgroupDiscountsAndProductPrices) {
    auto lista = TPrecosDiferenciados::Create();
    auto porSubGrupo = TPrecoDiferenciado::Create();
    porSubGrupo->IdSubGrupo = 10;
    porSubGrupo->Desconto = 10;
    lista->Adiciona(std::move(porSubGrupo));
    TItemPedido& doSubGrupo = Adiciona(1, 20);
    // Placed in subgroup 20, so the 10% for subgroup 10 cannot touch it and its new price comes
    // from the product entry alone.
    TItemPedido& doProduto = Adiciona(1, 20, 20);
    auto porProduto = TPrecoDiferenciado::Create();
    porProduto->IdProduto = doProduto.IdProduto;
    // 175000 scaled is 17.5000; it replaces the product's price of 20. The subgroup entry works
    // differently, as a discount: 10% of 20 is 2.
    porProduto->Preco = Currency::FromScaled(175000);
    lista->Adiciona(std::move(porProduto));
    Itens->AplicaPrecosDiferenciados(lista.get());
    EXPECT_EQ(doSubGrupo.Desconto, C(2));
    EXPECT_DOUBLE_EQ(doProduto.Valor, 17.5);

    // An item added later gets the list too.
    TItemPedido& novo = Adiciona(2, 20);
    // The collection keeps the list in use after the call: 2 x 20 = 40, and 10% of that is 4.
    EXPECT_EQ(novo.Desconto, C(4));
}

TEST_F(ItemPedidoTest, WholesalePricesApplyFromTheirQuantity) {
    // One quantity below the threshold of 6 and one exactly on it, to show that the threshold
    // itself already earns the wholesale price.
    for (double qtde : {2.0, 6.0}) {
        auto produto = Produto(++UltimoProduto, 10);
        produto->AtacadoPreco = 9;
        produto->AtacadoQtde = 6;
        Itens->Adiciona(TItemPedido::CreateProduto(std::move(produto), qtde));
    }
    Itens->AplicaPromocoes();
    EXPECT_DOUBLE_EQ(Itens->GetItem(0)->Valor, 10);
    EXPECT_DOUBLE_EQ(Itens->GetItem(1)->Valor, 9);
    // The wholesale price is marked like a typed one, the mark that makes ordinary repricing leave
    // a price alone.
    EXPECT_TRUE(Itens->GetItem(1)->PrecoEditado);
    Itens->RemovePromocoes();
    EXPECT_FALSE(Itens->GetItem(1)->PrecoEditado);
    // The wholesale unit price stays until the prices are applied again.
    EXPECT_DOUBLE_EQ(Itens->GetItem(1)->Valor, 9);
}

TEST_F(ItemPedidoTest, ClearingDiscountsSparesTypedPricesUnlessForced) {
    TItemPedido& tabela = Adiciona(1, 10);
    tabela.SetValorDesconto(C(1));
    TItemPedido& digitado = Adiciona(1, 10);
    digitado.SetValorUnitario(12);
    digitado.SetValorDesconto(C(1));
    // Unforced, the item at table price loses its discount of 1, while the item with the typed
    // price of 12 keeps its own.
    Itens->LimpaDescontos(false);
    EXPECT_EQ(tabela.Desconto, C(0));
    EXPECT_EQ(digitado.Desconto, C(1));
    // Forced, the discount goes and the price is no longer a typed one:
    // the next pricing gives the table price.
    Itens->LimpaDescontos(true);
    EXPECT_EQ(digitado.Desconto, C(0));
    EXPECT_FALSE(digitado.PrecoEditado);
    Itens->AtualizaPrecos();
    EXPECT_DOUBLE_EQ(digitado.Valor, 10);

    // 5% of 10 is 0.5 on both items. The second gets it as well, because the forced clearing took
    // away its typed mark.
    Itens->AplicaDescontoCliente(5);
    EXPECT_EQ(tabela.Desconto, C(0.5));
    EXPECT_EQ(digitado.Desconto, C(0.5));
}
