/*
 * Runs the look-up behind an edit against a database created for the test. The typed text becomes
 * the key of a query built from a table name or a given SELECT, and a field of the row found is
 * copied into the result control. The tests mostly call the look-up directly, so its exceptions
 * reach them; the last one leaves the edit instead, and the failure arrives through the
 * application's exception handler. The current company is a global that the fixture sets before a
 * look-up and clears afterwards, because it is part of the key of one table.
 */
#include "foundation/controls/DovEditPesquisa.h"

#include "foundation/DovEmitente.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/controls/DovApplication.h"
#include "foundation/controls/DovEdit.h"
#include "platform/Exception.h"
#include "platform/SqlExpr.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TargetDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The current company, with its code only.
class EmpresaTeste : public IEmpresa {
public:
    explicit EmpresaTeste(int32_t codigo) : Codigo(codigo) {}
    std::string GetRazaoSocial() override { return "EMPRESA TESTE"; }
    std::string GetNomeFantasia() override { return "TESTE"; }
    std::string GetPessoa() override { return "J"; }
    std::string GetCPFCNPJ() override { return ""; }
    std::string GetRGIE() override { return ""; }
    std::string GetIMunicipal() override { return ""; }
    std::string GetCNAE() override { return ""; }
    uint8_t GetCRT() override { return 0; }
    IEndereco* GetEndereco() override { return nullptr; }
    int32_t GetCodigo() override { return Codigo; }
    uint8_t GetTipo() override { return 0; }
    bool GetCreditoOutorgado() override { return false; }
    std::vector<std::string> GetSegmentosMercadoria() override { return {}; }
    // Public and writable, so that a test can switch the company between two look-ups.
    int32_t Codigo;
};

// Three key shapes: a key of company and code, a single text key, and no key at all.
const char* const Tabelas = R"(
CREATE TABLE TESTE_LOJA (
  EMPRESA INTEGER NOT NULL,
  CODIGO INTEGER NOT NULL,
  NOME VARCHAR(40),
  CONSTRAINT TESTE_LOJA_PK PRIMARY KEY (EMPRESA, CODIGO)
);
CREATE TABLE TESTE_TEXTO (
  SIGLA VARCHAR(10) NOT NULL,
  DESCRICAO VARCHAR(40),
  CONSTRAINT TESTE_TEXTO_PK PRIMARY KEY (SIGLA)
);
CREATE TABLE TESTE_SEMCHAVE (
  CODIGO INTEGER,
  NOME VARCHAR(40)
);
)";

// A target database with the look-up tables, company 2 as the current one,
// and a window with the edit, a control for the results and another control
// to move the focus to.
class DovEditPesquisaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::GuiApplication(); }

    void SetUp() override {
        Database = std::make_unique<TestSupport::TargetDatabase>(Tabelas);
        // Code 10 exists for both companies under different names, so the name shown tells which
        // row was read. Code 20 exists for company 2 alone.
        for (const char* insert : {
                 "INSERT INTO TESTE_LOJA VALUES (1, 10, 'LOJA UM')",
                 "INSERT INTO TESTE_LOJA VALUES (2, 10, 'LOJA DOIS')",
                 "INSERT INTO TESTE_LOJA VALUES (2, 20, 'SO DOIS')",
                 "INSERT INTO TESTE_TEXTO VALUES ('SP', 'SAO PAULO')",
                 "INSERT INTO TESTE_SEMCHAVE VALUES (1, 'X')",
             }) {
            Database->Connection().ExecuteDirect(insert);
        }
        EmpresaAtual = &Empresa;
        // Receives what the controls report while events are handled. The lambda holds the
        // fixture's address, so TearDown has to remove it.
        DovApplication::SetExceptionHandler([this](const std::exception& error) { Errors.push_back(error.what()); });
        Window = std::make_unique<QWidget>();
        Window->resize(400, 200);
        Next = new QLineEdit(Window.get());
        Next->setGeometry(10, 150, 100, 24);
        Edit = new TDovEdit(Window.get());
        Edit->setGeometry(10, 40, 100, 24);
        Nome = new QLabel(Window.get());
        Nome->setGeometry(150, 40, 200, 24);
        // The default look-up is by table. Tests that give their own Select clear Tabela first.
        Pesquisa().Tabela = "TESTE_LOJA";
        Pesquisa().Result1 = {"NOME", Nome};
    }

    void TearDown() override {
        // The window goes first, while the handler, the company and the database its controls may
        // use are still in place.
        Window.reset();
        DovApplication::SetExceptionHandler(nullptr);
        EmpresaAtual = nullptr;
        Database.reset();
    }

    TDovEditPesquisa& Pesquisa() { return Edit->Pesquisa(); }
    // Calls the look-up without any focus change, so no validation or focus handling of the edit
    // takes part and a DovException comes straight back to the test.
    bool Localiza(const char* texto) {
        Edit->SetTexto(texto);
        return Pesquisa().Localiza();
    }

    EmpresaTeste Empresa{2};
    std::unique_ptr<TestSupport::TargetDatabase> Database;
    std::unique_ptr<QWidget> Window;
    // The window owns these three controls as their Qt parent; the pointers are dangling once it
    // is reset.
    TDovEdit* Edit = nullptr;
    QLineEdit* Next = nullptr;
    QLabel* Nome = nullptr;
    std::vector<std::string> Errors;
};

