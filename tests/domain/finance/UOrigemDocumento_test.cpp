// Receivable document origins against the target schema.
#include "domain/finance/UOrigemDocumento.h"

#include "domain/masterdata/UModuloSistema.h"
#include "foundation/DovFirebird.h"
#include "tests/domain/finance/BancosFixture.h"

namespace {

using OrigemDocumentoTest = BancosTest;

}  // namespace

TEST_F(OrigemDocumentoTest, WithoutTheCostCentreModuleOnlyTheDescriptionIsReadAndWritten) {
    // The whole test rests on the module being off, so it stops here if the fixture ever turns it
    // on.
    ASSERT_FALSE(ModuloAtivo(TModulo::CentroCusto));
    // The row gets flags that differ from those in memory, so both reading them and writing them
    // would show.
    Exec("UPDATE TRecDocumentoOrigem SET PermiteAlterarConta = 'S', PContaPredefinido = 'S' WHERE IdOrigem = 1");
    auto origem = TOrigemDocumento::Create();
    origem->PermiteAlterarCusto = true;
    origem->Load(1);
    // Load puts the origin in the editing state by itself, so the Save below updates row 1 without
    // State being set.
    EXPECT_EQ(origem->State, rsEditing);
    EXPECT_EQ(origem->Descricao, "IMPORTACAO");
    EXPECT_FALSE(origem->PermiteAlterarConta);
    EXPECT_FALSE(origem->PContaPredefinido);
    EXPECT_TRUE(origem->PermiteAlterarCusto);  // kept in memory

    origem->Descricao = "IMPORTADO";
    origem->Save();
    // The expected text is the new description followed by S, N and S, the flags as they were in
    // the row. Memory held false, true and false, so writing the flags would have given NSN.
    EXPECT_EQ(Text("SELECT Descricao || PermiteAlterarConta || PermiteAlterarCusto || PContaPredefinido "
                   "FROM TRecDocumentoOrigem WHERE IdOrigem = 1"),
              "IMPORTADOSNS");
}

// The next id comes from the highest one in the table: 7 is there, so the new origin gets 8, and
// the 3 it held is dropped.
TEST_F(OrigemDocumentoTest, ANewOriginTakesTheTablesNextIdWhateverItHeld) {
    Exec("INSERT INTO TRecDocumentoOrigem (IdOrigem, Descricao) VALUES (7, 'SETE')");
    auto origem = TOrigemDocumento::Create();
    origem->IdOrigem = 3;
    origem->Descricao = "PDV";
    origem->Save();
    EXPECT_EQ(origem->IdOrigem, 8);
    EXPECT_EQ(Text("SELECT Descricao FROM TRecDocumentoOrigem WHERE IdOrigem = 8"), "PDV");
}

// Id 0 is a request to clear and does not throw, while a real id with no row does, with that id in
// the message.
TEST_F(OrigemDocumentoTest, LoadingIdZeroClearsTheIdAndAMissingOriginIsReported) {
    auto origem = TOrigemDocumento::Create();
    origem->Load(1);
    origem->Load(0);
    EXPECT_EQ(origem->IdOrigem, 0);
    try {
        origem->Load(12);
        FAIL() << "no origin 12";
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Origem do documento não encontrada. (IdOrigem: 12)");
    }
}

// Origin 1 is already there and 2 is added here, so the new origin will be 3. An operation
// numbered 3 gets a share beforehand, to show that the two kinds of owner stay apart in the shared
// table.
TEST_F(OrigemDocumentoTest, TheSplitIsWrittenUnderTheOriginAndFollowsTheOriginLoaded) {
    CentrosDeCusto();
    Exec("INSERT INTO TRecDocumentoOrigem (IdOrigem, Descricao) VALUES (2, 'PDV')");
    Exec("INSERT INTO TCCUPredefinido (Empresa, IdPreDefinido, IdCentroCusto, Percentual, IdOrigemDocumento) "
         "VALUES (1, 1, 11, 100, 2)");
    Exec("INSERT INTO TCCUPredefinido (Empresa, IdPreDefinido, IdCentroCusto, Percentual, IdCtaOperacao) "
         "VALUES (1, 2, 11, 100, 3)");
    auto origem = TOrigemDocumento::Create();
    origem->Descricao = "NOVA";
    origem->CustosPreDefinidos().Adiciona(Parte(10, 5, 100));
    origem->Save();
    ASSERT_EQ(origem->IdOrigem, 3);
    EXPECT_EQ(Partes("IdOrigemDocumento", 3), "10:5:100");
    EXPECT_EQ(Partes("IdCtaOperacao", 3), "11:0:100");

    // Another origin loaded brings its own shares, and saving it leaves
    // the first origin's rows alone.
    origem->Load(2);
    ASSERT_EQ(origem->CustosPreDefinidos().Count(), 1);
    EXPECT_EQ(origem->CustosPreDefinidos().GetItem(0).GetIdCentroCusto(), 11);
    origem->CustosPreDefinidos().GetItem(0).Percentual = 50;
    origem->Save();
    EXPECT_EQ(Partes("IdOrigemDocumento", 2), "11:0:50");
    // Only origin 2 was edited, from 100 to 50. Origin 3 keeps the share stored by the first Save.
    EXPECT_EQ(Partes("IdOrigemDocumento", 3), "10:5:100");
}

// Unlike the copy of an operation, which leaves a flag out, this one takes all three flags and the
// shares.
TEST_F(OrigemDocumentoTest, ACopyCarriesTheFlagsAndTheSplit) {
    CentrosDeCusto();
    Exec("INSERT INTO TCCUPredefinido (Empresa, IdPreDefinido, IdCentroCusto, Percentual, IdOrigemDocumento) "
         "VALUES (1, 1, 11, 100, 1)");
    auto origem = TOrigemDocumento::Create();
    origem->Load(1);
    // The flags are set after the load and never saved, so the copy can only get them from the
    // source object.
    origem->PermiteAlterarConta = origem->PermiteAlterarCusto = origem->PContaPredefinido = true;
    auto copia = TOrigemDocumento::Create();
    copia->Assign(*origem);
    EXPECT_EQ(copia->IdOrigem, 1);
    EXPECT_EQ(copia->Descricao, "IMPORTACAO");
    EXPECT_TRUE(copia->PermiteAlterarConta && copia->PermiteAlterarCusto && copia->PContaPredefinido);
    ASSERT_EQ(copia->CustosPreDefinidos().Count(), 1);
    // The addresses must differ: the copy owns shares of its own, so changing one there does not
    // change the source. The next line checks that the content is nevertheless the same.
    EXPECT_NE(&copia->CustosPreDefinidos().GetItem(0), &origem->CustosPreDefinidos().GetItem(0));
    EXPECT_EQ(copia->CustosPreDefinidos().GetItem(0).GetIdCentroCusto(), 11);
}
