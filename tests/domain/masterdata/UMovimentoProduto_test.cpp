/*
 * Checks product movements against a test database: what Save writes, what it refuses, how the
 * stock table follows and how write conflicts are retried. DeltasEstoque turns a movement's kind,
 * quantity and location into up to four stock quantities, and one that is absent leaves its column
 * NULL in the movement's row. The stock totals follow those rows through insert, update and
 * delete. The pause between retries goes through the global function Aguarda, which tests replace
 * to record the times without sleeping and the fixture restores.
 */
#include "domain/masterdata/UMovimentoProduto.h"

#include "domain/masterdata/UEstoque.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using UMovimentoProduto::DeltasEstoque;
using UMovimentoProduto::TDeltasEstoque;

namespace {

// Runs a statement outside the movement class, for the grid and inventory rows that the tests need
// in place. Values, if given, are bound in the order of the ? marks.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// Counts the rows of all companies, so a result of 0 after a refusal also rules out a row written
// under another company.
int Movimentos() { return Valor("SELECT COUNT(*) FROM TEstProdutoMovimento").AsInteger(); }

Variant ColunaMovimento(const std::string& coluna, int id) {
    return Valor("SELECT " + coluna + " FROM TEstProdutoMovimento WHERE Empresa = 1 AND IdMovimento = ?", {id});
}

// Whether the movement's column is NULL (left out of its statement).
bool ColunaNula(const std::string& coluna, int id) {
    // Asks the database for NULL instead of reading the value, because a NULL converted to a
    // number could pass for 0. A missing row counts as 0 and gives false, so true also proves that
    // the row exists.
    return Valor("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE Empresa = 1 AND IdMovimento = ? AND " + coluna +
                     " IS NULL",
                 {id})
               .AsInteger() == 1;
}

// A stock quantity of product 11 (main product 10) of company 1, in base units.
double Estoque(const std::string& coluna, int almox = 1, int produto = 11) {
    // Works on one product at one location; the defaults are those used by Movimento and Entrada.
    return Valor("SELECT " + coluna + " FROM TEstProdutoEstoque WHERE Empresa = 1 AND IdProdutoPrincipal = 10 "
                 "AND IdProduto = ? AND IdAlmox = ?",
                 {produto, almox})
        .AsDouble();
}

// The database and the services are members, so they are built anew for each test and the expected
// row counts start from an empty movement table.
class MovimentoProdutoTest : public ::testing::Test {
protected:
    void SetUp() override { FAguarda = UMovimentoProduto::Aguarda; }
    // Aguarda is global, and some tests set it to a lambda that captures their local variables by
    // reference. Restoring it here, even after a failed assertion, keeps that lambda from being
    // called once those variables are gone.
    void TearDown() override { UMovimentoProduto::Aguarda = FAguarda; }

    // A movement of that kind of product 11 (main product 10) at location
    // 1, from purchase invoice 500.
    static std::unique_ptr<TMovimentoProduto> Movimento(TTipoMovimentoProduto tipo, double qtde) {
        auto m = TMovimentoProduto::Create(tipo);
        m->IdProduto = 11;
        m->IdProdutoPrincipal = 10;
        m->Descricao = "CANETA AZUL";
        m->Qtde = qtde;
        m->QtdeEmbalagem = 1;
        // Meets the rule that a movement needs an origin. Tests of that rule set it back to 0
        // first.
        m->IdNotaEntrada = 500;
        return m;
    }

    // A purchase that brings qtde units into stock.
    static void Entrada(double qtde, int almox = 1) {
        // Goes through Save like any other movement, so the starting stock is itself the result of
        // a written row.
        auto compra = Movimento(tmCompra, qtde);
        compra->IdAlmox = almox;
        compra->Save();
    }

