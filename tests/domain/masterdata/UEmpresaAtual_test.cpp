#include "domain/masterdata/UEmpresaAtual.h"

#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovGlobals.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

// The code is the current company's while one is set; with none set it is
// company 1, the one start-up makes current.
TEST(EmpresaAtual, TheCodeOfTheCurrentCompanyOrCompanyOne) {
    TestSupport::TargetDatabase db;
    auto empresa = TEmpresa::Create();
    empresa->Codigo = 7;
    struct Caso {
        const char* Nome;
        IEmpresa* Atual;
        int32_t Esperado;
    };
    const Caso casos[] = {
        {"none set", nullptr, 1},
        {"company 7", empresa.get(), 7},
        {"unset again", nullptr, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        EmpresaAtual = c.Atual;
        EXPECT_EQ(CodigoEmpresaAtual(), c.Esperado);
    }
    EmpresaAtual = nullptr;
}
