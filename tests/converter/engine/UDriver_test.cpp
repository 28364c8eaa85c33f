// The driver registry, the driver base and the implementations.
#include "converter/engine/UDriver.h"

#include "converter/engine/UVerificacaoOrigem.h"
#include "platform/SourceConnection.h"
#include "tests/converter/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace EngineTest;

namespace {

// This routine and TRotinaB ignore the rows they are given. They differ in class and in Descricao,
// which becomes the implementation's name and the caption of its button.
class TRotinaA : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TRotinaA)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Fornecedores"; }
    void ImportarRegistro(TMemDataSet&) override {}
};

class TRotinaB : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TRotinaB)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Produtos"; }
    void ImportarRegistro(TMemDataSet&) override {}
};

// Counts starts over all instances, since the registry creates the drivers itself; SetUp sets it
// back to zero.
int Starts = 0;

class TDriverZazCentauroEasy : public TDriver {
public:
    void Inicializar() override {
        ++Starts;
        AdicionaImplementacao(TRotinaA::ClassInfo(), nullptr, nullptr, "SELECT 1 FROM RDB$DATABASE");
        AdicionaImplementacao(TRotinaB::ClassInfo(), nullptr, nullptr, "SELECT 2 FROM RDB$DATABASE");
    }
};

class TDriverFalho : public TDriver {
public:
    void Inicializar() override { throw EDriverInitializationError("sem banco"); }
};

// Its class name has no TDriver in front, so GetNome must return it whole. It also serves as an
// empty driver for tests that add the imports themselves.
class SemPrefixo : public TDriver {
public:
    void Inicializar() override {}
};

// Registers only a name: choosing it is the abstract error.
class TDriverMarcador : public TDriver {};

// Records what the driver asks of the menu. AdicionaAba can return null because AdicionaBotao here
// ignores the tab it is handed.
struct TMenu : IMenuPrincipal {
    std::vector<std::string> Abas;
    std::vector<std::string> Botoes;
    std::vector<TImplementacao*> Implementacoes;
    TBarra* AdicionaAba(const std::string& Caption) override {
        Abas.push_back(Caption);
        return nullptr;
    }
    void AdicionaBotao(TBarra*, const std::string& Caption, TImplementacao* Implementacao) override {
        Botoes.push_back(Caption);
        Implementacoes.push_back(Implementacao);
    }
};

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override { Starts = 0; }
    // The registry is shared by the whole program, so drivers left in it would shift the indexes
    // that the next test uses.
    void TearDown() override { Drivers().Limpa(); }
};

}  // namespace

TEST_F(DriverTest, RegistryKeepsRegistrationOrderAndDuplicates) {
    Drivers().Registra("Zaz", ClasseDriver<TDriverZazCentauroEasy>());
    Drivers().Registra("Falho", ClasseDriver<TDriverFalho>());
    // The same class under a second name is a third entry and doesn't replace the first.
    Drivers().Registra("Zaz de novo", ClasseDriver<TDriverZazCentauroEasy>());
    ASSERT_EQ(Drivers().Count(), 3);
    EXPECT_EQ(Drivers().GetNome(0), "Zaz");
    EXPECT_EQ(Drivers().GetNome(1), "Falho");
    EXPECT_EQ(Drivers().GetNome(2), "Zaz de novo");
    Drivers().Ativa(Drivers().GetClasse(2));
    ASSERT_NE(DriverAtual, nullptr);
    EXPECT_EQ(DriverAtual->GetNome(), "ZazCentauroEasy");
    EXPECT_EQ(DriverAtual->Implementacoes.size(), 2u);
    // Three registrations and one Ativa give one start: registering a class doesn't run it.
    EXPECT_EQ(Starts, 1);
}

TEST_F(DriverTest, GetNomeRemovesTDriverFromTheClassName) {
    EXPECT_EQ(TDriverZazCentauroEasy().GetNome(), "ZazCentauroEasy");
    EXPECT_EQ(SemPrefixo().GetNome(), "SemPrefixo");
    // The base class accepts the folder, so a driver without needs of its own has nothing to
    // override.
    EXPECT_TRUE(SemPrefixo().ValidaPasta());
}

