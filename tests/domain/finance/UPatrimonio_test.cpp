// The asset record's lookup against the target schema.
#include "domain/finance/UPatrimonio.h"

#include "foundation/DovFirebird.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

namespace {

// Members are built in the order declared and destroyed in reverse, so the services start after
// the database and end before it. Keep that order.
class PatrimonioTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

TEST_F(PatrimonioTest, LocalizaLoadsAnAssetOrAnswersNothing) {
    ExecSQL("INSERT INTO TCCUPatrimonio (IDPATRIMONIO, DESCRICAO, ABREVIATURA, TIPO, ATIVO) "
            "VALUES (20, 'CAMINHÃO BAÚ', 'CAM', 1, 'S')");
    // The abbreviation is left out on purpose: a null column must read as an empty string.
    ExecSQL("INSERT INTO TCCUPatrimonio (IDPATRIMONIO, DESCRICAO, TIPO, ATIVO) VALUES (21, 'GALPÃO', 2, 'N')");

    auto caminhao = TPatrimonio::Localiza(20);
    ASSERT_NE(caminhao, nullptr);
    EXPECT_EQ(caminhao->IdPatrimonio, 20);
    EXPECT_EQ(caminhao->Descricao, "CAMINHÃO BAÚ");
    EXPECT_EQ(caminhao->Abreviatura, "CAM");
    EXPECT_EQ(caminhao->Tipo, 1);
    // The type is an index into the table of type names, so its entries cannot be reordered
    // without changing what stored rows mean.
    EXPECT_EQ(UPatrimonio::TiposPatrimonio[caminhao->Tipo], "Veículos");
    EXPECT_TRUE(caminhao->Ativo);
    // Localiza leaves the state at inserting even though the row exists. Code that means to update
    // or delete the asset has to set State before calling Save, as the tests further down do.
    EXPECT_EQ(caminhao->State, rsInserting);

    auto galpao = TPatrimonio::Localiza(21);
    ASSERT_NE(galpao, nullptr);
    EXPECT_FALSE(galpao->Ativo);
    EXPECT_EQ(galpao->Abreviatura, "");

    // An unknown id gives a null pointer, while id 0 gives an empty asset. Callers must check for
    // null before using the result.
    EXPECT_EQ(TPatrimonio::Localiza(22), nullptr);
    auto vazio = TPatrimonio::Localiza(0);
    ASSERT_NE(vazio, nullptr);
    EXPECT_EQ(vazio->IdPatrimonio, 0);
    EXPECT_EQ(vazio->Descricao, "");
}

TEST_F(PatrimonioTest, LoadReadsNothingForTheIdHeldAndNamesAMissingOne) {
    ExecSQL("INSERT INTO TCCUPatrimonio (IDPATRIMONIO, DESCRICAO, ATIVO) VALUES (20, 'CAMINHÃO', 'S')");
    auto patrimonio = TPatrimonio::Create();
    patrimonio->Load(20);
    // The row is changed behind the object, so the old description after the second Load proves
    // that no read took place for an id already held.
    ExecSQL("UPDATE TCCUPatrimonio SET DESCRICAO = 'MUDOU'");
    patrimonio->Load(20);
    EXPECT_EQ(patrimonio->Descricao, "CAMINHÃO");
    // Id 0 does not clear an asset: it keeps what it held.
    patrimonio->Load(0);
    EXPECT_EQ(patrimonio->IdPatrimonio, 20);
    // Load throws for a missing id where Localiza answers null. The check after the catch shows
    // that the failed load leaves the asset on id 20.
    try {
        patrimonio->Load(22);
        ADD_FAILURE();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Patrimônio não encontrado ID 22!!!");
    }
    EXPECT_EQ(patrimonio->IdPatrimonio, 20);

    auto copia = TPatrimonio::Create();
    copia->Assign(*patrimonio);
    EXPECT_EQ(copia->IdPatrimonio, 20);
    EXPECT_EQ(copia->Descricao, "CAMINHÃO");
    EXPECT_TRUE(copia->Ativo);
    // The key is a list of two entries, of which the first is the column's name.
    ASSERT_EQ(copia->GetPrimaryKey().size(), 2u);
    EXPECT_EQ(copia->GetPrimaryKey()[0].AsString(), "IDPATRIMONIO");
    EXPECT_EQ(TPatrimonio::GetTableName(), "TCCUPatrimonio");
}

}  // namespace