TEST_F(DovEditPesquisaTest, NothingToLookUpAnswersTrue) {
    Pesquisa().Tabela.clear();
    EXPECT_TRUE(Localiza("10"));
    Pesquisa().Tabela = "TESTE_LOJA";
    // A text of blanks counts as empty, so the answer is true with no row read.
    EXPECT_TRUE(Localiza("  "));
    EXPECT_EQ(Nome->text(), "");
}

TEST_F(DovEditPesquisaTest, KeyWithEmpresaFindsTheCurrentCompanysRowOnly) {
    EXPECT_TRUE(Localiza("10"));
    EXPECT_EQ(Nome->text(), "LOJA DOIS");
    EXPECT_TRUE(Localiza("20"));
    EXPECT_EQ(Nome->text(), "SO DOIS");
    // The company is read again at the next look-up: the same text 10 now gives LOJA UM, and 20,
    // found a moment ago, has no row for company 1.
    Empresa.Codigo = 1;
    EXPECT_TRUE(Localiza("10"));
    EXPECT_EQ(Nome->text(), "LOJA UM");
    EXPECT_FALSE(Localiza("20"));
    EXPECT_EQ(Edit->Texto(), "");  // not found, no message: the text is cleared
}

TEST_F(DovEditPesquisaTest, TextKeyAndRecordFoundEvent) {
    // Firebird stores an unquoted name in upper case, so the key columns must be found in spite of
    // the lower-case spelling here.
    Pesquisa().Tabela = "teste_texto";
    Pesquisa().Result1 = {"DESCRICAO", Nome};
    std::string seen;
    Pesquisa().OnRecordFound = [&](TDovCustomEdit* sender, IDataSet& data) {
        EXPECT_EQ(sender, Edit);
        seen = data.FieldByName("SIGLA").AsString();
    };
    EXPECT_TRUE(Localiza("SP"));
    EXPECT_EQ(Nome->text(), "SAO PAULO");
    EXPECT_EQ(seen, "SP");
    EXPECT_FALSE(Localiza("RJ"));
}

