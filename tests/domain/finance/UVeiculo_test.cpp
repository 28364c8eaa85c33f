// The vehicle unit's texts and its makers and models.
#include "domain/finance/UVeiculo.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

namespace {

// A plate is trimmed, split by a hyphen after the third character and cut to seven characters, so
// ABC12345 loses its 5. Short input still gets the hyphen, and blank input stays empty.
TEST(VeiculoTextos, FormataPlacaAndFormataAnos) {
    struct Placa {
        const char* Entrada;
        const char* Esperado;
    };
    for (const Placa& c : {Placa{"ABC1D23", "ABC-1D23"}, Placa{"  ABC1234 ", "ABC-1234"}, Placa{"", ""},
                           Placa{"   ", ""}, Placa{"AB", "AB-"}, Placa{"ABC12345", "ABC-1234"}}) {
        EXPECT_EQ(UVeiculo::FormataPlaca(c.Entrada), c.Esperado) << c.Entrada;
    }
    // A year of zero or less counts as not given, so -1 with 2019 shows the year of manufacture
    // alone.
    struct Anos {
        int Modelo, Fabricacao;
        const char* Esperado;
    };
    for (const Anos& c : {Anos{2020, 2019, "2020/2019"}, Anos{2020, 0, "Modelo 2020"}, Anos{0, 2019, "Fabricacao 2019"},
                          Anos{0, 0, ""}, Anos{-1, 2019, "Fabricacao 2019"}}) {
        EXPECT_EQ(UVeiculo::FormataAnos(c.Modelo, c.Fabricacao), c.Esperado) << c.Modelo << "/" << c.Fabricacao;
    }
}

class VeiculoTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

TEST_F(VeiculoTest, MakersAndModelsTakeTheHighestIdPlusOneAndNameAMissingOne) {
    // A maker with id 4 is planted so that the next one must be 5. Counting rows would give 2
    // instead.
    ExecSQL("INSERT INTO TGerVeiculoMontadora (IdMontadora, Descricao) VALUES (4, 'FIAT')");
    auto montadora = TVeiculoMontadora::Create();
    montadora->Descricao = "FORD";
    montadora->Save();
    EXPECT_EQ(montadora->IdMontadora, 5);
    // Save records the current user, which this fixture leaves to the startup services to provide.
    EXPECT_EQ(SelectValue("SELECT IdUsuario FROM TGerVeiculoMontadora WHERE IdMontadora = 5").AsInteger(),
              UsuarioAtual->IdUsuario);
    montadora->Descricao = "FORD MOTOR";
    // After the first Save the same object updates its row, with no state set by hand.
    montadora->Save();
    EXPECT_EQ(SelectValue("SELECT COUNT(*) FROM TGerVeiculoMontadora").AsInteger(), 2);
    EXPECT_EQ(SelectValue("SELECT Descricao FROM TGerVeiculoMontadora WHERE IdMontadora = 5").AsString(),
              "FORD MOTOR");

    auto modelo = TVeiculoModelo::Create();
    modelo->IdMontadora = 5;
    modelo->Descricao = "KA";
    modelo->Save();
    // The numbering starts at 1 when the table has no models yet.
    EXPECT_EQ(modelo->IdModelo, 1);
    // The maker is reached through IdMontadora, so it shows the renamed description.
    EXPECT_EQ(modelo->GetMontadora().Descricao, "FORD MOTOR");

    auto outro = TVeiculoModelo::Create();
    try {
        outro->Load(9);
        // ADD_FAILURE lets the test go on, so the maker's message is still checked if the model's
        // load does not throw.
        ADD_FAILURE();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Modelo 9 não foi encontrada !!!");
    }
    try {
        TVeiculoMontadora::Create()->Load(9);
        ADD_FAILURE();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Montadora 9 não foi encontrada !!!");
    }
}

}  // namespace
