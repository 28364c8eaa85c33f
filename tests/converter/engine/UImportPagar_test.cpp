/*
 * Fills the payables tables and some of the shop's own with linked rows, runs the payables
 * import's clean-up, and counts what is left in each table. The routine is created on the
 * fixture's connection, the one that inserts the rows.
 */
#include "converter/engine/UImportPagar.h"

#include "converter/engine/UContaPagarVorn.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ImportPagarTest : public ::testing::Test {
protected:
    // The table name is joined into the text because an SQL parameter can stand for a value but
    // not for an identifier.
    int Conta(const std::string& tabela) { return SelectValueParams("SELECT COUNT(*) FROM " + tabela, {}).AsInteger(); }
    void Executa(const std::string& sql) { Db.Connection().ExecuteDirect(sql); }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

// With a row in every table it empties, and in the shop's tables that
// payables name (the seeded accounts among them), which it leaves.
TEST_F(ImportPagarTest, TheCleanUpEmptiesThePayablesTablesInItsOrderAndKeepsTheShopsOwn) {
    Executa("INSERT INTO TRecDebitoCliente (Empresa, IdDebito, Valor) VALUES (1, 1, 4)");
    Executa("INSERT INTO TPagDocumento (Empresa, IdDocumento) VALUES (1, 8)");
    Executa("INSERT INTO TPagParcela (Empresa, IdParcela, IdDocumento, Parcela) VALUES (1, 3, 8, 1)");
    Executa("INSERT INTO TPagBaixa (Empresa, IdBaixa) VALUES (1, 2)");
    Executa("INSERT INTO TPagBaixaParcela (Empresa, IdBaixa, IdDocumento, Parcela) VALUES (1, 2, 8, 1)");
    Executa("INSERT INTO TEstTipoOperacao (IdOperacao) VALUES (77)");
    Executa("INSERT INTO TEstNaturezaTipoOperacao (IdNatureza) VALUES (77)");
    Executa("INSERT INTO TEstNaturezaTributacao (Empresa, IdNatureza) VALUES (1, 77)");
    // Counted before the clean-up, since the number of seeded accounts is not fixed here; the
    // assertion keeps the last check from passing as 0 equals 0.
    const int contas = Conta("TCtaConta");
    ASSERT_GT(contas, 0);

    auto rotina = TImportPagar::ClassInfo()->Cria(nullptr, TContaPagarVorn::ClassInfo(), &Db.Connection());
    rotina->Limpar();

    for (const char* tabela : {"TPagBaixaParcela", "TPagBaixa", "TPagParcela", "TPagDocumento"}) {
        EXPECT_EQ(Conta(tabela), 0) << tabela;
    }
    // One row was inserted into each, so 1 means kept and 0 would mean the clean-up went too far.
    for (const char* tabela :
         {"TRecDebitoCliente", "TEstNaturezaTipoOperacao", "TEstNaturezaTributacao", "TEstTipoOperacao"}) {
        EXPECT_EQ(Conta(tabela), 1) << tabela;
    }
    EXPECT_EQ(Conta("TCtaConta"), contas);
}
