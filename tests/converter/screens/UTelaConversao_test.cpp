// The conversion screen against a real target and a real source: rows in,
// commits every 1000 rows, a failing row that leaves no trace, stop, an
// exception outside the rows, no second start while importing, clean-up.
#include "converter/screens/UTelaConversao.h"

#include "converter/engine/UDataModule.h"
#include "foundation/controls/DovDBGrid.h"
#include "foundation/controls/DovEdit.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UImportPedidos.h"
#include "converter/engine/ULimpeza.h"
#include "converter/engine/UParametrosVdr.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovLog.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/converter/screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>
#include <map>

using namespace EngineTest;

namespace {

// The CHECK on DESTINO is what makes a row named FALHA fail, while DESTINO_EXTRA takes any new id.
// DESTINO_BD refuses every delete from DESTINO, so a clean-up can only empty that table after
// switching the trigger off. SET TERM is needed because the trigger's body holds a semicolon of
// its own.
const char* kExtraDdl = R"(
CREATE TABLE DESTINO (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), CHECK (NOME <> 'FALHA'));
CREATE TABLE DESTINO_EXTRA (ID INTEGER NOT NULL PRIMARY KEY);
CREATE EXCEPTION E_PROTEGIDO 'protegido';
SET TERM ^ ;
CREATE TRIGGER DESTINO_BD FOR DESTINO BEFORE DELETE AS BEGIN EXCEPTION E_PROTEGIDO; END^
SET TERM ; ^
)";

// What the test routine does, set by each test.
struct TControle {
    // Called with the row's ID before either insert and outside the routine's try block, so an
    // exception thrown here reaches the import with its own type and text.
    std::function<void(int id)> AntesDaLinha;
    // Handed out unchanged by ComandosLimpeza, in the order the statements are to run.
    std::vector<std::string> Limpeza;
    bool FalharAoIniciar = false;
    bool FalharAoFinalizar = false;
    // Raised before a requested failure is thrown, so a start that fails is counted too. The same
    // holds for Finalizadas and the post-step.
    int Iniciadas = 0;
    int Finalizadas = 0;
};
// Global because the driver registers the routine by its class info and the tests hold no instance
// to configure. The post-step, which stays registered for the whole process, reads it too.
TControle Controle;

class TRotinaTeste : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TRotinaTeste)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Teste"; }
    void Iniciar() override {
        TRotinaImportacao::Iniciar();
        ++Controle.Iniciadas;
        if (Controle.FalharAoIniciar) {
            throw Exception("pré-passo falhou");
        }
    }
    std::vector<std::string> ComandosLimpeza() const override { return Controle.Limpeza; }
    // Writes two tables for one source row, DESTINO_EXTRA first. For a row named FALHA the first
    // insert succeeds and the second breaks the CHECK, so the import has something to undo that
    // belongs to the failed row alone.
    void ImportarRegistro(TMemDataSet& DataSet) override {
        int id = DataSet.FieldByName("ID").AsInteger();
        if (Controle.AntesDaLinha) {
            Controle.AntesDaLinha(id);
        }
        try {
            TSQLQuery extra(ConexaoDestino);
            extra.SQL().SetText("INSERT INTO DESTINO_EXTRA (ID) VALUES (:ID)");
            extra.ParamByName("ID").SetAsInteger(id);
            extra.ExecSQL();
            TSQLQuery destino(ConexaoDestino);
            destino.SQL().SetText("INSERT INTO DESTINO (ID, NOME) VALUES (:ID, :NOME)");
            destino.ParamByName("ID").SetAsInteger(id);
            destino.ParamByName("NOME").SetAsString(DataSet.FieldByName("NOME").AsString());
            destino.ExecSQL();
        } catch (const std::exception& e) {
            // Rethrown as a plain Exception with the row's ID in front. For row 700 the text
            // begins "Teste: 700 Mensagem: ", which is what the tests look for in the memo and the
            // log.
            throw Exception("Teste: " + std::to_string(id) + " Mensagem: " + e.what());
        }
    }
};

// Routines named as the engine's product and service-order routines.
class TImportProdutos : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportProdutos)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Produtos"; }
    void ImportarRegistro(TMemDataSet&) override {}
};
// Registered in place of its base, so the options test also shows that a class derived from
// TImportProdutos is offered the product options.
class TImportProdutosLoja : public TImportProdutos {
    ROTINA_IMPORTACAO(TImportProdutosLoja)
public:
    using TImportProdutos::TImportProdutos;
};
// Set by Prepare before the driver is activated, since Inicializar takes no arguments and has to
// find the source's path here.
std::string CaminhoOrigem;

