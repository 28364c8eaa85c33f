// Start-up: the ini search, the target connection and its failures, the
// error log.
#include "converter/engine/UDataModule.h"

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UConfig.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportador.h"
#include "domain/finance/URegistradoraAtiva.h"
#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovGlobals.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/DovIniConfig.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/ReadOnlyDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace EngineTest;

namespace {

// The data module's side that the user sees, noting what it was given.
class TInterfaceGravada : public IInterfaceDM, public TTextosVistos {
public:
    // Instala adds one and Remove takes one away, so 1 means the module has put itself into the
    // interface and 0 means the two calls balanced. A Remove too many would show as -1.
    int Instalada = 0;
    // Fatal errors and plain messages land in the same list, in the order they come, so a test
    // that compares the whole of Texts also proves that nothing else was shown.
    void ErroFatal(const std::string& texto) override { Texts.push_back(texto); }
    void Mensagem(const std::string& texto, int) override { Texts.push_back(texto); }
    void Instala(TMainDM&) override { ++Instalada; }
    void Remove() override { --Instalada; }

};

// Each test gets its own folder and recorder. Program() is a path without an extension, and the
// start-up derives both file names from it: "veredor" gives veredor.ini for the settings and
// veredor.log for the errors.
class StartUpTest : public ::testing::Test {
protected:
    // The interface has to be in place before a TMainDM is built, because the constructor already
    // reports its failures through it.
    void SetUp() override { UDataModule::DefineInterface(&Watcher); }
    void TearDown() override {
        // UDataModule holds a plain pointer to Watcher, which dies with the fixture, so it is
        // taken back here. The request to end the program is also kept outside TMainDM. Left set,
        // it would break the next test that expects a run to go on.
        UDataModule::DefineInterface(nullptr);
        UDataModule::LimpaTerminacao();
    }
    std::string Program() { return Tmp.Dir.File("veredor"); }
    // None of the start-up tests writes this file, so the last place of the ini search stays empty
    // and no settings from the machine itself can slip in.
    std::string NoSystemIni() { return Tmp.Dir.File("sistema.ini"); }
    std::string Log() { return ReadFile(Tmp.Dir.File("veredor.log")); }
    InTempDir Tmp;
    TInterfaceGravada Watcher;
};

}  // namespace

TEST_F(StartUpTest, WithoutAnIniTheMessageIsShownAndTheProgramEnds) {
    // The constructor throws, so no module exists afterwards. The two globals checked below must
    // be null again, or later code would follow a pointer to an object that was never finished.
    EXPECT_THROW(TMainDM(Program(), NoSystemIni()), EEncerraPrograma);
    EXPECT_TRUE(Watcher.Saw("Não foi possível localizar o arquivo Vorn.ini na pasta atual!")) << Watcher.All();
    EXPECT_EQ(MainDM, nullptr);
    EXPECT_EQ(Configuracao, nullptr);
}

TEST_F(StartUpTest, AnUnreachableTargetIsLoggedShownAndEndsTheRun) {
    // The form is host/port:path. Port 1 on the loopback address is expected to have no listener,
    // so the connection is refused at once and no outside network is needed.
    const std::string database = "127.0.0.1/1:/nada/vorn.fdb";
    WriteIni(Tmp.Dir.File("veredor.ini"), database);
    {
        // Unlike the missing ini, a failed connection doesn't throw: the constructor returns, the
        // connection stays closed and the request to end the program is set for the caller to act
        // on.
        TMainDM dm(Program(), NoSystemIni());
        EXPECT_FALSE(dm.DstConnection()->Connected());
        EXPECT_TRUE(UDataModule::TerminacaoSolicitada());  // the chooser closes at once
    }
    std::string log = Log();
    EXPECT_NE(log.find(" -> Erro ao conectar no banco de dados destino (" + database + "): "), std::string::npos)
        << log;
    EXPECT_TRUE(Watcher.Saw("Erro ao conectar no banco de dados destino")) << Watcher.All();
    EXPECT_EQ(log.find("pinecrest"), std::string::npos);
}