    // Until this is called a movement may take the stock below zero, as the round-trip test does
    // by selling from an empty location.
    static void RecusaEstoqueNegativo() { GravaParametro(TParametroEnum::GerEstoqueNegativo, false); }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;

private:
    std::function<void(int)> FAguarda;
};

}  // namespace

TEST(DeltasEstoque, EachKindWritesItsOwnStockColumns) {
    const double q = 4;
    // The four entries are EstDisponivel, EstReservado, EstCondicional and EstPedido, in that
    // order. With q = 4 a sale at location 1 gives -4 and 4 in the first two and nothing in the
    // others; at location 99 it gives only the -4.
    const TDeltasEstoque nenhum{};
    const TDeltasEstoque sai{-q, {}, {}, {}};
    const TDeltasEstoque entra{q, {}, {}, {}};
    const TDeltasEstoque reserva{-q, q, {}, {}};
    struct Caso {
        TTipoMovimentoProduto Tipo;
        TDeltasEstoque Almox1;
        TDeltasEstoque Almox99;
    };
    const Caso casos[] = {
        {tmNaoIdentificado, nenhum, nenhum},
        {tmVenda, reserva, sai},  // no reservation in the accounting stock
        {tmOrcamento, nenhum, nenhum},
        {tmCondicional, {-q, {}, q, {}}, {-q, {}, q, {}}},
        {tmEntregaFutura, nenhum, nenhum},
        {tmDevolucaoVenda, entra, entra},
        {tmInventario, entra, entra},
        {tmTransferencia, sai, sai},
        {tmOrdemServico, reserva, sai},
        {tmCompra, entra, entra},
        {tmTransfAlmoxarifado, entra, entra},
        {tmDevolucaoCompra, sai, sai},
        {tmRemessa, sai, sai},
        {tmCompraCancelamento, entra, entra},
        {tmCompra2, {{}, {}, {}, q}, {{}, {}, {}, q}},
        {tmCompraEstorno, entra, entra},
        {tmEntregaFuturaExpedicao, sai, sai},
        {tmComposicao, entra, entra},
        {tmFaturamentoCondicional, nenhum, nenhum},
        {tmRetornoDeProdutoLocado, entra, entra},
        {tmDevolucaoCondicional, nenhum, nenhum},
    };
    // Ties the table to the number of kinds, so a kind added to the enumeration fails here until
    // its columns are stated.
    ASSERT_EQ(std::size(casos), size_t(TipoMovimentoProdutoCount));
    for (const Caso& c : casos) {
        EXPECT_EQ(DeltasEstoque(c.Tipo, q, 1), c.Almox1) << int(c.Tipo);
        EXPECT_EQ(DeltasEstoque(c.Tipo, q, 99), c.Almox99) << int(c.Tipo);
    }
    // The kinds run from 0 to 20, so 21 is the first value outside them. It must yield no stock
    // change instead of an arbitrary one.
    EXPECT_EQ(DeltasEstoque(TTipoMovimentoProduto(21), q, 1), nenhum);
}

