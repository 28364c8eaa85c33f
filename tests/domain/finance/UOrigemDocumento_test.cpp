// Receivable document origins against the target schema.
#include "domain/finance/UOrigemDocumento.h"

#include "domain/masterdata/UModuloSistema.h"
#include "foundation/DovFirebird.h"
#include "tests/domain/finance/BancosFixture.h"

namespace {

using OrigemDocumentoTest = BancosTest;

}  // namespace

TEST_F(OrigemDocumentoTest, WithoutTheCostCentreModuleOnlyTheDescriptionIsReadAndWritten) {
    ASSERT_FALSE(ModuloAtivo(TModulo::CentroCusto));
    Exec("UPDATE TRecDocumentoOrigem SET PermiteAlterarConta = 'S', PContaPredefinido = 'S' WHERE IdOrigem = 1");
    auto origem = TOrigemDocumento::Create();
    origem->PermiteAlterarCusto = true;
    origem->Load(1);
    EXPECT_EQ(origem->State, rsEditing);
    EXPECT_EQ(origem->Descricao, "IMPORTACAO");
    EXPECT_FALSE(origem->PermiteAlterarConta);
    EXPECT_FALSE(origem->PContaPredefinido);
    EXPECT_TRUE(origem->PermiteAlterarCusto);  // kept in memory

    origem->Descricao = "IMPORTADO";
    origem->Save();
    EXPECT_EQ(Text("SELECT Descricao || PermiteAlterarConta || PermiteAlterarCusto || PContaPredefinido "
                   "FROM TRecDocumentoOrigem WHERE IdOrigem = 1"),
              "IMPORTADOSNS");
}

TEST_F(OrigemDocumentoTest, ANewOriginTakesTheTablesNextIdWhateverItHeld) {
    Exec("INSERT INTO TRecDocumentoOrigem (IdOrigem, Descricao) VALUES (7, 'SETE')");
    auto origem = TOrigemDocumento::Create();
    origem->IdOrigem = 3;
    origem->Descricao = "PDV";
    origem->Save();
    EXPECT_EQ(origem->IdOrigem, 8);
    EXPECT_EQ(Text("SELECT Descricao FROM TRecDocumentoOrigem WHERE IdOrigem = 8"), "PDV");
}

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
