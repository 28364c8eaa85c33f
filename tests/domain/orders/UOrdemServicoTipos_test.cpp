// The served objects against the target: an object with its model, brand
// and type saved and read back, the plate another object already has, and
// the model that is stored once however often it is saved new.
#include "domain/orders/UOrdemServicoTipos.h"

#include "domain/masterdata/UCliente.h"
#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::Executa;

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}
int Conta(const std::string& sql, const std::vector<Variant>& valores = {}) { return Valor(sql, valores).AsInteger(); }

// Model 4 "GOL" of brand 1 and type 1; object 3 holds a plate with a quote
// in it.
const char* const Cadastros =
    "INSERT INTO TGerPessoa (IdPessoa, Nome, Ativo) VALUES (5, 'JOAO', 'S');\n"
    "INSERT INTO TOrdemMarca (IdMarca, Descricao) VALUES (1, 'VW');\n"
    "INSERT INTO TOrdemMarca (IdMarca, Descricao) VALUES (2, 'FIAT');\n"
    "INSERT INTO TOrdemObjetoTipo (IdTipo, Descricao, IdCategoria) VALUES (1, 'CARRO', 2);\n"
    "INSERT INTO TOrdemModelo (IdModelo, Descricao, IdMarca, IdTipo) VALUES (4, 'GOL', 1, 1);\n"
    "INSERT INTO TOrdemObjeto (IdObjeto, IdModelo, IdCliente, Descricao, Placa) "
    "VALUES (3, 4, 5, 'GOL BRANCO', 'AB''1234');\n";

class ObjetoOSTest : public ::testing::Test {
protected:
    void SetUp() override { UsuarioAtual->IdUsuario = 6; }

    TestSupport::TargetDatabase Db{Cadastros};
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(ObjetoOSTest, AnObjectWithANewModelBrandAndTypeSavesAndLoadsBackEqual) {
    auto objeto = TObjetoOS::Create();
    objeto->Generico = true;
    objeto->Tipo = "PASSEIO";
    objeto->Descricao = "UNO VERMELHO";
    objeto->Obs = "RISCO NA PORTA";
    objeto->Combustivel = 2;
    objeto->CapPotCil = "1.0";
    objeto->NumSerie = "NS1";
    objeto->Capacidade = "5";
    objeto->AnoFabr = "2010";
    objeto->AnoMode = "2011";
    objeto->ED = "E";
    objeto->NumInMetro = "IM1";
    objeto->Cor = "VERMELHO";
    objeto->Chassi = "9BD";
    objeto->Placa = "XYZ9A87";
    objeto->IdCliente = 5;
    objeto->NumPatrimonio = 11;
    objeto->Modelo().Descricao = "UNO";
    objeto->Modelo().Marca().IdMarca = 2;
    objeto->Modelo().TipoObjeto().Descricao = "CARRO POPULAR";
    objeto->Modelo().TipoObjeto().IdCategoria = 3;
    objeto->Save();
    EXPECT_EQ(objeto->IdObjeto, 4);
    EXPECT_EQ(objeto->Modelo().IdModelo, 5);
    EXPECT_EQ(objeto->Modelo().TipoObjeto().IdTipo, 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemObjeto WHERE IdObjeto = 4 AND IdUsuario = 6"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemModelo WHERE IdModelo = 5 AND IdUsuario = 6"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemObjetoTipo WHERE IdTipo = 2 AND IdUsuario = 6"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemMarca"), 2) << "a brand with an id is not inserted";

    auto lido = TObjetoOS::Create();
    lido->Load(4);
    EXPECT_TRUE(lido->Equals(objeto.get()));
    EXPECT_TRUE(lido->Generico);
    EXPECT_EQ(lido->Tipo, "PASSEIO");
    EXPECT_EQ(lido->Descricao, "UNO VERMELHO");
    EXPECT_EQ(lido->Obs, "RISCO NA PORTA");
    EXPECT_EQ(lido->Combustivel, 2);
    EXPECT_EQ(lido->CapPotCil, "1.0");
    EXPECT_EQ(lido->NumSerie, "NS1");
    EXPECT_EQ(lido->Capacidade, "5");
    EXPECT_EQ(lido->AnoFabr, "2010");
    EXPECT_EQ(lido->AnoMode, "2011");
    EXPECT_EQ(lido->ED, "E");
    EXPECT_EQ(lido->NumInMetro, "IM1");
    EXPECT_EQ(lido->Cor, "VERMELHO");
    EXPECT_EQ(lido->Chassi, "9BD");
    EXPECT_EQ(lido->Placa, "XYZ9A87");
    EXPECT_EQ(lido->IdCliente, 5);
    EXPECT_EQ(lido->NumPatrimonio, 11);
    EXPECT_EQ(lido->GetCliente().Nome, "JOAO");
    EXPECT_EQ(lido->Modelo().IdModelo, 5);
    EXPECT_EQ(lido->Modelo().Descricao, "UNO");
    EXPECT_EQ(lido->Modelo().Marca().IdMarca, 2);
    EXPECT_EQ(lido->Modelo().Marca().Descricao, "FIAT");
    EXPECT_EQ(lido->Modelo().TipoObjeto().IdTipo, 2);
    EXPECT_EQ(lido->Modelo().TipoObjeto().Descricao, "CARRO POPULAR");
    EXPECT_EQ(lido->Modelo().TipoObjeto().IdCategoria, 3);