// Saving and deleting assets with their vehicle data and rental prices.
namespace {

// Inherits the database and services, and adds shortcuts that read a single value as a number or
// as text.
class PatrimonioGravacaoTest : public PatrimonioTest {
protected:
    static int Inteiro(const std::string& sql) { return SelectValue(sql).AsInteger(); }
    static std::string Texto(const std::string& sql) { return SelectValue(sql).AsString(); }
};

TEST_F(PatrimonioGravacaoTest, ANewVehicleAssetIsStoredActiveWithItsVehicleAndItsSixPrices) {
    // With 7 already taken, the new asset must be given 8.
    ExecSQL("INSERT INTO TCCUPatrimonio (IDPATRIMONIO, DESCRICAO, ATIVO) VALUES (7, 'GALPÃO', 'S')");
    auto patrimonio = TPatrimonio::Create();
    patrimonio->Tipo = 1;
    patrimonio->Descricao = "FIORINO";
    // A new asset is stored as active whatever the caller set. Save also corrects the object in
    // memory, as checked below.
    patrimonio->Ativo = false;
    // This is a reference to the vehicle owned by the asset, so what is set here is written by the
    // asset's Save.
    UVeiculo::TVeiculo& veiculo = patrimonio->GetVeiculo();
    veiculo.Placa = "ABC1D23";
    veiculo.GetOpcionais() = {4, 2};
    // Localiza takes a position counted from zero, not a form. Of the forms 1, 3, 7, 10, 15 and
    // 30, position 2 is 7, which is where the 210 is looked up below.
    patrimonio->GetPrecos().Localiza(2)->Devolucao = 210;
    patrimonio->Save();

    EXPECT_EQ(patrimonio->IdPatrimonio, 8);
    EXPECT_TRUE(patrimonio->Ativo);
    EXPECT_EQ(Texto("SELECT ATIVO FROM TCCUPatrimonio WHERE IDPATRIMONIO = 8"), "S");
    EXPECT_EQ(Inteiro("SELECT IDUSUARIO FROM TCCUPatrimonio WHERE IDPATRIMONIO = 8"), UsuarioAtual->IdUsuario);
    EXPECT_EQ(Texto("SELECT Placa FROM TCCUVeiculo WHERE IdPatrimonio = 8"), "ABC1D23");
    // The gearbox was never set, so 1 is the value a new vehicle starts with.
    EXPECT_EQ(Inteiro("SELECT Cambio FROM TCCUVeiculo WHERE IdPatrimonio = 8"), 1);
    // Purchase, sale and insurance each get a row, though the test filled in none of them.
    for (const char* tabela : {"TCCUVEICULO_COMPRA", "TCCUVEICULO_VENDA", "TCCUVEICULO_SEGURO"}) {
        EXPECT_EQ(Inteiro(std::string("SELECT COUNT(*) FROM ") + tabela + " WHERE IdPatrimonio = 8"), 1) << tabela;
    }
    EXPECT_EQ(Texto("SELECT LIST(IdOpcional) FROM TCCUVeiculo_OPCIONAIS WHERE IdPatrimonio = 8"), "4,2");
    // Only one price was changed, but all six are stored. The inner query sorts the forms before
    // they are joined.
    EXPECT_EQ(Texto("SELECT LIST(FORMA) FROM (SELECT FORMA FROM TCCUPrecoLocacao WHERE EMPRESA = 1 AND "
                    "IDPATRIMONIO = 8 ORDER BY FORMA)"),
              "1,3,7,10,15,30");
    EXPECT_EQ(SelectValue("SELECT DEVOLUCAO FROM TCCUPrecoLocacao WHERE IDPATRIMONIO = 8 AND FORMA = 7").AsDouble(),
              210.0);

    // Saved once it has its row: a second save updates it, with its vehicle.
    patrimonio->Descricao = "FIORINO 2";
    patrimonio->GetVeiculo().Cor = "BRANCA";
    // State is not set between the saves: the first one leaves the asset ready to update. The
    // counts below stay at 2 assets and 6 prices, so nothing is inserted twice.
    patrimonio->Save();
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TCCUPatrimonio"), 2);
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM TCCUPatrimonio WHERE IDPATRIMONIO = 8"), "FIORINO 2");
    EXPECT_EQ(Texto("SELECT Cor FROM TCCUVeiculo WHERE IdPatrimonio = 8"), "BRANCA");
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TCCUPrecoLocacao"), 6);
}

TEST_F(PatrimonioGravacaoTest, ALoadedAssetUpdatesItsRowAndItsVehicleLoadsWithItsDetails) {
    ExecSQL("INSERT INTO TCCUPatrimonio (IDPATRIMONIO, DESCRICAO, TIPO, ATIVO) VALUES (20, 'CAMINHÃO', 1, 'S')");
    ExecSQL("INSERT INTO TGerVeiculoMontadora (IdMontadora, Descricao) VALUES (3, 'FIAT')");
    ExecSQL("INSERT INTO TGerVeiculoModelo (IdModelo, IdMontadora, Descricao) VALUES (5, 3, 'DUCATO')");
    ExecSQL("INSERT INTO TCCUVeiculo (IdPatrimonio, IdModelo, Placa, Ultimo_Km, Blindado, Ipva_Valor) "
            "VALUES (20, 5, 'XYZ9A87', 120500, 'S', 1234.56)");
    // The value has more decimals than the money type holds. Four are kept, so 85000.123456
    // becomes 85000.1235.
    ExecSQL("INSERT INTO TCCUVEICULO_COMPRA (IdPatrimonio, IdFornecedor, Valor, Zero_km) "
            "VALUES (20, 9, 85000.123456, 'S')");

    auto patrimonio = TPatrimonio::Localiza(20);
    ASSERT_NE(patrimonio, nullptr);
    UVeiculo::TVeiculo& veiculo = patrimonio->GetVeiculo();
    EXPECT_EQ(veiculo.Placa, "XYZ9A87");
    EXPECT_EQ(veiculo.Ultimo_Km, 120500);
    EXPECT_TRUE(veiculo.Blindado);
    EXPECT_DOUBLE_EQ(veiculo.Ipva_Valor, 1234.56);
    // The vehicle's row holds only the model's id 5. The model is looked up from it, and the
    // manufacturer from the model's own id 3.
    EXPECT_EQ(veiculo.GetModelo().Descricao, "DUCATO");
    EXPECT_EQ(veiculo.GetModelo().GetMontadora().Descricao, "FIAT");
    EXPECT_EQ(veiculo.GetCompra().IdFornecedor, 9);
    EXPECT_DOUBLE_EQ(veiculo.GetCompra().Valor, 85000.1235);  // read as money
    EXPECT_TRUE(veiculo.GetCompra().Zero_km);
    // No insurance row was stored, yet the object already carries the asset's id. The Save below
    // can therefore write that row under asset 20.
    EXPECT_EQ(veiculo.GetSeguro().IdPatrimonio, 20);

    patrimonio->State = rsEditing;
    patrimonio->Descricao = "CAMINHÃO BAÚ";
    // The reference still points into the asset, so no separate save of the vehicle is needed.
    veiculo.Ultimo_Km = 130000;
    patrimonio->Save();
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TCCUPatrimonio"), 1);
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM TCCUPatrimonio WHERE IDPATRIMONIO = 20"), "CAMINHÃO BAÚ");
    EXPECT_EQ(Inteiro("SELECT Ultimo_Km FROM TCCUVeiculo WHERE IdPatrimonio = 20"), 130000);
    // The purchase loaded earlier is written back with its supplier, not replaced by an empty one.
    EXPECT_EQ(Inteiro("SELECT IdFornecedor FROM TCCUVEICULO_COMPRA WHERE IdPatrimonio = 20"), 9);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TCCUVEICULO_SEGURO WHERE IdPatrimonio = 20"), 1);
    // Nothing asked of the options or the prices: neither is written.
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TCCUVeiculo_OPCIONAIS"), 0);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TCCUPrecoLocacao"), 0);
}

