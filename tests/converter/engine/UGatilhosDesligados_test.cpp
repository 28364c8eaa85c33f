// Triggers switched off around an import: only those that exist and are on,
// noted before they go off and switched on again from the note, which is
// read as untrusted text.
#include "converter/engine/UGatilhosDesligados.h"

#include "foundation/DovExceptions.h"
#include "platform/SafeFile.h"
#include "platform/SqlExpr.h"
#include "tests/converter/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace EngineTest;

namespace {

const char* kDdl = R"(
CREATE TABLE MOVIMENTO (ID INTEGER NOT NULL PRIMARY KEY);
CREATE TRIGGER MOV_A FOR MOVIMENTO BEFORE INSERT AS BEGIN END;
CREATE TRIGGER MOV_B FOR MOVIMENTO BEFORE INSERT AS BEGIN END;
CREATE TRIGGER MOV_C FOR MOVIMENTO INACTIVE BEFORE INSERT AS BEGIN END;
)";

class GatilhosDesligadosTest : public ::testing::Test {
protected:
    GatilhosDesligadosTest() {
        CreateTarget(Tmp.Dir.File("alvo.fdb"), kDdl);
        Conexao = OpenConnection(Tmp.Dir.File("alvo.fdb"));
    }
    // ",MOV_A:0,MOV_B:1," (1: inactive).
    std::string Estado() {
        std::string lista = ",";
        for (const auto& linha : Linhas(*Conexao, "SELECT TRIM(RDB$TRIGGER_NAME) || ':' || "
                                                  "COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS WHERE "
                                                  "RDB$TRIGGER_NAME STARTING WITH 'MOV_' ORDER BY 1")) {
            lista += linha.front() + ",";
        }
        return lista;
    }
    std::string Nota() { return UGatilhosDesligados::ArquivoNota(*Conexao); }

    InTempDir Tmp;  // the note is written in the current folder
    std::unique_ptr<TSQLConnection> Conexao;
};

}  // namespace

TEST_F(GatilhosDesligadosTest, OnlyWhatExistsAndIsOnGoesOffAndBackOn) {
    const std::string_view nomes[] = {"MOV_A", "MOV_FALTA", "mov_b", "MOV_C"};
    const std::string antes = Estado();
    ASSERT_EQ(antes, ",MOV_A:0,MOV_B:0,MOV_C:1,");
    EXPECT_EQ(UGatilhosDesligados::Desliga(*Conexao, nomes), (std::vector<std::string>{"MOV_A", "MOV_B"}));
    EXPECT_EQ(Estado(), ",MOV_A:1,MOV_B:1,MOV_C:1,");
    EXPECT_TRUE(std::filesystem::exists(Nota()));
    // Inside an open transaction too.
    Conexao->StartTransaction();
    EXPECT_EQ(UGatilhosDesligados::Religa(*Conexao), (std::vector<std::string>{"MOV_A", "MOV_B"}));
    Conexao->Rollback();
    EXPECT_EQ(Estado(), antes);
    EXPECT_FALSE(std::filesystem::exists(Nota()));
    EXPECT_TRUE(UGatilhosDesligados::Religa(*Conexao).empty());
}

// The note is a file: what it says never reaches the database unchecked,
// and a note of another database is not this one's.
TEST_F(GatilhosDesligadosTest, ANoteIsTakenOnlyWhenItIsThisDatabasesAndNamesPlainIdentifiers) {
    Conexao->ExecuteDirect("ALTER TRIGGER MOV_A INACTIVE");
    struct Caso {
        const char* Nome;
        std::string Texto;
        bool Recusa;
        const char* Depois;
    };
    const std::string cabecalho = "DataBase=" + Conexao->Params().Value("DataBase") + "\n";
    const Caso casos[] = {
        {"another database's", "DataBase=/outro/banco.fdb\nMOV_A\n", false, ",MOV_A:1,MOV_B:0,MOV_C:1,"},
        {"a statement for a name", cabecalho + "MOV_B INACTIVE; DROP TABLE MOVIMENTO\n", true,
         ",MOV_A:1,MOV_B:0,MOV_C:1,"},
        {"this database's", cabecalho + "MOV_A\n", false, ",MOV_A:0,MOV_B:0,MOV_C:1,"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        SafeFile::Replace(Nota(), caso.Texto, 0600);
        if (caso.Recusa) {
            EXPECT_THROW(UGatilhosDesligados::Religa(*Conexao), DovInvalidArgument);
        } else {
            UGatilhosDesligados::Religa(*Conexao);
        }
        EXPECT_EQ(Estado(), caso.Depois);
        EXPECT_EQ(Count(*Conexao, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'MOVIMENTO'"), 1);
    }
}
