// The products routine through the conversion screen: its three options, rows
// in with their opening stock, a refused product that leaves neither itself
// nor its movement and is listed, and "Limpar registros".
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UProdutoVorn.h"
#include "converter/screens/UTelaConversao.h"
#include "platform/DataSet.h"
#include "tests/converter/screens/TelaConversaoRotina.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>

#include <functional>

using namespace EngineTest;

namespace {

// The product of the row's ID; a row named FALHA names a sub-group the
// target lacks.
class TProdutoTela : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoTela, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        UProdutoVorn::TProduto::CarregaOrigem(ds);
        SetIdProduto(ds.FieldByName("ID").AsInteger());
        SetDescricao(ds.FieldByName("NOME").AsString());
        IdSubGrupo = Descricao == "FALHA" ? 777 : 0;
    }
};

using TDriverProdutos = TDriverOrigemRotina<TRotinaLeitor<TImportProdutos, TProdutoTela>>;

class TelaConversaoProdutosTest : public TelaConversaoRotina<TDriverProdutos> {
protected:
    TelaConversaoProdutosTest() : TelaConversaoRotina("Produtos") {}
};

}  // namespace

TEST_F(TelaConversaoProdutosTest, ImportsWithStockListsTheRefusedProductAndCleansUp) {
    std::string memo;
    QStringList opcoes;
    Run([&](TFTelaConversao& tela) {
        for (QCheckBox* caixa : tela.findChildren<QCheckBox*>()) {
            opcoes << caixa->text();
        }
        tela.BTAbrirClick();
        tela.BTImportarClick();
        memo = tela.MError->toPlainText().toStdString();
    });
    EXPECT_EQ(opcoes, (QStringList{"Gerar Novo Id Produto", "Gerar Novo Código de Barras", "Gravar Estoque"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TEstProduto"), 4);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdAlmox = 1 AND Qtde = 1"), 4);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdProduto = 3"), 0);
    EXPECT_NE(memo.find("Produto: 3 Mensagem: "), std::string::npos) << memo;

    Watcher.Accept = {"Deseja remover todos os registros de Produtos do banco de destino ?"};
    Run([&](TFTelaConversao& tela) { tela.BLimparClick(); });
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TEstProduto"), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TEstProdutoMovimento"), 0);
    EXPECT_TRUE(Watcher.Saw("Registros removidos com sucesso!")) << Watcher.All();
}
