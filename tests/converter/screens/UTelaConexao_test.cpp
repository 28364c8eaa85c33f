// The source chooser and the main window.
#include "converter/screens/UTelaConexao.h"

#include "converter/engine/UDataModule.h"
#include "converter/engine/UDriver.h"
#include "converter/screens/UTelaPrincipalVdr.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/converter/screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace EngineTest;

namespace {

// The import routines here do nothing with a record; what counts is the description, which becomes
// a button caption in the main window.
class TRotinaFornecedores : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TRotinaFornecedores)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Fornecedores"; }
    void ImportarRegistro(TMemDataSet&) override {}
};
class TRotinaProdutos : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TRotinaProdutos)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Produtos"; }
    void ImportarRegistro(TMemDataSet&) override {}
};
class TRotinaClientes : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TRotinaClientes)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Clientes"; }
    void ImportarRegistro(TMemDataSet&) override {}
};

// Counts the calls of Inicializar in the drivers that start without throwing at once. It is shared
// by all tests of this program part, so the fixtures set it to zero before each test.
int Starts = 0;

class TDriverLoja : public TDriver {
public:
    // The order of these calls is the order of the buttons. It is deliberately checkable, being
    // not alphabetical: Fornecedores, Produtos, Clientes.
    void Inicializar() override {
        ++Starts;
        AdicionaImplementacao(TRotinaFornecedores::ClassInfo(), nullptr, nullptr, "");
        AdicionaImplementacao(TRotinaProdutos::ClassInfo(), nullptr, nullptr, "");
        AdicionaImplementacao(TRotinaClientes::ClassInfo(), nullptr, nullptr, "");
    }
};
class TDriverVazio : public TDriver {
public:
    void Inicializar() override { ++Starts; }
};
// Fails with the exception type for an orderly failure: the chooser shows the text and closes as
// rejected.
class TDriverSemBanco : public TDriver {
public:
    void Inicializar() override { throw EDriverInitializationError("sem banco"); }
};
// EAbort stands for a cancel made by the driver itself, which closes the chooser without a
// message.
class TDriverDesistiu : public TDriver {
public:
    void Inicializar() override { throw EAbort(); }
};
// Any other exception takes a third path: the text is reported and the chooser stays open.
class TDriverQuebrado : public TDriver {
public:
    void Inicializar() override { throw Exception("arquivo ruim"); }
};

class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        Starts = 0;
        // The tests select by row, so this order is part of them: row 2 is "Sem banco", 3
        // "Desistiu", 4 "Quebrado" and 5 "Loja outra vez". A driver registered later by a test
        // gets row 6.
        Drivers().Registra("Loja", ClasseDriver<TDriverLoja>());
        Drivers().Registra("Vazio", ClasseDriver<TDriverVazio>());
        Drivers().Registra("Sem banco", ClasseDriver<TDriverSemBanco>());
        Drivers().Registra("Desistiu", ClasseDriver<TDriverDesistiu>());
        Drivers().Registra("Quebrado", ClasseDriver<TDriverQuebrado>());
        // The same class under a second name, so that the list is seen to hold registrations and
        // not classes.
        Drivers().Registra("Loja outra vez", ClasseDriver<TDriverLoja>());
        // The chooser is itself a modal window; ignoring it by name leaves just the message boxes
        // in the watcher's record.
        Watcher.Ignore = {"TelaConexao"};
    }
    void TearDown() override {
        // The registry and the termination request outlive a fixture, so both are cleared to keep
        // one test from steering the next.
        Drivers().Limpa();
        UDataModule::LimpaTerminacao();
    }
    // Shows the chooser, runs act on it, answers its result.
    int Run(const std::function<void(TTelaConexao&)>& act) {
        TTelaConexao tela;
        // Queued before exec, which blocks; act therefore runs inside the chooser's own event
        // loop. Capturing by reference works because exec returns before these locals end.
        QTimer::singleShot(0, &tela, [&] {
            act(tela);
            // A chooser still open after act is closed here so that exec can return. Its result
            // would then be Rejected, the same as a real cancel, so -1 is recorded to tell the two
            // apart.
            if (tela.isVisible()) {
                Result = -1;
                tela.done(QDialog::Rejected);
            }
        });
        int r = tela.exec();
        return Result == -1 ? -1 : r;
    }
    InTempDir Tmp;
    ModalWatcher Watcher;
    int Result = 0;
};

}  // namespace