TEST_F(StartUpTest, ADatabaseWithoutTheTablesTheStartReadsEndsTheRunAsAFailedConnection) {
    std::string target = Tmp.Dir.File("vazio.fdb");
    CreateSource(target, 0);  // opens, but holds none of the ERP's tables
    WriteIni(Tmp.Dir.File("veredor.ini"), target);
    {
        TMainDM dm(Program(), NoSystemIni());
        // The file itself can be opened, so a closed connection here shows that the start-up also
        // judges the content. The company, user and current connection must stay null, since
        // nothing usable stands behind them.
        EXPECT_FALSE(dm.DstConnection()->Connected());
        EXPECT_TRUE(UDataModule::TerminacaoSolicitada());
        EXPECT_EQ(EmpresaAtual, nullptr);
        EXPECT_EQ(UsuarioAtual, nullptr);
        EXPECT_EQ(CurrentConnection, nullptr);
    }
    // The text gives the database, the tables it lacks, and the key, section and full path of the
    // ini that was read, which is what the user needs to correct the setting.
    const std::string message = "Erro ao conectar no banco de dados destino (" + target +
                                "): não é um banco de dados do Vorn (faltam as tabelas TGERPARAMETROS, "
                                "TGEREMPRESA, TGERUSUARIO, TREGREGISTRADORA); indique o banco do Vorn em "
                                "Database, na seção [Dados] do arquivo " +
                                Tmp.Dir.File("veredor.ini");
    // Comparing the whole list demands exactly one message: one failed start must not produce a
    // second complaint from a later step.
    EXPECT_EQ(Watcher.Texts, std::vector<std::string>{message});
    EXPECT_NE(Log().find(" -> " + message), std::string::npos) << Log();
}

TEST_F(StartUpTest, ATargetSetReadOnlyEndsTheRunAsAFailedConnection) {
    std::string target = Tmp.Dir.File("vorn.fdb");
    // A complete target with no extra SQL, so the read-only mode set next is the only difference
    // from a start that succeeds.
    CreateTarget(target, "");
    // This has to follow CreateTarget, which still needs to write to the file.
    TestSupport::SetDatabaseReadOnly(target);
    WriteIni(Tmp.Dir.File("veredor.ini"), target);
    {
        TMainDM dm(Program(), NoSystemIni());
        EXPECT_FALSE(dm.DstConnection()->Connected());
        EXPECT_TRUE(UDataModule::TerminacaoSolicitada());  // the chooser closes at once
        EXPECT_EQ(EmpresaAtual, nullptr);
        EXPECT_EQ(UsuarioAtual, nullptr);
        EXPECT_EQ(CurrentConnection, nullptr);
    }
    const std::string message = "Erro ao conectar no banco de dados destino (" + target +
                                "): o banco de dados está em modo somente leitura; retire esse modo do banco ou "
                                "indique outro em Database, na seção [Dados] do arquivo " +
                                Tmp.Dir.File("veredor.ini");
    EXPECT_EQ(Watcher.Texts, std::vector<std::string>{message});
    EXPECT_NE(Log().find(" -> " + message), std::string::npos) << Log();
}

TEST_F(StartUpTest, ATargetThatOpensBecomesTheMainThreadsConnection) {
    std::string target = Tmp.Dir.File("vorn.fdb");
    CreateTarget(target, "");
    WriteIni(Tmp.Dir.File("veredor.ini"), target);
    {
        // Inside the block the globals must point at this module's objects. After it, the
        // destructor must have cleared them, because those objects are gone.
        TMainDM dm(Program(), NoSystemIni());
        EXPECT_TRUE(dm.DstConnection()->Connected());
        // These compare addresses: the main thread and the pool must share the module's own
        // connection, not hold a second one to the same database.
        EXPECT_EQ(CurrentConnection, dm.DstConnection());
        ASSERT_NE(ConnectionPool, nullptr);
        EXPECT_EQ(ConnectionPool->MainConnection(), dm.DstConnection());
        ASSERT_NE(IniConfig, nullptr);
        // Two names live side by side: IniConfig keeps the fixed name Vorn.ini, while Configuracao
        // records the path of the file that the search really found.
        EXPECT_EQ(IniConfig->FileName(), "Vorn.ini");
        EXPECT_EQ(Configuracao->Arquivo, Tmp.Dir.File("veredor.ini"));
        EXPECT_FALSE(UDataModule::TerminacaoSolicitada());
        EXPECT_EQ(Watcher.Instalada, 1);
    }
    // The destructor called Remove once, which brings the count from 1 back to 0.
    EXPECT_EQ(Watcher.Instalada, 0);
    EXPECT_EQ(CurrentConnection, nullptr);
    EXPECT_EQ(ConnectionPool, nullptr);
    EXPECT_EQ(Configuracao, nullptr);
    EXPECT_EQ(IniConfig, nullptr);
}

