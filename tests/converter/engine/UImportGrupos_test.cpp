/*
 * Runs the import routines for groups, subgroups, brands and classes against a scratch target
 * database. Imports go one row at a time through the fixture's Importa, which hands the routine a
 * reader class and turns a failure into its message. The clean-up test fills the tables by hand
 * and calls Limpar on each routine, from brands down to groups. An extra table that refers to the
 * brands is what makes a brand clean-up fail on demand.
 */
#include "converter/engine/UImportGrupos.h"

#include "converter/engine/UClasseProdutoVorn.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UMarcaVorn.h"
#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A brand read from the row's ID; ID 99 cannot be read.
class TMarcaTeste : public UMarcaVorn::TMarca {
    DOV_ACTIVE_RECORD(TMarcaTeste, UMarcaVorn::TMarca)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        IdMarca = ds.FieldByName("ID").AsInteger();
        // The throw comes before any save, so the failure belongs to reading the row and has to
        // reach the caller without the "Marca: 99" prefix.
        if (IdMarca == 99) {
            throw Exception("coluna ilegível");
        }
        Descricao = "MARCA " + std::to_string(IdMarca);
    }
};

// A table that keeps brands from being deleted while it refers to them.
const char* const kDdl =
    "CREATE TABLE TESTE_USO_MARCA (IdMarca INTEGER NOT NULL REFERENCES TEstMarca (IdMarca));";

class ImportGruposTest : public ::testing::Test {
protected:
    // The columns are defined once here; Importa then only swaps the row.
    void SetUp() override {
        std::vector<TFieldDef> defs(1);
        defs[0].Name = "ID";
        defs[0].DataType = TFieldType::ftInteger;
        Linha.SetFieldDefs(defs);
    }
    // Imports one row of the id through the routine; the failure's message,
    // or "" (wrapped: whether the routine wrapped it).
    std::string Importa(TClasseRotina rotina, TClasseLeitor leitor, int id, bool* embrulhada = nullptr) {
        // A test calls Importa several times on the same Linha, so the former row must go before
        // the new one is added.
        Linha.EmptyDataSet();
        Linha.AppendRow({Variant(id)});
        Linha.Open();
        // There is no source connection: TMarcaTeste takes all it needs from the row.
        auto r = rotina->Cria(nullptr, leitor, &Db.Connection());
        try {
            r->ImportarRegistro(Linha);
        } catch (const ERegistroRecusado& e) {
            // Handlers are tried in order, so the narrower type stands first. The flag is written
            // on a failure only and keeps its old value after a success.
            if (embrulhada) *embrulhada = true;
            return e.what();
        } catch (const std::exception& e) {
            if (embrulhada) *embrulhada = false;
            return e.what();
        }
        return {};
    }
    // A table name cannot be a query parameter, so it is joined into the text.
    int Conta(const std::string& tabela) { return SelectValueParams("SELECT COUNT(*) FROM " + tabela, {}).AsInteger(); }

    TestSupport::TargetDatabase Db{kDdl};
    TestSupport::StartupServices Servicos;
    TMemDataSet Linha;
};

}  // namespace

TEST(ImportGrupos, DescriptionsAsTheButtonsShowThem) {
    const std::pair<TClasseRotina, const char*> casos[] = {
        {TImportGrupos::ClassInfo(), "Grupos"},
        {TImportSubGrupos::ClassInfo(), "Sub-Grupos"},
        {TImportMarcas::ClassInfo(), "Marcas"},
        {TImportClasses::ClassInfo(), "Classes"},
    };
    for (const auto& [classe, descricao] : casos) {
        EXPECT_EQ(classe->Descricao(), descricao);
    }
}

