/*
 * Checks how batch movements are validated, numbered, written, loaded, copied and listed, against
 * a test database. Tests plant rows with direct inserts or write them through Save, then read
 * columns back with plain selects, so the class under test does not confirm its own work. The
 * fixture provides batch L1 of product 10 in company 1 and user 7 as the current user. Movement
 * ids are counted per company, so an id identifies a row only together with its company.
 */
#include "domain/masterdata/UMovimentoLote.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Plants rows without passing through the validation and numbering of TMovimentoLote. The values
// are bound by position, in the order of the ? marks.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

// Reads a single value straight from the database, independent of how the movement class loads its
// fields.
Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// A column of a movement of company 1.
Variant Coluna(const std::string& coluna, int id, int empresa = 1) {
    // The column name has to be joined into the text because only values can be bound. The company
    // is part of the condition since the same id may exist in several companies.
    return Valor("SELECT " + coluna + " FROM TEstProdutoMovimentoLote WHERE Empresa = ? AND IdMovimentoLote = ?",
                 {empresa, id});
}

TDateTime Data(int ano, int mes, int dia) { return SysUtils::EncodeDate(ano, mes, dia); }

// The manufacturing date is fixed at 10 January 2026; the load test expects exactly that date
// back.
void InsereLote(int empresa, int idProduto, const std::string& lote, TDateTime vencimento) {
    Executa("INSERT INTO TEstProdutoLote (Empresa, IdProdutoPrincipal, Lote, Fabricacao, Vencimento) "
            "VALUES (?, ?, ?, ?, ?)",
            {empresa, idProduto, lote, Data(2026, 1, 10), vencimento});
}

// The quantity goes into both Qtde and QtdeSngpc, and the returned quantity starts at 0. Tipo 4
// and TipoMovimento 9 are fixed values that tests later look for, so changing them here breaks
// those checks.
void InsereMovimento(int empresa, int id, int idProduto, const std::string& lote, double qtde, int idMovimento = 0,
                     const std::string& origem = "MVT", const std::string& status = "V") {
    Executa("INSERT INTO TEstProdutoMovimentoLote (Empresa, IdMovimentoLote, IdProduto, Lote, Qtde, QtdeSngpc, "
            "QtdeDevolvida, Origem, Status, IdMovimento, Tipo, TipoMovimento) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 4, 9)",
            {empresa, id, idProduto, lote, qtde, qtde, origem, status, idMovimento});
}

class MovimentoLoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first save stamps this id on the movement's row, where the tests look for it.
        UsuarioAtual->IdUsuario = 7;
        InsereLote(1, 10, "L1", Data(2027, 5, 1));
    }

    // A new output movement of 3 units of batch L1 of product 10.
    std::unique_ptr<TMovimentoLote> Saida() {
        TLote lote;
        lote.Lote = "L1";
        auto movimento = TMovimentoLote::CreateDoLote(lote);
        movimento->IdProduto = 10;
        // Units that leave the batch are kept as a negative quantity, so 3 units out are -3.
        movimento->Qtde = -3;
        movimento->IdMovimento = 500;
        movimento->TipoMovimento = 1;
        movimento->Tipo = 2;
        movimento->IdPedido = 80;
        return movimento;
    }

    // Built before the services and destroyed after them, as members go in reverse order.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(MovimentoLoteTest, ANewMovementTakesTheNextIdOfItsCompanyAndWritesItsRow) {
    // The highest id of company 1 is 41, so the next one must be 42. The id 100 planted for
    // company 2 would lead to 101 if the companies shared one count.
    InsereMovimento(1, 41, 10, "L1", 1);
    InsereLote(2, 10, "L1", Data(2027, 5, 1));
    InsereMovimento(2, 100, 10, "L1", 1);

    auto movimento = Saida();
    EXPECT_EQ(movimento->Status, smlV);
    EXPECT_GT(movimento->DataMovimento.Value(), Data(2020, 1, 1).Value());  // the server's clock
    movimento->State = rsViewing;  // the id decides, not the state
    movimento->Save();
    EXPECT_EQ(movimento->IdMovimentoLote, 42);
    EXPECT_EQ(Coluna("Qtde", 42).AsDouble(), -3);
    // QtdeSngpc is not set by the test: the save fills it from Qtde, and the later update does so
    // again with -4.
    EXPECT_EQ(Coluna("QtdeSngpc", 42).AsDouble(), -3);
    EXPECT_EQ(Coluna("Origem", 42).AsString(), "MVT");
    EXPECT_EQ(Coluna("Status", 42).AsString(), "V");
    EXPECT_EQ(Coluna("Lote", 42).AsString(), "L1");
    EXPECT_EQ(Coluna("IdUsuario", 42).AsInteger(), 7);
    EXPECT_EQ(Coluna("IdMovimento", 42).AsInteger(), 500);
    EXPECT_EQ(Coluna("IdPedido", 42).AsInteger(), 80);
    EXPECT_EQ(Coluna("Tipo", 42).AsInteger(), 2);
    EXPECT_EQ(Coluna("TipoMovimento", 42).AsInteger(), 1);
    EXPECT_GT(Coluna("DataMovimento", 42).AsDateTime().Value(), Data(2020, 1, 1).Value());

    // With its id, a save updates the row in place.
    movimento->Status = smlC;
    movimento->Qtde = -4;
    UsuarioAtual->IdUsuario = 9;
    movimento->Save();
    // The planted movement 41 and movement 42. A third row would mean the second save had inserted
    // again.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMovimentoLote WHERE Empresa = 1").AsInteger(), 2);
    EXPECT_EQ(Coluna("Status", 42).AsString(), "C");
    EXPECT_EQ(Coluna("QtdeSngpc", 42).AsDouble(), -4);
    // Still 7 although user 9 is current by now: an update leaves the user recorded at the insert.
    EXPECT_EQ(Coluna("IdUsuario", 42).AsInteger(), 7);
}