TEST_F(MovimentoProdutoTest, AMovementRoundTripsThroughItsRow) {
    // Set before the movement is created, because Create takes the default location from this
    // parameter.
    GravaParametro(TParametroEnum::EstAlmoxPadrao, 3);
    auto m = Movimento(tmVenda, 2.5);
    EXPECT_EQ(m->IdAlmox, 3);
    EXPECT_TRUE(m->Valido);
    EXPECT_TRUE(m->MovimentaEstoque);
    m->IdNotaEntrada = 0;
    // Takes over as the origin now that the purchase invoice is 0; with neither set the save would
    // be refused.
    m->IdNotaEletronica = 71;
    m->IdMovimentoOrigem = 0;
    m->QtdeEntregue = 1;
    m->QtdeEmbalagem = 6;
    m->PrVenda = 3.75;
    m->Valor = 9.375;
    m->TotalBruto = 9.38;
    m->Desconto = 0.5;
    m->DescontoEmValor = true;
    m->UnitarioLiquido = 3.55;
    m->TotalLiquido = 8.88;
    m->Fabrica_Atual = 1.1;
    m->Fabrica_MedioAtual = 1.2;
    m->Nota_Atual = 1.3;
    m->Nota_MedioAtual = 1.4;
    m->Reposicao_Atual = 1.5;
    m->Reposicao_MedioAtual = 1.6;
    m->MovimentaEstoqueContabil = true;
    m->MovimentaFinanceiro = true;
    m->MovimentaEstatistica = true;
    m->IdTransfAlmox = 72;
    m->IdInventario = 73;
    m->IdProducao = 74;
    m->IdRetorno = 75;
    m->Save();
    const int id = m->GetIdMovimento();
    EXPECT_GT(id, 0);
    // GEN_ID with a step of 0 reads the generator without advancing it, so equality shows that the
    // movement's id was drawn from it.
    EXPECT_EQ(Valor("SELECT GEN_ID(TEstProdutoMovimento_Gen, 0) FROM RDB$DATABASE").AsInteger(), id);

    IQueryPtr q = NewQuery();
    q->SQL().SetText("SELECT * FROM TEstProdutoMovimento WHERE Empresa = 1 AND IdMovimento = :Id");
    q->ParamByName("Id").SetAsInteger(id);
    q->Open();
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->FieldByName("IdTipoMovimento").AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("DescontoEmValor").AsString(), "S");
    EXPECT_EQ(q->FieldByName("Valido").AsString(), "S");
    // The flags are stored in two ways: the two stock flags as 1 or 0, the others checked here as
    // S or N. Loading has to convert both back to bool.
    EXPECT_EQ(q->FieldByName("MovimentaEstoque").AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("MovimentaEstoqueContabil").AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("MovimentaFinanceiro").AsString(), "S");
    EXPECT_EQ(q->FieldByName("ProdutoGenerico").AsString(), "N");
    // Two fields go to columns with other names: IdProducao to IdComposicao and IdTransfAlmox to
    // IdTransfAlmoxarifado. A swap in either direction would show here or in the reload below.
    EXPECT_EQ(q->FieldByName("IdComposicao").AsInteger(), 74);
    EXPECT_EQ(q->FieldByName("IdTransfAlmoxarifado").AsInteger(), 72);
    EXPECT_EQ(q->FieldByName("EstDisponivel").AsFloat(), -2.5);
    EXPECT_EQ(q->FieldByName("EstReservado").AsFloat(), 2.5);
    EXPECT_TRUE(q->FieldByName("EstCondicional").IsNull());
    EXPECT_TRUE(q->FieldByName("EstPedido").IsNull());

    // A fresh object, so each value checked below must come from the row and cannot be left over
    // from m.
    auto lido = TMovimentoProduto::Create();
    lido->LoadFromDataSet(q->DataSet());
    EXPECT_EQ(lido->GetIdMovimento(), id);
    EXPECT_EQ(lido->GetTipoMovimento(), tmVenda);
    EXPECT_EQ(lido->IdAlmox, 3);
    EXPECT_EQ(lido->IdProduto, 11);
    EXPECT_EQ(lido->IdProdutoPrincipal, 10);
    EXPECT_EQ(lido->Descricao, "CANETA AZUL");
    EXPECT_EQ(lido->Qtde, 2.5);
    EXPECT_EQ(lido->QtdeEntregue, 1);
    EXPECT_EQ(lido->QtdeEmbalagem, 6);
    EXPECT_EQ(lido->PrVenda, 3.75);
    EXPECT_EQ(lido->Valor, 9.375);
    EXPECT_EQ(lido->TotalBruto, 9.38);
    EXPECT_EQ(lido->Desconto, 0.5);
    EXPECT_TRUE(lido->DescontoEmValor);
    EXPECT_EQ(lido->UnitarioLiquido, 3.55);
    EXPECT_EQ(lido->TotalLiquido, 8.88);
    EXPECT_EQ(lido->Fabrica_Atual, 1.1);
    EXPECT_EQ(lido->Fabrica_MedioAtual, 1.2);
    EXPECT_EQ(lido->Nota_Atual, 1.3);
    EXPECT_EQ(lido->Nota_MedioAtual, 1.4);
    EXPECT_EQ(lido->Reposicao_Atual, 1.5);
    EXPECT_EQ(lido->Reposicao_MedioAtual, 1.6);
    EXPECT_TRUE(lido->Valido);
    EXPECT_TRUE(lido->MovimentaEstoque);
    EXPECT_TRUE(lido->MovimentaEstoqueContabil);
    EXPECT_TRUE(lido->MovimentaFinanceiro);
    EXPECT_TRUE(lido->MovimentaEstatistica);
    EXPECT_EQ(lido->IdNotaEntrada, 0);
    EXPECT_EQ(lido->IdNotaEletronica, 71);
    EXPECT_EQ(lido->IdInventario, 73);
    EXPECT_EQ(lido->IdTransfAlmox, 72);
    EXPECT_EQ(lido->IdProducao, 74);
    EXPECT_EQ(lido->IdRetorno, 75);
    EXPECT_EQ(lido->IdMovimentoOrigem, 0);

    // Saving again updates the same row; the stock takes the new quantity
    // instead of the old one.
    m->Qtde = 4;
    // Switches the stock flag off for one save and on again for the next, so the same row stops
    // and then resumes counting towards the stock.
    m->MovimentaEstoque = false;
    m->Save();
    m->MovimentaEstoque = true;
    m->Save();
    EXPECT_EQ(Movimentos(), 1);
    EXPECT_EQ(m->GetIdMovimento(), id);
    // The first 2.5 must have been taken back, or the total would be -6.5. The package size of 6
    // does not multiply the quantity either: 4 sold is -4, not -24.
    EXPECT_EQ(Estoque("EstDisponivel", 3), -4);
    EXPECT_EQ(Estoque("EstReservado", 3), 4);

    // Deleting the row gives its quantities back.
    m->Delete();
    EXPECT_EQ(Movimentos(), 0);
    EXPECT_EQ(Estoque("EstDisponivel", 3), 0);
    EXPECT_EQ(Estoque("EstReservado", 3), 0);
}

