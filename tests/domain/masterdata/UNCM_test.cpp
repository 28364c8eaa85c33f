/*
 * Exercises NCM records on two levels: the TEST cases work on text functions and in-memory
 * objects, while the NCMTest cases run SQL against the database their fixture holds. A database
 * case seeds rows through the small helpers, loads or saves a record, then checks the object, the
 * table or both. Saving also publishes on the event bus, which reaches the listener defined here
 * as well as the item records, so a save can change objects it was not called on. Within a test
 * the steps build on each other: later counts and texts depend on the saves before them.
 */
#include "domain/masterdata/UNCM.h"

#include "domain/masterdata/UCEST.h"
#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Values are bound by position, valores[0] to the first question mark and so on, so the list must
// follow the order of the markers. With an empty list the loop does not run and the statement
// executes as written.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

// Reads the table directly, so a check on a saved row does not depend on the record's own loading
// code.
Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// Tests vary code, exception, description and group; the remaining columns are fixed, and the load
// test compares against exactly these numbers. A second row for the same code needs another
// excecao to be told apart.
void InsereNCM(const std::string& codigo, int excecao, const std::string& descricao, int grupo = 0) {
    Executa(
        "INSERT INTO TEstNCM (Codigo, Excecao, Descricao, Municipal, Estadual, AliqNacional, AliqInternacional, "
        "IdGrupoICMS, CalculaFCPST, BeneficioFiscal, Customizado, Vigencia_Inicio, Vigencia_Fim) "
        "VALUES (?, ?, ?, 1.5, 17, 13.45, 15.25, ?, 'S', 2, 'S', '01.01.2026', '31.12.2026')",
        {codigo, excecao, descricao, grupo});
}

// The cst text is stored as passed, trailing blanks included, which the load test relies on.
void InsereIPI(const std::string& ncm, const std::string& cst, double aliquota) {
    Executa("INSERT INTO TIPI (NCM, CST, Aliquota) VALUES (?, ?, ?)", {ncm, cst, aliquota});
}

// Every NCM event the bus delivers, with the code it carried at that moment.
class TOuvinteNCM : public IEventSubscriber {
public:
    // The bus is given a raw pointer to this object, so the destructor has to unsubscribe before
    // the memory goes away.
    TOuvinteNCM() { EventBus().Subscribe(this, {TNcmAtualizado::ClassInfo()}); }
    ~TOuvinteNCM() override { EventBus().Unsubscribe(this); }
    void Handle(TEvent& event) override {
        // A cast to a reference throws std::bad_cast on a different event type, so an unexpected
        // delivery cannot pass unnoticed.
        auto& atualizado = dynamic_cast<TNcmAtualizado&>(event);
        Recebidos.push_back(atualizado.NCM);
        Codigos.push_back(atualizado.NCM->Codigo);
    }
    // Not owned. The pointers serve to check which object was published and are valid only while
    // that record lives.
    std::vector<TNCM*> Recebidos;
    std::vector<std::string> Codigos;
};

// GoogleTest builds a new fixture for each TEST_F, and locals of the test body are destroyed
// before Db. Several tests count rows in a whole table, so they need to start without rows from
// other tests.
class NCMTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
};

}  // namespace

// A dot goes in after the fourth and the sixth character, but only when another character follows:
// "3004" stays as it is, "30049" becomes "3004.9", and "300490" becomes "3004.90" with no dot at
// the end.
TEST(NCMTexto, FormataNCM) {
    struct Caso {
        const char* Codigo;
        const char* Esperado;
    };
    const Caso casos[] = {
        {"", ""},
        {"30", "30"},
        {"3004", "3004"},
        {"30049", "3004.9"},
        {"300490", "3004.90"},
        {"3004909", "3004.90.9"},
        {"30049099", "3004.90.99"},
        {"3004909912", "3004.90.99"},  // nothing past the eighth character
    };
    for (const Caso& c : casos) {
        // The code is streamed into the message because all cases share this line, and a failure
        // would otherwise not tell which input caused it.
        EXPECT_EQ(FormataNCM(c.Codigo), c.Esperado) << c.Codigo;
    }
}

// The cases mark both edges of the range: 3001 to 3006 count as medicine, 3000 and 3007 do not.
// Three digits are too few to decide, so "300" is false, and dotted text works because the first
// dot comes after the fourth digit.
TEST(NCMTexto, NCMDeMedicamento) {
    struct Caso {
        const char* Codigo;
        bool Medicamento;
    };
    const Caso casos[] = {
        {"30049099", true}, {"3001", true},      {"30021590", true}, {"30039056", true}, {"30051010", true},
        {"30066000", true}, {"30071000", false}, {"30009999", false}, {"29362100", false}, {"300", false},
        {"", false},        {"3004.90.99", true},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(NCMDeMedicamento(c.Codigo), c.Medicamento) << c.Codigo;
    }
}