TEST_F(MovimentoLoteTest, LoadReadsTheMovementWithItsBatch) {
    // The fraction tells rounding from truncation: -2.6 loads as -3, where cutting it off would
    // give -2. The balance of the batch keeps the exact -2.6.
    InsereMovimento(1, 5, 10, "L1", -2.6, 500, "AJU", "P");
    auto movimento = TMovimentoLote::Create();
    movimento->Load(5);
    EXPECT_EQ(movimento->IdMovimentoLote, 5);
    EXPECT_EQ(movimento->IdProduto, 10);
    EXPECT_EQ(movimento->Qtde, -3);  // read as a whole number
    EXPECT_EQ(movimento->Origem, omlAjuste);
    EXPECT_EQ(movimento->Status, smlP);
    EXPECT_EQ(movimento->IdMovimento, 500);
    EXPECT_EQ(movimento->TipoMovimento, 9);
    EXPECT_EQ(movimento->Lote.Lote, "L1");
    EXPECT_EQ(movimento->Lote.Vencimento, Data(2027, 5, 1));
    EXPECT_EQ(movimento->Lote.Fabricacao, Data(2026, 1, 10));
    EXPECT_EQ(movimento->Lote.Saldo, -2.6);  // the batch's balance follows its movements

    auto absoluto = TMovimentoLote::Create();
    IQueryPtr q = UMovimentoLote::AbreMovimentosDoMovimento(500);
    // Loads the same row without its sign, so -2.6 becomes 3 instead of -3.
    absoluto->CarregaAbsoluto(q->DataSet());
    EXPECT_EQ(absoluto->Qtde, 3);

    try {
        movimento->Load(6);
        // Reached only if Load did not throw; without it a load that wrongly succeeded would pass
        // unnoticed.
        FAIL() << "no exception";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Movimento de lote de código 6 não encontrado.");
    }
}

TEST_F(MovimentoLoteTest, LoadTakesTheCurrentCompanysMovementOfThatId) {
    // Ids are counted per company: id 5 exists in both.
    InsereLote(2, 10, "L2", Data(2027, 5, 1));
    // Differs from the other row in batch and quantity, so the checks below show which company's
    // movement was loaded.
    InsereMovimento(2, 5, 10, "L2", -8);
    InsereMovimento(1, 5, 10, "L1", -1);
    auto movimento = TMovimentoLote::Create();
    movimento->Load(5);
    EXPECT_EQ(movimento->Lote.Lote, "L1");
    EXPECT_EQ(movimento->Qtde, -1);

    // Id 6 exists in company 2 only, so for the current company it counts as not found.
    InsereMovimento(2, 6, 10, "L2", -8);
    EXPECT_THROW(movimento->Load(6), ERecordNotFound);
}