TEST_F(MovimentoProdutoTest, TheStockFollowsTheMovementsWritten) {
    Entrada(10);
    Movimento(tmVenda, 3)->Save();
    Movimento(tmCondicional, 2)->Save();
    Movimento(tmCompra2, 7)->Save();
    // Of the 10 bought, the sale takes 3 and the consignment 2, which leaves 5. The 7 of tmCompra2
    // count only as ordered and do not raise what is available.
    EXPECT_EQ(Estoque("EstDisponivel"), 5);
    EXPECT_EQ(Estoque("EstReservado"), 3);
    EXPECT_EQ(Estoque("EstCondicional"), 2);
    EXPECT_EQ(Estoque("EstPedido"), 7);

    // A quote and a future-delivery sale write no stock column.
    for (TTipoMovimentoProduto tipo : {tmOrcamento, tmEntregaFutura}) {
        auto m = Movimento(tipo, 9);
        m->Save();
        for (const char* coluna : {"EstDisponivel", "EstReservado", "EstCondicional", "EstPedido"}) {
            // The column has to be NULL, not 0: these kinds leave it out of the statement.
            EXPECT_TRUE(ColunaNula(coluna, m->GetIdMovimento())) << int(tipo) << coluna;
        }
    }
    EXPECT_EQ(Estoque("EstDisponivel"), 5);
    EXPECT_EQ(Estoque("EstReservado"), 3);

    // A sale at the accounting stock reduces it without reserving.
    Entrada(6, 99);
    auto fiscal = Movimento(tmVenda, 2);
    fiscal->IdAlmox = 99;
    fiscal->Save();
    // 6 brought in less 2 sold. Location 1 keeps its own figures.
    EXPECT_EQ(Estoque("EstDisponivel", 99), 4);
    EXPECT_EQ(Estoque("EstReservado", 99), 0);
    EXPECT_TRUE(ColunaNula("EstReservado", fiscal->GetIdMovimento()));

    // Another company's stock is its own.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoEstoque WHERE Empresa <> 1").AsInteger(), 0);
}

