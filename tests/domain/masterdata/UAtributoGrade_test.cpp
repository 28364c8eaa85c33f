/*
 * Checks how a grid attribute is stored and when it may be renamed, against a test database. The
 * fixture seeds attributes 4 and 5, and a helper links products to attribute 4 only, so 5 serves
 * as the unused one. Tests load an attribute through a query, change it, save it and read the
 * columns back with plain SQL. An attribute that products use keeps its name, apart from
 * differences in case and outer spaces, while its other fields can still change.
 */
#include "domain/masterdata/UAtributoGrade.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the first value of the query as text, so numeric columns are compared as strings such as
// "6".
std::string Texto(const std::string& sql) { return SelectValueParams(sql, {}).AsString(); }

class AtributoGradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ids 4 and 5 are the highest stored, which is why the new attribute in the first test is
        // expected to get 6.
        ExecSQL("INSERT INTO TEstAtributoGrade (IdAtributo, IdEmpresa, Descricao, Ativo) VALUES (4, 1, 'Cor', 'S')");
        ExecSQL("INSERT INTO TEstAtributoGrade (IdAtributo, IdEmpresa, Descricao, Ativo) VALUES (5, 1, 'TAM', 'S')");
    }
    // Variants 21 and 22 of main product 20 use attribute 4 (21 twice).
    void VinculaProdutos() {
        // Product 21 is linked by two rows, so a plain join would list it twice.
        ExecSQL("INSERT INTO TEstProduto (IdProduto, Descricao) VALUES (21, 'CAMISA VERDE')");
        ExecSQL("INSERT INTO TEstProduto (IdProduto, Descricao) VALUES (22, 'CAMISA AZUL')");
        ExecSQL("INSERT INTO TEstProdutoGrade (IdProdutoGrade, IdProdutoPrincipal, IdProdutoVariacao, IdAtributo) "
                "VALUES (1, 20, 21, 4)");
        ExecSQL("INSERT INTO TEstProdutoGrade (IdProdutoGrade, IdProdutoPrincipal, IdProdutoVariacao, IdAtributo) "
                "VALUES (2, 20, 21, 4)");
        ExecSQL("INSERT INTO TEstProdutoGrade (IdProdutoGrade, IdProdutoPrincipal, IdProdutoVariacao, IdAtributo) "
                "VALUES (3, 20, 22, 4)");
    }
    std::unique_ptr<TAtributoGrade> Carrega(int id) {
        auto atributo = TAtributoGrade::Create();
        IQueryPtr q = NewQuery();
        q->SQL().SetText("SELECT * FROM TEstAtributoGrade WHERE IdAtributo = :Id");
        q->ParamByName("Id").SetAsInteger(id);
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(OpenQuery(q));
        atributo->LoadFromDataSet(q->DataSet());
        // The state is set by hand after the load so that a later Save() updates the row instead
        // of inserting another.
        atributo->State = rsEditing;
        return atributo;
    }

    // The database is declared before the services, so it is built first and destroyed last.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(AtributoGradeTest, ANewAttributeIsInsertedWithItsValues) {
    auto atributo = TAtributoGrade::Create();
    EXPECT_TRUE(atributo->Ativo);
    EXPECT_EQ(atributo->IdEmpresa, 1);
    atributo->Descricao = "MATERIAL";
    auto valor = TAtributoValor::Create();
    valor->Descricao = "ALGODÃO";
    // Ownership of the value passes to the attribute, so its id is later read through Valores()
    // and not through this pointer.
    atributo->Valores().Add(std::move(valor));
    atributo->Save();
    EXPECT_EQ(atributo->IdAtributo, 6);
    EXPECT_EQ(Texto("SELECT Descricao FROM TEstAtributoGrade WHERE IdAtributo = 6"), "MATERIAL");
    EXPECT_EQ(Texto("SELECT IdEmpresa FROM TEstAtributoGrade WHERE IdAtributo = 6"), "1");
    // The value was never given an attribute id; Save() fills in the 6 that the attribute itself
    // has just received.
    EXPECT_EQ(Texto("SELECT IdAtributo FROM TEstAtributoGradeValor WHERE Descricao = 'ALGODÃO'"), "6");
    EXPECT_EQ(atributo->Valores().Item(0)->IdAtributoValor, 1);

    auto lido = Carrega(6);
    EXPECT_EQ(lido->Descricao, "MATERIAL");
    EXPECT_TRUE(lido->Ativo);
}

TEST_F(AtributoGradeTest, TheLinkedProductsAreDistinctAndByDescription) {
    VinculaProdutos();
    auto atributo = Carrega(4);
    // The order follows the description and not the id: AZUL comes before VERDE although 22 is
    // greater than 21. Product 21 appears once despite its two links.
    EXPECT_EQ(atributo->ProdutosVinculados(), "22 - CAMISA AZUL\r\n21 - CAMISA VERDE");
    EXPECT_TRUE(atributo->PossuiProdutos());
    EXPECT_FALSE(Carrega(5)->PossuiProdutos());
}

TEST_F(AtributoGradeTest, AnAttributeGridProductsUseKeepsItsName) {
    VinculaProdutos();
    // The cases build on each other, since each one loads what the one before saved. "  Cor " is
    // compared with "Cor", "COR" with "  Cor ", and both pass because case and outer spaces are
    // ignored. "Cores" differs from "COR" and is refused, so the order of the cases must be kept.
    struct Caso {
        const char* nova;
        bool permitido;
    } casos[] = {{"  Cor ", true}, {"COR", true}, {"Cores", false}};
    for (const Caso& c : casos) {
        auto atributo = Carrega(4);
        atributo->Descricao = c.nova;
        // Changed along with the name to show that a linked attribute can still be switched off;
        // the last check of the test reads it back as N.
        atributo->Ativo = false;
        if (c.permitido) {
            atributo->Save();
            // The comparison ignores the outer spaces, but the name is stored just as typed,
            // spaces included.
            EXPECT_EQ(Texto("SELECT Descricao FROM TEstAtributoGrade WHERE IdAtributo = 4"), c.nova);
            continue;
        }
        try {
            atributo->Save();
            FAIL() << "renamed to " << c.nova;
        } catch (const DovException& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Não é permitido renomear este atributo porque ele já está vinculado a produtos de grade.\r\n\r\n"
                      "22 - CAMISA AZUL\r\n21 - CAMISA VERDE");
        }
        EXPECT_EQ(Texto("SELECT Descricao FROM TEstAtributoGrade WHERE IdAtributo = 4"), "COR");
    }
    // An attribute no product uses may be renamed.
    auto livre = Carrega(5);
    livre->Descricao = "TAMANHO";
    livre->Save();
    EXPECT_EQ(Texto("SELECT Descricao FROM TEstAtributoGrade WHERE IdAtributo = 5"), "TAMANHO");
    EXPECT_EQ(Texto("SELECT Ativo FROM TEstAtributoGrade WHERE IdAtributo = 4"), "N");
}