TEST_F(ChooserTest, ListsTheDriversInRegistrationOrderWithTheFirstSelected) {
    std::vector<std::string> names;
    int current = -1;
    bool enabled = false;
    // The values are copied out because the chooser no longer exists when Run returns. act leaves
    // it open, and the -1 that follows is of no interest here.
    Run([&](TTelaConexao& tela) {
        for (int i = 0; i < tela.LBSistemas->count(); ++i) {
            names.push_back(tela.LBSistemas->item(i)->text().toStdString());
        }
        current = tela.LBSistemas->currentRow();
        enabled = tela.BTConectar->isEnabled();
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Loja", "Vazio", "Sem banco", "Desistiu", "Quebrado", "Loja outra vez"}));
    EXPECT_EQ(current, 0);
    EXPECT_TRUE(enabled);
}

TEST_F(ChooserTest, EnterDoubleClickAndTheButtonAllStartTheSelectedDriver) {
    // Each way of starting runs against a fresh chooser, and its name is printed when an
    // expectation fails.
    struct Case {
        const char* how;
        std::function<void(TTelaConexao&)> act;
    } cases[] = {
        {"button", [](TTelaConexao& t) { t.BTConectar->click(); }},
        {"enter", [](TTelaConexao& t) { QTest::keyClick(t.LBSistemas, Qt::Key_Return); }},
        {"double click",
         [](TTelaConexao& t) { emit t.LBSistemas->itemDoubleClicked(t.LBSistemas->currentItem()); }},
    };
    for (const auto& c : cases) {
        Starts = 0;
        EXPECT_EQ(Run([&](TTelaConexao& t) {
                      // Row 5 and not the preselected row 0, so that a start that ignored the
                      // selection would give a different list entry.
                      t.LBSistemas->setCurrentRow(5);
                      c.act(t);
                  }),
                  QDialog::Accepted)
            << c.how;
        // Exactly one start: a key press or click that was handled twice would give 2.
        EXPECT_EQ(Starts, 1) << c.how;
        ASSERT_NE(DriverAtual, nullptr);
        // The chosen entry is "Loja outra vez", yet the driver answers "Loja", the name its class
        // was first registered under. The name of the chosen entry is read from
        // Drivers().NomeAtual() instead.
        EXPECT_EQ(DriverAtual->GetNome(), "Loja");
    }
}

TEST_F(ChooserTest, AnOrderlyFailureShowsItsMessageAndCancels) {
    int r = Run([](TTelaConexao& t) {
        t.LBSistemas->setCurrentRow(2);
        t.BTConectar->click();
    });
    EXPECT_EQ(r, QDialog::Rejected);
    EXPECT_TRUE(Watcher.Saw("Erro ao iniciar o Driver (sem banco)")) << Watcher.All();
    // The driver's text is shown as it is, never read as markup.
    EXPECT_EQ(Watcher.Formats, std::vector<Qt::TextFormat>{Qt::PlainText});
}

TEST_F(ChooserTest, ADriversOwnCancelClosesWithoutAMessage) {
    int r = Run([](TTelaConexao& t) {
        t.LBSistemas->setCurrentRow(3);
        t.BTConectar->click();
    });
    EXPECT_EQ(r, QDialog::Rejected);
    // The result alone equals that of the orderly failure above; the absence of a message is what
    // sets this path apart.
    EXPECT_TRUE(Watcher.Texts.empty()) << Watcher.All();
}

TEST_F(ChooserTest, AnyOtherFailureIsReportedAndTheChooserStaysOpen) {
    int r = Run([](TTelaConexao& t) {
        t.LBSistemas->setCurrentRow(4);
        t.BTConectar->click();
    });
    EXPECT_EQ(r, -1);  // still open
    EXPECT_TRUE(Watcher.Saw("arquivo ruim")) << Watcher.All();
}

namespace {

// A driver of one Firebird file whose imports read the table CLIENTES.
class TDriverArquivo : public TDriver {
public:
    // Asks for the file anew at each start, which is what lets a second press of the button use
    // another file.
    void Inicializar() override {
        ++Starts;
        std::string arquivo;
        AbreBancoOrigem("", "Firebird database|*.FDB", arquivo);
        TSourceSettings origem;
        origem.Protocol = "firebird-2.5";
        origem.Database = arquivo;
        origem.User = "SYSDBA";
        // The driver owns the connection, and Conexao is merely a plain pointer to it. FConexao
        // must therefore live as long as anything uses Conexao.
        FConexao = std::make_unique<TSourceConnection>(origem);
        Conexao = FConexao.get();
        // The table in this query is what the source is checked for: a file without CLIENTES is
        // refused, with the table named in the message.
        AdicionaImplementacao(TRotinaClientes::ClassInfo(), nullptr, nullptr, "SELECT ID, NOME FROM CLIENTES");
    }

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

// Creates a real Firebird file holding a single table. tabela goes into the statement as it is, so
// it must be a plain identifier.
void CriaBanco(const std::string& caminho, const std::string& tabela) {
    TSQLConnection banco;
    banco.Params().SetValue("DataBase", caminho);
    banco.Params().SetValue("User_Name", "SYSDBA");
    banco.CreateDatabase("UTF8");
    banco.ExecuteDirect("CREATE TABLE " + tabela + " (ID INTEGER, NOME VARCHAR(20))");
}

}  // namespace

// A source that is not the system's is told at "Conectar" and the chooser
// stays open: the file is given again, with no new start of the program.
TEST_F(ChooserTest, AWrongSourceIsToldAndASecondTryWithTheRightOneGoesOn) {
    const std::string outro = Tmp.Dir.File("OUTRO.FDB");
    const std::string certo = Tmp.Dir.File("LOJA.FDB");
    // A valid database with the wrong table: opening it succeeds, so the refusal has to come from
    // the check of its contents.
    CriaBanco(outro, "FORNECEDORES");
    CriaBanco(certo, "CLIENTES");
    Drivers().Registra("Arquivo", ClasseDriver<TDriverArquivo>());
    TRespostasOrigem respostas;
    // Registers the address of a local object that answers in place of the file dialogs, so it has
    // to be replaced before this test ends.
    UPerguntasOrigem::DefinePadrao(&respostas);
    bool abertaAposFalha = false;
    int r = Run([&](TTelaConexao& t) {
        // Row 6 is the entry registered above, after the six of SetUp.
        t.LBSistemas->setCurrentRow(6);
        respostas.Arquivo = outro;
        t.BTConectar->click();
        // Read between the two clicks, since the second one closes the chooser and Run could no
        // longer tell that it had stayed open.
        abertaAposFalha = t.isVisible();
        respostas.Arquivo = certo;
        t.BTConectar->click();
    });
    // Puts the dialogs back before respostas goes out of scope, and before the ASSERT below, which
    // could leave the test early.
    TDialogosOrigem::Instala();
    EXPECT_TRUE(abertaAposFalha);
    EXPECT_EQ(r, QDialog::Accepted);
    // One start for each click: the refused driver is not reused for the second try.
    EXPECT_EQ(Starts, 2);
    EXPECT_EQ(Drivers().NomeAtual(), "Arquivo");
    // A single message in all: the first try is told once and the second passes in silence.
    ASSERT_EQ(Watcher.Texts.size(), 1u) << Watcher.All();
    EXPECT_TRUE(Watcher.Saw("A origem não é um banco de dados do sistema Arquivo: arquivo \"" + outro +
                            "\". Falta a tabela \"CLIENTES\"."))
        << Watcher.All();
}

TEST_F(ChooserTest, ATerminationRequestSkipsTheChooser) {
    // The request is made before the chooser is called, so the call must answer false without
    // opening a window that nobody here would close.
    UDataModule::SolicitaTerminacao();
    EXPECT_FALSE(SelecionaSistemaOrigem());
    EXPECT_TRUE(Watcher.Texts.empty());
}

// ---------------------------------------------------------------------------

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        Starts = 0;
        std::string target = Tmp.Dir.File("vorn.fdb");
        // The target database and the ini that names it are made first, because the data module
        // built below works from them.
        CreateTarget(target, "");
        WriteIni(Tmp.Dir.File("veredor.ini"), target);
        DM = std::make_unique<TMainDM>(Tmp.Dir.File("veredor"), Tmp.Dir.File("nenhum.ini"));
        Target = target;
    }
    void TearDown() override {
        // The drivers are dropped while the data module they were started under still exists.
        Drivers().Limpa();
        DM.reset();
    }
    // Activates entry 0 whatever the name, so it fits just the first registration of a test. Tests
    // that need a second driver register it themselves.
    void Start(const char* name, TClasseDriver classe) {
        Drivers().Registra(name, std::move(classe));
        Drivers().Ativa(Drivers().GetClasse(0));
    }
    InTempDir Tmp;
    ModalWatcher Watcher;
    std::unique_ptr<TMainDM> DM;
    std::string Target;
};

}  // namespace