TEST_F(MovimentoProdutoTest, AMovementWithoutAnOriginIsRefused) {
    auto m = Movimento(tmCompra, 1);
    m->IdNotaEntrada = 0;
    m->IdMovimentoOrigem = 0;
    m->PrVenda = 10;
    m->Valor = 10;
    try {
        m->Save();
        FAIL() << "no exception";
    } catch (const EMovimentoEstoqueInvalido& e) {
        EXPECT_STREQ(e.what(), "Nenhuma origem definida para o movimento do produto 11!");
    }
    EXPECT_EQ(Movimentos(), 0);
    // The id stays 0, so the refusal comes before a number is drawn and the object still counts as
    // unsaved.
    EXPECT_EQ(m->GetIdMovimento(), 0);

    // Any one of the six is enough.
    int32_t TMovimentoProduto::*origens[] = {&TMovimentoProduto::IdNotaEntrada,  &TMovimentoProduto::IdNotaEletronica,
                                             &TMovimentoProduto::IdInventario,   &TMovimentoProduto::IdTransfAlmox,
                                             &TMovimentoProduto::IdProducao,     &TMovimentoProduto::IdRetorno};
    // Pointers to members let one loop fill a single origin per turn. The invoice set by Movimento
    // is cleared first, so the field under test is the only one that can satisfy the rule; when it
    // is IdNotaEntrada itself, the 9 simply replaces the 0.
    for (auto origem : origens) {
        auto comOrigem = Movimento(tmCompra, 1);
        comOrigem->IdNotaEntrada = 0;
        (*comOrigem).*origem = 9;
        EXPECT_NO_THROW(comOrigem->Save());
    }
    // One row for each accepted origin; the refused movement above added none.
    EXPECT_EQ(Movimentos(), 6);
}

TEST_F(MovimentoProdutoTest, AGridProductsMainRowMovesOnlyThroughTheGridDistribution) {
    // Makes product 10 a grid product with 11 as its variant. The inventories that follow differ
    // in their Obs text and company, which is what the rule looks at.
    Executa("INSERT INTO TEstProdutoGrade (IdProdutoGrade, IdProdutoPrincipal, IdProdutoVariacao) VALUES (1, 10, 11)");
    Executa("INSERT INTO TEstInventario (Empresa, IdInventario, Obs) VALUES (1, 5, 'DISTRIBUICAO_GRADE')");
    Executa("INSERT INTO TEstInventario (Empresa, IdInventario, Obs) VALUES (1, 6, 'CONTAGEM')");
    Executa("INSERT INTO TEstInventario (Empresa, IdInventario, Obs) VALUES (2, 7, 'DISTRIBUICAO_GRADE')");
    auto principal = [](int idInventario, bool movimentaEstoque) {
        auto m = Movimento(tmInventario, 3);
        // The product equals its main product here, which makes this a movement of the main row
        // and not of the variant 11.
        m->IdProduto = 10;
        m->IdNotaEntrada = 0;
        m->IdInventario = idInventario;
        m->MovimentaEstoque = movimentaEstoque;
        return m;
    };
    struct Caso {
        int IdInventario;
        bool MovimentaEstoque;
        bool Aceito;
    };
    const Caso casos[] = {
        {5, true, true},    // the distribution
        {6, true, false},   // another count
        {7, true, false},   // another company's distribution
        {6, false, true},   // moves no stock
    };
    // A main row that moves stock passes only if its inventory is marked as the grid distribution
    // and belongs to the current company. Inventory 7 has the mark but belongs to company 2, so it
    // is refused like the ordinary count 6.
    for (const Caso& c : casos) {
        auto m = principal(c.IdInventario, c.MovimentaEstoque);
        if (c.Aceito) {
            EXPECT_NO_THROW(m->Save()) << c.IdInventario;
        } else {
            try {
                m->Save();
                ADD_FAILURE() << "no exception for " << c.IdInventario;
            } catch (const EMovimentoEstoqueInvalido& e) {
                EXPECT_STREQ(e.what(), "Produto 10 possui grade. Movimente uma variação do produto.");
            }
            EXPECT_EQ(m->GetIdMovimento(), 0);
        }
    }
    // Inventory 5 and the movement that leaves the stock alone.
    EXPECT_EQ(Movimentos(), 2);

    // A variant, and the main row of a product without a grid, move freely.
    auto variacao = Movimento(tmCompra, 1);
    EXPECT_NO_THROW(variacao->Save());
    auto semGrade = Movimento(tmCompra, 1);
    // Product 20 is its own main product like the refused ones, but has no row in
    // TEstProdutoGrade, so the rule does not apply.
    semGrade->IdProduto = 20;
    semGrade->IdProdutoPrincipal = 20;
    EXPECT_NO_THROW(semGrade->Save());
}