TEST_F(DovEditPesquisaTest, RecordNotFound) {
    // The event's answer wins.
    Pesquisa().OnRecordNotFound = [](TDovCustomEdit*) { return true; };
    // No row has code 99, yet the event's true becomes the result and the text is kept instead of
    // cleared.
    EXPECT_TRUE(Localiza("99"));
    EXPECT_EQ(Edit->Texto(), "99");
    Pesquisa().OnRecordNotFound = nullptr;

    Pesquisa().MostrarMensagem = true;
    try {
        Localiza("99");
        ADD_FAILURE() << "found";
    } catch (const DovException& error) {
        EXPECT_EQ(error.Message(), "Registro não encontrado");
    }
    // The lines given replace the default message and are joined with CR LF, with none after the
    // last.
    Pesquisa().MostrarTexto = {"Loja não cadastrada.", "Use F2 para pesquisar."};
    try {
        Localiza("99");
        ADD_FAILURE() << "found";
    } catch (const DovException& error) {
        EXPECT_EQ(error.Message(), "Loja não cadastrada.\r\nUse F2 para pesquisar.");
    }
}

TEST_F(DovEditPesquisaTest, SelectWithoutWhereGetsTheKeyCondition) {
    Pesquisa().Tabela.clear();
    // The lines form one statement. It has no WHERE, so the typed 20 is matched against the key of
    // the table it names.
    Pesquisa().Select = {"SELECT CODIGO, NOME", "FROM TESTE_LOJA"};
    EXPECT_TRUE(Localiza("20"));
    EXPECT_EQ(Nome->text(), "SO DOIS");
}

TEST_F(DovEditPesquisaTest, SelectWithWhereBindsTheTypedValue) {
    Pesquisa().Tabela.clear();
    // The placeholder stands between quotes here, and the value must still match as plain text: SO
    // DOIS finds code 20.
    Pesquisa().Select = {"SELECT * FROM TESTE_LOJA WHERE NOME = '%s'"};
    Pesquisa().Result1 = {"CODIGO", Nome};
    EXPECT_TRUE(Localiza("SO DOIS"));
    EXPECT_EQ(Nome->text(), "20");
    // The typed text is a value, never part of the statement.
    EXPECT_FALSE(Localiza("X' OR '1'='1"));

    // Company 2 is current, yet the row of company 1 is found: with a WHERE of its own, the
    // statement alone decides which company is read.
    Pesquisa().Select = {"SELECT * FROM TESTE_LOJA WHERE CODIGO = %d AND EMPRESA = 1"};
    Pesquisa().Result1 = {"NOME", Nome};
    EXPECT_TRUE(Localiza("10"));
    EXPECT_EQ(Nome->text(), "LOJA UM");
    // %d asks for a number, so the whole text must convert; the leading 10 is not enough.
    EXPECT_THROW(Localiza("10 OR 1=1"), EConvertError);
}

TEST_F(DovEditPesquisaTest, TableWithoutKeyIsRefused) {
    Pesquisa().Tabela = "TESTE_SEMCHAVE";
    try {
        Localiza("1");
        ADD_FAILURE() << "looked up";
    } catch (const DovException& error) {
        EXPECT_EQ(error.Message(), "Tabela TESTE_SEMCHAVE sem campos chaves");
    }
}

TEST_F(DovEditPesquisaTest, NonNumericTextForANumericKeyIsAConversionError) {
    EXPECT_THROW(Localiza("abc"), EConvertError);
}

TEST_F(DovEditPesquisaTest, LeavingTheEditLooksTheRecordUp) {
    ASSERT_TRUE(TestSupport::ShowActive(*Window));
    // Makes a missing record raise an error; without this the edit would just be cleared, and
    // there would be nothing to report.
    Pesquisa().MostrarMensagem = true;
    Edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(Edit, QStringLiteral("20"));
    Next->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(Nome->text(), "SO DOIS");
    EXPECT_TRUE(Errors.empty());

    Edit->setFocus(Qt::TabFocusReason);
    Edit->selectAll();
    QTest::keyClicks(Edit, QStringLiteral("99"));
    Next->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // The second pass handles events that the first one queued, such as the focus going back to
    // the edit.
    QCoreApplication::processEvents();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors.front(), "Registro não encontrado");
    EXPECT_EQ(Edit->Texto(), "20");  // the value typed before is back
    EXPECT_EQ(Nome->text(), "");     // the results were cleared before the look-up
    EXPECT_EQ(QApplication::focusWidget(), Edit);
}

}  // namespace
