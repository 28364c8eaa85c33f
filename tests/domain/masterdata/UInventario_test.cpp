/*
 * Checks stock counts and the scale labels that carry a price. The label tests set the code length
 * parameter and then decode a text into total, quantity and unit price. The count tests either
 * load a stored row or build a TInventario, hand it items and call Save, which numbers the count
 * and writes stock movements; the outcome is read back with SQL from the count, movement, stock
 * and batch tables. Fixtures build on each other: the base one supplies database and services, and
 * the one for products adds the rows needed before products are created.
 */
#include "domain/masterdata/UInventario.h"

#include "domain/masterdata/ULoteProduto.h"
#include "foundation/DovEventBus.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/UCatalogoParametros.h"
#include "foundation/UParametros.h"
#include "platform/Exception.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class InventarioTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

// Returns the message of what the action throws, or "(nada)" when it throws nothing, so a missing
// exception shows up as a plain text mismatch. Only types derived from std::exception are caught;
// others would end the test.
std::string MensagemDe(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nada)";
}

}  // namespace

// ---------------------------------------------------------------------------
// Scale labels

namespace {

// One label and what it must decode to. Example with a code length of 4: 2000100012345 splits into
// 2, 0001, 0001234 and 5; the value 0001234 is in cents, so Total is 12.34, and divided by
// PrecoUnitario 24.68 it gives Qtde 0.5. At most ten value digits are read: 20001000123456789
// gives 0001234567, or 12345.67, and the final 89 is ignored.
struct CasoEtiqueta {
    const char* Descricao;
    int TamanhoCodigo;  // VdaTamanhoCodigoBalanca
    const char* Codigo;
    double PrecoUnitario;
    double Total;
    // Compared as a double and not rounded to four places: 10.00 at 3.00 must give 10.0 / 3.0.
    double Qtde;
    double Unitario;
};

// Each label: a leading digit, the product code of the length the
// parameter gives, the value digits, a check digit.
const CasoEtiqueta CasosEtiqueta[] = {
    {"código de 4: sete dígitos de valor", 4, "2000100012345", 24.68, 12.34, 0.5, 24.68},
    {"código de 5: seis dígitos de valor", 5, "2000120012345", 24.68, 12.34, 0.5, 24.68},
    {"código de 6: cinco dígitos de valor", 6, "2000123012345", 24.68, 12.34, 0.5, 24.68},
    {"código de 1: dez dígitos de valor", 1, "2100000012345", 24.68, 12.34, 0.5, 24.68},
    {"código de 0: só os dez primeiros", 0, "2000000123499", 10.00, 12.34, 1.234, 10.00},
    {"etiqueta longa: só dez dígitos após o código", 4, "20001000123456789", 100.00, 12345.67, 123.4567, 100.00},
    {"quantidade de dízima: o unitário em quatro casas", 4, "2000100010005", 3.00, 10.00, 10.0 / 3.0, 3.00},
    {"total zero: quantidade zero, o unitário dado", 4, "2000100000005", 9.99, 0, 0, 9.99},
};

class EtiquetaBalancaTest : public InventarioTest, public ::testing::WithParamInterface<CasoEtiqueta> {};

}  // namespace

TEST_P(EtiquetaBalancaTest, DecodesTheTotalAfterTheProductCode) {
    const CasoEtiqueta& caso = GetParam();
    // The decoder takes the code length from this stored parameter, not from an argument, so it
    // has to be written before either call below.
    GravaParametro(TParametroEnum::VdaTamanhoCodigoBalanca, caso.TamanhoCodigo);
    EXPECT_EQ(EtiquetaValorTotal(caso.Codigo), Currency(caso.Total));
    RValoresEtiqueta valores;
    // The price passed in is the divisor for the quantity. With a total of zero the quantity is 0
    // and Unitario is still the given 9.99.
    DecodificaEtiquetaBalanca(caso.Codigo, valores, Currency(caso.PrecoUnitario));
    EXPECT_EQ(valores.Total, Currency(caso.Total));
    EXPECT_DOUBLE_EQ(valores.Qtde, caso.Qtde);
    EXPECT_EQ(valores.Unitario, Currency(caso.Unitario));
}