TEST_F(MainWindowTest, OneNumberedButtonPerImportUnderTheTabCadastros) {
    Start("Loja", ClasseDriver<TDriverLoja>());
    TFTelaPrincipalVdr window;
    EXPECT_EQ(window.windowTitle().toStdString(), "Vorn Zezozirudu");
    ASSERT_EQ(window.FRibbon->count(), 1);
    EXPECT_EQ(window.FRibbon->tabText(0).toStdString(), "Cadastros");
    std::vector<std::string> captions;
    for (QToolButton* b : window.Botoes()) {
        captions.push_back(b->text().toStdString());
    }
    // Numbers count from 1 in the order in which the driver added its imports, giving
    // "1-Fornecedores" for the first.
    EXPECT_EQ(captions, (std::vector<std::string>{"1-Fornecedores", "2-Produtos", "3-Clientes"}));
    EXPECT_EQ(window.Label1->text().toStdString(), "Veredor - Loja");
    std::vector<std::string> panels;
    for (QLabel* p : window.PaineisStatus) {
        panels.push_back(p->text().toStdString());
    }
    EXPECT_EQ(panels, (std::vector<std::string>{"Empresa origem", "Nome empresa", "Versão", "nVersao", "Destino:",
                                                Target}));
}

TEST_F(MainWindowTest, ADriverWithoutImportsGivesTheTabAndNoButtons) {
    Start("Vazio", ClasseDriver<TDriverVazio>());
    TFTelaPrincipalVdr window;
    EXPECT_EQ(window.FRibbon->count(), 1);
    // Without imports the tab is still there, so the list of buttons is what must be empty.
    EXPECT_TRUE(window.Botoes().empty());
    EXPECT_EQ(window.Label1->text().toStdString(), "Veredor - Vazio");
}

