#include "foundation/DovGenerators.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

namespace {

class DovGeneratorsTest : public ::testing::Test {
protected:
    DovGeneratorsTest() : Db("CREATE TABLE TstSolto (Id INTEGER NOT NULL, Ref INTEGER);") {}

    TestSupport::TargetDatabase Db;
};

}  // namespace

TEST(GeneratorName, TakesIdentifiersOnly) {
    for (const char* bom : {"A", "TEstProdutoMovimento_Gen", "G$1"}) {
        EXPECT_EQ(GeneratorName(bom), bom);
    }
    for (const char* ruim : {"", "1ABC", "A B", "X, 1) FROM RDB$DATABASE; --", "_A"}) {
        EXPECT_THROW(GeneratorName(ruim), DovInvalidArgument) << ruim;
    }
    EXPECT_NO_THROW(GeneratorName(std::string(63, 'G')));
    EXPECT_THROW(GeneratorName(std::string(64, 'G')), DovInvalidArgument);
}

// A write whose statement draws its key from a generator: the generator is
// made only where the target lacks it, and only that failure is tried again.
TEST_F(DovGeneratorsTest, AWriteDrawingFromAMissingGeneratorMakesItAndRunsOnceMore) {
    CreateSequence("TExiste_Gen");
    struct Caso {
        const char* Gerador;
        const char* Sql;
        int Execucoes;   // times the write runs
        bool Falha;      // the failure reaches the caller
        bool ExisteApos;
    };
    const Caso casos[] = {
        {"TExiste_Gen", "INSERT INTO TstSolto (Id) VALUES (GEN_ID(TExiste_Gen, 1))", 1, false, true},
        {"TFalta_Gen", "INSERT INTO TstSolto (Id) VALUES (GEN_ID(TFalta_Gen, 1))", 2, false, true},
        // Another failure with the generator there: not run again.
        {"TExiste_Gen", "INSERT INTO TstSolto (Id) VALUES (NULL)", 1, true, true},
        // Still failing once the generator is made: the second failure goes up.
        {"TOutro_Gen", "INSERT INTO TstSolto (Id) VALUES (NULL)", 2, true, true},
    };
    for (const Caso& c : casos) {
        int execucoes = 0;
        auto grava = [&] {
            ++execucoes;
            ExecSQL(c.Sql);
        };
        if (c.Falha) {
            EXPECT_THROW(WriteCreatingGenerator(c.Gerador, grava), EDatabaseError) << c.Sql;
        } else {
            EXPECT_NO_THROW(WriteCreatingGenerator(c.Gerador, grava)) << c.Sql;
        }
        EXPECT_EQ(execucoes, c.Execucoes) << c.Sql;
        EXPECT_EQ(GeneratorExists(c.Gerador), c.ExisteApos) << c.Sql;
    }
    EXPECT_EQ(SelectValue("SELECT LIST(Id) FROM (SELECT Id FROM TstSolto ORDER BY Id)").AsString(), "1,1");
    EXPECT_THROW(WriteCreatingGenerator("A; DROP TABLE TstSolto", [] {}), DovInvalidArgument);
}
