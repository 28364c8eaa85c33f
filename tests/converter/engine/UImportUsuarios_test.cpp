/*
 * Imports one user through the users routine, then gives that user rights and checks that the
 * clean-up empties the user table and the tables around it. The id 1 that the target gives the
 * imported user links the two halves, as the rights are inserted for it.
 */
#include "converter/engine/UImportUsuarios.h"

#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fills the name alone, leaving the id and the login to be settled on the way to the target.
class TUsuarioTeste : public TUsuario {
    DOV_ACTIVE_RECORD(TUsuarioTeste, TUsuario)
public:
    void LoadFromDataSet(TMemDataSet& ds) override { Nome = ds.FieldByName("NOME").AsString(); }
};

class ImportUsuariosTest : public ::testing::Test {
protected:
    int Conta(const std::string& tabela) { return SelectValueParams("SELECT COUNT(*) FROM " + tabela, {}).AsInteger(); }
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(ImportUsuariosTest, UsersAreWrittenAndTheCleanUpTakesTheirRightsFirst) {
    EXPECT_EQ(TImportUsuarios::ClassInfo()->Descricao(), "Usuarios");
    TMemDataSet linha;
    std::vector<TFieldDef> defs(1);
    defs[0].Name = "NOME";
    defs[0].DataType = TFieldType::ftString;
    linha.SetFieldDefs(defs);
    linha.AppendRow({Variant("CAIXA")});
    linha.Open();
    auto rotina = TImportUsuarios::ClassInfo()->Cria(nullptr, TUsuarioTeste::ClassInfo(), &Db.Connection());
    rotina->ImportarRegistro(linha);
    // Usuario also holds CAIXA although the reader set only Nome, so the login is taken from the
    // name when none is given.
    EXPECT_EQ(SelectValueParams("SELECT Nome || '/' || Usuario FROM TGerUsuario WHERE IdUsuario = 1", {}).AsString(),
              "CAIXA/CAIXA");

    auto& c = Db.Connection();
    c.ExecuteDirect("INSERT INTO TGerAcesso (IdUsuario, Modulo) VALUES (1, 'VENDAS')");
    c.ExecuteDirect("INSERT INTO TGerAutonomias (IdUsuario, Autonomia) VALUES (1, 'DESCONTO')");
    c.ExecuteDirect("INSERT INTO TPDVFuncoesUsuario (IdUsuario, IdFuncao) VALUES (1, 1)");
    // This row names a module and no user, yet the clean-up is expected to remove it too.
    c.ExecuteDirect("INSERT INTO TGerModuloLiberado (IdModulo) VALUES (1)");
    rotina->Limpar();
    for (const char* tabela : {"TGerAcesso", "TGerAutonomias", "TGerUsuario", "TPDVFuncoesUsuario",
                               "TGerModuloLiberado"}) {
        EXPECT_EQ(Conta(tabela), 0) << tabela;
    }
}