INSTANTIATE_TEST_SUITE_P(Layouts, EtiquetaBalancaTest, ::testing::ValuesIn(CasosEtiqueta));

TEST_F(InventarioTest, TheDefaultProductCodeOnALabelHasFourDigits) {
    EXPECT_EQ(EtiquetaValorTotal("2000100012345"), Currency(12.34));
}

// A zero price is reported with its own message before a quantity can come out as infinity; a zero
// total, by contrast, is accepted.
TEST_F(InventarioTest, AZeroUnitPriceIsADivisionByZero) {
    RValoresEtiqueta valores;
    EXPECT_EQ(MensagemDe([&] { DecodificaEtiquetaBalanca("2000100012345", valores, Currency(0)); }),
              "Divisão Por Zero!");
}

TEST_F(InventarioTest, ALabelWithoutValueDigitsIsNotANumber) {
    GravaParametro(TParametroEnum::VdaTamanhoCodigoBalanca, 6);
    // With a code length of 6 the text splits into 2, 000123 and 5, which leaves no digits for the
    // value. That is an error and not a total of zero.
    EXPECT_THROW(EtiquetaValorTotal("20001235"), EConvertError);
    GravaParametro(TParametroEnum::VdaTamanhoCodigoBalanca, 4);
    // Here the value part is A00123, and one letter is enough to reject the label.
    EXPECT_THROW(EtiquetaValorTotal("20001A001234"), EConvertError);
}

// ---------------------------------------------------------------------------
// Status and kind texts

TEST_F(InventarioTest, StatusAndKindTextsConvertWithoutRegardToCase) {
    EXPECT_EQ(StrToStatusInventario("ABERTO"), siAberto);
    EXPECT_EQ(StrToStatusInventario("cancelado"), siCancelado);
    EXPECT_EQ(StrToStatusInventario("Efetivado"), siEfetivado);
    EXPECT_EQ(StrToTipoInventario("aju"), tiAjuste);
    EXPECT_EQ(StrToTipoInventario("INV"), tiInventario);
    // The message names the function and repeats the rejected text, so both are part of what
    // callers may show.
    EXPECT_EQ(MensagemDe([] { StrToStatusInventario("FECHADO"); }),
              "StrToStatusInventario: Conversão falhou!\r\nValor (FECHADO) recebido não é válido");
    // An empty text gets no default kind; it fails like an unknown one.
    EXPECT_EQ(MensagemDe([] { StrToTipoInventario(""); }),
              "StrToTipoInventario: Conversão falhou!\r\nValor () recebido não é válido");
}

// ---------------------------------------------------------------------------
// Loading a count

TEST_F(InventarioTest, AStoredCountLoadsWithItsStatusAndKind) {
    ExecSQL("INSERT INTO TEstInventario (Empresa, IdInventario, IdAlmox, AberturaData, AberturaHora, "
            "EncerramentoIdUsuario, CancelIdUsuario, BloqueiaProduto, Situacao, Obs, Usuario, IdUsuario, Tipo) "
            "VALUES (1, 7, 2, '2026-03-04', '10:11:12', 5, 6, 'S', 'EFETIVADO', 'CONTAGEM', 'ANA', 3, 'INV')");
    // The count is created for stock location 1 while the row says 2, so the check on IdAlmox
    // proves that Load replaces the value given to Create.
    auto inventario = TInventario::Create(1, tmInventario);
    inventario->Load(7);
    EXPECT_EQ(inventario->IdInventario, 7);
    EXPECT_EQ(inventario->IdAlmox, 2);
    EXPECT_EQ(inventario->Situacao, siEfetivado);
    EXPECT_EQ(inventario->Tipo, tiInventario);
    EXPECT_TRUE(inventario->BloqueiaProduto);
    EXPECT_EQ(inventario->AberturaHora, "10:11:12");
    EXPECT_EQ(inventario->EncerramentoIdUsuario, 5);
    EXPECT_EQ(inventario->CancelIdUsuario, 6);
    EXPECT_EQ(inventario->Obs, "CONTAGEM");
    EXPECT_EQ(inventario->Usuario, "ANA");
    EXPECT_EQ(inventario->IdUsuario, 3);
}