    // The owner is read again for the id held at every call.
    lido->IdCliente = 404;
    EXPECT_THROW(lido->GetCliente(), ERecordNotFound);

    // Once inserted, the object is updated in place.
    objeto->Cor = "PRATA";
    objeto->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemObjeto"), 2);
    EXPECT_EQ(Valor("SELECT Cor FROM TOrdemObjeto WHERE IdObjeto = 4").AsString(), "PRATA");
}

// A new object may not take a plate another object has (the plate bound
// as it is, quote and all); an existing object keeps its own; an object
// without a plate takes none.
TEST_F(ObjetoOSTest, ANewObjectMayNotTakeAPlateAlreadyStored) {
    struct Caso {
        const char* Nome;
        int32_t IdObjeto;  // 0: a new object
        const char* Placa;
        bool Grava;
    } casos[] = {
        {"new with a stored plate", 0, "AB'1234", false},
        {"existing with its own plate", 3, "AB'1234", true},
        {"new with another plate", 0, "AB'1235", true},
        {"new without a plate", 0, "", true},
        {"another new without a plate", 0, "", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        auto objeto = TObjetoOS::Create();
        if (caso.IdObjeto != 0) {
            objeto->Load(caso.IdObjeto);
            objeto->State = rsEditing;
        } else {
            objeto->Modelo().Load(4);
        }
        objeto->Placa = caso.Placa;
        const int antes = Conta("SELECT COUNT(*) FROM TOrdemObjeto");
        if (caso.Grava) {
            objeto->Save();
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemObjeto"), antes + (caso.IdObjeto == 0 ? 1 : 0));
        } else {
            try {
                objeto->Save();
                ADD_FAILURE() << "no error";
            } catch (const EValidationError& e) {
                EXPECT_EQ(e.Message(), "Já existe um veículo cadastrado com a placa \"AB'1234\"");
            }
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemObjeto"), antes);
        }
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemModelo"), 1) << "the object's model is updated, never added";
}

// A new model matching a stored one in description, type and brand takes
// that one's id; a difference in any of them, or in the letters' case,
// makes a new model.
TEST_F(ObjetoOSTest, ANewModelLikeAStoredOneUpdatesItInsteadOfAddingASecond) {
    struct Caso {
        const char* Descricao;
        int32_t IdMarca;
        int32_t IdModelo;  // the id it ends with
    } casos[] = {
        {"GOL", 1, 4},
        {"GOL", 2, 5},
        {"gol", 1, 6},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.Descricao) + " " + std::to_string(caso.IdMarca));
        auto modelo = TModeloObjetoOS::Create();
        modelo->Descricao = caso.Descricao;
        modelo->Marca().Load(caso.IdMarca);
        modelo->TipoObjeto().Load(1);
        modelo->Save();
        EXPECT_EQ(modelo->IdModelo, caso.IdModelo);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemModelo WHERE IdModelo = ? AND Descricao = ? AND IdMarca = ?",
                        {caso.IdModelo, caso.Descricao, caso.IdMarca}),
                  1);
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemModelo"), 3);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemMarca"), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemObjetoTipo"), 1);
}

// A brand and a type are inserted, updated and deleted by their state.
TEST_F(ObjetoOSTest, BrandsAndTypesAreWrittenByTheirState) {
    auto marca = TMarcaObjetoOS::Create();
    marca->Descricao = "FORD";
    marca->Save();
    EXPECT_EQ(marca->IdMarca, 3);
    marca->Descricao = "FORD MOTOR";
    marca->Save();
    EXPECT_EQ(Valor("SELECT Descricao FROM TOrdemMarca WHERE IdMarca = 3 AND IdUsuario = 6").AsString(), "FORD MOTOR");
    marca->State = rsDeleting;
    marca->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemMarca"), 2);

    auto tipo = TTipoObjetoOS::Create();
    tipo->Descricao = "MOTO";
    tipo->IdCategoria = 4;
    tipo->Save();
    EXPECT_EQ(tipo->IdTipo, 2);
    tipo->IdCategoria = 5;
    tipo->Save();
    EXPECT_EQ(Valor("SELECT IdCategoria FROM TOrdemObjetoTipo WHERE IdTipo = 2").AsInteger(), 5);
    tipo->State = rsDeleting;
    tipo->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TOrdemObjetoTipo"), 1);
}