TEST_F(MovimentoProdutoTest, TheGenericProductIsMarked) {
    // The flag is worked out during the save by comparing the movement's product with this
    // parameter; the test never sets it on the movement. Product 12 below gets N.
    GravaParametro(TParametroEnum::VdaProdutoGenerico, 11);
    auto generico = Movimento(tmCompra, 1);
    generico->Save();
    EXPECT_EQ(ColunaMovimento("ProdutoGenerico", generico->GetIdMovimento()).AsString(), "S");
    auto outro = Movimento(tmCompra, 1);
    outro->IdProduto = 12;
    outro->Save();
    EXPECT_EQ(ColunaMovimento("ProdutoGenerico", outro->GetIdMovimento()).AsString(), "N");
}

TEST_F(MovimentoProdutoTest, AMovementThatLeavesTheStockNegativeIsRefusedAfterItsRowIsWritten) {
    Entrada(3);
    RecusaEstoqueNegativo();
    auto venda = Movimento(tmVenda, 5);
    try {
        venda->Save();
        FAIL() << "no exception";
    } catch (const EMovimentoEstoqueInvalido&) {
        // Handlers are tried in order, so this one stands first to keep a refusal for a bad origin
        // or grid from being taken for the stock refusal expected below.
        FAIL() << "the wrong refusal";
    } catch (const DovException& e) {
        // The product number is padded to six digits, and the quantity reported is the balance
        // after the sale, 3 - 5 = -2, not the 5 units sold.
        EXPECT_EQ(std::string(e.what()), "Produto com estoque negativo !!!\r\nProduto.: 000011 - CANETA AZUL\r\n"
                                         "Qtde Negativa: " + FormatNumber(-2, 4));
    }
    // The row stands until the caller's transaction decides.
    EXPECT_EQ(Movimentos(), 2);
    // The stock already includes the refused sale, because the check runs after the write. A
    // caller that catches the exception and commits would keep the negative balance.
    EXPECT_EQ(Estoque("EstDisponivel"), -2);
}