// Dots and blanks are dropped before the cut at eight, so " 3004.90.99 " gives "30049099" and the
// ninth digit of "300490991" is lost. Short codes are not padded.
TEST(NCMTexto, GetCodigoNCMTakesTheFirstEightDigits) {
    struct Caso {
        const char* Codigo;
        const char* Esperado;
    };
    const Caso casos[] = {
        {"30049099", "30049099"}, {"3004.90.99", "30049099"}, {" 3004.90.99 ", "30049099"},
        {"300490991", "30049099"}, {"3004", "3004"},             {"", ""},
    };
    for (const Caso& c : casos) {
        auto ncm = TNCM::Create();
        ncm->Codigo = c.Codigo;
        EXPECT_EQ(ncm->GetCodigoNCM(), c.Esperado) << c.Codigo;
    }
}

// The key consists of the text "NCM" and the code. The exception is not part of it, so records of
// one code that differ only in Excecao share a key.
TEST(NCMRegistro, KeyTableTextAndCodeChange) {
    auto ncm = TNCM::Create();
    ncm->SetCodigo("30049099");
    EXPECT_TRUE(ncm->Changed());
    EXPECT_EQ(ncm->Codigo, "30049099");
    EXPECT_EQ(ncm->ToString(), "3004.90.99");
    EXPECT_EQ(ncm->TableName(), "TEstNcm");
    TPrimaryKey chave = ncm->GetPrimaryKey();
    // Stops the test here on a wrong size, before the indexing below could run out of range.
    ASSERT_EQ(chave.size(), 2u);
    EXPECT_EQ(chave[0].AsString(), "NCM");
    EXPECT_EQ(chave[1].AsString(), "30049099");
}

TEST(NCMRegistro, LoadIsRefused) {
    auto ncm = TNCM::Create();
    try {
        ncm->Load(1);
        // Reached only when Load returns normally. FAIL records the failure and leaves the test.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Utilize o método TNCM.CarregaPorCodigo !");
    }
}

// The two records have different classes and different exceptions, yet count as equal, because
// only Codigo is compared.
TEST(NCMRegistro, EqualsComparesTheCodeText) {
    auto a = TNCM::Create();
    auto b = TNcmItemNota::Create();
    a->Codigo = "30049099";
    b->Codigo = "30049099";
    b->Excecao = 3;
    EXPECT_TRUE(a->Equals(b.get()));
    b->Codigo = "3004.90.99";  // the text, not the digits
    EXPECT_FALSE(a->Equals(b.get()));
    auto cest = TCEST::Create();
    // A record that is not an NCM raises an exception instead of comparing as unequal, so callers
    // must not mix kinds.
    EXPECT_THROW(a->Equals(cest.get()), std::bad_cast);
}

// Every source field gets a value away from its default, so a default found in the target proves
// that the field was not copied.
TEST(NCMRegistro, AssignToLeavesOutCustomizadoDatesAndIPI) {
    auto origem = TNCM::Create();
    origem->Codigo = "30049099";
    origem->Descricao = "MEDICAMENTOS";
    origem->Excecao = 2;
    origem->IdGrupoICMS = 5;
    origem->CalculaFCPST = true;
    origem->BeneficioFiscal = 2;
    origem->AliqMunicipal = 1.5f;
    origem->AliqEstadual = 17;
    origem->AliqNacional = 13.45f;
    origem->AliqInternacional = 15.25f;
    origem->Customizado = true;
    origem->VigenciaInicio = TDateTime(46023);
    origem->VigenciaFim = TDateTime(46387);
    origem->IPI().NCM = "30049099";
    origem->IPI().Aliquota = 5;

    auto destino = TNCM::Create();
    destino->Assign(*origem);
    EXPECT_EQ(destino->Codigo, "30049099");
    EXPECT_EQ(destino->Descricao, "MEDICAMENTOS");
    EXPECT_EQ(destino->Excecao, 2);
    EXPECT_EQ(destino->IdGrupoICMS, 5);
    EXPECT_TRUE(destino->CalculaFCPST);
    EXPECT_EQ(destino->BeneficioFiscal, 2);
    EXPECT_FLOAT_EQ(destino->AliqMunicipal, 1.5f);
    EXPECT_FLOAT_EQ(destino->AliqEstadual, 17);
    EXPECT_FLOAT_EQ(destino->AliqNacional, 13.45f);
    EXPECT_FLOAT_EQ(destino->AliqInternacional, 15.25f);
    EXPECT_FALSE(destino->Customizado);
    EXPECT_EQ(destino->VigenciaInicio.Value(), 0);
    EXPECT_EQ(destino->VigenciaFim.Value(), 0);
    EXPECT_EQ(destino->IPI().NCM, "");
    EXPECT_EQ(destino->IPI().Aliquota, 0);

    // Between items the origin goes too; from a plain NCM nothing sets it.
    auto item = TNcmItemNota::Create();
    item->Origem = 2;
    auto outroItem = TNcmItemNota::Create();
    outroItem->Assign(*item);
    EXPECT_EQ(outroItem->Origem, 2);
    outroItem->Assign(*origem);
    EXPECT_EQ(outroItem->Origem, 2);
    EXPECT_EQ(outroItem->Codigo, "30049099");
}

