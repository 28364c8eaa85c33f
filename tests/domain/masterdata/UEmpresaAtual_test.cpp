#include "domain/masterdata/UEmpresaAtual.h"

#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovGlobals.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

// The code is the current company's while one is set; with none set,
// before or after, it is company 1, the one start-up makes current.
TEST(EmpresaAtual, TheCodeOfTheCurrentCompanyOrCompanyOne) {
    TestSupport::TargetDatabase db;
    auto empresa = TEmpresa::Create();
    empresa->Codigo = 7;
    ASSERT_EQ(EmpresaAtual, nullptr);
    EXPECT_EQ(CodigoEmpresaAtual(), 1);
    EmpresaAtual = empresa.get();
    EXPECT_EQ(CodigoEmpresaAtual(), 7);
    EmpresaAtual = nullptr;
    EXPECT_EQ(CodigoEmpresaAtual(), 1);
}
