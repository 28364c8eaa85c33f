/*
 * Checks the commission grid of a product in memory and in the database. A grid takes its lines
 * from Adiciona or from a data set, and LoadFromDataSet and SaveToDataSet both replace what their
 * target held. GravaPorProduto writes the lines under the product in IdDono for company 1, after
 * removing the rows stored there. The plain tests need no database; the fixture serves the one
 * that does.
 */
#include "domain/masterdata/UGradeDeComissao.h"

#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int Conta(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }

class GradeDeComissaoTest : public ::testing::Test {
protected:
    // The database is declared first so that it is ready before the services start and is torn
    // down after them.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST(TGradeDeComissao, LoadsEveryRowWhateverTheCurrentOne) {
    TMemDataSet linhas;
    linhas.SetFieldDefs({{"IdComissionado", TFieldType::ftInteger},
                         {"ComissaoVista", TFieldType::ftFloat},
                         {"ComissaoPrazo", TFieldType::ftFloat}});
    linhas.Open();
    linhas.AppendRow({1, 1.0, 2.0});
    linhas.AppendRow({2, 3.0, 4.0});
    // The cursor is left on the second row, so a load that began at the current row would find one
    // line instead of two.
    linhas.Last();
    auto grade = TGradeDeComissaoPorProduto::Create();
    // This line for 9 must vanish on loading: the count of 2 covers the data set's rows alone.
    grade->Adiciona(9, 0, 0);
    grade->LoadFromDataSet(linhas);
    ASSERT_EQ(grade->Count(), 2);
    EXPECT_EQ(grade->Item(0)->IdComissionado, 1);
    EXPECT_EQ(grade->Item(0)->Nome, "");  // the rows have no name
    EXPECT_DOUBLE_EQ(grade->Item(1)->ComissaoPrazo, 4.0);

    // No fields are defined here; SaveToDataSet has to set them up itself, including Nome, which
    // the source rows lacked.
    TMemDataSet saida;
    grade->Item(1)->Nome = "BRUNO";
    grade->SaveToDataSet(saida);
    ASSERT_EQ(saida.RecordCount(), 2);
    saida.Last();
    EXPECT_EQ(saida.FieldByName("IdComissionado").AsInteger(), 2);
    EXPECT_EQ(saida.FieldByName("Nome").AsString(), "BRUNO");
    EXPECT_DOUBLE_EQ(saida.FieldByName("ComissaoVista").AsFloat(), 3.0);
    // Saving an empty grid into the same data set must drop the two rows written before, not leave
    // them standing.
    grade->Clear();
    grade->SaveToDataSet(saida);
    EXPECT_EQ(saida.RecordCount(), 0);
}

TEST(TComissaoDaGrade, AssignsOnlyIntoAnotherLine) {
    auto linha = TComissaoDaGrade::Create();
    linha->IdComissionado = 3;
    linha->Nome = "ANA";
    linha->ComissaoVista = 1;
    linha->ComissaoPrazo = 2;
    // The copy goes into a separate object, and its values are compared with the literals set
    // above.
    auto outra = TComissaoDaGrade::Create();
    outra->Assign(*linha);
    EXPECT_EQ(outra->IdComissionado, 3);
    EXPECT_EQ(outra->Nome, "ANA");
    EXPECT_DOUBLE_EQ(outra->ComissaoPrazo, 2);
    // A plain TActiveRecord has no commission fields to receive, so AssignTo must throw rather
    // than copy nothing silently.
    auto registro = TActiveRecord::Create();
    EXPECT_THROW(linha->AssignTo(*registro), EConvertError);
}

TEST_F(GradeDeComissaoTest, AProductGridReplacesTheMainProductRowsOfTheCurrentCompany) {
    // Three rows share IdComissionado 1 and differ in product or company. Only the one for company
    // 1 and product 40 may be replaced.
    ExecSQL("INSERT INTO TEstProdutoGradeComissao (Empresa, IdProdutoPrincipal, IdComissionado, AVista, APrazo) "
            "VALUES (1, 40, 1, 9, 9)");
    ExecSQL("INSERT INTO TEstProdutoGradeComissao (Empresa, IdProdutoPrincipal, IdComissionado, AVista, APrazo) "
            "VALUES (1, 41, 1, 9, 9)");
    ExecSQL("INSERT INTO TEstProdutoGradeComissao (Empresa, IdProdutoPrincipal, IdComissionado, AVista, APrazo) "
            "VALUES (2, 40, 1, 9, 9)");
    auto grade = TGradeDeComissaoPorProduto::Create();
    // IdDono selects whose rows are replaced, so it must be set before GravaPorProduto.
    grade->IdDono = 40;
    grade->Adiciona(2, 1.25, 2.5);
    grade->Adiciona(3, 0, 3);
    grade->GravaPorProduto();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoGradeComissao WHERE Empresa = 1 AND IdProdutoPrincipal = 40"), 2);
    // The row that remains belongs to product 41; the one of product 40 was removed because the
    // new grid does not name 1.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoGradeComissao WHERE Empresa = 1 AND IdComissionado = 1"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoGradeComissao WHERE Empresa = 2"), 1);
    // The query needs no company or product filter, since the grid just saved holds the sole row
    // with IdComissionado 2.
    EXPECT_DOUBLE_EQ(
        SelectValueParams("SELECT AVista FROM TEstProdutoGradeComissao WHERE IdComissionado = 2", {}).AsDouble(),
        1.25);

    // An empty grid is a valid state to save: it deletes the product's rows and inserts none.
    grade->Clear();
    grade->GravaPorProduto();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoGradeComissao WHERE Empresa = 1 AND IdProdutoPrincipal = 40"), 0);
}