TEST_F(MovimentoProdutoTest, OnlyTheCheckedKindsAreRefusedAndACountOfNothingIsNot) {
    RecusaEstoqueNegativo();
    Entrada(1);
    // Brings the stock to 1 - 4 = -3, so from here on the outcome of each save depends on whether
    // its kind and quantity are checked.
    Movimento(tmDevolucaoCompra, 4)->Save();  // takes stock out, but is not checked
    EXPECT_EQ(Estoque("EstDisponivel"), -3);
    EXPECT_NO_THROW(Movimento(tmInventario, 0)->Save());  // a count of 0 units is not checked
    EXPECT_THROW(Movimento(tmInventario, 1)->Save(), DovException);  // still -2 after it
    EXPECT_NO_THROW(Movimento(tmOrcamento, 1)->Save());             // not checked
    // An invoiced consignment writes no stock column but is checked: the
    // location still stands negative.
    EXPECT_THROW(Movimento(tmFaturamentoCondicional, 1)->Save(), DovException);
}

TEST_F(MovimentoProdutoTest, UnderTheImportsRowSavepointARefusedMovementLeavesNothing) {
    RecusaEstoqueNegativo();
    TSQLConnection& conexao = Db.Connection();
    // An explicit transaction holds the purchase and the sale together, so the savepoint can undo
    // the second without the first.
    StartThreadTransaction();
    Entrada(3);  // an earlier row of the same block
    conexao.StartSavepoint("VEREDOR_LINHA");
    auto venda = Movimento(tmVenda, 5);
    EXPECT_THROW(venda->Save(), DovException);
    // Takes back the sale's row together with its effect on the stock. The savepoint itself
    // survives a rollback to it and is therefore released separately.
    conexao.RollbackToSavepoint("VEREDOR_LINHA");
    conexao.ReleaseSavepoint("VEREDOR_LINHA");
    EXPECT_EQ(Movimentos(), 1);
    EXPECT_EQ(Estoque("EstDisponivel"), 3);
    EXPECT_EQ(Estoque("EstReservado"), 0);
    CommitThreadTransaction();

    // A second connection sees only committed data, so it confirms that one row with quantity 3
    // really reached the database.
    auto outra = Db.OpenSecondConnection();
    IQueryPtr q = NewQuery(outra.get());
    q->SQL().SetText("SELECT COUNT(*), SUM(Qtde) FROM TEstProdutoMovimento");
    q->Open();
    EXPECT_EQ(q->Fields(0).AsInteger(), 1);
    EXPECT_EQ(q->Fields(1).AsFloat(), 3);
}

TEST_F(MovimentoProdutoTest, TwoDeadlocksAndASuccessWriteTheRowOnceAfterWaiting300And0) {
    TSQLConnection& principal = Db.Connection();
    // The lock setting is changed with the connection closed and used when it opens again. Without
    // waiting, a locked row raises the conflict at once; with waiting, Save would block on a lock
    // that this same thread has to release.
    principal.Close();
    principal.Params().SetValue("WaitOnLocks", "False");
    principal.Open();
    auto m = Movimento(tmCompra, 2);
    m->Save();
    auto outra = Db.OpenSecondConnection();
    // The update stays uncommitted, so it holds the row against the save below until the rollback.
    outra->StartTransaction();
    outra->ExecuteDirect("UPDATE TEstProdutoMovimento SET Descricao = 'OUTRA' WHERE IdMovimento = " +
                         std::to_string(m->GetIdMovimento()));
    std::vector<int> esperas;
    UMovimentoProduto::Aguarda = [&](int ms) {
        esperas.push_back(ms);
        // Attempts one and two meet the lock. Releasing it during the second wait lets the third
        // attempt succeed, which is why exactly two waits are recorded.
        if (esperas.size() == 2) {
            outra->Rollback();
        }
    };
    m->Qtde = 5;
    m->Save();
    EXPECT_EQ(esperas, (std::vector<int>{300, 0}));
    EXPECT_EQ(Movimentos(), 1);
    EXPECT_EQ(ColunaMovimento("Qtde", m->GetIdMovimento()).AsDouble(), 5);
    EXPECT_EQ(ColunaMovimento("Descricao", m->GetIdMovimento()).AsString(), "CANETA AZUL");
    // The new quantity alone: neither the earlier 2 nor the failed attempts may be added to it.
    EXPECT_EQ(Estoque("EstDisponivel"), 5);
}