TEST_F(MainWindowTest, AButtonOpensAConversionScreenEachTimeAndTurnsBold) {
    Start("Loja", ClasseDriver<TDriverLoja>());
    TFTelaPrincipalVdr window;
    // Index 1 is the second import, "2-Produtos"; the number belongs to the caption and not to the
    // title of the screen it opens.
    QToolButton* button = window.Botoes().at(1);
    EXPECT_FALSE(button->font().bold());
    std::vector<std::string> titles;
    Watcher.Ignore = {"FTelaConversao"};
    // The second round shows that a button already bold still opens the screen again.
    for (int i = 0; i < 2; ++i) {
        // Queued before the click, which does not return until the conversion screen is closed.
        QTimer::singleShot(0, [&] {
            auto* screen = QApplication::activeModalWidget();
            // Inside a lambda this ASSERT leaves just the lambda, not the test.
            ASSERT_NE(screen, nullptr);
            titles.push_back(screen->findChild<QLabel*>("LTitulo")->text().toStdString());
            static_cast<QDialog*>(screen)->done(QDialog::Rejected);
        });
        button->click();
    }
    EXPECT_TRUE(button->font().bold());
    EXPECT_EQ(titles, (std::vector<std::string>{"Produtos", "Produtos"}));
}

TEST_F(MainWindowTest, AButtonTurningBoldKeepsEveryButtonInItsPlace) {
    Start("Loja", ClasseDriver<TDriverLoja>());
    TFTelaPrincipalVdr window;
    window.show();
    // Lets the window finish its layout, so that the places measured first are the final ones.
    QApplication::processEvents();
    auto lugares = [&] {
        std::vector<std::pair<int, int>> lugares;  // left edge and width of each
        for (QToolButton* b : window.Botoes()) {
            // Positions are taken relative to the window, because x() counts from each button's
            // own parent.
            lugares.emplace_back(b->mapTo(&window, QPoint(0, 0)).x(), b->width());
        }
        return lugares;
    };
    const auto antes = lugares();
    ASSERT_EQ(antes.size(), 3u);
    Watcher.Ignore = {"FTelaConversao"};
    QTimer::singleShot(0, [&] { static_cast<QDialog*>(QApplication::activeModalWidget())->done(QDialog::Rejected); });
    window.Botoes().at(0)->click();
    // A wider bold text would move the buttons only when the pending layout events are handled.
    // Comparing before that could pass for the wrong reason.
    QApplication::processEvents();
    // Makes sure that the font did change; otherwise equal places would prove nothing.
    ASSERT_TRUE(window.Botoes().at(0)->font().bold());
    EXPECT_EQ(lugares(), antes);
}