class TDriverTeste : public TDriver {
public:
    // The order of the AdicionaImplementacao calls fixes the index that Run takes: 0 is the test
    // routine, 1 the product routine and 2 the service-order routine. Adding one in front would
    // shift the others.
    void Inicializar() override {
        TSourceSettings settings;
        settings.Protocol = "firebird-2.5";
        settings.Database = CaminhoOrigem;
        settings.User = "SYSDBA";
        settings.Password = "masterkey";
        FConexao = std::make_unique<TSourceConnection>(settings);
        // Conexao only points at the connection. FConexao owns it, so it lives as long as the
        // driver.
        Conexao = FConexao.get();
        AdicionaImplementacao(TRotinaTeste::ClassInfo(), nullptr, nullptr,
                              "SELECT ID, NOME FROM ORIGEM ORDER BY ID");
        AdicionaImplementacao(TImportProdutosLoja::ClassInfo(), nullptr, nullptr, "SELECT ID FROM ORIGEM");
        AdicionaImplementacao(TImportOrdemServico::ClassInfo(), nullptr, nullptr, "SELECT ID FROM ORIGEM");
        // The post-step counts the ends of the imports (once per process:
        // steps are never removed).
        static bool registrado = false;
        // A new driver is initialised for each test, and a second registration would make the
        // post-step count every import twice. The step captures nothing and reads Controle, so it
        // stays valid from one test to the next.
        if (!registrado) {
            registrado = true;
            ProcedimentosDepois.Adiciona(TRotinaTeste::ClassInfo()->Nome,
                                         [](TSourceConnection*, TSQLConnection*) {
                                             ++Controle.Finalizadas;
                                             if (Controle.FalharAoFinalizar) {
                                                 throw Exception("pós-passo falhou");
                                             }
                                         }, nullptr);
        }
    }

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

class TelaConversaoTest : public ::testing::Test {
protected:
    // Builds everything a test needs: both databases, the ini file, the data module and the active
    // driver. The ids in failing are the source rows the target is to refuse. A test calls it
    // first and sets Controle afterwards, because the reset in here would wipe earlier settings.
    void Prepare(int rows, const std::vector<int>& failing = {}) {
        App();
        Watcher.Ignore = {"FTelaConversao"};
        // A hook left by the previous test would still refer to that test's local variables, which
        // no longer exist.
        Controle = TControle{};
        UParametrosVdr::Reinicia();
        Target = Tmp.Dir.File("vorn.fdb");
        CaminhoOrigem = Tmp.Dir.File("origem.fdb");
        CreateTarget(Target, kExtraDdl);
        CreateSource(CaminhoOrigem, rows, failing);
        WriteIni(Tmp.Dir.File("veredor.ini"), Target);
        DM = std::make_unique<TMainDM>(Tmp.Dir.File("veredor"), Tmp.Dir.File("nenhum.ini"));
        ASSERT_TRUE(DM->DstConnection()->Connected()) << Watcher.All();
        Drivers().Registra("Teste", ClasseDriver<TDriverTeste>());
        // Index 0 is this test's driver only because TearDown empties the list after each test.
        Drivers().Ativa(Drivers().GetClasse(0));
        // A connection of its own sees only what the import has committed. That is how Rows can
        // tell, in the middle of an import, where the last commit fell.
        Second = OpenConnection(Target);
    }
    void TearDown() override {
        Drivers().Limpa();
        DM.reset();
    }
    TImplementacao* Impl() { return DriverAtual->Implementacoes.front().get(); }

    // Opens the screen and runs body while it is shown; closes it after.
    int Run(const std::function<void(TFTelaConversao&)>& body, int implementacao = 0) {
        TFTelaConversao tela;
        // Executar blocks until the screen closes, so the body is queued beforehand and runs once
        // the screen's event loop turns.
        QTimer::singleShot(0, &tela, [&] {
            body(tela);
            // A screen that closed itself after a complete import is left alone and keeps its
            // Accepted result. Only one that is still open, as after an error or a stop, is closed
            // here with Rejected.
            if (tela.isVisible()) {
                static_cast<QDialog&>(tela).done(QDialog::Rejected);
            }
        });
        return tela.Executar(DriverAtual->Implementacoes.at(size_t(implementacao)).get());
    }

    int Rows(const std::string& table) { return Count(*Second, "SELECT COUNT(*) FROM " + table); }

    InTempDir Tmp;
    ModalWatcher Watcher;
    std::string Target;
    std::unique_ptr<TMainDM> DM;
    std::unique_ptr<TSQLConnection> Second;
};

}  // namespace