TEST_F(DriverTest, AFailedStartKeepsTheDriverCurrent) {
    Drivers().Registra("Falho", ClasseDriver<TDriverFalho>());
    // The exception passes through Ativa, but the driver was made current before Inicializar ran
    // and stays so.
    EXPECT_THROW(Drivers().Ativa(Drivers().GetClasse(0)), EDriverInitializationError);
    EXPECT_NE(DriverAtual, nullptr);
}

TEST_F(DriverTest, ADriverThatRegistersOnlyANameRaisesTheAbstractError) {
    Drivers().Registra("Marcador", ClasseDriver<TDriverMarcador>());
    EXPECT_THROW(Drivers().Ativa(Drivers().GetClasse(0)), EAbstractError);
}

TEST_F(DriverTest, MenuHasOneTabAndNumberedButtonsInRegistrationOrder) {
    TDriverZazCentauroEasy driver;
    driver.Inicializar();
    TMenu menu;
    driver.PreencheMenu(menu);
    EXPECT_EQ(menu.Abas, std::vector<std::string>{"Cadastros"});
    // The number on a button is the position in the list counted from 1, so the second import gets
    // "2-".
    EXPECT_EQ(menu.Botoes, (std::vector<std::string>{"1-Fornecedores", "2-Produtos"}));
    // The menu receives the driver's own object, not a copy, so what a button later does acts on
    // the driver's implementation.
    EXPECT_EQ(menu.Implementacoes[1], driver.Implementacoes[1].get());
    EXPECT_EQ(driver.Implementacoes[0]->Nome, "Fornecedores");

    SemPrefixo empty;
    TMenu none;
    empty.PreencheMenu(none);
    // The tab is added even when there are no imports to put on it.
    EXPECT_EQ(none.Abas.size(), 1u);
    EXPECT_TRUE(none.Botoes.empty());
}

TEST_F(DriverTest, AnImplementationUsesItsOwnConnectionElseTheDrivers) {
    // Neither connection is opened: the test compares addresses only.
    TSourceConnection own;
    TSourceConnection drivers;
    SemPrefixo driver;
    driver.Conexao = &drivers;
    TImplementacao* a = driver.AdicionaImplementacao(TRotinaA::ClassInfo(), nullptr, &own, "");
    TImplementacao* b = driver.AdicionaImplementacao(TRotinaA::ClassInfo(), nullptr, nullptr, "");
    EXPECT_EQ(a->GetConexao(), &own);
    EXPECT_EQ(b->GetConexao(), &drivers);
}

TEST_F(DriverTest, ADynamicImplementationAsksItsCallbackEachTimeItOpens) {
    TestSupport::TempDir dir;
    std::string path = dir.File("origem.fdb");
    CreateSource(path, 5);
    TSourceSettings settings;
    settings.Protocol = "firebird-2.5";
    settings.Database = path;
    settings.User = "SYSDBA";
    TSourceConnection connection(settings);
    SemPrefixo driver;
    driver.Conexao = &connection;
    int limit = 2;
    int calls = 0;
    // The lambda captures by reference, so a new value of limit reaches the query without adding
    // the import again.
    TImplementacao* impl = driver.AdicionaImplementacaoDinamica(TRotinaA::ClassInfo(), nullptr, nullptr, [&] {
        ++calls;
        return "SELECT ID FROM ORIGEM WHERE ID <= " + std::to_string(limit);
    });
    EXPECT_TRUE(impl->SQL.empty());
    // The source holds five rows. With limit 2 the query returns two of them; after the change to
    // 4 the next open returns four, which a stored query text would not.
    EXPECT_EQ(impl->Abre().RecordCount(), 2);
    limit = 4;
    TMemDataSet& again = impl->Abre();
    EXPECT_EQ(again.RecordCount(), 4);
    // The second open fills the same dataset object again, so a pointer to it obtained earlier
    // stays good.
    EXPECT_EQ(&again, impl->DataSet());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(impl->Conexao, &connection);  // the driver's, kept by the first open
    // Closes the dataset and the connection behind it, but the dataset object remains and can
    // still be asked for its state.
    impl->Fecha();
    EXPECT_FALSE(connection.Connected());
    EXPECT_FALSE(impl->DataSet()->Active());
}