TEST_F(StartUpTest, StartUpMakesTheCompanyTheImportingUserAndTheActiveCashRegister) {
    std::string target = Tmp.Dir.File("vorn.fdb");
    CreateTarget(target, "");
    WriteIni(Tmp.Dir.File("veredor.ini"), target);
    // Both runs use the same database file. The first has to create the IMPORTACAO user and the
    // second has to find it, so the count stays 1; a second insert would make it 2. The repeat
    // also shows that the globals can be set again after being cleared.
    for (int run = 0; run < 2; ++run) {
        TMainDM dm(Program(), NoSystemIni());
        EXPECT_NE(Parametros, nullptr);
        ASSERT_NE(EmpresaAtual, nullptr);
        EXPECT_EQ(EmpresaAtual->GetCodigo(), 1);
        ASSERT_NE(UsuarioAtual, nullptr);
        EXPECT_EQ(UsuarioAtual->Nome, "IMPORTACAO");
        ASSERT_NE(RegistradoraAtiva, nullptr);
        EXPECT_EQ(RegistradoraAtiva->IdRegistradora, 1);
        EXPECT_EQ(RegistradoraAtiva->GetIdPeriodo(), 0);
        EXPECT_EQ(Count(*dm.DstConnection(), "SELECT COUNT(*) FROM TGerUsuario WHERE Usuario = 'IMPORTACAO'"), 1)
            << "run " << run;  // made once, found by its login the next time
    }
    EXPECT_EQ(UsuarioAtual, nullptr);
    EXPECT_EQ(EmpresaAtual, nullptr);
    EXPECT_EQ(RegistradoraAtiva, nullptr);
    EXPECT_EQ(Parametros, nullptr);
    // A start without trouble leaves no line behind, so whatever the log holds is a failure.
    EXPECT_TRUE(Log().empty()) << Log();
}

