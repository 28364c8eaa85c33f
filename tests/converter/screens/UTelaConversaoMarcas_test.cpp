// The brands routine through the conversion screen: rows in, a refused row
// that leaves nothing and is listed, and "Limpar registros".
#include "converter/engine/UDataModule.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UMarcaVorn.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/screens/UTelaConversao.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/converter/screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

using namespace EngineTest;

namespace {

std::string CaminhoOrigem;

// The brand of the row's ID; a row named FALHA takes brand 1's id.
class TMarcaTela : public UMarcaVorn::TMarca {
    DOV_ACTIVE_RECORD(TMarcaTela, UMarcaVorn::TMarca)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        Descricao = ds.FieldByName("NOME").AsString();
        IdMarca = Descricao == "FALHA" ? 1 : ds.FieldByName("ID").AsInteger();
    }
};

class TDriverMarcas : public TDriver {
public:
    ~TDriverMarcas() override {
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
        AdicionaImplementacao(TImportMarcas::ClassInfo(), TMarcaTela::ClassInfo(), nullptr,
                              "SELECT ID, NOME FROM ORIGEM ORDER BY ID");
    }

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

class TelaConversaoMarcasTest : public ::testing::Test {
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
        Drivers().Registra("Marcas", ClasseDriver<TDriverMarcas>());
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

TEST_F(TelaConversaoMarcasTest, ImportsListsTheRefusedRowAndCleansUp) {
    std::string memo;
    Run([&](TFTelaConversao& tela) {
        tela.BTAbrirClick();
        tela.BTImportarClick();
        memo = tela.MError->toPlainText().toStdString();
    });
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TEstMarca"), 4);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TEstMarca WHERE Descricao = 'FALHA'"), 0);
    EXPECT_NE(memo.find("Marca: 1 Mensagem: "), std::string::npos) << memo;

    Watcher.Accept = {"Deseja remover todos os registros de Marcas do banco de destino ?"};
    Run([&](TFTelaConversao& tela) { tela.BLimparClick(); });
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TEstMarca"), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TESTPRODUTOMOVIMENTO_ALL_AF' "
                   "AND RDB$TRIGGER_INACTIVE = 0"),
              1);
    EXPECT_TRUE(Watcher.Saw("Registros removidos com sucesso!")) << Watcher.All();
}