TEST_F(DriverTest, NoAnswerToTheSourceQuestionsIsAnOrderlyFailure) {
    TRespostasOrigem nenhuma;
    SemPrefixo driver;
    driver.SetPerguntas(&nenhuma);
    // Filled beforehand so that the check after the failure can tell an untouched variable from
    // one that was cleared.
    std::string file = "antes";
    try {
        driver.AbreBancoOrigem("/nao/existe", "Firebird|*.fdb", file);
        FAIL();
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "Arquivo de base de dados não informado");
    }
    EXPECT_EQ(file, "antes");
    std::string folder;
    try {
        driver.SelecionaPasta("Pasta do sistema", folder);
        FAIL();
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "Não foi selecionada nenhuma pasta!");
    }
    // The server question differs from the other two: no answer gives a null connection and no
    // exception, so the caller has to test for it.
    EXPECT_EQ(driver.PedeServidor("Loja").Get(), nullptr);
    // One for the file, one for the folder and one for the server: none is asked again after being
    // left unanswered.
    EXPECT_EQ(nenhuma.Perguntas, 3);
}

// A driver whose folder must hold a file of its own.
class TDriverPasta : public TDriver {
public:
    std::string Pasta;
    // Reads the member that SelecionaPasta writes, so the chosen folder must be stored before this
    // is called. Checked earlier, it would look under the previous value of Pasta.
    bool ValidaPasta() override { return std::filesystem::exists(std::filesystem::path(Pasta) / "DADOS.DBF"); }
    void Inicializar() override { SelecionaPasta("Pasta dos arquivos", Pasta); }
};