TEST_F(MovimentoProdutoTest, TheSixthDeadlockGivesUpWithTheAttemptCount) {
    TSQLConnection& principal = Db.Connection();
    principal.Close();
    principal.Params().SetValue("WaitOnLocks", "False");
    principal.Open();
    auto m = Movimento(tmCompra, 2);
    m->Save();
    auto outra = Db.OpenSecondConnection();
    outra->StartTransaction();
    outra->ExecuteDirect("UPDATE TEstProdutoMovimento SET Descricao = 'OUTRA' WHERE IdMovimento = " +
                         std::to_string(m->GetIdMovimento()));
    std::vector<int> esperas;
    // Records the waits but never releases the lock, so all the attempts fail.
    UMovimentoProduto::Aguarda = [&](int ms) { esperas.push_back(ms); };
    m->Qtde = 5;
    try {
        m->Save();
        FAIL() << "no exception";
    } catch (const EFirebirdDeadlock& e) {
        std::string texto = e.what();
        // rfind with position 0 can match only at the start of the text, so this checks that the
        // message begins with the conflict notice.
        EXPECT_EQ(texto.rfind("Conflito na gravação dos dados! (Deadlock)", 0), 0u) << texto;
        const std::string fim = "\r\n\r\nOperação falhou após 6 tentativas.";
        // Must hold before the subtraction below, since unsigned sizes would wrap around if the
        // message were shorter than its expected ending.
        ASSERT_GT(texto.size(), fim.size());
        EXPECT_EQ(texto.substr(texto.size() - fim.size()), fim);
    }
    // Six attempts have five waits between them, and none follows the last. The times fit 300 * (n
    // - 2) * (n - 2) after attempt n: 300 for the first, 0 for the second, 2700 for the fifth.
    EXPECT_EQ(esperas, (std::vector<int>{300, 0, 300, 1200, 2700}));
    outra->Rollback();
    EXPECT_EQ(ColunaMovimento("Qtde", m->GetIdMovimento()).AsDouble(), 2);
}

TEST_F(MovimentoProdutoTest, OtherDatabaseErrorsPassAtOnce) {
    std::vector<int> esperas;
    UMovimentoProduto::Aguarda = [&](int ms) { esperas.push_back(ms); };
    auto m = Movimento(tmCompra, 1);
    m->IdMovimentoOrigem = 999;  // no such movement
    EXPECT_THROW(m->Save(), EForeignKeyViolation);
    // No wait was asked for, so the retry applies to deadlocks and not to a foreign key error,
    // which repeating could not cure.
    EXPECT_TRUE(esperas.empty());
    EXPECT_EQ(Movimentos(), 0);
}

TEST_F(MovimentoProdutoTest, ATargetWithoutTheGeneratorGetsItAndTheMovementItsId) {
    // Removes the generator that the id is drawn from, so the first save has to create it and
    // still finish its own insert.
    Db.Connection().ExecuteDirect("DROP SEQUENCE TEstProdutoMovimento_Gen");
    auto m = Movimento(tmCompra, 2);
    m->Save();
    const int id = m->GetIdMovimento();
    EXPECT_GT(id, 0);
    EXPECT_EQ(Valor("SELECT GEN_ID(TEstProdutoMovimento_Gen, 0) FROM RDB$DATABASE").AsInteger(), id);
    EXPECT_EQ(ColunaMovimento("Qtde", id).AsDouble(), 2);
    EXPECT_EQ(Movimentos(), 1);
    // The next one draws from the generator made.
    auto outro = Movimento(tmCompra, 1);
    outro->Save();
    // Exactly one higher: each movement takes a single step of the generator, and the second save
    // does not create it again from the start.
    EXPECT_EQ(outro->GetIdMovimento(), id + 1);
}