// The asset is updated but its vehicle has to be inserted: the editing state of the one must not
// be taken to mean that the other has a row.
TEST_F(PatrimonioGravacaoTest, AVehicleWithoutARowIsWrittenWhenItsLoadedAssetIsSaved) {
    ExecSQL("INSERT INTO TCCUPatrimonio (IDPATRIMONIO, DESCRICAO, TIPO, ATIVO) VALUES (20, 'CAMINHÃO', 1, 'S')");
    auto patrimonio = TPatrimonio::Localiza(20);
    patrimonio->State = rsEditing;
    patrimonio->GetVeiculo().Placa = "AAA1111";
    patrimonio->Save();
    EXPECT_EQ(Texto("SELECT Placa FROM TCCUVeiculo WHERE IdPatrimonio = 20"), "AAA1111");
}

TEST_F(PatrimonioGravacaoTest, DeletingRemovesThePricesAndTheRowAndLeavesTheVehicle) {
    ExecSQL("INSERT INTO TCCUPatrimonio (IDPATRIMONIO, DESCRICAO, TIPO, ATIVO) VALUES (20, 'CAMINHÃO', 1, 'S')");
    ExecSQL("INSERT INTO TCCUVeiculo (IdPatrimonio, Placa) VALUES (20, 'XYZ9A87')");
    ExecSQL("INSERT INTO TCCUPrecoLocacao (EMPRESA, IDPATRIMONIO, FORMA, DEVOLUCAO) VALUES (1, 20, 7, 210)");
    // The price of asset 21 is the control: a delete that forgot to filter by asset would remove
    // it too.
    ExecSQL("INSERT INTO TCCUPrecoLocacao (EMPRESA, IDPATRIMONIO, FORMA, DEVOLUCAO) VALUES (1, 21, 7, 99)");
    auto patrimonio = TPatrimonio::Localiza(20);
    // The prices were never read into memory, so the delete has to remove them straight from the
    // table.
    patrimonio->State = rsDeleting;
    patrimonio->Save();
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TCCUPatrimonio"), 0);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TCCUPrecoLocacao WHERE IDPATRIMONIO = 20"), 0);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TCCUPrecoLocacao WHERE IDPATRIMONIO = 21"), 1);
    // The vehicle's row outlives its asset, so code that reads vehicles can meet one whose asset
    // is gone.
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TCCUVeiculo"), 1);
}

}  // namespace
