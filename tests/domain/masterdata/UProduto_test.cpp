#include "domain/masterdata/UProduto.h"

#include "foundation/DovFirebird.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

TEST(Produto, PossuiGradeOnlyForTheMainProductOfAGrid) {
    TestSupport::TargetDatabase db;
    ExecSQL("INSERT INTO TEstProdutoGrade (IdProdutoGrade, IdProdutoPrincipal, IdProdutoVariacao) VALUES (1, 10, 11)");
    ExecSQL("INSERT INTO TEstProdutoGrade (IdProdutoGrade, IdProdutoPrincipal, IdProdutoVariacao) VALUES (2, 10, 12)");
    EXPECT_TRUE(TProduto::PossuiGrade(10));
    EXPECT_FALSE(TProduto::PossuiGrade(11));  // a variant
    EXPECT_FALSE(TProduto::PossuiGrade(20));  // no grid
}