TEST_F(MovimentoLoteTest, StoredCodes) {
    // Listed in the order of the enumerators, because the loop turns the index into the
    // enumerator. Both directions are tested, so a reordered enumeration or a changed code fails
    // here before it can misread stored rows.
    const char* origens[] = {"MVT", "AJU", "GPC", "DEV"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(OrigemMovimentoLoteToStr(TOrigemMovimentoLote(i)), origens[i]);
        EXPECT_EQ(StrToOrigemMovimentoLote(origens[i]), TOrigemMovimentoLote(i));
    }
    const char* status[] = {"V", "R", "P", "C", "I", "D"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(StatusMovimentoLoteToStr(TStatusMovimentoLote(i)), status[i]);
        EXPECT_EQ(StrToStatusMovimentoLote(status[i]), TStatusMovimentoLote(i));
    }
    // A code outside the tables, as a row may hold it, stops the load.
    InsereMovimento(1, 5, 10, "L1", 1, 0, "XYZ");
    auto movimento = TMovimentoLote::Create();
    try {
        movimento->Load(5);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Falha na conversão. Elemento não encontrado no Enumerador!");
    }
    // The origin is valid this time, so the error has to come from the status code.
    InsereMovimento(1, 6, 10, "L1", 1, 0, "MVT", "Q");
    EXPECT_THROW(movimento->Load(6), EConvertError);
}

TEST_F(MovimentoLoteTest, ValidationRefusesAMovementWithoutBatchOrQuantity) {
    auto movimento = TMovimentoLote::Create();
    try {
        movimento->Save();
        FAIL() << "no exception";
    } catch (const EValidationError& e) {
        // Both messages must be in one exception: validation gathers its complaints instead of
        // stopping at the first.
        std::string texto = e.what();
        EXPECT_NE(texto.find("É necesssário definir para qual lote será a movimentação"), std::string::npos);
        EXPECT_NE(texto.find("É necessário definir a quantidade movimentada do lote"), std::string::npos);
    }
    auto semQtde = Saida();
    semQtde->Qtde = 0;
    EXPECT_THROW(semQtde->Save(), EValidationError);
    // Neither attempt left a row, so validation comes before the insert.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMovimentoLote").AsInteger(), 0);
}

TEST_F(MovimentoLoteTest, AReturnReplacesTheReturnedQuantityOfItsOrigin) {
    InsereMovimento(1, 10, 10, "L1", -5, 500);
    // A value already present tells replacing from adding: the return of 2 must leave 2, not 3.
    Executa("UPDATE TEstProdutoMovimentoLote SET QtdeDevolvida = 1 WHERE IdMovimentoLote = 10");
    auto devolucao = Saida();
    devolucao->Qtde = 2;
    devolucao->Origem = omlDevolucao;
    devolucao->IdMovimentoLoteOrigem = 10;
    devolucao->Save();
    EXPECT_EQ(Coluna("QtdeDevolvida", 10).AsDouble(), 2);
    EXPECT_EQ(Coluna("Qtde", 10).AsDouble(), -5);
    EXPECT_EQ(Coluna("Tipo", 10).AsInteger(), 4);  // the origin keeps what it was
    EXPECT_EQ(Coluna("Origem", devolucao->IdMovimentoLote).AsString(), "DEV");
    EXPECT_EQ(Coluna("IdMovimentoLoteOrigem", devolucao->IdMovimentoLote).AsInteger(), 10);

    // Without its origin the return is written and the missing origin raised.
    auto orfa = Saida();
    orfa->Qtde = 1;
    orfa->Origem = omlDevolucao;
    orfa->IdMovimentoLoteOrigem = 99;
    EXPECT_THROW(orfa->Save(), ERecordNotFound);
    // The return gets its id and its row before the origin is looked for, so the exception does
    // not undo them. A caller that wants neither has to roll back its transaction.
    EXPECT_GT(orfa->IdMovimentoLote, 0);
    EXPECT_EQ(Coluna("Qtde", orfa->IdMovimentoLote).AsDouble(), 1);
}