TEST_F(TelaConversaoTest, ImportsEveryRowCommittingAfterRows999And1999AndTheLast) {
    Prepare(2500);
    std::map<int, int> committedBefore;
    Controle.AntesDaLinha = [&](int id) {
        // The hook runs before its row is written, so each count shows the commits made up to the
        // row before. Before row 999 nothing is committed; before 1000 the first 999 rows are.
        // Before 1999 there are still 999, and before 2000 there are 1999. Rows 2000 to 2500 wait
        // for the commit at the end, so row 2500 still sees 1999.
        if (id == 999 || id == 1000 || id == 1999 || id == 2000 || id == 2500) {
            committedBefore[id] = Rows("DESTINO");
        }
    };
    std::string label;
    bool importEnabled = false;
    int result = Run([&](TFTelaConversao& tela) {
        tela.BTAbrirClick();
        label = tela.Label1->text().toStdString();
        importEnabled = tela.BImportar->isEnabled();
        tela.BTImportarClick();
    });
    // The row count is padded with zeros to six digits.
    EXPECT_EQ(label, "Registros 002500");
    EXPECT_TRUE(importEnabled);
    EXPECT_EQ(committedBefore[999], 0);
    EXPECT_EQ(committedBefore[1000], 999);
    EXPECT_EQ(committedBefore[1999], 999);
    EXPECT_EQ(committedBefore[2000], 1999);
    EXPECT_EQ(committedBefore[2500], 1999);
    EXPECT_EQ(Rows("DESTINO"), 2500);
    EXPECT_EQ(Controle.Iniciadas, 1);
    EXPECT_EQ(Controle.Finalizadas, 1);
    EXPECT_TRUE(Watcher.Saw("Importação concluída com exito !")) << Watcher.All();
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(TelaConversaoTest, AFailingRowLeavesNoTraceAndItsErrorStaysReadable) {
    Prepare(1500, {700});
    std::string memo;
    bool visible = false;
    bool gridShown = false;
    Run([&](TFTelaConversao& tela) {
        tela.BTAbrirClick();
        tela.BTImportarClick();
        memo = tela.MError->toPlainText().toStdString();
        visible = tela.isVisible();
        gridShown = tela.DBDados->isVisible() && !tela.EBTampa->isVisible();
    });
    // 1500 rows less the refused one. The rows before and after row 700 in the same block must
    // survive, so the import has to undo a single row and not the whole open transaction.
    EXPECT_EQ(Rows("DESTINO"), 1499);
    EXPECT_EQ(Rows("DESTINO_EXTRA"), 1499);  // the row's first statement went with it
    EXPECT_EQ(Count(*Second, "SELECT COUNT(*) FROM DESTINO_EXTRA WHERE ID = 700"), 0);
    EXPECT_NE(memo.find("Teste: 700 Mensagem: "), std::string::npos) << memo;
    EXPECT_TRUE(visible);  // the screen stays open on its errors
    EXPECT_TRUE(gridShown);
    EXPECT_TRUE(Watcher.Saw("Houve erro na importação dos dados, Verique o Log !!!")) << Watcher.All();
    EXPECT_FALSE(Watcher.Saw("concluída com exito"));
    std::string log = ReadFile(Tmp.Dir.File(UDataModule::ArquivoLogImportacao));
    // The log puts one more "Teste: " before the routine's message, which already begins with that
    // word.
    EXPECT_NE(log.find("Teste: Teste: 700 Mensagem: "), std::string::npos) << log;
}

TEST_F(TelaConversaoTest, EveryRowFailingListsOneLinePerRow) {
    Prepare(3, {1, 2, 3});
    std::string memo;
    Run([&](TFTelaConversao& tela) {
        tela.BTAbrirClick();
        tela.BTImportarClick();
        memo = tela.MError->toPlainText().toStdString();
    });
    int entries = 0;
    // Each message holds "Teste: " once, at its start, so the number of matches is the number of
    // listed rows. The search resumes one character further on, or it would find the same match
    // for ever.
    for (size_t at = memo.find("Teste: "); at != std::string::npos; at = memo.find("Teste: ", at + 1)) {
        ++entries;
    }
    EXPECT_EQ(entries, 3) << memo;
    EXPECT_EQ(Rows("DESTINO_EXTRA"), 0);
    EXPECT_TRUE(Watcher.Saw("Houve erro na importação"));
}

TEST_F(TelaConversaoTest, StopDuringRowTenCommitsTheTenAndReportsAnInterruption) {
    Prepare(50);
    TFTelaConversao* screen = nullptr;
    Controle.AntesDaLinha = [&](int id) {
        if (id == 10) {
            screen->btSairClick();  // "Sair" while importing only asks to stop
        }
    };
    bool open = false;
    Run([&](TFTelaConversao& tela) {
        screen = &tela;
        tela.BTAbrirClick();
        tela.BTImportarClick();
        open = tela.isVisible();
    });
    // The request comes before row 10 is written, yet that row is still completed: a stop takes
    // effect between rows. The ten rows are far from a full block, so only the commit at the end
    // can have saved them.
    EXPECT_EQ(Rows("DESTINO"), 10);
    EXPECT_EQ(Controle.Finalizadas, 1);  // the post-steps still run
    EXPECT_TRUE(open);
    EXPECT_TRUE(Watcher.Saw("Importação interrompida ! Registros processados: 10 de 50")) << Watcher.All();
    EXPECT_FALSE(Watcher.Saw("concluída com exito"));
}

TEST_F(TelaConversaoTest, NoSecondStartWhileImporting) {
    Prepare(20);
    TFTelaConversao* screen = nullptr;
    bool buttonsOff = false;
    Controle.AntesDaLinha = [&](int id) {
        if (id == 5) {
            // The button states are read first. The handlers are then called directly, which a
            // disabled button does not prevent, so the handlers themselves must refuse to act
            // during an import.
            buttonsOff = !screen->BtAbrir->isEnabled() && !screen->BImportar->isEnabled() &&
                         !screen->BLimpar->isEnabled();
            screen->BTImportarClick();
            screen->BTAbrirClick();
            screen->BLimparClick();
        }
    };
    Run([&](TFTelaConversao& tela) {
        screen = &tela;
        tela.BTAbrirClick();
        tela.BTImportarClick();
    });
    EXPECT_TRUE(buttonsOff);
    // A second start would raise this to 2.
    EXPECT_EQ(Controle.Iniciadas, 1);
    EXPECT_EQ(Rows("DESTINO"), 20);
}

TEST_F(TelaConversaoTest, AFailureOutsideTheRowsRollsBackTheOpenBlockAndRestoresTheScreen) {
    Prepare(1500);
    TSQLConnection* target = nullptr;
    Controle.AntesDaLinha = [&](int id) {
        if (id == 1200) {
            target->Rollback();  // the transaction is gone: the row cannot be undone alone
            throw Exception("conexão perdida");
        }
    };
    bool restored = false;
    bool canStart = false;
    Run([&](TFTelaConversao& tela) {
        // Fetched before the import starts, because the hook uses this pointer at row 1200.
        target = DM->DstConnection();
        tela.BTAbrirClick();
        tela.BTImportarClick();
        restored = tela.DBDados->isVisible() && !tela.EBTampa->isVisible() && !tela.ProgressBar1->isVisible();
        canStart = tela.BImportar->isEnabled() && tela.BtAbrir->isEnabled() && !tela.Importando();
    });
    // Row 999 closed the first block. Rows 1000 to 1199 had been written but not committed, so the
    // rollback took them, and the import must not go on to the remaining rows.
    EXPECT_EQ(Rows("DESTINO"), 999);  // the first block only
    EXPECT_TRUE(restored);
    EXPECT_TRUE(canStart);
    // The post-step belongs to an import that finished or was stopped by the user, not to one that
    // broke off.
    EXPECT_EQ(Controle.Finalizadas, 0);
    EXPECT_FALSE(Watcher.Texts.empty());
    std::string log = ReadFile(Tmp.Dir.File(UDataModule::ArquivoLog));
    EXPECT_FALSE(log.empty());
    EXPECT_FALSE(Watcher.Saw("concluída com exito"));
}

TEST_F(TelaConversaoTest, AFailingPreStepStopsBeforeAnyRow) {
    Prepare(5);
    Controle.FalharAoIniciar = true;
    Run([&](TFTelaConversao& tela) {
        tela.BTAbrirClick();
        tela.BTImportarClick();
    });
    EXPECT_EQ(Rows("DESTINO"), 0);
    EXPECT_TRUE(Watcher.Saw("pré-passo falhou")) << Watcher.All();
    // The pre-step's message goes to the general log, not only to the dialog.
    EXPECT_NE(ReadFile(Tmp.Dir.File(UDataModule::ArquivoLog)).find(" -> pré-passo falhou"), std::string::npos);
}

TEST_F(TelaConversaoTest, AnEmptySourceShowsZeroRowsAndKeepsImportDisabled) {
    Prepare(0);
    std::string label;
    // Starts as true so that the test fails if the body never runs.
    bool enabled = true;
    Run([&](TFTelaConversao& tela) {
        tela.BTAbrirClick();
        label = tela.Label1->text().toStdString();
        enabled = tela.BImportar->isEnabled();
    });
    EXPECT_EQ(label, "Registros 000000");
    EXPECT_FALSE(enabled);
}

TEST_F(TelaConversaoTest, OpeningTwiceRerunsTheQueryIntoTheSameDataSet) {
    Prepare(3);
    TMemDataSet* first = nullptr;
    TMemDataSet* second = nullptr;
    int rows = 0;
    Run([&](TFTelaConversao& tela) {
        tela.BTAbrirClick();
        first = Impl()->DataSet();
        // Goes in through a short-lived connection that closes at the end of the statement. Only a
        // query that is run again can find this fourth row.
        OpenConnection(CaminhoOrigem)->ExecuteDirect("INSERT INTO ORIGEM (ID, NOME) VALUES (4, 'X')");
        tela.BTAbrirClick();
        second = Impl()->DataSet();
        rows = tela.QuantidadeRegistros();
    });
    // The data set is filled again and not replaced, so a pointer taken after the first opening
    // still holds after the second.
    EXPECT_EQ(first, second);
    EXPECT_EQ(rows, 4);
}

TEST_F(TelaConversaoTest, TheGridShowsTheDataSetThroughAModel) {
    Prepare(3);
    std::string cell;
    int columns = 0;
    Run([&](TFTelaConversao& tela) {
        TDataSetModel* model = tela.DBDados->Model();
        // Attached before the source is opened, so that it also checks the signals the model sends
        // while the rows arrive. Fatal ends the process at the first broken model rule.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        tela.BTAbrirClick();
        columns = model->columnCount();
        // Indexes count from zero: row 2 is the source's third row and column 1 its NOME.
        cell = model->data(model->index(2, 1)).toString().toStdString();
    });
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(cell, "NOME 3");
}

TEST_F(TelaConversaoTest, CleanUpRunsInOneTransactionAndSwitchesTheTriggerBackOn) {
    Prepare(5);
    Second->ExecuteDirect("INSERT INTO DESTINO (ID, NOME) VALUES (1, 'A')");
    Second->ExecuteDirect("INSERT INTO DESTINO_EXTRA (ID) VALUES (1)");
    // The trigger was created without quotes, so Firebird's catalogue holds its name in capitals,
    // however a clean-up statement spells it.
    const std::string triggerInactive =
        "SELECT RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'DESTINO_BD'";

    Watcher.Accept = {"Deseja remover todos os registros de Teste do banco de destino ?"};
    // A failing statement: nothing deleted, the trigger on again.
    Controle.Limpeza = {"alter trigger destino_bd inactive", "DELETE FROM DESTINO", "DELETE FROM DESTINO_EXTRA",
                        "DELETE FROM NAO_EXISTE", "alter trigger DESTINO_BD active"};
    Run([&](TFTelaConversao& tela) { tela.BLimparClick(); });
    // Both deletes had already run when the statement on NAO_EXISTE failed, so the rows can only
    // be there because the whole transaction was undone.
    EXPECT_EQ(Rows("DESTINO"), 1);
    EXPECT_EQ(Rows("DESTINO_EXTRA"), 1);
    // 0 means active. The failure came before the list's own statement to switch the trigger on,
    // so the clean-up must see to that by itself.
    EXPECT_EQ(Count(*Second, triggerInactive), 0);
    EXPECT_FALSE(Watcher.Saw("Registros removidos com sucesso!"));
    EXPECT_NE(ReadFile(Tmp.Dir.File(UDataModule::ArquivoLog)).find("NAO_EXISTE"), std::string::npos);

    // All statements good: the protected rows go, the trigger is on again.
    Controle.Limpeza = {"alter trigger destino_bd inactive", "DELETE FROM DESTINO", "DELETE FROM DESTINO_EXTRA",
                        "alter trigger DESTINO_BD active"};
    Run([&](TFTelaConversao& tela) { tela.BLimparClick(); });
    // With the trigger active the delete would have raised E_PROTEGIDO, so an empty table also
    // proves that the trigger was off in between.
    EXPECT_EQ(Rows("DESTINO"), 0);
    EXPECT_EQ(Rows("DESTINO_EXTRA"), 0);
    EXPECT_EQ(Count(*Second, triggerInactive), 0);
    EXPECT_TRUE(Watcher.Saw("Registros removidos com sucesso!")) << Watcher.All();
}

TEST_F(TelaConversaoTest, OptionsOfAPlainRoutineAndTheirBinding) {
    Prepare(1);
    std::vector<std::string> captions;
    Run([&](TFTelaConversao& tela) {
        for (QLabel* label : tela.PNLConfiguracoes->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {  // the edit's own label is empty
                captions.push_back(label->text().toStdString());
            }
        }
        auto* edit = tela.PNLConfiguracoes->findChild<TDovEdit*>();
        // A failed ASSERT leaves only this lambda, and Run still closes the screen afterwards.
        ASSERT_NE(edit, nullptr);
        edit->setText("7");
        // The edit writes through to the global as its text changes, with no confirmation. An
        // emptied edit counts as 0.
        EXPECT_EQ(IdEmpresaOrigem, 7);
        edit->setText("");
        EXPECT_EQ(IdEmpresaOrigem, 0);
        edit->setText("3");
        EXPECT_TRUE(tela.PNLConfiguracoes->findChildren<QCheckBox*>().empty());
    });
    EXPECT_EQ(captions, std::vector<std::string>{"Id Empresa Origem"});
    EXPECT_EQ(IdEmpresaOrigem, 3);  // kept for the next screen
    // A new screen object starts from the global, so the 3 typed last must reappear.
    Run([&](TFTelaConversao& tela) {
        EXPECT_EQ(tela.PNLConfiguracoes->findChild<TDovEdit*>()->text().toStdString(), "3");
    });
}

TEST_F(TelaConversaoTest, TitleIsTheImplementationsName) {
    Prepare(1);
    std::string title;
    Run([&](TFTelaConversao& tela) { title = tela.LTitulo->text().toStdString(); });
    EXPECT_EQ(title, "Teste");
}

TEST_F(TelaConversaoTest, ProductAndServiceOrderRoutinesShowTheirOptionsInOrder) {
    Prepare(1);
    auto ordered = [](TFTelaConversao& tela) {
        std::vector<std::pair<int, std::string>> items;
        // Only direct children are options. A check box is one by itself, while an edit sits in a
        // container together with its caption label, so the caption is looked up one level further
        // down.
        for (QWidget* w : tela.PNLConfiguracoes->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            std::string text;
            if (auto* box = qobject_cast<QCheckBox*>(w)) {
                text = box->text().toStdString();
            } else if (QLabel* label = w->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
                text = label->text().toStdString();
            }
            if (!text.empty()) {
                // Paired with the position in the layout because findChildren does not promise the
                // order on screen. Sorting the pairs puts the captions in the order the user sees.
                items.emplace_back(tela.PNLConfiguracoes->layout()->indexOf(w), text);
            }
        }
        std::sort(items.begin(), items.end());
        std::vector<std::string> out;
        for (auto& item : items) {
            out.push_back(item.second);
        }
        return out;
    };
    std::vector<std::string> produtos, ordens;
    Run([&](TFTelaConversao& tela) { produtos = ordered(tela); }, 1);
    Run([&](TFTelaConversao& tela) { ordens = ordered(tela); }, 2);
    EXPECT_EQ(produtos, (std::vector<std::string>{"Id Empresa Origem", "Gerar Novo Id Produto",
                                                  "Gerar Novo Código de Barras", "Gravar Estoque"}));
    EXPECT_EQ(ordens, (std::vector<std::string>{"Iniciar Id da OS em", "Id Empresa Origem"}));
}

TEST_F(TelaConversaoTest, EscDuringAnImportLetsItEndAndThenClosesTheScreen) {
    Prepare(30);
    TFTelaConversao* screen = nullptr;
    bool stillImporting = false;
    Controle.AntesDaLinha = [&](int id) {
        if (id == 5) {
            // By default Esc rejects a QDialog at once, which here would close the screen in the
            // middle of the import.
            QTest::keyClick(screen, Qt::Key_Escape);
            stillImporting = screen->Importando() && screen->isVisible();
        }
    };
    int result = Run([&](TFTelaConversao& tela) {
        screen = &tela;
        tela.BTAbrirClick();
        tela.BTImportarClick();
    });
    EXPECT_TRUE(stillImporting);
    EXPECT_EQ(Rows("DESTINO"), 30);  // Esc does not stop the import
    EXPECT_TRUE(Watcher.Saw("Importação concluída com exito !"));
    // Accepted shows that the screen closed by way of the completed import. A dialog rejected by
    // Esc would have returned Rejected.
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(TelaConversaoTest, MessagesOfTheRootLoggerGoToTheHistory) {
    Prepare(1);
    std::string memo;
    Run([&](TFTelaConversao& tela) {
        TLogManager::GetLogger("ROOT")->Info("copiando tabela");
        memo = tela.MError->toPlainText().toStdString();
    });
    EXPECT_NE(memo.find("copiando tabela"), std::string::npos) << memo;
    // Run has destroyed its screen by now. An appender still registered would leave the logger
    // writing to a screen that is gone.
    EXPECT_EQ(TLogManager::GetLogger("ROOT")->FindAppender("TFormAppender"), nullptr);  // removed with the screen
}

TEST_F(TelaConversaoTest, CtrlShiftPNamesTheActiveScreen) {
    Prepare(1);
    Run([&](TFTelaConversao& tela) {
        QTest::keyClick(&tela, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    });
    EXPECT_TRUE(Watcher.Saw("Programa ativo = TelaConversao")) << Watcher.All();
}

TEST_F(TelaConversaoTest, AFailingPostStepLeavesTheRowsWrittenAndIsReported) {
    Prepare(1200);
    Controle.FalharAoFinalizar = true;
    bool restored = false;
    Run([&](TFTelaConversao& tela) {
        tela.BTAbrirClick();
        tela.BTImportarClick();
        restored = tela.DBDados->isVisible() && !tela.Importando();
    });
    // Row 999 ended one block and the other 201 rows waited for the final commit. All 1200 are
    // present, so a failing post-step does not undo that last block.
    EXPECT_EQ(Rows("DESTINO"), 1200);
    EXPECT_TRUE(restored);
    // Each wait cursor set during the import has to be taken off again on the error path too, or
    // the application would go on showing it.
    EXPECT_EQ(WaitCursorDepth(), 0);
    EXPECT_TRUE(Watcher.Saw("pós-passo falhou")) << Watcher.All();
    EXPECT_FALSE(Watcher.Saw("concluída com exito"));
}

TEST_F(TelaConversaoTest, CleanUpAsksFirstNamingTheRoutineAndNoKeepsTheRows) {
    Prepare(1);
    Second->ExecuteDirect("INSERT INTO DESTINO_EXTRA (ID) VALUES (1)");
    Controle.Limpeza = {"DELETE FROM DESTINO_EXTRA"};
    Run([&](TFTelaConversao& tela) { tela.BLimparClick(); });  // the watcher answers "Não"
    EXPECT_TRUE(Watcher.Saw("Deseja remover todos os registros de Teste do banco de destino ?")) << Watcher.All();
    EXPECT_EQ(Rows("DESTINO_EXTRA"), 1);
    EXPECT_FALSE(Watcher.Saw("Registros removidos com sucesso!"));
}

TEST_F(TelaConversaoTest, TheCleanUpQuestionCountsWhatEachTableLosesBeforeTheAnswer) {
    Prepare(1);
    for (int id = 1; id <= 3; ++id) {
        Second->ExecuteDirect("INSERT INTO DESTINO (ID, NOME) VALUES (" + std::to_string(id) + ", 'A')");
    }
    Second->ExecuteDirect("INSERT INTO DESTINO_EXTRA (ID) VALUES (1)");
    // The condition makes the count differ from the table's size: of ids 1, 2 and 3 only two
    // match, so the question must say 2 for DESTINO. The single row of DESTINO_EXTRA checks the
    // singular form, and the trigger statements must add no line.
    Controle.Limpeza = {"alter trigger destino_bd inactive", "DELETE FROM DESTINO WHERE ID > 1",
                        "DELETE FROM DESTINO_EXTRA", "alter trigger DESTINO_BD active"};
    Run([&](TFTelaConversao& tela) { tela.BLimparClick(); });  // the watcher answers "Não"
    EXPECT_TRUE(Watcher.Saw("Deseja remover todos os registros de Teste do banco de destino ?\r\n"
                            "Serão apagados:\r\n2 registros (DESTINO)\r\n1 registro (DESTINO_EXTRA)"))
        << Watcher.All();
    EXPECT_FALSE(Watcher.Saw("Registros removidos com sucesso!"));
    // Counting happens before the answer, so a No must leave all three rows in place.
    EXPECT_EQ(Rows("DESTINO"), 3);

    // Yes: what was counted is what goes.
    Watcher.Accept = {"Deseja remover todos os registros de Teste"};
    Run([&](TFTelaConversao& tela) { tela.BLimparClick(); });
    // Id 1 is outside the condition ID > 1 and stays.
    EXPECT_EQ(Rows("DESTINO"), 1);
    EXPECT_EQ(Rows("DESTINO_EXTRA"), 0);
}

TEST_F(TelaConversaoTest, ACleanUpRolledBackWhileSwitchingATriggerOnIsNoSuccess) {
    Prepare(1);
    Second->ExecuteDirect("INSERT INTO DESTINO (ID, NOME) VALUES (1, 'A')");
    Watcher.Accept = {"Deseja remover todos os registros de Teste"};
    // The comment holds the trigger's catalogue row in the clean-up's
    // transaction: switching the trigger on again conflicts with it and can
    // only be done after that transaction is rolled back.
    Controle.Limpeza = {"alter trigger destino_bd inactive", "DELETE FROM DESTINO",
                        "COMMENT ON TRIGGER DESTINO_BD IS 'limpeza'"};
    // The list has no statement to switch the trigger on again, so the clean-up has to do that
    // itself and meets the conflict there.
    Run([&](TFTelaConversao& tela) { tela.BLimparClick(); });
    // The row is back because the trigger could only be switched on after the deletion was undone.
    // Without this case, a clean-up that ended with the trigger active could be taken for a
    // success.
    EXPECT_EQ(Rows("DESTINO"), 1);
    EXPECT_EQ(Count(*Second, "SELECT RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'DESTINO_BD'"), 0);
    EXPECT_FALSE(Watcher.Saw("Registros removidos com sucesso!")) << Watcher.All();
    EXPECT_TRUE(Watcher.Saw("A limpeza foi desfeita")) << Watcher.All();
}

TEST_F(TelaConversaoTest, AFullDiskEndsTheImportWithOneMessageInsteadOfRefusingEveryRowAfterIt) {
    Prepare(1500);
    Controle.AntesDaLinha = [&](int id) {
        if (id >= 1200) {
            // The kind IoFailure is what sets this apart from a refused row. It is thrown for
            // every row from 1200 on, so an import that carried on would list up to 301 rows
            // instead of ending at the first.
            throw EDatabaseError("I/O error during \"write\" operation", TDatabaseErrorKind::IoFailure);
        }
    };
    std::string memo;
    bool restored = false;
    Run([&](TFTelaConversao& tela) {
        tela.BTAbrirClick();
        tela.BTImportarClick();
        memo = tela.MError->toPlainText().toStdString();
        restored = tela.DBDados->isVisible() && !tela.Importando() && tela.BImportar->isEnabled();
    });
    EXPECT_TRUE(memo.empty()) << memo;  // no row is listed as refused
    EXPECT_TRUE(restored);
    // Rows 1000 to 1199 were written without error but belonged to the open block, which is lost
    // with the failure.
    EXPECT_EQ(Rows("DESTINO"), 999);
    EXPECT_EQ(Controle.Finalizadas, 0);
    EXPECT_TRUE(Watcher.Saw("Importação encerrada na linha 1200 de 1500 (falha de E/S): ")) << Watcher.All();
    // Exactly one dialog: the closing message must not be followed by the usual one about errors
    // in the import.
    EXPECT_EQ(Watcher.Texts.size(), 1u) << Watcher.All();
    EXPECT_NE(ReadFile(Tmp.Dir.File(UDataModule::ArquivoLog)).find("Importação encerrada na linha 1200"),
              std::string::npos);
}

TEST_F(TelaConversaoTest, TheCaptionIsImportacaoAndEveryOptionShowsItsWholeCaptionInALargeFont) {
    Prepare(1);
    std::string title;
    // Caption, then actual and needed width. Collecting them lets the test report every box that
    // is too narrow, after the screen has closed, and not just the first.
    std::vector<std::pair<std::string, std::pair<int, int>>> narrow;
    // Runs over routine 1, the product routine, because a plain routine has no check boxes to
    // measure.
    Run(
        [&](TFTelaConversao& tela) {
            title = tela.windowTitle().toStdString();
            QFont grande = tela.font();
            grande.setPointSizeF(grande.pointSizeF() * 1.5);
            tela.setFont(grande);
            // The larger font changes the size hints, the layout must then be computed again, and
            // the resulting resizes must be delivered. Measuring before all three steps could
            // compare old widths with new hints.
            QApplication::processEvents();
            tela.layout()->activate();
            QApplication::processEvents();
            for (QCheckBox* caixa : tela.PNLConfiguracoes->findChildren<QCheckBox*>()) {
                // sizeHint is the width the box asks for to show its whole caption in the current
                // font.
                if (caixa->width() < caixa->sizeHint().width()) {
                    narrow.push_back({caixa->text().toStdString(), {caixa->width(), caixa->sizeHint().width()}});
                }
            }
        },
        1);
    EXPECT_EQ(title, "Importação");
    for (const auto& [caption, widths] : narrow) {
        ADD_FAILURE() << "\"" << caption << "\" is " << widths.first << " pixels wide, its caption needs "
                      << widths.second;
    }
}