TEST_F(StartUpTest, AMissingCompanyOrCashRegisterIsLoggedAndTheLaterStepsAreSkipped) {
    // company and user say which globals must exist once ddl has run on the target. The expected
    // values show the order of the start: without a company the user isn't loaded either, while a
    // missing cash register comes last and leaves both in place.
    struct Case {
        const char* ddl;
        const char* message;
        bool company;
        bool user;
    } cases[] = {
        {"DELETE FROM TGerEmpresa;", "Empresa 1 não localizada !!!", false, false},
        {"DELETE FROM TRegRegistradora;", "Registradora 1 não encontrada !!! ", true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a database of its own, vorn1.fdb and then vorn2.fdb, so the rows deleted
        // for the first are still there for the second. The ini is rewritten to point at the new
        // file.
        std::string target = Tmp.Dir.File("vorn" + std::to_string(++n) + ".fdb");
        CreateTarget(target, c.ddl);
        WriteIni(Tmp.Dir.File("veredor.ini"), target);
        // The log only grows, so the line of the case before has to go, or the search below would
        // run over old text too.
        std::filesystem::remove(Tmp.Dir.File("veredor.log"));
        {
            TMainDM dm(Program(), NoSystemIni());
            EXPECT_EQ(EmpresaAtual != nullptr, c.company) << c.ddl;
            EXPECT_EQ(UsuarioAtual != nullptr, c.user) << c.ddl;
            EXPECT_FALSE(UDataModule::TerminacaoSolicitada());  // the chooser is still shown
        }
        EXPECT_NE(Log().find(std::string(" -> ") + c.message), std::string::npos) << Log();
        EXPECT_TRUE(Watcher.Saw(c.message)) << Watcher.All();
    }
}

TEST_F(StartUpTest, AnIniWithoutDatabaseLeavesTheTargetClosedWithoutAMessage) {
    // The ini exists, so the search succeeds, but without a Database key the setting takes its
    // default, an empty string. That counts as no target chosen and not as a failed connection,
    // hence no request to end the program.
    std::ofstream(Tmp.Dir.File("veredor.ini")) << "[Opcoes]\nEmpresaPadrao=1\n";
    TMainDM dm(Program(), NoSystemIni());
    EXPECT_FALSE(dm.DstConnection()->Connected());
    EXPECT_FALSE(UDataModule::TerminacaoSolicitada());
    EXPECT_FALSE(Watcher.Saw("Erro ao conectar"));
    // The first database access after it fails and is reported.
    EXPECT_FALSE(Log().empty());
    EXPECT_EQ(Log().find("Erro ao conectar"), std::string::npos);
}

TEST_F(StartUpTest, ADriveCPathThatDoesNotExistAsAFileEndsTheRun) {
    std::string target = Tmp.Dir.File("vorn.fdb");
    CreateTarget(target, "");
    WriteIni(Tmp.Dir.File("veredor.ini"), target);
    // The module starts on a good target first, so that the check called below is the only thing
    // that can ask for the end of the program.
    TMainDM dm(Program(), NoSystemIni());
    // Only the copy in memory changes. The host prefix stands before a drive C path, which no file
    // on the test machine matches.
    Configuracao->Database = "localhost:C:\\Vorn\\Dados\\VORN.FDB";
    dm.VerificaBancoDestino();
    EXPECT_TRUE(UDataModule::TerminacaoSolicitada());
    // The run of blanks, the \r\n and the ini's path belong to the text, so a change of spacing in
    // the message breaks this check.
    EXPECT_TRUE(Watcher.Saw("O caminho para os dados em: localhost:C:\\Vorn\\Dados\\VORN.FDB, não foi encontrado, "
                            "ou a senha do usuário SYSDBA está incorreta.             \r\nVerifique o arquivo " +
                            Tmp.Dir.File("veredor.ini")))
        << Watcher.All();
}

TEST_F(StartUpTest, EachUnhandledErrorAppendsOneLineToTheLog) {
    // An older line is put in first to show that the log is appended to and not started afresh.
    std::ofstream(Tmp.Dir.File("veredor.log")) << "linha antiga\n";
    std::ofstream(Tmp.Dir.File("veredor.ini")) << "[Dados]\n";
    TMainDM dm(Program(), NoSystemIni());
    dm.AppException(Exception("primeiro"));
    dm.AppException(Exception("segundo"));
    std::string log = Log();
    // The start-up's own failure (no target) comes first; nothing is cut.
    std::regex line(R"(linha antiga\n(.*\n)*\d\d/\d\d/\d{4} \d\d:\d\d:\d\d -> primeiro\n\d\d/\d\d/\d{4} \d\d:\d\d:\d\d -> segundo\n)");
    // regex_match has to cover the whole log. The old line must come first, (.*\n)* takes up
    // whatever the start-up wrote, and the two errors must be the last lines, in call order, each
    // stamped as day/month/year and time.
    EXPECT_TRUE(std::regex_match(log, line)) << log;
    EXPECT_TRUE(Watcher.Saw("segundo"));
}

// A link planted at the log's name (towards another program's file) is not
// followed: the error is still shown, the file it points at stays as it was.
TEST_F(StartUpTest, TheLogIsNotWrittenThroughALinkPlantedAtItsName) {
    std::ofstream(Tmp.Dir.File("outro.txt")) << "de outro programa\n";
    // The file pointed at must already exist with known content, so that one added byte would show
    // in the comparison at the end.
    std::filesystem::create_symlink(Tmp.Dir.File("outro.txt"), Tmp.Dir.File("veredor.log"));
    std::ofstream(Tmp.Dir.File("veredor.ini")) << "[Dados]\n";
    TMainDM dm(Program(), NoSystemIni());
    dm.AppException(Exception("erro plantado"));
    EXPECT_TRUE(Watcher.Saw("erro plantado"));
    // The link itself must also survive: replacing it with a fresh log file would pass the content
    // check but fail this one.
    EXPECT_TRUE(std::filesystem::is_symlink(Tmp.Dir.File("veredor.log")));
    std::ifstream outro(Tmp.Dir.File("outro.txt"));
    std::stringstream texto;
    texto << outro.rdbuf();
    EXPECT_EQ(texto.str(), "de outro programa\n");
}

// ---------------------------------------------------------------------------
// A target on a Firebird server ("host/port:path"), the loopback server
// scripts/test-servers starts: the start-up logs in as its ini says and an
// import runs over the network as it runs on the embedded engine.

namespace {

// A client reader of a source row ID, NOME, CPF.
class TClienteDaOrigem : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteDaOrigem, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& ds) override {
        // The base class loads first and the fields this source has are then set over its result.
        // In the other order the base's load could overwrite them.
        UClienteVorn::TCliente::LoadFromDataSet(ds);
        IdCliente = ds.FieldByName("ID").AsInteger();
        Nome = ds.FieldByName("NOME").AsString();
        CPFCNPJ = ds.FieldByName("CPF").AsString();
        // The source has no city column, so each client gets this fixed one. The import test finds
        // it again as IdCidade in the address table.
        EnderecosCliente->Principal().IdCidade = 3998;
    }
};

