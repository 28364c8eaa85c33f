// The products routine through the conversion screen: its three options, rows
// in with their opening stock, a refused product that leaves neither itself
// nor its movement and is listed, and "Limpar registros".
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UProdutoVorn.h"
#include "converter/screens/UTelaConversao.h"
#include "platform/DataSet.h"
#include "tests/converter/screens/TelaConversaoRotina.h"

#include <gtest/gtest.h>

#include "foundation/controls/DovEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

#include <functional>
#include <map>

using namespace EngineTest;

namespace {

// Run as each row is read (set by a test).
std::function<void(int id)> AoLerLinha;

// The product of the row's ID; a row named FALHA names a sub-group the
// target lacks.
class TProdutoTela : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoTela, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        if (AoLerLinha) {
            AoLerLinha(ds.FieldByName("ID").AsInteger());
        }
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
    void TearDown() override {
        AoLerLinha = nullptr;
        TelaConversaoRotina::TearDown();
    }
};

// The option controls of the screen, by caption, with whether each is
// enabled as the user sees it.
std::map<std::string, bool> OpcoesHabilitadas(TFTelaConversao& tela) {
    std::map<std::string, bool> opcoes;
    for (QCheckBox* caixa : tela.PNLConfiguracoes->findChildren<QCheckBox*>()) {
        opcoes[caixa->text().toStdString()] = caixa->isEnabled();
    }
    for (TDovEdit* edit : tela.PNLConfiguracoes->findChildren<TDovEdit*>()) {
        std::string caption = "?";
        for (QLabel* rotulo : edit->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!rotulo->text().isEmpty()) {  // the edit's own label is empty
                caption = rotulo->text().toStdString();
            }
        }
        opcoes[caption] = edit->isEnabled();
    }
    return opcoes;
}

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

TEST_F(TelaConversaoProdutosTest, TheOptionsAreLockedDuringAnImportWhichKeepsTheValuesItStartedWith) {
    TFTelaConversao* screen = nullptr;
    std::map<std::string, bool> during, after;
    bool stockShownAfter = false;
    AoLerLinha = [&](int id) {
        if (id != 2) {
            return;
        }
        during = OpcoesHabilitadas(*screen);
        // What a click that got through would do: the rows after it still
        // get the values the import started with.
        for (QCheckBox* caixa : screen->PNLConfiguracoes->findChildren<QCheckBox*>()) {
            if (caixa->text() == "Gravar Estoque") {
                caixa->setChecked(false);
            }
        }
        screen->PNLConfiguracoes->findChild<TDovEdit*>()->setText("9");
    };
    Run([&](TFTelaConversao& tela) {
        screen = &tela;
        tela.BTAbrirClick();
        tela.BTImportarClick();
        after = OpcoesHabilitadas(tela);
        for (QCheckBox* caixa : tela.PNLConfiguracoes->findChildren<QCheckBox*>()) {
            if (caixa->text() == "Gravar Estoque") {
                stockShownAfter = caixa->isChecked();
            }
        }
    });
    const std::map<std::string, bool> locked = {{"Id Empresa Origem", false},
                                                {"Gerar Novo Id Produto", false},
                                                {"Gerar Novo Código de Barras", false},
                                                {"Gravar Estoque", false}};
    EXPECT_EQ(during, locked);
    std::map<std::string, bool> unlocked = locked;
    for (auto& opcao : unlocked) {
        opcao.second = true;
    }
    EXPECT_EQ(after, unlocked);
    // Rows 1, 2, 4 and 5 are in, each with its opening stock.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdAlmox = 1 AND Qtde = 1"), 4);
    EXPECT_TRUE(GravarEstoque);
    EXPECT_EQ(IdEmpresaOrigem, 1);
    EXPECT_TRUE(stockShownAfter);  // the control shows the value the import used
}