TEST_F(DriverTest, TheAnswersReachTheDriverAndTheFolderIsCheckedAfterItIsWritten) {
    TRespostasOrigem respostas;
    respostas.Arquivo = "/dados/LOJA.FDB";
    SemPrefixo driver;
    driver.SetPerguntas(&respostas);
    std::string file;
    driver.AbreBancoOrigem("C:\\Vorn\\Dados", "Firebird|*.fdb", file);
    EXPECT_EQ(file, "/dados/LOJA.FDB");
    // Stops the test if no question was asked, since the lines below dereference the optional.
    ASSERT_TRUE(respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(respostas.UltimoPedidoArquivo->Filtro, "Firebird|*.fdb");
    EXPECT_EQ(respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");

    TestSupport::TempDir dir;
    respostas.Pasta = dir.Path().string();
    Drivers().Registra("Pasta", ClasseDriver<TDriverPasta>());
    try {
        // The answers are passed to Ativa because Inicializar already asks its question, so there
        // is no later moment at which to set them.
        Drivers().Ativa(Drivers().GetClasse(0), &respostas);
        FAIL();
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "A pasta selecionada não contém os arquivos necessários!");
    }
    // The folder was written although it was then refused. The cast is valid because the failed
    // TDriverPasta is still the current driver.
    EXPECT_EQ(static_cast<TDriverPasta*>(DriverAtual)->Pasta, dir.Path().string());
    // With the file in place the same folder passes, which shows that its content alone decided
    // the refusal.
    std::ofstream(dir.File("DADOS.DBF")) << "x";
    EXPECT_NO_THROW(Drivers().Ativa(Drivers().GetClasse(0), &respostas));
}

// Imports declared as a table: fixed queries, a query function and a
// connection of the driver's own, in button order.
class TDriverDeclarado : public TDriver {
public:
    // Never opened; the test only checks that the third import points at it.
    TSourceConnection Propria;
    int Limite = 2;
    void Inicializar() override {
        // Static, so the table is built once and shared by all instances. That is why its
        // functions receive the driver as an argument and cast it: a captured this would tie the
        // table to the first instance.
        static const TImportacao importacoes[] = {
            {TRotinaA::ClassInfo(), nullptr, "SELECT ID FROM ORIGEM"},
            {TRotinaB::ClassInfo(), nullptr, {},
             [](TDriver& d) {
                 return "SELECT ID FROM ORIGEM WHERE ID <= " +
                        std::to_string(static_cast<TDriverDeclarado&>(d).Limite);
             }},
            {TRotinaA::ClassInfo(), nullptr, "SELECT 1 FROM RDB$DATABASE", nullptr,
             [](TDriver& d) { return &static_cast<TDriverDeclarado&>(d).Propria; }},
        };
        AdicionaImportacoes(importacoes);
    }
};

TEST_F(DriverTest, DeclaredImportsBecomeImplementationsInOrder) {
    TestSupport::TempDir dir;
    std::string path = dir.File("origem.fdb");
    CreateSource(path, 5);
    TSourceSettings settings;
    settings.Protocol = "firebird-2.5";
    settings.Database = path;
    settings.User = "SYSDBA";
    TSourceConnection connection(settings);
    TDriverDeclarado driver;
    driver.Conexao = &connection;
    driver.Inicializar();
    ASSERT_EQ(driver.Implementacoes.size(), 3u);
    TMenu menu;
    driver.PreencheMenu(menu);
    // The same routine may appear twice; each line of the table gets its own button and number.
    EXPECT_EQ(menu.Botoes, (std::vector<std::string>{"1-Fornecedores", "2-Produtos", "3-Fornecedores"}));
    TImplementacao& fixa = *driver.Implementacoes[0];
    EXPECT_EQ(fixa.SQL, "SELECT ID FROM ORIGEM");
    // An import has either a fixed text or a function. The fixed one has no function, and the
    // second import below has an empty SQL.
    EXPECT_FALSE(fixa.FuncaoSQL);
    EXPECT_EQ(fixa.GetConexao(), &connection);
    EXPECT_EQ(fixa.Abre().RecordCount(), 5);
    TImplementacao& dinamica = *driver.Implementacoes[1];
    EXPECT_TRUE(dinamica.SQL.empty());
    EXPECT_EQ(dinamica.Abre().RecordCount(), 2);
    driver.Limite = 4;
    EXPECT_EQ(dinamica.Abre().RecordCount(), 4);  // asked again on each open
    EXPECT_EQ(driver.Implementacoes[2]->GetConexao(), &driver.Propria);
    // The third import was never opened, so Fecha has to accept that as well.
    for (auto& implementacao : driver.Implementacoes) {
        implementacao->Fecha();
    }
}

// Steps registered by a driver that then fails to start.
int PassosRodados = 0;
class TDriverPassosFalho : public TDriver {
public:
    void Passo(TSourceConnection*, TSQLConnection*) { ++PassosRodados; }
    void Inicializar() override {
        // The steps are filed under the routine's class but keep a pointer to this driver. If they
        // outlived it, the next import with the same routine would call into a destroyed object.
        RegistraProcedimentoAntes(TRotinaA::ClassInfo(), &TDriverPassosFalho::Passo, this);
        RegistraProcedimentoDepois(TRotinaA::ClassInfo(), &TDriverPassosFalho::Passo, this);
        RegistraProcedimentoAoEncerrar(TRotinaA::ClassInfo(), &TDriverPassosFalho::Passo, this);
        throw Exception("arquivo ruim");
    }
};

TEST_F(DriverTest, AFailedDriversStepsGoWithItAndDoNotRunInTheNextDriversImport) {
    PassosRodados = 0;
    Drivers().Registra("Falho", ClasseDriver<TDriverPassosFalho>());
    Drivers().Registra("Zaz", ClasseDriver<TDriverZazCentauroEasy>());
    EXPECT_THROW(Drivers().Ativa(Drivers().GetClasse(0)), Exception);
    EXPECT_EQ(ProcedimentosAntes.Passos("TRotinaA").size(), 1u);  // the failed driver is still current
    // Starting another driver replaces the failed one, and its entries must leave all three lists
    // at that moment. The new driver uses TRotinaA too, so leftovers would be found under the same
    // name.
    Drivers().Ativa(Drivers().GetClasse(1));
    EXPECT_TRUE(ProcedimentosAntes.Passos("TRotinaA").empty());
    EXPECT_TRUE(ProcedimentosDepois.Passos("TRotinaA").empty());
    EXPECT_TRUE(ProcedimentosAoEncerrar.Passos("TRotinaA").empty());
    TestSupport::TargetDatabase target;
    auto rotina = TRotinaA::ClassInfo()->Cria(nullptr, nullptr, &target.Connection());
    // Takes the routine through its start, finish and closing on a real target, so a step that
    // survived elsewhere than in the lists would still raise the counter.
    rotina->Iniciar();
    rotina->Finalizar();
    rotina->Encerrar();
    EXPECT_EQ(PassosRodados, 0);
}

namespace {

// A driver that reads its source while it starts (a list of companies), from
// a file that is not there.
class TDriverLeAoIniciar : public TDriver {
public:
    void Inicializar() override {
        TSourceSettings s;
        s.Protocol = "firebird-2.5";
        s.Database = FArquivo;
        s.User = "SYSDBA";
        FConexao = std::make_unique<TSourceConnection>(s);
        // FConexao owns the connection, while Conexao is the plain pointer that the base class
        // works with.
        Conexao = FConexao.get();
        TMemDataSet empresas;
        Conexao->Open("SELECT ID FROM EMPRESAS", empresas);
    }
    // Static because the registry creates the driver and starts it in one go, leaving the test no
    // instance to set the path on.
    static inline std::string FArquivo;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

}  // namespace

TEST_F(DriverTest, TheCheckedTableIsTheFirstAnImportsQueryNames) {
    TSourceConnection propria;
    TSourceConnection doDriver;
    SemPrefixo driver;
    // Starts out non-null, so the null expected after the first call must have been written by
    // OrigemAVerificar.
    TSourceConnection* conexao = &propria;
    std::string tabela = "x";
    EXPECT_FALSE(driver.OrigemAVerificar(conexao, tabela)) << "no import, nothing to check";
    EXPECT_EQ(conexao, nullptr);
    driver.Conexao = &doDriver;
    driver.AdicionaImplementacao(TRotinaA::ClassInfo(), nullptr, nullptr, "SELECT 1");
    // The imports are tried in order. "SELECT 1" names no table, and this function throws, which
    // must only pass it over. The third names PRODUTOS before GRUPOS and has its own connection,
    // so those two are the answer and the CLIENTES query is not used.
    driver.AdicionaImplementacaoDinamica(TRotinaA::ClassInfo(), nullptr, nullptr,
                                         []() -> std::string { throw Exception("opção da tela"); });
    driver.AdicionaImplementacaoDinamica(TRotinaB::ClassInfo(), nullptr, &propria,
                                         [] { return std::string("SELECT * FROM PRODUTOS P JOIN GRUPOS G ON 1 = 1"); });
    driver.AdicionaImplementacao(TRotinaB::ClassInfo(), nullptr, nullptr, "SELECT * FROM CLIENTES");
    ASSERT_TRUE(driver.OrigemAVerificar(conexao, tabela));
    EXPECT_EQ(conexao, &propria);
    EXPECT_EQ(tabela, "PRODUTOS");
}

TEST_F(DriverTest, ASourceThatFailsWhileTheDriverStartsIsToldInWords) {
    TestSupport::TempDir dir;
    TDriverLeAoIniciar::FArquivo = dir.File("NADA.FDB");
    Drivers().Registra("Lê ao iniciar ", ClasseDriver<TDriverLeAoIniciar>());
    try {
        // Conecta starts the driver like Ativa, but a source error raised inside Inicializar comes
        // out as EOrigemRecusada, with a text that names the file and tells the user what to
        // check.
        Drivers().Conecta(0);
        FAIL() << "the driver started";
    } catch (const EOrigemRecusada& e) {
        EXPECT_EQ(e.Message(), "Não foi possível abrir a origem: arquivo \"" + TDriverLeAoIniciar::FArquivo +
                                   "\". Confira se ela existe e se o caminho está correto.");
    }
    EXPECT_NE(DriverAtual, nullptr) << "the failed driver stays current until another starts";
}