TEST_F(NCMTest, NCMCadastradoBindsTheCode) {
    InsereNCM("30049099", 0, "MEDICAMENTOS");
    EXPECT_TRUE(NCMCadastrado("30049099"));
    EXPECT_FALSE(NCMCadastrado("30049098"));
    // The quotes stay inside the bound value, so the whole text is compared as one code and
    // matches no row.
    EXPECT_FALSE(NCMCadastrado("3004' OR '1'='1"));
    EXPECT_FALSE(NCMCadastrado("300490990000000000000"));  // longer than the column: no row, no error
}

TEST_F(NCMTest, CarregaPorCodigoReadsTheRowOfCodeAndExceptionWithItsIPI) {
    InsereNCM("30049099", 0, "MEDICAMENTOS", 7);
    InsereNCM("30049099", 1, "MEDICAMENTOS EX 01");
    InsereIPI("30049099", "50 ", 5.5);

    auto ncm = TNCM::Create();
    ASSERT_TRUE(ncm->CarregaPorCodigo("30049099", 0));
    EXPECT_EQ(ncm->Codigo, "30049099");
    EXPECT_EQ(ncm->Excecao, 0);
    EXPECT_EQ(ncm->Descricao, "MEDICAMENTOS");
    EXPECT_FLOAT_EQ(ncm->AliqMunicipal, 1.5f);
    EXPECT_FLOAT_EQ(ncm->AliqEstadual, 17);
    EXPECT_FLOAT_EQ(ncm->AliqNacional, 13.45f);
    EXPECT_FLOAT_EQ(ncm->AliqInternacional, 15.25f);
    EXPECT_EQ(ncm->IdGrupoICMS, 7);
    EXPECT_TRUE(ncm->CalculaFCPST);
    EXPECT_EQ(ncm->BeneficioFiscal, 2);
    EXPECT_TRUE(ncm->Customizado);
    EXPECT_EQ(SysUtils::FormatDateTime("dd.mm.yyyy", ncm->VigenciaInicio), "01.01.2026");
    EXPECT_EQ(SysUtils::FormatDateTime("dd.mm.yyyy", ncm->VigenciaFim), "31.12.2026");
    EXPECT_EQ(ncm->IPI().NCM, "30049099");
    EXPECT_EQ(ncm->IPI().CST, ipi50);  // read trimmed
    EXPECT_DOUBLE_EQ(ncm->IPI().Aliquota, 5.5);

    ASSERT_TRUE(ncm->CarregaPorCodigo("30049099", 1));
    EXPECT_EQ(ncm->Excecao, 1);
    EXPECT_EQ(ncm->Descricao, "MEDICAMENTOS EX 01");

    // No row: false, and the record keeps what it held.
    EXPECT_FALSE(ncm->CarregaPorCodigo("30049099", 2));
    EXPECT_FALSE(ncm->CarregaPorCodigo("3004' OR ''='", 0));
    EXPECT_EQ(ncm->Excecao, 1);
    EXPECT_EQ(ncm->Descricao, "MEDICAMENTOS EX 01");

    // Without an IPI row the IPI is empty.
    InsereNCM("29362100", 0, "VITAMINA A");
    // The same object held the IPI of 30049099 from an earlier load, so the empty values below
    // show that a successful load also replaces the old IPI.
    ASSERT_TRUE(ncm->CarregaPorCodigo("29362100", 0));
    EXPECT_EQ(ncm->IPI().NCM, "");
    EXPECT_DOUBLE_EQ(ncm->IPI().Aliquota, 0);

    // Localiza returns null when no row matches, so the result must be tested before use.
    EXPECT_EQ(TNCM::Localiza("11111111", 0), nullptr);
    auto achado = TNCM::Localiza("30049099", 1);
    ASSERT_NE(achado, nullptr);
    EXPECT_EQ(achado->Descricao, "MEDICAMENTOS EX 01");
}