TEST_F(InventarioTest, ACountOfAnotherCompanyOrNoneIsNotFound) {
    // Number 7 exists, but for company 2 only, while the object works for company 1. Count numbers
    // are therefore looked up within a company.
    ExecSQL("INSERT INTO TEstInventario (Empresa, IdInventario, Situacao, Tipo) VALUES (2, 7, 'ABERTO', 'AJU')");
    auto inventario = TInventario::Create(1, tmInventario);
    EXPECT_EQ(MensagemDe([&] { inventario->Load(7); }), "Inventário de estoque não econtrado para código: 7");
    EXPECT_THROW(inventario->Load(8), ERecordNotFound);
}

TEST_F(InventarioTest, AStoredStatusOutsideTheListDoesNotLoad) {
    ExecSQL("INSERT INTO TEstInventario (Empresa, IdInventario, Situacao, Tipo) VALUES (1, 7, 'PARADO', 'AJU')");
    auto inventario = TInventario::Create(1, tmInventario);
    // Searches for part of the message, so text around it does not matter. The status conversion
    // fails inside Load, and its error reaches the caller.
    EXPECT_NE(MensagemDe([&] { inventario->Load(7); }).find("Valor (PARADO) recebido não é válido"),
              std::string::npos);
}

TEST_F(InventarioTest, ANewCountTakesTheCurrentUserAndTheServerClock) {
    auto inventario = TInventario::Create(3, tmInventario);
    EXPECT_EQ(inventario->Empresa, 1);
    EXPECT_EQ(inventario->IdAlmox, 3);
    EXPECT_EQ(inventario->Usuario, "IMPORTACAO");
    // Date and time are compared with the object's own DataHora and not with a new clock reading,
    // which could differ by a second. In the format, nn stands for minutes.
    EXPECT_EQ(inventario->AberturaData, inventario->DataHora);
    EXPECT_EQ(inventario->AberturaHora, SysUtils::FormatDateTime("hh:nn:ss", inventario->DataHora));
    EXPECT_EQ(inventario->Situacao, siAberto);
    EXPECT_EQ(inventario->Tipo, tiAjuste);
    EXPECT_EQ(inventario->Itens().Count(), 0);
}

// ---------------------------------------------------------------------------
// Saving a count

namespace {

// Runs a query that yields a single number. The values fill the question marks from left to right,
// so their order must follow the SQL.
int Conta(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores).AsInteger();
}
Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// Records the product ids announced on the event bus. The bus is given a pointer to this object,
// so the destructor must unsubscribe it. The cast in Handle relies on the subscription naming
// TProdutoAtualizado alone; subscribing to a further event class would make it invalid.
class Ouvinte : public IEventSubscriber {
public:
    Ouvinte() { EventBus().Subscribe(this, {TProdutoAtualizado::ClassInfo()}); }
    ~Ouvinte() override { EventBus().Unsubscribe(this); }
    void Handle(TEvent& event) override { Ids.push_back(static_cast<TProdutoAtualizado&>(event).IdProduto); }
    std::vector<int32_t> Ids;
};

// Adds one group, one subgroup and one tax row to the new database, then offers helpers for
// products and items. SetUp runs after the base class members are built, so the database is ready
// for these inserts.
class InventarioProdutoTest : public InventarioTest {
protected:
    void SetUp() override {
        ExecSQL("INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (1, 'GERAL', 0, 1, 'REV')");
        ExecSQL("INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'GERAL')");
        ExecSQL("INSERT INTO TEstTributacao (IdTributacao, Tipo, Descricao) VALUES (600, 0, 'TRIBUTADO')");
    }
    int32_t NovoProduto(const std::string& descricao, bool controlaLote = false) {
        auto produto = TProduto::CreateCompleto(descricao, "", "22030000", 8.5);
        // Batch control has to be set before Save, since items later load the product from the
        // database by its id.
        produto->ControlaLote = controlaLote;
        produto->Save();
        return produto->IdProduto;
    }
    // Builds an item from a stored product. Quantidade is set after Load so that the caller's
    // figure is the one that stands. The caller owns the item until it is moved into a count.
    std::unique_ptr<TItemInventario> ItemDe(int32_t idProduto, double quantidade) {
        auto item = TItemInventario::Create();
        item->Load(idProduto);
        item->Quantidade = quantidade;
        return item;
    }
};

}  // namespace

