// Keys a driver drops around an import, kept in the target until they are
// made again: a program that died in between leaves them recorded, and a
// later connection makes them again as the target held them.
#include "converter/engine/UChavesSuspensas.h"

#include "foundation/DovExceptions.h"
#include "platform/SqlExpr.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ChavesSuspensas : public ::testing::Test {
protected:
    // A foreign key of the schema fixture and a primary key of the test's
    // own, the first with its clauses.
    TestSupport::TargetDatabase Destino{
        "ALTER TABLE TRecDocumento ADD CONSTRAINT TESTE_FK FOREIGN KEY (IdCliente) REFERENCES TGerPessoa "
        "(IdPessoa) ON UPDATE CASCADE ON DELETE CASCADE;\n"};
    std::unique_ptr<TSQLConnection> Leitura = Destino.OpenSecondConnection();

    bool TemTabelaDoRegistro() {
        return EngineTest::Linhas(*Leitura, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                            "'TVDRCHAVESUSPENSA'")
                   .size() == 1;
    }
    // The key as the catalogue states it (empty when there is none).
    std::vector<std::vector<std::string>> Chave(const std::string& nome) {
        return EngineTest::Linhas(
            *Leitura,
            "SELECT TRIM(rc.RDB$RELATION_NAME), TRIM(s.RDB$FIELD_NAME), TRIM(ref.RDB$UPDATE_RULE), "
            "TRIM(ref.RDB$DELETE_RULE) FROM RDB$RELATION_CONSTRAINTS rc JOIN RDB$INDEX_SEGMENTS s ON "
            "s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME LEFT JOIN RDB$REF_CONSTRAINTS ref ON ref.RDB$CONSTRAINT_NAME = "
            "rc.RDB$CONSTRAINT_NAME WHERE rc.RDB$CONSTRAINT_NAME = '" +
                nome + "'");
    }
};

}  // namespace

TEST_F(ChavesSuspensas, ARecordedKeyOutlivesItsConnectionAndComesBackAsItWas) {
    const std::vector<std::vector<std::string>> esperada{{"TRECDOCUMENTO", "IDCLIENTE", "CASCADE", "CASCADE"}};
    ASSERT_EQ(Chave("TESTE_FK"), esperada);
    {
        // The program that suspends it dies before making it again.
        std::unique_ptr<TSQLConnection> morta = Destino.OpenSecondConnection();
        EXPECT_TRUE(UChavesSuspensas::Suspende(*morta, "Teste", "teste_fk"));
        morta->Close();
    }
    EXPECT_TRUE(Chave("TESTE_FK").empty());
    EXPECT_TRUE(UChavesSuspensas::Suspensa(Destino.Connection(), "TESTE_FK"));
    // Another owner's start leaves it alone.
    EXPECT_TRUE(UChavesSuspensas::RecriaDoDono(Destino.Connection(), "OUTRO").empty());
    EXPECT_TRUE(Chave("TESTE_FK").empty());

    EXPECT_TRUE(UChavesSuspensas::RecriaDoDono(Destino.Connection(), "TESTE").empty());
    EXPECT_EQ(Chave("TESTE_FK"), esperada);
    EXPECT_FALSE(UChavesSuspensas::Suspensa(Destino.Connection(), "TESTE_FK"));
    EXPECT_FALSE(TemTabelaDoRegistro());
}

TEST_F(ChavesSuspensas, AKeyTheTargetLacksIsNeitherRecordedNorDropped) {
    EXPECT_FALSE(UChavesSuspensas::Suspende(Destino.Connection(), "TESTE", "NAO_HA_TAL_CHAVE"));
    EXPECT_FALSE(TemTabelaDoRegistro());
    EXPECT_NO_THROW(UChavesSuspensas::Recria(Destino.Connection(), "NAO_HA_TAL_CHAVE"));
}

TEST_F(ChavesSuspensas, AKeyTheRowsBreakStaysRecordedForALaterStart) {
    ASSERT_TRUE(UChavesSuspensas::Suspende(Destino.Connection(), "TESTE", "TESTE_FK"));
    Destino.Connection().ExecuteDirect(
        "INSERT INTO TRecDocumento (Empresa, IdDocumento, IdCliente) VALUES (1, 1, 987654)");
    EXPECT_EQ(UChavesSuspensas::RecriaDoDono(Destino.Connection(), "TESTE"), std::vector<std::string>{"TESTE_FK"});
    EXPECT_TRUE(UChavesSuspensas::Suspensa(Destino.Connection(), "TESTE_FK"));
    EXPECT_THROW(UChavesSuspensas::Recria(Destino.Connection(), "TESTE_FK"), EDatabaseError);

    Destino.Connection().ExecuteDirect("DELETE FROM TRecDocumento");
    UChavesSuspensas::Recria(Destino.Connection(), "TESTE_FK");
    EXPECT_EQ(Chave("TESTE_FK").size(), 1u);
    EXPECT_FALSE(TemTabelaDoRegistro());
}

TEST_F(ChavesSuspensas, ARecordWhoseNamesAreNotIdentifiersIsRefusedUnrun) {
    ASSERT_TRUE(UChavesSuspensas::Suspende(Destino.Connection(), "TESTE", "TESTE_FK"));
    Leitura->ExecuteDirect(
        "UPDATE TVdrChaveSuspensa SET Tabela = 'TRECDOCUMENTO DROP CONSTRAINT TRECDOCUMENTO_PK --'");
    EXPECT_THROW(UChavesSuspensas::RecriaDoDono(Destino.Connection(), "TESTE"), DovException);
    EXPECT_EQ(EngineTest::Linhas(*Leitura, "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE "
                                           "RDB$CONSTRAINT_NAME = 'TRECDOCUMENTO_PK'"),
              (std::vector<std::vector<std::string>>{{"1"}}));
}