// The record was loaded with exception 1 and ends up holding the row of exception 0. Code that
// needs to stay on another exception has to call CarregaPorCodigo again.
TEST_F(NCMTest, RefreshRereadsTheCodeWithExceptionZero) {
    InsereNCM("30049099", 0, "MEDICAMENTOS");
    InsereNCM("30049099", 1, "MEDICAMENTOS EX 01");
    auto ncm = TNCM::Create();
    ASSERT_TRUE(ncm->CarregaPorCodigo("30049099", 1));
    // Sets the flag first, so that finding it cleared afterwards is the work of Refresh.
    ncm->MarkChanged();
    ncm->Refresh();
    EXPECT_EQ(ncm->Excecao, 0);
    EXPECT_EQ(ncm->Descricao, "MEDICAMENTOS");
    EXPECT_FALSE(ncm->Changed());
}

TEST_F(NCMTest, SaveWritesTheRowInEveryStateAndPublishes) {
    TUsuario* anterior = UsuarioAtual;
    auto usuario = TUsuario::Create("IMPORTACAO");
    usuario->IdUsuario = 7;
    UsuarioAtual = usuario.get();
    // Puts the global user pointer back on every way out, including the early return of a failed
    // ASSERT. It is declared after usuario and so destroyed before it, which keeps UsuarioAtual
    // from pointing to a deleted user.
    struct Restaura {
        TUsuario* Anterior;
        ~Restaura() { UsuarioAtual = Anterior; }
    } restaura{anterior};

    TOuvinteNCM ouvinte;
    auto ncm = TNCM::Create();
    ncm->Codigo = "30049099";
    ncm->Excecao = 1;
    ncm->Descricao = "MEDICAMENTOS";
    ncm->AliqMunicipal = 1.5f;
    ncm->AliqEstadual = 17;
    ncm->AliqNacional = 13.45f;
    ncm->AliqInternacional = 15.25f;
    ncm->IdGrupoICMS = 3;
    ncm->CalculaFCPST = true;
    ncm->BeneficioFiscal = 1;
    ncm->Customizado = true;
    ncm->VigenciaInicio = SysUtils::EncodeDate(2026, 1, 1);
    ncm->VigenciaFim = SysUtils::EncodeDate(2026, 12, 31);
    ncm->IPI().NCM = "30049099";
    ncm->IPI().Aliquota = 10;
    EXPECT_TRUE(ncm->Save());

    ASSERT_EQ(ouvinte.Recebidos.size(), 1u);
    // The event carries the saved object itself, not a copy, so a subscriber sees the live record.
    EXPECT_EQ(ouvinte.Recebidos[0], ncm.get());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TIPI").AsInteger(), 0);  // the IPI row is not written
    EXPECT_EQ(Valor("SELECT IdUsuario FROM TEstNCM WHERE Codigo='30049099' AND Excecao=1").AsInteger(), 7);
    EXPECT_EQ(Valor("SELECT CalculaFCPST || Customizado FROM TEstNCM WHERE Codigo='30049099'").AsString(), "SS");

    // A second object is used so that the values come from the table and not from what ncm still
    // holds in memory.
    auto lido = TNCM::Create();
    ASSERT_TRUE(lido->CarregaPorCodigo("30049099", 1));
    EXPECT_EQ(lido->Descricao, "MEDICAMENTOS");
    EXPECT_FLOAT_EQ(lido->AliqMunicipal, 1.5f);
    EXPECT_FLOAT_EQ(lido->AliqNacional, 13.45f);
    EXPECT_FLOAT_EQ(lido->AliqInternacional, 15.25f);
    EXPECT_EQ(lido->IdGrupoICMS, 3);
    EXPECT_TRUE(lido->CalculaFCPST);
    EXPECT_EQ(lido->BeneficioFiscal, 1);
    EXPECT_TRUE(lido->Customizado);
    EXPECT_EQ(SysUtils::FormatDateTime("dd.mm.yyyy", lido->VigenciaFim), "31.12.2026");

    // Every state writes the same row again, matched by code and exception.
    for (TRecordState estado : {rsInserting, rsEditing, rsViewing, rsDeleting}) {
        ncm->State = estado;
        // The text differs for each state, so a pass that wrote nothing would leave the previous
        // text and fail. Even rsDeleting writes the row and does not remove it.
        ncm->Descricao = "ESTADO " + std::to_string(int(estado));
        ncm->Save();
        EXPECT_EQ(Valor("SELECT Descricao FROM TEstNCM WHERE Codigo='30049099' AND Excecao=1").AsString(),
                  ncm->Descricao);
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstNCM").AsInteger(), 1);
    // One event from the first save plus four from the loop.
    EXPECT_EQ(ouvinte.Recebidos.size(), 5u);

    // Another exception of the same code is another row.
    ncm->Excecao = 0;
    ncm->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstNCM WHERE Codigo='30049099'").AsInteger(), 2);
}

TEST_F(NCMTest, ItemNCMFollowsTheSavedCatalogueNCM) {
    InsereNCM("30049099", 0, "MEDICAMENTOS");
    InsereNCM("29362100", 0, "VITAMINA A");
    auto item = TNcmItemNota::Create();
    item->CarregaNCM("30049099", 0, 2);
    ASSERT_EQ(item->Descricao, "MEDICAMENTOS");
    EXPECT_EQ(item->Origem, 2);
    // Holds a different code and serves as the control: saving 30049099 must leave it alone.
    auto outro = TNcmItemNota::Create();
    outro->CarregaNCM("29362100", 0, 1);

    auto catalogo = TNCM::Create();
    ASSERT_TRUE(catalogo->CarregaPorCodigo("30049099", 0));
    catalogo->Descricao = "MEDICAMENTOS NOVOS";
    catalogo->IdGrupoICMS = 9;
    catalogo->AliqEstadual = 18;
    // The checks follow without any wait, so the items are already updated when Save returns.
    catalogo->Save();

    EXPECT_EQ(item->Descricao, "MEDICAMENTOS NOVOS");
    EXPECT_EQ(item->IdGrupoICMS, 9);
    EXPECT_FLOAT_EQ(item->AliqEstadual, 18);
    EXPECT_EQ(item->Origem, 2);
    EXPECT_EQ(outro->Descricao, "VITAMINA A");

    // The saved code is compared by its digits; the item's code as it is.
    catalogo->Codigo = "3004.90.99";
    catalogo->Descricao = "PONTUADO";
    catalogo->Save();
    EXPECT_EQ(item->Descricao, "PONTUADO");
    EXPECT_EQ(item->Codigo, "3004.90.99");  // the copy brought the saved text
    catalogo->Descricao = "DEPOIS";
    // The digits "30049099" of the saved code are now compared with the item text "3004.90.99",
    // which does not match.
    catalogo->Save();
    EXPECT_EQ(item->Descricao, "PONTUADO");  // its code text is no longer eight digits

    // An item saved as NCM reaches other items without its origin.
    auto terceiro = TNcmItemNota::Create();
    // Has the same code as outro but origin 2 against 1, so a copied origin would show.
    terceiro->CarregaNCM("29362100", 0, 2);
    outro->Descricao = "VITAMINA A1";
    outro->Save();
    EXPECT_EQ(terceiro->Descricao, "VITAMINA A1");
    EXPECT_EQ(terceiro->Origem, 2);
    EXPECT_EQ(outro->Origem, 1);

    // An item that is gone no longer listens.
    terceiro.reset();
    // Nothing is asserted. The save publishes once more after the destruction, which would reach a
    // dead object if the item were still subscribed.
    outro->Save();
}

TEST_F(NCMTest, CarregaNCMOfACodeWithoutRowLeavesTheItemEmpty) {
    InsereNCM("30049099", 0, "MEDICAMENTOS");
    auto item = TNcmItemNota::Create();
    // Fills the item first, so that the next call has something to clear. Unlike CarregaPorCodigo,
    // which keeps the old content when no row is found, CarregaNCM empties the item and still sets
    // the origin it was given.
    item->CarregaNCM("30049099", 0, 1);
    item->CarregaNCM("99999999", 0, 2);
    EXPECT_EQ(item->Codigo, "");
    EXPECT_EQ(item->Descricao, "");
    EXPECT_EQ(item->IdGrupoICMS, 0);
    EXPECT_EQ(item->Origem, 2);

    auto ncm = TNCM::Create();
    ASSERT_TRUE(ncm->CarregaPorCodigo("30049099", 0));
    // Fills the item from an NCM already in memory and sets the origin in the same call, replacing
    // the 2 left by the failed load.
    item->AtribuiNCM(*ncm, 1);
    EXPECT_EQ(item->Codigo, "30049099");
    EXPECT_EQ(item->Origem, 1);
}