TEST_F(InventarioProdutoTest, EachItemBecomesAStockMovementOfTheCount) {
    int32_t cerveja = NovoProduto("CERVEJA");
    int32_t vinho = NovoProduto("VINHO");
    // Created after both products are saved, so Ids holds just the events raised by saving the
    // count.
    Ouvinte ouvinte;
    auto inventario = TInventario::Create(1, tmInventario);
    inventario->Obs = "CONTAGEM";
    // The list takes over the item, which is why the test later reaches it through GetItem.
    inventario->Itens().Adiciona(ItemDe(cerveja, 4));
    // A negative quantity is allowed and takes stock out: with nothing in stock before, the
    // balance ends at -1.5.
    inventario->Itens().Adiciona(ItemDe(vinho, -1.5));
    ASSERT_TRUE(inventario->Save());

    EXPECT_EQ(inventario->IdInventario, 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstInventario WHERE Empresa = 1 AND IdInventario = 1 AND IdAlmox = 1 "
                    "AND Tipo = 'AJU' AND Usuario = 'IMPORTACAO' AND Obs = 'CONTAGEM' AND BloqueiaProduto = 'N'"),
              1);
    TItemInventario& primeiro = *inventario->Itens().GetItem(0);
    TItemInventario& segundo = *inventario->Itens().GetItem(1);
    EXPECT_EQ(primeiro.Sequencia, 1);
    EXPECT_EQ(segundo.Sequencia, 2);
    // Each item points back to its count without owning it, so the count must outlive any use of
    // this pointer.
    EXPECT_EQ(primeiro.Inventario, inventario.get());
    // Stops here if no movement was recorded, because the next query looks the movement up by this
    // id.
    ASSERT_GT(primeiro.IdMovimento, 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdMovimento = ? AND IdInventario = 1 "
                    "AND IdAlmox = 1 AND IdProduto = ? AND IdTipoMovimento = ? AND Qtde = 4 AND PrVenda = 8.5 "
                    "AND Descricao = 'CERVEJA'",
                    {primeiro.IdMovimento, cerveja, int(tmInventario)}),
              1);
    auto disponivel = [](int32_t id) {
        return Valor("SELECT EstDisponivel FROM TEstProdutoEstoque WHERE Empresa = 1 AND IdProduto = ? AND IdAlmox = 1",
                     {id})
            .AsDouble();
    };
    EXPECT_DOUBLE_EQ(disponivel(cerveja), 4);
    EXPECT_DOUBLE_EQ(disponivel(vinho), -1.5);
    // One event per item, in the order of the items.
    EXPECT_EQ(ouvinte.Ids, (std::vector<int32_t>{cerveja, vinho}));

    // Every save inserts a new count.
    inventario->Save();
    EXPECT_EQ(inventario->IdInventario, 2);
    // The same two items are moved again under count 2, so the beer goes from 4 to 4 + 4 = 8.
    // Saving an unchanged object twice is not harmless.
    EXPECT_DOUBLE_EQ(disponivel(cerveja), 8);
}

TEST_F(InventarioProdutoTest, ItemsWhoseBatchesDoNotAddUpWriteNothing) {
    int32_t cerveja = NovoProduto("CERVEJA");
    int32_t remedio = NovoProduto("REMEDIO", true);
    auto inventario = TInventario::Create(1, tmInventario);
    inventario->Itens().Adiciona(ItemDe(cerveja, 4));  // no batch control: not checked
    // This product needs batches, and none are given: they add up to 0 against a quantity of 5.
    inventario->Itens().Adiciona(ItemDe(remedio, 5));
    try {
        inventario->Save();
        FAIL() << "the count was saved";
    } catch (const EErroInventario& e) {
        // The number is the item's position in the list, counted from one and padded to three
        // digits.
        EXPECT_STREQ(e.what(), "Informe o lote de validade do item 002");
    }
    // The first item was valid, yet neither it nor the count's own row is stored: a failing item
    // stops the whole save.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstInventario"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdInventario IS NOT NULL"), 0);
}