TEST_F(MainWindowTest, TheWindowShowsTheNameTheSystemWasChosenBy) {
    // Two systems share one driver class: the window names the one chosen.
    Drivers().Registra("Loja", ClasseDriver<TDriverLoja>());
    Drivers().Registra("Safe System", ClasseDriver<TDriverLoja>());
    {
        TTelaConexao tela;
        Watcher.Ignore = {"TelaConexao"};
        QTimer::singleShot(0, &tela, [&] {
            // Picks the second name of the shared class, so a window that took the name from the
            // class would show "Loja" and fail.
            tela.LBSistemas->setCurrentRow(1);
            tela.BTConectar->click();
        });
        ASSERT_EQ(tela.exec(), QDialog::Accepted);
    }
    TFTelaPrincipalVdr window;
    EXPECT_EQ(window.Label1->text().toStdString(), "Veredor - Safe System");
    EXPECT_EQ(Drivers().NomeAtual(), "Safe System");
}

namespace {

// WCAG's relative luminance of a colour.
double Luminancia(QRgb cor) {
    // Turns one channel from 0 to 255 into linear light, which the weights below need. The weights
    // add up to 1, so black gives 0 and white gives 1.
    auto canal = [](int valor) {
        double c = valor / 255.0;
        // The straight part covers the darkest values: 10/255 is about 0.0392 and falls under the
        // limit, 11/255 is about 0.0431 and takes the power curve.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(qRed(cor)) + 0.7152 * canal(qGreen(cor)) + 0.0722 * canal(qBlue(cor));
}

// The contrast between a widget's ground (its most frequent colour) and its
// text (the pixel of its inner part farthest from the ground), as the
// window shows it: what is behind the widget counts too.
double ContrasteDoTexto(QWidget& janela, QWidget& widget) {
    // The widget's rectangle in window coordinates, as the picture is taken from the window and
    // not from the widget alone.
    const QRect area(widget.mapTo(&janela, QPoint(0, 0)), widget.size());
    // RGB32 makes each pixel opaque, so equal colours become equal keys in the count below.
    QImage imagem = janela.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> frequencia;
    for (int y = 0; y < imagem.height(); ++y) {
        for (int x = 0; x < imagem.width(); ++x) {
            ++frequencia[imagem.pixel(x, y)];
        }
    }
    QRgb fundo = std::max_element(frequencia.begin(), frequencia.end(),
                                  [](const auto& a, const auto& b) { return a.second < b.second; })
                     ->first;
    const double lf = Luminancia(fundo);
    // Starting from the ground's own luminance makes a widget without visible text come out at a
    // contrast of 1, the lowest possible value.
    double lt = lf;
    const int margem = 4;  // the frame, if any, is no text
    // A widget of 8 pixels or less in either direction has no inner part, so the loops do not run
    // and the result is 1.
    for (int y = margem; y < imagem.height() - margem; ++y) {
        for (int x = margem; x < imagem.width() - margem; ++x) {
            double l = Luminancia(imagem.pixel(x, y));
            // Smoothed edges of letters lie between ground and text colour, so the farthest pixel
            // is the nearest to the true text colour.
            if (std::abs(l - lf) > std::abs(lt - lf)) {
                lt = l;
            }
        }
    }
    // Lighter over darker, so light text on dark counts like the reverse. Black on white gives
    // 1.05 / 0.05 = 21.
    return (std::max(lf, lt) + 0.05) / (std::min(lf, lt) + 0.05);
}

}  // namespace

TEST_F(MainWindowTest, TheWindowIsShownMaximisedAndItsMenuButtonReadsClearly) {
    Start("Loja", ClasseDriver<TDriverLoja>());
    TFTelaPrincipalVdr window;
    window.show();
    // The window must have handled its show events before its state is read and its picture taken.
    QApplication::processEvents();
    EXPECT_TRUE(window.isMaximized());
    auto* menu = window.findChild<QToolButton*>("MenuAplicacao");
    // Stops the test here when the button is not found, since it is dereferenced below.
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text().toStdString(), "Veredor");
    // The text against its ground: at least the 4.5 of legible text.
    EXPECT_GE(ContrasteDoTexto(window, *menu), 4.5);
}
