/*
 * Saves a vehicle record through one TObjetoOSVorn and reads it back through another, on a test
 * database. Save writes the fields along with the current user's id; Load fills an object from the
 * row of the given id. The fixture supplies the database and start-up services both need.
 */
#include "converter/engine/UOrdemServicoTiposVorn.h"

#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ObjetoOSVornTest : public ::testing::Test {
protected:
    std::unique_ptr<TObjetoOSVorn> Novo() { return TObjetoOSVorn::Cria(TObjetoOSVorn::ClassInfo(), nullptr); }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(ObjetoOSVornTest, SavedObjectsCarryTheUserAndLoadBack) {
    UsuarioAtual->IdUsuario = 4;
    auto objeto = Novo();
    objeto->IdObjeto = 3;
    objeto->IdCliente = 7;
    objeto->IdModelo = 2;
    objeto->Descricao = "GOL 1.0";
    objeto->Generico = true;
    objeto->Combustivel = 2;
    objeto->Placa = "ABC1D23";
    objeto->Chassi = "9BW";
    objeto->AnoFabr = "2010";
    objeto->AnoMode = "2011";
    objeto->Save();
    // The id comes from the global UsuarioAtual, not from a field of the object.
    EXPECT_EQ(SelectValueParams("SELECT IdUsuario FROM TOrdemObjeto WHERE IdObjeto = 3", {}).AsInteger(), 4);
    // Save inserts: with id 3 already in the table, a second call is refused instead of updating
    // the row.
    EXPECT_THROW(objeto->Save(), EDatabaseError);

    auto lido = Novo();
    lido->Load(3);
    EXPECT_EQ(lido->IdObjeto, 3);
    EXPECT_EQ(lido->IdCliente, 7);
    EXPECT_EQ(lido->IdModelo, 2);
    EXPECT_EQ(lido->Descricao, "GOL 1.0");
    EXPECT_TRUE(lido->Generico);
    EXPECT_EQ(lido->Combustivel, 2);
    EXPECT_EQ(lido->Placa, "ABC1D23");
    EXPECT_EQ(lido->Chassi, "9BW");
    EXPECT_EQ(lido->AnoFabr, "2010");
    EXPECT_EQ(lido->AnoMode, "2011");
}

TEST_F(ObjetoOSVornTest, LoadingNoneOrAMissingObjectKeepsTheFields) {
    struct Caso {
        int Id;
        int IdEsperado;
    } casos[] = {{0, 0}, {99, 99}};
    for (const auto& caso : casos) {
        auto objeto = Novo();
        objeto->Descricao = "MANTIDO";
        // Load takes over the id even without a row: 99 gives IdObjeto 99 and leaves Descricao
        // alone.
        objeto->Load(caso.Id);
        EXPECT_EQ(objeto->IdObjeto, caso.IdEsperado);
        EXPECT_EQ(objeto->Descricao, "MANTIDO");
    }
}