TEST_F(InventarioProdutoTest, ABatchItemWritesItsBatchesAndTheirMovements) {
    int32_t remedio = NovoProduto("REMEDIO", true);
    auto item = ItemDe(remedio, 5);
    auto lote = ULoteProduto::NovoLoteProduto();
    lote->Numero = "L01";
    // Equals the item's quantity of 5; any other sum would make Save raise the error shown in the
    // test above.
    lote->Quantidade = 5;
    item->Lotes().Add(std::move(lote));
    item->NumerosSerieNovos.Add("NS-1");
    // Two serial numbers for a quantity of 5 are accepted, so unlike the batches they need not
    // match it.
    item->NumerosSerieNovos.Add("NS-2");
    auto inventario = TInventario::Create(1, tmInventario);
    inventario->Itens().Adiciona(std::move(item));
    inventario->Save();
    // The item was moved into the list and gets its movement id during Save, so it is read only
    // now.
    int32_t idMovimento = inventario->Itens().GetItem(0)->IdMovimento;
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimentoLote WHERE Empresa = 1 AND Lote = 'L01' AND Qtde = 5 "
                    "AND IdProduto = ? AND IdMovimento = ? AND IdInventario = ? AND TipoMovimento = ?",
                    {remedio, idMovimento, inventario->IdInventario, int(tmInventario)}),
              1);
    // The test sets a quantity and no balance; the batch's Saldo of 5 results from the movement.
    EXPECT_DOUBLE_EQ(Valor("SELECT Saldo FROM TEstProdutoLote WHERE Empresa = 1 AND IdProdutoPrincipal = ? "
                           "AND Lote = 'L01'",
                           {remedio})
                         .AsDouble(),
                     5);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoNumSerie WHERE IdProduto = ?", {remedio}), 2);
}

TEST_F(InventarioProdutoTest, TheStockOfAWholeUnitProductCountsWholeSaleUnits) {
    int32_t cerveja = NovoProduto("CERVEJA");
    // The packing must be stored before ItemDe, because the item picks up its factor of 2 when it
    // loads the product.
    ExecSQLFmt("UPDATE TEstProduto SET Embalagem = 'CX', QtdeEmbalagem = 2 WHERE IdProduto = %d", {cerveja});
    ExecSQLFmt("INSERT INTO TEstProdutoEstoque (Empresa, IdProdutoPrincipal, IdProduto, IdAlmox, EstDisponivel) "
               "VALUES (1, %d, %d, 1, 7)",
               {cerveja, cerveja});
    auto item = ItemDe(cerveja, 2);
    ASSERT_DOUBLE_EQ(item->UnidadeMedida.Fator, 2);
    // 7 units in packs of 2 make 3.5, cut down to 3 whole packs; adding the item's quantity of 2
    // gives the total of 5. Once Fracionado is set, the half pack counts and the stock is 3.5.
    EXPECT_DOUBLE_EQ(item->EstoqueAtual(), 3);
    EXPECT_DOUBLE_EQ(item->QuantidadeTotal(), 5);
    item->Fracionado = true;
    EXPECT_DOUBLE_EQ(item->EstoqueAtual(), 3.5);
    // A factor of zero gives a stock of 0 in place of a division by zero.
    item->UnidadeMedida.Fator = 0;
    EXPECT_DOUBLE_EQ(item->EstoqueAtual(), 0);
}

// Saving the product creates the count by itself: the initial 12 reach the stock through a count
// in location 1, and no TInventario is built here.
TEST_F(InventarioProdutoTest, ANewProductCountsItsInitialStockIn) {
    auto produto = TProduto::CreateCompleto("CERVEJA", "", "22030000", 8.5);
    produto->EstoqueInicial = 12;
    produto->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstInventario WHERE IdAlmox = 1"), 1);
    EXPECT_DOUBLE_EQ(Valor("SELECT EstDisponivel FROM TEstProdutoEstoque WHERE IdProduto = ? AND IdAlmox = 1",
                           {produto->IdProduto})
                         .AsDouble(),
                     12);
}
