// The products routine through the conversion screen: its three options, rows
// in with their opening stock, a refused product that leaves neither itself
// nor its movement and is listed, and "Limpar registros".
#include "converter/engine/UDataModule.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UProdutoVorn.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/screens/UTelaConversao.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/converter/screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

using namespace EngineTest;

namespace {

std::string CaminhoOrigem;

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

class TDriverProdutos : public TDriver {
public:
    ~TDriverProdutos() override {
        Implementacoes.clear();
        Conexao = nullptr;
    }
    void Inicializar() override {
        TSourceSettings settings;
        settings.Protocol = "firebird-2.5";
        settings.Database = CaminhoOrigem;
        settings.User = "SYSDBA";
        settings.Password = "masterkey";
        FConexao = std::make_unique<TSourceConnection>(settings);
        Conexao = FConexao.get();
        AdicionaImplementacao(TImportProdutos::ClassInfo(), TProdutoTela::ClassInfo(), nullptr,
                              "SELECT ID, NOME FROM ORIGEM ORDER BY ID");
    }

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

class TelaConversaoProdutosTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        Watcher.Ignore = {"FTelaConversao"};
        UParametrosVdr::Reinicia();
        Target = Tmp.Dir.File("vorn.fdb");
        CaminhoOrigem = Tmp.Dir.File("origem.fdb");
        CreateTarget(Target, "");
        CreateSource(CaminhoOrigem, 5, {3});
        WriteIni(Tmp.Dir.File("veredor.ini"), Target);
        DM = std::make_unique<TMainDM>(Tmp.Dir.File("veredor"), Tmp.Dir.File("nenhum.ini"));
        ASSERT_TRUE(DM->DstConnection()->Connected()) << Watcher.All();
        Drivers().Registra("Produtos", ClasseDriver<TDriverProdutos>());
        Drivers().Ativa(Drivers().GetClasse(0));
        Second = OpenConnection(Target);
    }
    void TearDown() override {
        Drivers().Limpa();
        DM.reset();
    }
    void Run(const std::function<void(TFTelaConversao&)>& body) {
        TFTelaConversao tela;
        QTimer::singleShot(0, &tela, [&] {
            body(tela);
            if (tela.isVisible()) {
                static_cast<QDialog&>(tela).done(QDialog::Rejected);
            }
        });
        tela.Executar(DriverAtual->Implementacoes.front().get());
    }
    int Rows(const std::string& sql) { return Count(*Second, sql); }

    InTempDir Tmp;
    ModalWatcher Watcher;
    std::string Target;
    std::unique_ptr<TMainDM> DM;
    std::unique_ptr<TSQLConnection> Second;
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
