/*
 * Checks the collection rules of a client: the defaults of a new set, one of which comes from a
 * parameter, and a save and reload through the detail records that hang on a person's key. The
 * fixture supplies the parameters and the person row that the key refers to.
 */
#include "domain/masterdata/UCobrancaCliente.h"

#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CobrancaClienteTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registro = std::make_unique<TParametros>(1, 1);
        // The global only borrows the object; Registro owns it.
        Parametros = Registro.get();
        ExecSQL("INSERT INTO TGerPessoa (IdPessoa, Nome) VALUES (7, 'CLIENTE')");
    }
    // Cleared before Registro is destroyed with the fixture, so the global never points at a freed
    // object.
    void TearDown() override { Parametros = nullptr; }

    TestSupport::TargetDatabase Db;
    std::unique_ptr<TParametros> Registro;
    TPrimaryKey Chave = MakePrimaryKey({"IdPessoa", 7});
};

}  // namespace

TEST_F(CobrancaClienteTest, NewRulesBlockAfterTheParameterDays) {
    TCobrancaCliente padrao;
    EXPECT_EQ(padrao.BloquearApos, 5);
    EXPECT_TRUE(padrao.BloquearPorAtraso);
    EXPECT_FALSE(padrao.JurosMulta.Diferenciado);

    // The parameter is read when rules are created, so only the second object gets 12.
    GravaParametro(TParametroEnum::RecBloquearApos, 12);
    TCobrancaCliente outro;
    EXPECT_EQ(outro.BloquearApos, 12);
}

TEST_F(CobrancaClienteTest, SavedRulesReadBack) {
    TActiveRecordDetails detalhes;
    auto& regras = detalhes.Detail<TCobrancaCliente>(Chave);
    regras.JurosMulta = JurosMulta(3, true, 2.5, 1.25);
    regras.DescontoReceber = true;
    regras.DescontoReceberValor = Currency::FromScaled(45000);
    regras.BloquearPorAtraso = false;
    regras.BloquearApos = 9;
    detalhes.SaveAll(Chave);

    // A separate set of details holds nothing yet, so the values below must come from the
    // database.
    TActiveRecordDetails outros;
    auto& lidas = outros.Detail<TCobrancaCliente>(Chave);
    EXPECT_TRUE(lidas.JurosMulta.Diferenciado);
    EXPECT_DOUBLE_EQ(lidas.JurosMulta.PercentualJuros, 2.5);
    EXPECT_DOUBLE_EQ(lidas.JurosMulta.PercentualMulta, 1.25);
    EXPECT_EQ(lidas.JurosMulta.Carencia, 3);
    EXPECT_TRUE(lidas.DescontoReceber);
    EXPECT_EQ(lidas.DescontoReceberValor, Currency::FromScaled(45000));
    EXPECT_FALSE(lidas.BloquearPorAtraso);
    EXPECT_EQ(lidas.BloquearApos, 9);
}