TEST_F(MovimentoLoteTest, CopyAndClear) {
    auto movimento = Saida();
    movimento->IdMovimentoLote = 3;
    movimento->IdMovimentoLoteOrigem = 4;
    movimento->Status = smlR;
    movimento->Origem = omlGPC;
    movimento->IdInventario = 6;
    movimento->IdNotaEntrada = 7;
    movimento->QtdeDevolvida = 1;
    movimento->Lote.Saldo = 12;
    movimento->Lote.Vencimento = Data(2028, 1, 1);

    auto copia = TMovimentoLote::Create();
    copia->Assign(*movimento);
    EXPECT_EQ(copia->IdMovimentoLote, 3);
    EXPECT_EQ(copia->IdMovimentoLoteOrigem, 4);
    EXPECT_EQ(copia->Qtde, -3);
    EXPECT_EQ(copia->Origem, omlGPC);
    EXPECT_EQ(copia->Status, smlR);
    EXPECT_EQ(copia->IdMovimento, 500);
    EXPECT_EQ(copia->IdPedido, 80);
    EXPECT_EQ(copia->IdInventario, 6);
    EXPECT_EQ(copia->IdProduto, 10);
    EXPECT_EQ(copia->Lote.Lote, "L1");
    EXPECT_EQ(copia->Lote.Saldo, 12);
    EXPECT_EQ(copia->Lote.Vencimento, Data(2028, 1, 1));
    // Not copied.
    EXPECT_EQ(copia->IdNotaEntrada, 0);
    // In the source, IdNotaEntrada, QtdeDevolvida, TipoMovimento and Tipo hold 7, 1, 1 and 2, so
    // the zeros show that Assign skips these fields.
    EXPECT_EQ(copia->QtdeDevolvida, 0);
    EXPECT_EQ(copia->TipoMovimento, 0);
    EXPECT_EQ(copia->Tipo, 0);

    movimento->Limpa();
    EXPECT_EQ(movimento->IdMovimentoLote, 0);
    EXPECT_EQ(movimento->IdProduto, 0);
    EXPECT_EQ(movimento->Qtde, 0);
    EXPECT_EQ(movimento->DataMovimento.Value(), 0);
    EXPECT_EQ(movimento->Lote.Lote, "");
    // The status was smlR before, so Limpa returns it to the starting value of a new movement and
    // does not keep the last one.
    EXPECT_EQ(movimento->Status, smlV);
}

namespace {

// A descendant: the lists make it when it is the movement class, and its
// hook sees the row's statement before it runs.
class TMovimentoLoteObservado : public TMovimentoLote {
    DOV_ACTIVE_RECORD(TMovimentoLoteObservado, TMovimentoLote)
public:
    std::string Visto;
    // Keeps the text of the statement built so far and adds no field of its own, so the row is
    // written as for the base class.
    void AdicionaCampos(TQueryBuilder& builder) override { Visto = builder.GetSQL(); }
};

}  // namespace

TEST_F(MovimentoLoteTest, TheMovementsOfAStockMovement) {
    InsereLote(1, 10, "L2", Data(2027, 6, 1));
    InsereMovimento(1, 1, 10, "L1", -2, 500);
    InsereMovimento(1, 2, 10, "L2", -1, 500);
    InsereMovimento(1, 3, 10, "L1", -4, 501);
    InsereLote(2, 10, "L1", Data(2027, 5, 1));
    InsereMovimento(2, 1, 10, "L1", -9, 500);

    // The movement class is global. A destructor puts it back even when an ASSERT leaves the test
    // early; otherwise later tests would create the observed class.
    struct Restaura {
        ~Restaura() { UMovimentoLote::ClasseMovimentoLote = TMovimentoLote::ClassInfo(); }
    } restaura;
    UMovimentoLote::ClasseMovimentoLote = TMovimentoLoteObservado::ClassInfo();

    UMovimentoLote::TLotesUtilizados usados;
    usados.CarregaDoMovimento(500);
    // Rows 1 and 2 of company 1. Row 3 belongs to stock movement 501.
    ASSERT_EQ(usados.Count(), 2);
    double soma = 0;
    for (int i = 0; i < usados.Count(); ++i) {
        EXPECT_NE(dynamic_cast<TMovimentoLoteObservado*>(usados.GetItem(i)), nullptr);
        EXPECT_EQ(usados.GetItem(i)->IdMovimento, 500);
        soma += usados.GetItem(i)->Qtde;
    }
    EXPECT_EQ(soma, -3);  // company 2's movement is not among them

    UMovimentoLote::TLotesUtilizados outros;
    outros.CarregaDoMovimento(501);
    // The copies go behind the item already there: index 0 stays the movement of 501, and indexes
    // 1 and 2 repeat items 0 and 1 of usados in their order.
    outros.AdicionaCopias(usados);
    ASSERT_EQ(outros.Count(), 3);
    // A different pointer: the lists hold separate objects, so changing an item in one leaves the
    // other as it was.
    EXPECT_NE(outros.GetItem(1), usados.GetItem(0));
    EXPECT_EQ(outros.GetItem(1)->Lote.Lote, usados.GetItem(0)->Lote.Lote);
    EXPECT_EQ(outros.GetItem(2)->Qtde, usados.GetItem(1)->Qtde);

    // The cast relies on the class swapped in above, which the loop has checked for each item.
    auto* observado = static_cast<TMovimentoLoteObservado*>(usados.GetItem(0));
    observado->Status = smlC;
    // The item was loaded with its id, so the save must build an UPDATE, and the hook has to see
    // it.
    observado->Save();
    EXPECT_NE(observado->Visto.find("UPDATE TEstProdutoMovimentoLote"), std::string::npos) << observado->Visto;
}