TEST_F(ImportGruposTest, ASaveFailureIsWrappedWithTheKeyAndAReadFailurePassesAsItIs) {
    ASSERT_EQ(Importa(TImportMarcas::ClassInfo(), TMarcaTeste::ClassInfo(), 3), "");
    bool embrulhada = false;
    // Brand 3 is already there, so the second save breaks the primary key.
    std::string erro = Importa(TImportMarcas::ClassInfo(), TMarcaTeste::ClassInfo(), 3, &embrulhada);
    EXPECT_TRUE(embrulhada);
    // rfind from position 0 matches at the start only, so this asks for a prefix; the database's
    // own text, naming the key, follows it.
    EXPECT_EQ(erro.rfind("Marca: 3 Mensagem: ", 0), 0u) << erro;
    EXPECT_NE(erro.find("TESTMARCA_PK"), std::string::npos) << erro;

    EXPECT_EQ(Importa(TImportMarcas::ClassInfo(), TMarcaTeste::ClassInfo(), 99, &embrulhada), "coluna ilegível");
    EXPECT_FALSE(embrulhada);

    // Each routine takes readers of its own record only.
    EXPECT_NE(Importa(TImportGrupos::ClassInfo(), TMarcaTeste::ClassInfo(), 1).find("não é um leitor de grupos"),
              std::string::npos);
    EXPECT_NE(Importa(TImportClasses::ClassInfo(), TEmpresa::ClassInfo(), 1).find("não é um leitor de classes"),
              std::string::npos);
    // Only the first import of brand 3 left a row.
    EXPECT_EQ(Conta("TEstMarca"), 1);
}

TEST_F(ImportGruposTest, EachCleanUpEmptiesItsTablesAndAFailingStatementStopsIt) {
    auto& c = Db.Connection();
    // Parents go in first: the subgroup names group 1 and the product names subgroup 1.
    c.ExecuteDirect("INSERT INTO TEstGrupo (IdGrupo, Descricao) VALUES (1, 'G')");
    c.ExecuteDirect("INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'S')");
    c.ExecuteDirect("INSERT INTO TEstClasse (IdClasse, Descricao) VALUES (1, 'C')");
    c.ExecuteDirect("INSERT INTO TEstMarca (IdMarca, Descricao) VALUES (1, 'M')");
    c.ExecuteDirect("INSERT INTO TESTE_USO_MARCA (IdMarca) VALUES (1)");
    c.ExecuteDirect("INSERT INTO TEstProduto (IdProduto, Descricao, IdSubGrupo) VALUES (1, 'P', 1)");

    // The brands' last statement fails: the clean-up stops there, undone
    // whole, and the movement trigger is on again.
    auto marcas = TImportMarcas::ClassInfo()->Cria(nullptr, nullptr, &c);
    // The row in TESTE_USO_MARCA still refers to brand 1, so deleting the brands fails.
    EXPECT_THROW(marcas->Limpar(), EDatabaseError);
    EXPECT_EQ(Conta("TEstMarca"), 1);
    // The brands' clean-up also empties the products, as the second run below shows; the product
    // still being here proves that the deletion was rolled back.
    EXPECT_EQ(Conta("TEstProduto"), 1);
    // In Firebird's system table 0 means that the trigger is active.
    EXPECT_EQ(SelectValueParams("SELECT RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?",
                                {std::string("TESTPRODUTOMOVIMENTO_ALL_AF")})
                  .AsInteger(),
              0);
    c.ExecuteDirect("DELETE FROM TESTE_USO_MARCA");
    marcas->Limpar();
    EXPECT_EQ(Conta("TEstMarca"), 0);
    EXPECT_EQ(Conta("TEstProduto"), 0);

    // The order matters to the counts: the subgroups' clean-up must leave group 1 standing for the
    // groups' own clean-up to remove.
    TImportClasses::ClassInfo()->Cria(nullptr, nullptr, &c)->Limpar();
    EXPECT_EQ(Conta("TEstClasse"), 0);
    TImportSubGrupos::ClassInfo()->Cria(nullptr, nullptr, &c)->Limpar();
    EXPECT_EQ(Conta("TEstSubGrupo"), 0);
    EXPECT_EQ(Conta("TEstGrupo"), 1);
    TImportGrupos::ClassInfo()->Cria(nullptr, nullptr, &c)->Limpar();
    EXPECT_EQ(Conta("TEstGrupo"), 0);
}