class ServerStartUpTest : public StartUpTest {
protected:
    void SetUp() override {
        // Overriding SetUp hides the base version, so it is called by hand; without it no
        // interface would be registered.
        StartUpTest::SetUp();
        Server = TestSupport::FirebirdServer::FromEnvironment();
        if (!Server.Available()) {
            // A skip in SetUp leaves the function at once and the test body isn't run, so the
            // bodies can use Target without a null check.
            GTEST_SKIP() << Server.Missing << " not set (scripts/test-servers starts the server)";
        }
        Target = std::make_unique<TestSupport::ServerTargetDatabase>(Server);
    }
    // Declared before Target and therefore destroyed after it, since Target is built from it.
    TestSupport::FirebirdServer Server;
    std::unique_ptr<TestSupport::ServerTargetDatabase> Target;
};

}  // namespace

TEST_F(ServerStartUpTest, AnImportRunsOverTheServerAsOnTheEmbeddedEngine) {
    WriteIni(Tmp.Dir.File("veredor.ini"), Target->Database(), Server.User, Server.Password);
    TMemDataSet origem;
    // The order of these definitions is the order of the values in each AppendRow below: ID, NOME,
    // CPF.
    std::vector<TFieldDef> defs(3);
    defs[0].Name = "ID";
    defs[0].DataType = TFieldType::ftInteger;
    defs[1].Name = "NOME";
    defs[1].DataType = TFieldType::ftString;
    defs[2].Name = "CPF";
    defs[2].DataType = TFieldType::ftString;
    origem.SetFieldDefs(defs);
    origem.AppendRow({Variant(7), Variant("JOSÉ DA SILVA"), Variant("52998224725")});
    origem.AppendRow({Variant(8), Variant("MARIA SOUZA"), Variant("11144477735")});
    origem.AppendRow({Variant(9), Variant("OUTRO JOSÉ"), Variant("52998224725")});  // José's document again
    origem.Open();
    {
        TMainDM dm(Program(), NoSystemIni());
        ASSERT_TRUE(dm.DstConnection()->Connected()) << Watcher.All();
        // Over the network, as the test user, not through the file.
        EXPECT_EQ(Linhas(*dm.DstConnection(),
                       "SELECT TRIM(MON$REMOTE_PROTOCOL), TRIM(CURRENT_USER) FROM MON$ATTACHMENTS "
                       "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"),
                  (std::vector<std::vector<std::string>>{{"TCPv4", "VEREDOR"}}));
        // The second argument names the class that reads a source row, so the routine works with
        // TClienteDaOrigem without knowing the source's column names.
        auto rotina = TImportClientes::ClassInfo()->Cria(nullptr, TClienteDaOrigem::ClassInfo(), dm.DstConnection());
        TImportador importador(*rotina, *dm.DstConnection());
        // Refused rows go to a log of their own, which lets the check after the block expect an
        // empty start-up log even though one row is refused.
        importador.ArquivoLog = Tmp.Dir.File("importacao.log");
        TResultadoImportacao r = importador.Executa(origem);
        // Three rows are read, two are written and one is refused. Linha counts from 1, so 3 is
        // the row with ID 9, whose CPF repeats that of ID 7.
        EXPECT_EQ(r.Processadas, 3);
        EXPECT_EQ(r.Gravadas, 2);
        ASSERT_EQ(r.Recusadas.size(), 1u) << (r.Recusadas.empty() ? "" : r.Recusadas[0].Mensagem);
        EXPECT_EQ(r.Recusadas[0].Linha, 3);
        // rfind with position 0 tests only the beginning, so the message may go on after this
        // text.
        EXPECT_EQ(r.Recusadas[0].Mensagem.rfind("Cliente: 9 Mensagem: Cliente já cadastrado !!!", 0), 0u)
            << r.Recusadas[0].Mensagem;
    }
    EXPECT_TRUE(Log().empty()) << Log();

    // What reached the target, read back over a connection of its own.
    auto leitura = Target->OpenConnection();
    // The module and its connection are gone by now. Another connection sees only committed rows,
    // so this proves that the import was really saved and not just visible to itself.
    EXPECT_EQ(Linhas(*leitura, "SELECT IdPessoa, Nome, CPFCNPJ, Pessoa, Ativo, Usuario FROM TGerPessoa ORDER BY 1"),
              (std::vector<std::vector<std::string>>{{"7", "JOSÉ DA SILVA", "52998224725", "F", "S", "IMPORTACAO"},
                                                     {"8", "MARIA SOUZA", "11144477735", "F", "S", "IMPORTACAO"}}));
    EXPECT_EQ(Linhas(*leitura, "SELECT IdCliente, IdCidade FROM TRecClienteEndereco ORDER BY 1"),
              (std::vector<std::vector<std::string>>{{"7", "3998"}, {"8", "3998"}}));
    EXPECT_EQ(Count(*leitura, "SELECT COUNT(*) FROM TGerUsuario WHERE Usuario = 'IMPORTACAO'"), 1);
}

