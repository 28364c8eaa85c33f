// Banks against the target schema.
#include "domain/finance/UBanco.h"

#include "foundation/DovFirebird.h"
#include "tests/domain/finance/BancosFixture.h"

namespace {

using BancoTest = BancosTest;

}  // namespace

// IdBanco is held as text: Load(1) pads the number to "001", and a new bank gives an empty
// GetNumero instead of "000".
TEST_F(BancoTest, AShortNumberIsHeldInThreeDigitsAndLoadedOnce) {
    auto banco = TBanco::Create();
    EXPECT_EQ(banco->GetNumero(), "");
    banco->Load(1);
    EXPECT_EQ(banco->IdBanco, "001");
    EXPECT_EQ(banco->GetNumero(), "001");
    EXPECT_EQ(banco->Nome, "BANCO DO BRASIL S.A.");
    EXPECT_EQ(banco->State, rsEditing);

    // The same number again reads nothing: the row changed meanwhile stays unseen.
    Exec("UPDATE TCTABANCO SET Nome = 'OUTRO' WHERE IdBanco = 1");
    banco->Load(1);
    EXPECT_EQ(banco->Nome, "BANCO DO BRASIL S.A.");
    // Zero is ignored: the loaded bank stays as it was, and nothing is raised as it would be for a
    // missing number.
    banco->Load(0);
    EXPECT_EQ(banco->GetNumero(), "001");

    banco->IdBanco = "1";  // typed short: still the same bank
    // The row still says 'OUTRO', so the old name proves that "1" and 1 were taken as the same
    // bank and no read took place.
    banco->Load(1);
    EXPECT_EQ(banco->Nome, "BANCO DO BRASIL S.A.");
}

TEST_F(BancoTest, AMissingBankIsReported) {
    auto banco = TBanco::Create();
    try {
        banco->Load(999);
        FAIL() << "no bank 999";
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Banco não localizado! (Id: 999)");
    }
}

TEST_F(BancoTest, SavesByStateWithTheNumberAsAnIntegerAndTheCnpjAsDigits) {
    auto banco = TBanco::Create();
    banco->IdBanco = "077";
    banco->Nome = "BANCO INTER";
    banco->Digito = "9";
    banco->CNPJ = "00.416.968/0001-01";
    // State is left as Create gave it, and Save inserts from there; Load below sets rsEditing,
    // which makes the next Save an update of the same row.
    banco->Save();
    EXPECT_EQ(Text("SELECT CNPJ FROM TCTABANCO WHERE IdBanco = 77"), "00416968000101");

    auto lido = TBanco::Create();
    lido->Load(77);
    lido->Nome = "BANCO INTER S.A.";
    lido->Save();
    EXPECT_EQ(Text("SELECT Nome FROM TCTABANCO WHERE IdBanco = 77"), "BANCO INTER S.A.");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCTABANCO WHERE IdBanco = 77"), 1);

    // Deleting and viewing write nothing.
    for (TRecordState state : {rsDeleting, rsViewing}) {
        lido->State = state;
        lido->Nome = "NAO GRAVADO";
        lido->Save();
        EXPECT_EQ(Text("SELECT Nome FROM TCTABANCO WHERE IdBanco = 77"), "BANCO INTER S.A.");
    }
}

// The number is checked before the state is looked at: even rsDeleting, in which Save writes
// nothing, raises when IdBanco is empty.
TEST_F(BancoTest, ABankWithoutNumberIsRefusedInAnyState) {
    for (TRecordState state : {rsInserting, rsEditing, rsDeleting}) {
        auto banco = TBanco::Create();
        banco->State = state;
        banco->Nome = "SEM NUMERO";
        try {
            banco->Save();
            FAIL() << "saved without a number in state " << int(state);
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.Message(), "Número do banco não informado!");
        }
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCTABANCO WHERE Nome = 'SEM NUMERO'"), 0);
}
