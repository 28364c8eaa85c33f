/*
 * Checks how a stock movement is written: which stock columns each kind fills, how its id is
 * chosen and how the sellers attached to it follow. A test fills a TMovimentoProduto, calls Grava
 * and reads the row back by IdMovimento. Sellers are handed over through AdicionaComissoes before
 * Grava, which writes the movement first and then the sellers' rows, so a failure among the
 * sellers leaves the movement in place.
 */
#include "converter/engine/UMovimentoProdutoVorn.h"

#include "domain/orders/UComissoesDoItem.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using UMovimentoProdutoVorn::TMovimentoProduto;

namespace {

class MovimentoProdutoVornTest : public ::testing::Test {
protected:
    std::string Coluna(const std::string& expr, int id) {
        return SelectValueParams("SELECT " + expr + " FROM TEstProdutoMovimento WHERE IdMovimento = ?", {id})
            .AsString();
    }
    // A stock column in hundredths, "-" when the row leaves it out.
    std::string Centesimos(const char* coluna, int id) {
        // Scaling to whole hundredths gives text without decimals: 12.5 reads 1250. A stored 0
        // reads 0 and stays distinct from the dash of a NULL.
        return Coluna(std::string("COALESCE(CAST(CAST(") + coluna + " * 100 AS INTEGER) AS VARCHAR(20)), '-')", id);
    }
    int Conta(const std::string& tabela) { return SelectValueParams("SELECT COUNT(*) FROM " + tabela, {}).AsInteger(); }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(MovimentoProdutoVornTest, EachKindWritesOnlyItsOwnStockColumns) {
    struct TCaso {
        TTipoMovimentoProduto Tipo;
        double Qtde;
        const char* Disponivel;  // "-" : the column is not written
        const char* Reservado;
        const char* Condicional;
    };
    // Sales and service orders take 3 from available and put 3 in reserved; a conditional moves
    // its 2 into the conditional column. Future delivery, the unidentified kind and two of the
    // returns leave the three columns NULL, yet their row is still written.
    const TCaso casos[] = {
        {tmVenda, 3, "-300", "300", "-"},         {tmOrdemServico, 3, "-300", "300", "-"},
        {tmCondicional, 2, "-200", "-", "200"},   {tmEntregaFutura, 5, "-", "-", "-"},
        {tmInventario, 12.5, "1250", "-", "-"},   {tmOrcamento, 1, "-100", "-", "-"},
        {tmDevolucaoVenda, 1, "100", "-", "-"},   {tmTransferencia, 1, "-100", "-", "-"},
        {tmCompra, 4, "400", "-", "-"},           {tmTransfAlmoxarifado, 4, "400", "-", "-"},
        {tmNaoIdentificado, 4, "-", "-", "-"},    {tmDevolucaoCompra, 4, "-", "-", "-"},
        {tmDevolucaoCondicional, 4, "-", "-", "-"},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(int(caso.Tipo));
        auto m = TMovimentoProduto::Create(nullptr);
        m->IdProduto = 7;
        m->IdTipoMovimento = caso.Tipo;
        m->Qtde = caso.Qtde;
        m->Grava();
        ASSERT_GT(m->IdMovimento, 0);
        auto coluna = [&](const char* nome) { return Centesimos(nome, m->IdMovimento); };
        EXPECT_EQ(coluna("EstDisponivel"), caso.Disponivel);
        EXPECT_EQ(coluna("EstReservado"), caso.Reservado);
        EXPECT_EQ(coluna("EstCondicional"), caso.Condicional);
        // The flag is 1 even for kinds that fill no stock column, so it does not tell whether
        // stock changed.
        EXPECT_EQ(Coluna("MovimentaEstoque", m->IdMovimento), "1");
        EXPECT_EQ(Coluna("IdTipoMovimento", m->IdMovimento), std::to_string(int(caso.Tipo)));
    }
}

// What left the shop is no longer reserved: a reserving kind reserves the
// part not yet delivered, and a movement delivered whole reserves nothing.
TEST_F(MovimentoProdutoVornTest, AReservingKindReservesOnlyWhatIsNotDeliveredYet) {
    struct TCaso {
        TTipoMovimentoProduto Tipo;
        double Qtde;
        double Entregue;
        const char* Disponivel;
        const char* Reservado;
    };
    // Reserved is Qtde less QtdeEntregue, 3 - 1 = 2 giving 200, while available drops by the full
    // 3 at once. Delivered whole writes 0, not NULL.
    const TCaso casos[] = {
        {tmVenda, 3, 0, "-300", "300"},
        {tmVenda, 3, 1, "-300", "200"},
        {tmVenda, 3, 3, "-300", "0"},
        {tmOrdemServico, 2.5, 2.5, "-250", "0"},
        // A kind that reserves nothing is left as it was.
        {tmOrcamento, 2, 2, "-200", "-"},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(std::to_string(int(caso.Tipo)) + " " + std::to_string(caso.Entregue));
        auto m = TMovimentoProduto::Create(nullptr);
        m->IdProduto = 7;
        m->IdTipoMovimento = caso.Tipo;
        m->Qtde = caso.Qtde;
        m->QtdeEntregue = caso.Entregue;
        m->Grava();
        auto coluna = [&](const char* nome) { return Centesimos(nome, m->IdMovimento); };
        EXPECT_EQ(coluna("EstDisponivel"), caso.Disponivel);
        EXPECT_EQ(coluna("EstReservado"), caso.Reservado);
    }
}

TEST_F(MovimentoProdutoVornTest, APresetIdIsKeptWithoutDrawingAndASecondWriteFailsOnTheKey) {
    auto antes = GenId("TEstProdutoMovimento_Gen") ;
    auto m = TMovimentoProduto::Create(nullptr);
    // An id already set is used as it is; with none, as in the tests above, Grava fills it in.
    m->IdMovimento = 5000;
    m->Descricao = "FIXO";
    m->Grava();
    EXPECT_EQ(Coluna("Descricao", 5000), "FIXO");
    // GenId steps the generator by one itself; nothing else drew from it.
    EXPECT_EQ(GenId("TEstProdutoMovimento_Gen"), antes + 1);
    // Grava inserts again and does not turn into an update, so the same id breaks the key.
    EXPECT_THROW(m->Grava(), std::exception);
}

TEST_F(MovimentoProdutoVornTest, TheItemsSellersAreWrittenOnceEachAfterTheRowANewOneSavedFirst) {
    // Seller 3 is stored already, which is why the new seller below is expected to get id 4.
    Db.Connection().ExecuteDirect("INSERT INTO TVdaComissionado (Empresa, IdComissionado, Nome) VALUES (1, 3, 'JOAO')");
    auto m = TMovimentoProduto::Create(nullptr);
    m->IdPedido = 9;
    m->IdProduto = 7;
    auto comissoes = TComissoesDoItem::Create(m.get());
    auto joao = TComissionado::Create();
    joao->IdComissionado = 3;
    joao->BaseComissao = Currency(50);
    comissoes->Add(std::move(joao));
    auto repetido = TComissionado::Create();
    repetido->IdComissionado = 3;
    // A seller already in the list is not added twice; the count of 2 below is JOAO and ANA.
    EXPECT_EQ(comissoes->Add(std::move(repetido)), 0);
    auto ana = TComissionado::Create();
    // ANA has a name but no id, so she has to be saved as a seller before a commission row can
    // refer to her.
    ana->Nome = "ANA";
    comissoes->Add(std::move(ana));
    ASSERT_EQ(comissoes->Count(), 2);
    m->AdicionaComissoes(std::move(comissoes));
    m->Grava();
    EXPECT_EQ(SelectValueParams("SELECT Nome FROM TVdaComissionado WHERE IdComissionado = 4", {}).AsString(), "ANA");
    TSQLQuery q(&Db.Connection());
    q.SQL().SetText(
        "SELECT Empresa, IdPedido, Identificador, Tipo, IdComissionado, CAST(BaseComissao AS INTEGER) "
        "FROM TVdaProdutoComissionado ORDER BY IdComissionado");
    q.Open();
    std::vector<std::vector<int>> linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        std::vector<int> linha;
        for (int i = 0; i < 6; ++i) {
            linha.push_back(q.Fields(i).AsInteger());
        }
        linhas.push_back(linha);
    }
    // The movement's id goes into Identificador. JOAO keeps the base of 50 he was given; ANA was
    // given none and is written with 100.
    const std::vector<std::vector<int>> esperadas = {{1, 9, m->IdMovimento, 1, 3, 50},
                                                     {1, 9, m->IdMovimento, 1, 4, 100}};
    EXPECT_EQ(linhas, esperadas);
}

TEST_F(MovimentoProdutoVornTest, ASellersRowFailingLeavesTheMovementWrittenAndTheFailureToTheCaller) {
    // The same seller's name twice among new sellers: the second save refuses.
    Db.Connection().ExecuteDirect(
        "INSERT INTO TVdaComissionado (Empresa, IdComissionado, Nome, Ativo) VALUES (1, 1, 'ANA', 'S')");
    auto m = TMovimentoProduto::Create(nullptr);
    auto comissoes = TComissoesDoItem::Create(m.get());
    auto ana = TComissionado::Create();
    // The lower-case name collides with the stored ANA, since names are compared without regard to
    // case, and the refusal comes out of Grava to the caller.
    ana->Nome = "ana";
    comissoes->Add(std::move(ana));
    m->AdicionaComissoes(std::move(comissoes));
    try {
        m->Grava();
        FAIL() << "no failure";
    } catch (const DovException& e) {
        EXPECT_STREQ(e.what(), "Já existe um comissionado com o nome \"ana\" !!!");
    }
    EXPECT_EQ(Conta("TEstProdutoMovimento"), 1);
    EXPECT_EQ(Conta("TVdaProdutoComissionado"), 0);
}
