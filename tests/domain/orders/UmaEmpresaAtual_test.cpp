// An order's records and the receivables they lead to belong to one
// company, whether or not start-up has set the current company.
#include "domain/finance/UContaReceber.h"
#include "domain/masterdata/UEmpresa.h"
#include "domain/orders/USolicitacaoCompra.h"
#include "foundation/DovGlobals.h"
#include "foundation/UParametros.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>

TEST(UmaEmpresaAtual, AnOrderRecordAndAReceivableTakeTheSameCompany) {
    TestSupport::TargetDatabase db;
    TParametros registro(1, 1);
    Parametros = &registro;
    auto segunda = TEmpresa::Create();
    segunda->Codigo = 2;
    struct Caso {
        const char* Nome;
        IEmpresa* Atual;
        int32_t Esperado;
    };
    // With none set, start-up's company 1.
    const Caso casos[] = {{"none set", nullptr, 1}, {"company 2", segunda.get(), 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        EmpresaAtual = c.Atual;
        EXPECT_EQ(TSolicitacaoCompra::Create()->Empresa, c.Esperado);
        EXPECT_EQ(TContaReceber::Create()->Empresa, c.Esperado);
    }
    EmpresaAtual = nullptr;
    Parametros = nullptr;
}