TEST_F(ServerStartUpTest, ARefusedLoginNamesTheServerAndShowsNoPassword) {
    // Built from the right password, so it is sure to differ from it, and it is a distinct text to
    // search for in the message and the log.
    const std::string wrong = "not-" + Server.Password;
    WriteIni(Tmp.Dir.File("veredor.ini"), Target->Database(), Server.User, wrong);
    {
        TMainDM dm(Program(), NoSystemIni());
        EXPECT_FALSE(dm.DstConnection()->Connected());
        EXPECT_TRUE(UDataModule::TerminacaoSolicitada());
    }
    const std::string prefix = "Erro ao conectar no banco de dados destino (" + Server.Host + "/" + Server.Port +
                               ":" + Target->Path() + "): ";
    ASSERT_EQ(Watcher.Texts.size(), 1u) << Watcher.All();
    const std::string& shown = Watcher.Texts[0];
    EXPECT_EQ(shown.rfind(prefix, 0), 0u) << shown;
    // The server words its reason itself, so only its presence after the prefix is required, not
    // its text.
    EXPECT_GT(shown.size(), prefix.size()) << "the server's reason is missing";
    EXPECT_NE(Log().find(" -> " + prefix), std::string::npos) << Log();
    EXPECT_EQ(shown.find(wrong), std::string::npos);
    EXPECT_EQ(Log().find(wrong), std::string::npos);
}

// ---------------------------------------------------------------------------

namespace {

class ConfigTest : public ::testing::Test {
protected:
    std::string Program() { return Dir.File("veredor"); }
    TestSupport::TempDir Dir;
};

}  // namespace

TEST_F(ConfigTest, TheIniNamedAfterTheProgramWinsOverVornIniAndTheSystemFile) {
    std::ofstream(Dir.File("veredor.ini")) << "[Dados]\nDatabase=proprio\n";
    std::ofstream(Dir.File("Vorn.ini")) << "[Dados]\nDatabase=vorn\n";
    // The three files differ in Database alone, so the value read tells which one won. Removing
    // them one by one moves the answer from proprio to vorn to sistema, and with none left the
    // constructor throws.
    std::ofstream(Dir.File("sistema.ini")) << "[Dados]\nDatabase=sistema\n";
    {
        TConfiguracao config(Program(), Dir.File("sistema.ini"));
        EXPECT_EQ(config.Arquivo, Dir.File("veredor.ini"));
        EXPECT_EQ(config.Database, "proprio");
    }
    std::filesystem::remove(Dir.File("veredor.ini"));
    EXPECT_EQ(TConfiguracao(Program(), Dir.File("sistema.ini")).Database, "vorn");
    std::filesystem::remove(Dir.File("Vorn.ini"));
    EXPECT_EQ(TConfiguracao(Program(), Dir.File("sistema.ini")).Database, "sistema");
    std::filesystem::remove(Dir.File("sistema.ini"));
    EXPECT_THROW(TConfiguracao(Program(), Dir.File("sistema.ini")), EConfigLoadingError);
}

