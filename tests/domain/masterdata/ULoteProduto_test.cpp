/*
 * Checks product batches: one batch on its own, lists of batches, and the batches taken by a stock
 * movement. A batch keeps its stored balance apart from the Quantidade being moved, and
 * PreparaMovimento turns the two into the movement it carries. Saving a batch leaves the stored
 * balance alone; in the list tests the balances result from inserted movement rows. Small helpers
 * write those rows with SQL or build a batch in memory from a one-row data set.
 */
#include "domain/masterdata/ULoteProduto.h"

#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs a statement with its values bound by position: valores[0] goes to the first question mark,
// and so on. The list must not be longer than the number of marks.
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

TDateTime Data(int ano, int mes, int dia) { return SysUtils::EncodeDate(ano, mes, dia); }

// The tests here leave saldo at 0 and let movements build the balance. The production date is
// fixed, as nothing compares it.
void InsereLote(int empresa, int idProduto, const std::string& lote, TDateTime vencimento, double saldo = 0) {
    Executa("INSERT INTO TEstProdutoLote (Empresa, IdProdutoPrincipal, Lote, Fabricacao, Vencimento, Saldo) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {empresa, idProduto, lote, Data(2026, 1, 10), vencimento, saldo});
}

// The id need be unique only within a company: the tests use 1 for both company 1 and company 2. A
// negative qtde takes stock out.
void InsereMovimento(int empresa, int id, int idProduto, const std::string& lote, double qtde, int idMovimento) {
    Executa("INSERT INTO TEstProdutoMovimentoLote (Empresa, IdMovimentoLote, IdProduto, Lote, Qtde, Origem, Status, "
            "IdMovimento) VALUES (?, ?, ?, ?, ?, 'MVT', 'V', ?)",
            {empresa, id, idProduto, lote, qtde, idMovimento});
}

// A batch with that balance, read from a row as the table gives it.
std::unique_ptr<TLoteProduto> LoteComSaldo(const std::string& numero, double saldo) {
    // The balance is loaded as a row would supply it, since saving a batch does not write one.
    // Product 10 and expiry on 1 January 2027 are fixed, and later checks count on them. The data
    // set ends with this function, while the batch lives on with the values it read.
    TMemDataSet linha;
    linha.SetFieldDefs({{"IdProdutoPrincipal", TFieldType::ftInteger},
                        {"Lote", TFieldType::ftString, 30},
                        {"Fabricacao", TFieldType::ftDate},
                        {"Vencimento", TFieldType::ftDate},
                        {"Saldo", TFieldType::ftFloat}});
    linha.AppendRow({Variant(10), Variant(numero), Variant(Data(2026, 1, 1)), Variant(Data(2027, 1, 1)), Variant(saldo)});
    linha.Open();
    auto lote = TLoteProduto::Create();
    lote->LoadFromDataSet(linha);
    return lote;
}

class LoteProdutoTest : public ::testing::Test {
protected:
    // Sets the user in shared state, after the member services have been built and before each
    // test body runs.
    void SetUp() override { UsuarioAtual->IdUsuario = 7; }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(LoteProdutoTest, ANewBatchIsEmptyWithItsMovement) {
    auto lote = TLoteProduto::Create();
    EXPECT_TRUE(lote->Novo);
    EXPECT_FALSE(lote->Deletado);
    EXPECT_EQ(lote->IdProdutoPrincipal, 0);
    // A date value of 0 means that no date was given.
    EXPECT_EQ(lote->Fabricacao.Value(), 0);
    EXPECT_EQ(lote->Vencimento.Value(), 0);
    EXPECT_EQ(lote->Quantidade, 0);
    EXPECT_EQ(lote->Movimento().Status, smlV);
}

TEST_F(LoteProdutoTest, SaveWritesTheBatchButNeverItsBalance) {
    auto lote = TLoteProduto::Create();
    lote->Numero = "A-17";
    lote->IdProdutoPrincipal = 10;
    lote->Fabricacao = Data(2026, 2, 1);
    lote->Vencimento = Data(2027, 2, 1);
    lote->Save();
    EXPECT_EQ(Valor("SELECT Vencimento FROM TEstProdutoLote WHERE Empresa = 1 AND IdProdutoPrincipal = 10 AND "
                    "Lote = 'A-17'")
                  .AsDateTime(),
              Data(2027, 2, 1));

    // Gives the row a balance that the object in memory knows nothing of. The second Save must
    // change the expiry date and leave the 12 in place.
    Executa("UPDATE TEstProdutoLote SET Saldo = 12");
    lote->Vencimento = Data(2028, 3, 1);
    lote->State = rsViewing;  // written whatever the state
    lote->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoLote").AsInteger(), 1);
    EXPECT_EQ(Valor("SELECT Vencimento FROM TEstProdutoLote").AsDateTime(), Data(2028, 3, 1));
    EXPECT_EQ(Valor("SELECT Saldo FROM TEstProdutoLote").AsDouble(), 12);

    // Read back by product and number; a number that is not stored finds
    // nothing, however it is written.
    auto lido = TLoteProduto::Create();
    // Set beforehand to show that loading a batch puts the pending quantity back to 0.
    lido->Quantidade = 4;
    lido->CarregaLote(10, "A-17");
    EXPECT_FALSE(lido->Novo);
    EXPECT_EQ(lido->Numero, "A-17");
    EXPECT_EQ(lido->IdProdutoPrincipal, 10);
    EXPECT_EQ(lido->Fabricacao, Data(2026, 2, 1));
    EXPECT_EQ(lido->Vencimento, Data(2028, 3, 1));
    EXPECT_EQ(lido->GetSaldoAtual(), 12);
    EXPECT_EQ(lido->Quantidade, 0);

    auto nenhum = TLoteProduto::Create();
    nenhum->CarregaLote(10, "A-17' OR '1'='1");
    EXPECT_TRUE(nenhum->Novo);
    EXPECT_EQ(nenhum->IdProdutoPrincipal, 0);
    // The number exists, but under product 10: both parts of the key have to match. A failed
    // search leaves Novo true and raises nothing, so callers have to look at that flag.
    nenhum->CarregaLote(11, "A-17");
    EXPECT_TRUE(nenhum->Novo);
}

TEST_F(LoteProdutoTest, BalancesAndTheMovementPrepared) {
    // For a live batch the new balance is Saldo plus Quantidade, and the movement equals
    // Quantidade: 10 and -3 give 7 and -3. For a deleted batch the new balance stays at Saldo,
    // while the movement cancels it: 10 moves -10, and -2 moves 2.
    struct Caso {
        double Saldo;
        double Quantidade;
        bool Deletado;
        double SaldoNovo;
        double Movimentado;  // the movement's Qtde once prepared
    } casos[] = {
        {10, -3, false, 7, -3},
        {0, 5, false, 5, 5},
        {4.5, -4.5, false, 0, -4.5},
        {10, 0, true, 10, -10},  // a deleted batch moves minus its balance
        {-2, 0, true, -2, 2},
    };
    for (const Caso& c : casos) {
        auto lote = LoteComSaldo("L", c.Saldo);
        lote->Quantidade = c.Quantidade;
        if (c.Deletado) {
            lote->SetDeletado(true);
        }
        EXPECT_EQ(lote->GetSaldoNovo(), c.SaldoNovo) << c.Saldo << " " << c.Quantidade;
        lote->PreparaMovimento();
        EXPECT_EQ(lote->Movimento().Qtde, c.Movimentado) << c.Saldo << " " << c.Quantidade;
        EXPECT_EQ(lote->Movimento().Lote.Lote, "L");
        // The movement carries the balance from before the change, not the new one.
        EXPECT_EQ(lote->Movimento().Lote.Saldo, c.Saldo);
        EXPECT_EQ(lote->Movimento().Lote.Vencimento, Data(2027, 1, 1));
    }

    auto deletado = LoteComSaldo("X", 3);
    deletado->Quantidade = 2;
    // Deleting through the setter drops the pending quantity, so 2 becomes 0 and cannot be moved
    // on top of the balance.
    deletado->SetDeletado(true);
    EXPECT_EQ(deletado->Quantidade, 0);

    TLotesProduto lotes;
    lotes.Add(LoteComSaldo("A", 10));
    lotes.Add(LoteComSaldo("B", 5));
    lotes.Add(LoteComSaldo("C", 100));
    lotes.GetItem(0)->Quantidade = -3;
    lotes.GetItem(2)->SetDeletado(true);
    // A counts 10 - 3 = 7, B counts 5, and the deleted C with its 100 is left out, which makes 12.
    EXPECT_EQ(lotes.SaldoTotal(), 12);

    TLotesProduto copia;
    // This batch must be gone after Copia, which replaces the list and does not add to it: three
    // batches remain, not four.
    copia.Add(LoteComSaldo("Z", 1));
    copia.Copia(lotes);
    ASSERT_EQ(copia.Count(), 3);
    // Different pointers show that the batches themselves are duplicated, so each list can change
    // or free its own. Pending quantities and the deleted mark are copied too.
    EXPECT_NE(copia.GetItem(0), lotes.GetItem(0));
    EXPECT_EQ(copia.GetItem(0)->Numero, "A");
    EXPECT_EQ(copia.GetItem(0)->GetSaldoAtual(), 10);
    EXPECT_EQ(copia.GetItem(0)->Quantidade, -3);
    EXPECT_TRUE(copia.GetItem(2)->Deletado);
    EXPECT_EQ(copia.SaldoTotal(), 12);
}

TEST_F(LoteProdutoTest, CarregaListsTheBatchesWithABalanceEarliestExpiryFirst) {
    // Inserted with the later expiry first, so the order found below cannot be the order of
    // insertion. VAZIO expires before either but ends at 4 - 4 = 0 and is left out, as are the
    // batches of product 11 and of company 2.
    InsereLote(1, 10, "TARDE", Data(2028, 1, 1));
    InsereLote(1, 10, "CEDO", Data(2026, 6, 1));
    InsereLote(1, 10, "VAZIO", Data(2025, 1, 1));
    InsereLote(1, 11, "OUTRO", Data(2025, 1, 1));
    InsereLote(2, 10, "FILIAL", Data(2025, 1, 1));
    // Balances come from the movements.
    InsereMovimento(1, 1, 10, "TARDE", 8, 500);
    InsereMovimento(1, 2, 10, "CEDO", 5, 500);
    InsereMovimento(1, 3, 10, "CEDO", -2, 501);
    InsereMovimento(1, 4, 10, "VAZIO", 4, 500);
    InsereMovimento(1, 5, 10, "VAZIO", -4, 501);
    InsereMovimento(1, 6, 11, "OUTRO", 1, 500);
    InsereMovimento(2, 1, 10, "FILIAL", 1, 500);

    TLotesProduto lotes;
    // Already in the list, to show that Carrega empties it before loading.
    lotes.Add(LoteComSaldo("ANTIGO", 1));
    lotes.Carrega(10, 1);
    ASSERT_EQ(lotes.Count(), 2);
    EXPECT_EQ(lotes.GetItem(0)->Numero, "CEDO");
    // 5 in and 2 out leave 3; with the 8 of TARDE the list totals 11.
    EXPECT_EQ(lotes.GetItem(0)->GetSaldoAtual(), 3);
    EXPECT_FALSE(lotes.GetItem(0)->Novo);
    EXPECT_EQ(lotes.GetItem(1)->Numero, "TARDE");
    EXPECT_EQ(lotes.SaldoTotal(), 11);
}

TEST_F(LoteProdutoTest, TheBatchesUsedByAStockMovement) {
    InsereLote(1, 10, "L1", Data(2027, 1, 1));
    InsereLote(1, 10, "L2", Data(2027, 2, 1));
    InsereMovimento(1, 1, 10, "L1", 6, 400);  // the stock the outputs below take from
    InsereMovimento(1, 2, 10, "L2", 6, 400);
    InsereMovimento(1, 3, 10, "L1", -2, 500);
    InsereMovimento(1, 4, 10, "L2", -3, 500);

    ULoteProduto::TLotesUtilizados usados;
    // Picks the two rows of movement 500, stored as -2 and -3. The inputs of movement 400 belong
    // to the same batches but are not read.
    usados.CarregaDoMovimento(500);
    ASSERT_EQ(usados.Count(), 2);
    // Summed over the list because the test does not assume which batch comes first: 2 + 3 and 3 +
    // 2 both give 5.
    double movimentado = 0;
    for (int i = 0; i < usados.Count(); ++i) {
        TLoteProduto* lote = usados.GetItem(i);
        EXPECT_FALSE(lote->Novo);
        EXPECT_EQ(lote->IdProdutoPrincipal, 10);
        EXPECT_GT(lote->Movimento().Qtde, 0);  // read as an absolute quantity
        EXPECT_EQ(lote->Movimento().IdMovimento, 500);
        movimentado += lote->Movimento().Qtde;
    }
    EXPECT_EQ(movimentado, 5);
    EXPECT_EQ(usados.QuantidadeUtilizada(), 5);

    // A quantity of its own counts instead of the movement's; a deleted
    // batch does not count.
    struct Caso {
        double Quantidade0;
        bool Deletado1;
        // Worked out from the loaded movements before the loop changes anything, so it holds for
        // either order. If the second batch moved 3, the middle case expects 1.5 + 3 = 4.5.
        double Utilizada;
    } casos[] = {{0, false, 5}, {1.5, false, 1.5 + usados.GetItem(1)->Movimento().Qtde},
                 {0, true, usados.GetItem(0)->Movimento().Qtde}};
    for (const Caso& c : casos) {
        usados.GetItem(0)->Quantidade = c.Quantidade0;
        // Writes the field directly, so the mark can be set and taken back from case to case
        // without the quantity reset that SetDeletado brings.
        usados.GetItem(1)->Deletado = c.Deletado1;
        EXPECT_EQ(usados.QuantidadeUtilizada(), c.Utilizada) << c.Quantidade0 << " " << c.Deletado1;
    }

    usados.DefineIdProdutoPrincipal(33);
    EXPECT_EQ(usados.GetItem(0)->IdProdutoPrincipal, 33);
    EXPECT_EQ(usados.GetItem(1)->IdProdutoPrincipal, 33);
}

TEST_F(LoteProdutoTest, DisplayRowsCarryTheBatchAndItsMovement) {
    TMemDataSet tela;
    tela.SetFieldDefs({{"IdProduto", TFieldType::ftInteger},
                       {"IdProdutoPrincipal", TFieldType::ftInteger},
                       {"Lote", TFieldType::ftString, 30},
                       {"Fabricacao", TFieldType::ftDate},
                       {"Vencimento", TFieldType::ftDate},
                       {"EstoqueAtual", TFieldType::ftFloat},
                       {"Qtde", TFieldType::ftFloat},
                       {"Deletado", TFieldType::ftBoolean}});
    tela.Open();
    auto lote = LoteComSaldo("L9", 7);
    lote->Movimento().IdProduto = 12;
    // Quantidade is left alone, so the -2 expected in the row's Qtde can come only from the
    // movement.
    lote->Movimento().Qtde = -2;
    lote->SaveToDataSet(tela);
    ASSERT_EQ(tela.RecordCount(), 1);
    tela.First();
    EXPECT_EQ(tela.FieldByName("IdProduto").AsInteger(), 12);
    EXPECT_EQ(tela.FieldByName("Lote").AsString(), "L9");
    EXPECT_EQ(tela.FieldByName("EstoqueAtual").AsFloat(), 7);
    EXPECT_EQ(tela.FieldByName("Qtde").AsFloat(), -2);
    EXPECT_FALSE(tela.FieldByName("Deletado").AsBoolean());

    tela.EmptyDataSet();
    // Each value differs from those of the batch below, so a field that was not read would show.
    // The stock of 99 is the one that must be ignored.
    tela.AppendRow({Variant(13), Variant(10), Variant("L8"), Variant(Data(2026, 3, 1)), Variant(Data(2027, 3, 1)),
                    Variant(99.0), Variant(-4.0), Variant(true)});
    tela.First();
    auto outro = LoteComSaldo("L0", 7);
    // A pending quantity that has to be 0 after the load, because the row's figure belongs to the
    // movement.
    outro->Quantidade = 3;
    outro->CarregaDeDataSet(tela);
    EXPECT_EQ(outro->Movimento().IdProduto, 13);
    EXPECT_EQ(outro->Numero, "L8");
    EXPECT_EQ(outro->Vencimento, Data(2027, 3, 1));
    EXPECT_EQ(outro->Movimento().Qtde, -4);
    EXPECT_TRUE(outro->Deletado);
    EXPECT_EQ(outro->Quantidade, 0);
    EXPECT_EQ(outro->GetSaldoAtual(), 7);  // the display's stock is not read back
}
