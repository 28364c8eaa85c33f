/*
 * Exercises the lookup of a person by document against a database row, and the plain builder of
 * the record that the lookup fills. SetUp inserts one person with id 4, so a hit and a miss can be
 * told apart by what the record holds afterwards.
 */
#include "domain/masterdata/UClienteRec.h"

#include "foundation/DovFirebird.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ClienteRecTest : public ::testing::Test {
protected:
    void SetUp() override {
        ExecSQL("INSERT INTO TGerPessoa (IdPessoa, Nome, CPFCNPJ) VALUES (4, 'MARIA', '52998224725')");
    }
    TestSupport::TargetDatabase Db;
};

}  // namespace

TEST_F(ClienteRecTest, FindsThePersonOfADocument) {
    TClienteRec cliente;
    ASSERT_TRUE(BuscaPessoaPorDocumento("52998224725", cliente));
    EXPECT_EQ(cliente.Id, 4);
    EXPECT_EQ(cliente.Nome, "MARIA");
    EXPECT_EQ(cliente.CPFCNPJ, "52998224725");
}

TEST_F(ClienteRecTest, UnknownDocumentsFindNobody) {
    // A text longer than the column, and one with quotes, are only values.
    for (std::string documento : {std::string("11144477735"), std::string(40, '9'), std::string("1' OR '1'='1")}) {
        // A fresh record for each document, so the zero id and empty name cannot be left over from
        // an earlier turn.
        TClienteRec cliente;
        EXPECT_FALSE(BuscaPessoaPorDocumento(documento, cliente)) << documento;
        EXPECT_EQ(cliente.Id, 0);
        EXPECT_EQ(cliente.Nome, "");
    }
}

TEST(ClienteRecBuilderTest, KeepsTheValues) {
    TClienteRec cliente = ClienteRec(3, " Ana ", "123");
    EXPECT_EQ(cliente.Id, 3);
    EXPECT_EQ(cliente.Nome, " Ana ");
    EXPECT_EQ(cliente.CPFCNPJ, "123");
}
