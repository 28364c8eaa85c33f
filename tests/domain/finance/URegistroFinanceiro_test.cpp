// Financial records: the head row, its identifier by kind, its forms
// written again under each new id, the event other programs hear after the
// commit, and the audit trail.
#include "domain/finance/URegistroFinanceiro.h"

#include "domain/finance/UAuditoria.h"
#include "foundation/DovFirebird.h"
#include "tests/domain/finance/BancosFixture.h"
#include "tests/support/EventWaiter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace URegistroFinanceiro;

namespace {

using TestSupport::TEventWaiter;

// Of the three kinds tried, two give a text of their own. The settled receivable gets the general
// "Registro Financeiro", so callers must not expect ToString to tell every kind apart.
TEST(RegistroFinanceiro, ToStringByKind) {
    EXPECT_EQ(TRegistroFinanceiro::Create(trSangria)->ToString(), "Sangria");
    EXPECT_EQ(TRegistroFinanceiro::Create(trSuprimento)->ToString(), "Suprimento");
    EXPECT_EQ(TRegistroFinanceiro::Create(trBaixaContaReceber)->ToString(), "Registro Financeiro");
}

class RegistroFinanceiroDbTest : public BancosTest {
protected:
    // The argument is all that follows FROM, so a caller passes a table name and, if needed, its
    // WHERE clause. It is joined to the statement as plain text, without parameters.
    int Count(const std::string& sql) { return Value("SELECT COUNT(*) FROM " + sql); }
};

// Each case is saved, its columns are read by SQL, and then the row is loaded into a second
// object. The stored and the loaded identifier are checked apart because they can differ: for
// trCreditoFornecedor 7 is in the column but 0 comes back. For trPedido the order wins over an
// identifier set by the caller, so 121 replaces 5.
TEST_F(RegistroFinanceiroDbTest, TheIdentifierFollowsTheKind) {
    struct Caso {
        uint8_t tipo;
        int pedido;
        int identificador;
        int pedidoGravado;   // -1: NULL
        int identificadorGravado;
        int identificadorLido;
    };
    const Caso casos[] = {
        {trPedidoCredito, 120, 0, 120, 120, 120},  // an order's kind: the order is the identifier
        {trPedido, 121, 5, 121, 121, 121},
        {trPedidoDevolucao, 122, 0, 122, 122, 122},
        {trCreditoFornecedor, 0, 7, -1, 7, 0},     // written, not read back
        {trCreditoFornecedor, 130, 7, -1, 7, 0},   // the order is not written
        {trIdentificado, 0, 9, -1, 9, 9},          // read back from its column
    };
    for (const Caso& caso : casos) {
        auto registro = TRegistroFinanceiro::Create(caso.tipo);
        registro->IdPedido = caso.pedido;
        registro->Identificador = caso.identificador;
        registro->Valor = Currency(12.5);
        registro->Descricao = "Teste";
        registro->Save();
        // Built after Save, because Save gives the record its IdRegistro. The leading space lets
        // each query put just a column name in front.
        const std::string onde =
            " FROM TRegRegistro WHERE Empresa = 1 AND IdRegistro = " + std::to_string(registro->IdRegistro);
        // The -1 is a marker of this table and is not stored, so a NULL order needs its own check
        // instead of a comparison.
        if (caso.pedidoGravado < 0) {
            // The cast matters for the failure message: a uint8_t would be streamed as a character
            // and not as a number.
            EXPECT_TRUE(IsNull("SELECT IdPedido" + onde)) << int(caso.tipo);
        } else {
            EXPECT_EQ(Value("SELECT IdPedido" + onde), caso.pedidoGravado) << int(caso.tipo);
        }
        EXPECT_EQ(Value("SELECT Identificador" + onde), caso.identificadorGravado) << int(caso.tipo);
        EXPECT_EQ(Value("SELECT Valido" + onde), 1);

        auto lido = TRegistroFinanceiro::Localiza(registro->IdRegistro);
        // An ASSERT, since the lines below dereference the pointer and Localiza returns an empty
        // one when no row is found.
        ASSERT_TRUE(lido);
        EXPECT_EQ(lido->Identificador, caso.identificadorLido) << int(caso.tipo);
        EXPECT_EQ(lido->TipoRegistro, caso.tipo);
        EXPECT_EQ(lido->Valor, Currency(12.5));
        EXPECT_EQ(lido->Descricao, "Teste");
        EXPECT_TRUE(lido->Valido);
        EXPECT_FALSE(lido->PelaRegistradora) << "no cash period";
        // The test never sets Data. A TDateTime counts days from the end of 1899, so 40000 falls
        // in 2009 and a date left at zero would fail here.
        EXPECT_GT(double(lido->Data), 40000.0) << "the database dated it";
    }
}

TEST_F(RegistroFinanceiroDbTest, LoadedWithAPeriodItRunsThroughACashRegister) {
    // Written by SQL to set IdPeriodo, which the records saved in the other tests do not have.
    // Period 3 makes PelaRegistradora true, Valido 0 reads as false, and kind 4 reads back as
    // trSangria, which the text confirms.
    Exec("INSERT INTO TRegRegistro (Empresa, IdRegistro, IdPeriodo, TipoRegistro, Valido) VALUES (1, 500, 3, 4, 0)");
    auto lido = TRegistroFinanceiro::Localiza(500);
    ASSERT_TRUE(lido);
    EXPECT_TRUE(lido->PelaRegistradora);
    EXPECT_FALSE(lido->Valido);
    EXPECT_EQ(lido->ToString(), "Sangria");
}

TEST_F(RegistroFinanceiroDbTest, AMissingRecord) {
    // The two ways to read differ on a missing id: Localiza returns an empty pointer, while Load
    // on an existing object throws ERecordNotFound.
    EXPECT_FALSE(TRegistroFinanceiro::Localiza(404));
    auto registro = TRegistroFinanceiro::Create(trIndefinido);
    try {
        registro->Load(404);
        // Reached only if Load returns normally. FAIL also leaves the test at once.
        FAIL() << "no error";
    } catch (const ERecordNotFound& e) {
        // Searches for the sentence instead of comparing the whole text, so the message may carry
        // more around it.
        EXPECT_NE(std::string(e.what()).find("Registro Financeiro não existe!"), std::string::npos);
    }
}

// Saving the same object twice writes two head rows. What hung on the first id must leave it, and
// the forms held in memory are written under the second id.
TEST_F(RegistroFinanceiroDbTest, EachSaveIsANewRowThatTakesTheFormsAlong) {
    auto registro = TRegistroFinanceiro::Create(trBaixaContaReceber);
    // One payment of 30 and one of -5. The negative cash form stands for change given back, which
    // the end of the test reads as a positive 5.
    for (double valor : {30.0, -5.0}) {
        auto forma = TFormaRegistro::Create();
        forma->TipoForma = UFormaRegistro::tfDinheiro;
        forma->TipoValor = UFormaRegistro::tvDinheiro;
        forma->Valor = Currency(valor);
        // The list takes ownership through the move, so each round needs a form of its own.
        registro->Formas().Adiciona(std::move(forma));
    }
    registro->Save();
    // Kept now because the second Save overwrites IdRegistro with the new id.
    const int primeiro = registro->IdRegistro;
    const std::string p = std::to_string(primeiro);
    // What an operation wrote under the first id.
    Exec("INSERT INTO TRecCheque (Empresa, IdCheque, IdRegistro) VALUES (1, 1, " + p + ")");
    Exec("INSERT INTO TRecChequeMovimento (Empresa, IdMovimento, IdCheque, IdRegistro) VALUES (1, 1, 1, " + p + ")");
    Exec("INSERT INTO TCtaLancamento (Empresa, IdLancamento, IdRegistro) VALUES (1, 1, " + p + ")");
    // The same record id under company 2. It shows that the second Save limits its work to company
    // 1, since a filter on IdRegistro alone would touch this row too.
    Exec("INSERT INTO TRegRegistroForma (Empresa, IdRegistroForma, IdRegistro) VALUES (2, 9000, " + p + ")");

    registro->Save();
    const std::string s = std::to_string(registro->IdRegistro);
    EXPECT_NE(registro->IdRegistro, primeiro);
    EXPECT_EQ(Count("TRegRegistro WHERE Empresa = 1 AND IdRegistro IN (" + p + ", " + s + ")"), 2)
        << "the first head row stays";
    // The three rows written by hand and the two forms of the first Save must all be gone from the
    // old id. Every table is filtered by company 1, as the form of company 2 still carries that
    // id.
    for (const char* tabela : {"TRecCheque", "TRecChequeMovimento", "TCtaLancamento", "TRegRegistroForma"}) {
        EXPECT_EQ(Count(std::string(tabela) + " WHERE Empresa = 1 AND IdRegistro = " + p), 0) << tabela;
    }
    EXPECT_EQ(Count("TRegRegistroForma WHERE Empresa = 2 AND IdRegistroForma = 9000"), 1) << "another company's";
    // Two and not four: the forms are not doubled by being saved twice.
    EXPECT_EQ(Count("TRegRegistroForma WHERE Empresa = 1 AND IdRegistro = " + s), 2);

    auto lido = TRegistroFinanceiro::Localiza(registro->IdRegistro);
    ASSERT_TRUE(lido);
    // The loaded object was given no forms, so GetFormas has to fetch them from the database.
    EXPECT_EQ(lido->GetFormas().GetCount(), 2);
    EXPECT_EQ(lido->GetFormas().GetValorTroco(), Currency(5));
}

// A record that was never saved has id 0, and GetFormas looks up its forms by that id like any
// other. Rows stored under record 0 therefore show up in a new record.
TEST_F(RegistroFinanceiroDbTest, FormsOfANewRecordAreThoseOfIdZero) {
    Exec("INSERT INTO TRegRegistro (Empresa, IdRegistro, TipoRegistro) VALUES (1, 0, 0)");
    auto registro = TRegistroFinanceiro::Create(trIndefinido);
    // This first call matters: it leaves an empty list in the object, and the same object is asked
    // again after the insert. A list kept from the first call would still give 0.
    EXPECT_EQ(registro->GetFormas().GetCount(), 0);
    Exec("INSERT INTO TRegRegistroForma (Empresa, IdRegistroForma, IdRegistro, Valor) VALUES (1, 1, 0, 3)");
    EXPECT_EQ(registro->GetFormas().GetCount(), 1) << "an empty list is loaded again";
}

TEST_F(RegistroFinanceiroDbTest, OtherProgramsHearOfTheSaveOnlyAfterTheCommit) {
    // Listening starts before the transaction, so an event sent too early would be caught as well.
    TEventWaiter waiter(Db.Path(), EventoRegistroAtualizado);
    // The explicit transaction keeps the work of Save uncommitted until the Commit below. Firebird
    // delivers a posted event only when its transaction commits.
    Db.Connection().StartTransaction();
    auto registro = TRegistroFinanceiro::Create(trSuprimento);
    registro->Valor = Currency(100);
    registro->Save();
    EXPECT_EQ(waiter.Received(std::chrono::milliseconds(500)), 0u) << "not before the commit";
    Db.Connection().Commit();
    // The long limit leaves room for the server to deliver. One save must give exactly one event.
    EXPECT_EQ(waiter.Received(std::chrono::seconds(10)), 1u);
}

TEST_F(RegistroFinanceiroDbTest, AnAuditLineIsStoredAsItStands) {
    // The quotes, the semicolon and the comment dashes would break or change a statement built by
    // joining text. The line must come back character for character.
    UAuditoria::RegistraAuditoria("Cancelou o pedido 'X'; DROP TABLE TGerAuditoria --");
    // The placeholders are filled from the Variants in order, 12 for %d and O'Neil for %s. The
    // apostrophe arrives through an argument here, so formatted lines are checked for quoting too.
    UAuditoria::RegistraAuditoriaFmt("Pedido %d de %s", {Variant(12), Variant(std::string("O'Neil"))});
    EXPECT_EQ(Count("TGerAuditoria"), 2);
    // STARTING WITH is Firebird's prefix test. It picks one of the two lines without repeating the
    // quoted text in the query.
    EXPECT_EQ(Text("SELECT descricao FROM TGerAuditoria WHERE descricao STARTING WITH 'Cancelou'"),
              "Cancelou o pedido 'X'; DROP TABLE TGerAuditoria --");
    EXPECT_EQ(Text("SELECT descricao FROM TGerAuditoria WHERE descricao STARTING WITH 'Pedido'"), "Pedido 12 de O'Neil");
    // Neither the user nor the company is passed to the call; the audit code adds both by itself.
    EXPECT_EQ(Text("SELECT usuario FROM TGerAuditoria WHERE descricao STARTING WITH 'Pedido'"), "IMPORTACAO");
    EXPECT_EQ(Value("SELECT idempresa FROM TGerAuditoria WHERE descricao STARTING WITH 'Pedido'"), 1);
}

}  // namespace
