// The brands routine through the conversion screen: rows in, a refused row
// that leaves nothing and is listed, and "Limpar registros".
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UMarcaVorn.h"
#include "converter/screens/UTelaConversao.h"
#include "platform/DataSet.h"
#include "tests/converter/screens/TelaConversaoRotina.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <functional>

using namespace EngineTest;

namespace {

// The brand of the row's ID; a row named FALHA takes brand 1's id.
class TMarcaTela : public UMarcaVorn::TMarca {
    DOV_ACTIVE_RECORD(TMarcaTela, UMarcaVorn::TMarca)
public:
    // Descricao has to be read before the id, because the id is chosen from it: the row named
    // FALHA asks for id 1, which the first source row already holds by then, and is refused for
    // it.
    void CarregaOrigem(TMemDataSet& ds) override {
        Descricao = ds.FieldByName("NOME").AsString();
        IdMarca = Descricao == "FALHA" ? 1 : ds.FieldByName("ID").AsInteger();
    }
};

using TDriverMarcas = TDriverOrigemRotina<TRotinaLeitor<TImportMarcas, TMarcaTela>>;

class TelaConversaoMarcasTest : public TelaConversaoRotina<TDriverMarcas> {
protected:
    TelaConversaoMarcasTest() : TelaConversaoRotina("Marcas") {}
};

}  // namespace

TEST_F(TelaConversaoMarcasTest, ImportsListsTheRefusedRowAndCleansUp) {
    std::string memo;
    Run([&](TFTelaConversao& tela) {
        tela.BTAbrirClick();
        tela.BTImportarClick();
        memo = tela.MError->toPlainText().toStdString();
    });
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TEstMarca"), 4);
    // The refused row shares its id with brand 1, so a count of 4 would also hold if it had
    // overwritten that brand. This query rules that out.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TEstMarca WHERE Descricao = 'FALHA'"), 0);
    // The list shows the id the refused row borrowed, 1, and not its ID in the source.
    EXPECT_NE(memo.find("Marca: 1 Mensagem: "), std::string::npos) << memo;

    Watcher.Accept = {"Deseja remover todos os registros de Marcas do banco de destino ?"};
    Run([&](TFTelaConversao& tela) { tela.BLimparClick(); });
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TEstMarca"), 0);
    // RDB$TRIGGER_INACTIVE is 0 for an active trigger, so a count of 1 shows both that the trigger
    // still exists and that the clean-up left it switched on.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TESTPRODUTOMOVIMENTO_ALL_AF' "
                   "AND RDB$TRIGGER_INACTIVE = 0"),
              1);
    EXPECT_TRUE(Watcher.Saw("Registros removidos com sucesso!")) << Watcher.All();
}