TEST_F(ConfigTest, ReadsTheTenKeysWithTheirDefaults) {
    std::ofstream(Dir.File("veredor.ini")) << "[Dados]\n";
    TConfiguracao empty(Program(), "");
    EXPECT_EQ(empty.Database, "");
    EXPECT_EQ(empty.Firebird, "GDS32.DLL");
    EXPECT_EQ(empty.EmpresaPadrao, 1);
    EXPECT_EQ(empty.UsuarioDestino, "sysdba");
    // Compared with the shared setting and not with a literal, so the two can't drift apart
    // unnoticed.
    EXPECT_EQ(empty.SenhaDestino, IniConfigSettings.DefaultPassword);

    // Opening the stream again truncates the file. The object named empty isn't affected by the
    // new text, as its checks are already done.
    std::ofstream(Dir.File("veredor.ini"))
        << "[Dados]\nDatabase=/dados/vorn.fdb\n[Preferencias]\nFirebird=fbclient\n[Opcoes]\nEmpresaPadrao=3\n"
           "[Conversao]\nDatabaseName=x\nODBC_Source=dsn\nODBC_Username=u\nODBC_Password=p\nHostname=h\n";
    TConfiguracao full(Program(), "");
    EXPECT_EQ(full.Database, "/dados/vorn.fdb");
    EXPECT_EQ(full.Firebird, "fbclient");
    EXPECT_EQ(full.EmpresaPadrao, 3);
    EXPECT_EQ(full.DatabaseName, "x");
    EXPECT_EQ(full.ODBC_Source, "dsn");
    EXPECT_EQ(full.ODBC_Username, "u");
    EXPECT_EQ(full.ODBC_Password, "p");
    EXPECT_EQ(full.Hostname, "h");
}

namespace {

// Lives outside the driver because the driver finishes while the module is being destroyed, and
// the test reads the answer after that.
bool ConectadoAoFinalizar = false;

class TDriverFinal : public TDriver {
public:
    void Inicializar() override {}
    // Goes through the global MainDM, so the module must still be reachable there, with its
    // connection open, while its destructor lets the driver finish.
    void Finalizar() override { ConectadoAoFinalizar = MainDM->DstConnection()->Connected(); }
};

}  // namespace

TEST_F(StartUpTest, TheDriversLastStepsFindTheTargetConnectedAfterTheLastScreenClosedIt) {
    std::string target = Tmp.Dir.File("vorn.fdb");
    CreateTarget(target, "");
    WriteIni(Tmp.Dir.File("veredor.ini"), target);
    ConectadoAoFinalizar = false;
    {
        TMainDM dm(Program(), NoSystemIni());
        Drivers().Registra("Final", ClasseDriver<TDriverFinal>());
        Drivers().Ativa(Drivers().GetClasse(0));
        dm.DstConnection()->Close();  // as an import screen leaves it
    }
    // The registry outlives the module, so it is emptied here to keep this driver out of later
    // tests.
    Drivers().Limpa();
    // The test closed the connection itself, so true here means that the shutdown opened it again
    // before calling Finalizar.
    EXPECT_TRUE(ConectadoAoFinalizar);
    EXPECT_TRUE(Log().empty()) << Log();
}

TEST_F(StartUpTest, TheLogsAreMadeReadableByTheirUserOnly) {
    for (const char* arquivo : {UDataModule::ArquivoLog, UDataModule::ArquivoLogImportacao}) {
        // Removed first so that AcrescentaLinha has to create the file: the test is about the
        // permissions given at creation.
        std::filesystem::remove(arquivo);
        UDataModule::AcrescentaLinha(arquivo, "Cliente: 1 Mensagem: dados do cliente");
        auto permissoes = std::filesystem::status(arquivo).permissions();
        // The mask keeps the nine permission bits and the result must be exactly read and write
        // for the owner, 0600 in octal.
        EXPECT_EQ(permissoes & std::filesystem::perms::all, std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write)
            << arquivo;
        EXPECT_NE(ReadFile(arquivo).find(" -> Cliente: 1 Mensagem: dados do cliente\n"), std::string::npos);
    }
}
