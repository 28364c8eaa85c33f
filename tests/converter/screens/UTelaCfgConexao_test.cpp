/*
 * Opens the modal connection dialogs for a server and for ODBC, and checks what they show, what
 * configuration they hand back and what they leave behind. The calls under test block until the
 * dialog closes, so a test first queues a step that reads the fields, may fill them, and presses a
 * button from inside the dialog's event loop. The fixture turns TMPDIR to its own folder and
 * installs a fake secret store; a later dialog in the same test gets its remembered values through
 * these two, the password apart from the rest. Process-wide state changed in this way is put back
 * after the test.
 */
#include "converter/screens/UTelaCfgConexao.h"

#include "foundation/controls/DovEdit.h"
#include "platform/IniFile.h"
#include "platform/SecretStore.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace {

// The secret store of the tests: a map, or a store that cannot be reached.
class FakeSecretStore : public ISecretStore {
public:
    // An unreachable store and an unknown key give the same nullopt. The search uses find because
    // indexing the map would add an empty entry, which the checks on Secrets.empty() and count()
    // would then see.
    std::optional<std::string> Lookup(std::string_view key) override {
        if (!Reachable) {
            return std::nullopt;
        }
        auto it = Secrets.find(std::string(key));
        return it == Secrets.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // A refused call changes neither map, so false means that nothing was kept. Storing a key
    // again replaces both its secret and its label.
    bool Store(std::string_view key, std::string_view label, std::string_view secret) override {
        if (!Reachable) {
            return false;
        }
        Secrets[std::string(key)] = std::string(secret);
        Labels[std::string(key)] = std::string(label);
        return true;
    }
    // Removing a key that is not there still answers true; false means just that the store is
    // unreachable. The label stays in Labels.
    bool Remove(std::string_view key) override {
        if (!Reachable) {
            return false;
        }
        Secrets.erase(std::string(key));
        return true;
    }

    // Set to false before a dialog is opened, it makes all three operations fail while the
    // contents stay as they were.
    bool Reachable = true;
    // Keyed by the section name, such as "MySQL". Tests seed it directly and inspect it
    // afterwards.
    std::map<std::string, std::string> Secrets;
    std::map<std::string, std::string> Labels;
};

// The member order matters, since the tests fill it by position: server, user, password, database.
// A change of order must also be made in Read and in each braced list.
struct Fields {
    std::string servidor;
    std::string usuario;
    std::string senha;
    std::string base;
};

Fields Read(TTelaCfgConexao& tela) {
    return {tela.EBIPServidor->Texto(), tela.EBUsuario->Texto(), tela.EBSenha->Texto(), tela.EBBaseDeDados->Texto()};
}

bool operator==(const Fields& a, const Fields& b) {
    return a.servidor == b.servidor && a.usuario == b.usuario && a.senha == b.senha && a.base == b.base;
}

// Lets gtest print readable values when a comparison fails. It must stay in the namespace of
// Fields to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Fields& f) {
    return out << "{" << f.servidor << ", " << f.usuario << ", " << f.senha << ", " << f.base << "}";
}

// The remembered-settings file lives in a temporary folder of the test
// (TMPDIR), and the program's secret store is a fake.
class TelaCfgConexaoTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, because Qt widgets cannot be built without an
    // application object.
    static void SetUpTestSuite() { TestSupport::GuiApplication(); }

    void SetUp() override {
        const char* saved = std::getenv("TMPDIR");
        // The value is copied before setenv runs, since the pointer from getenv may not survive a
        // change of the environment. The optional keeps an unset variable apart from one set to an
        // empty text.
        FSavedTmpdir = saved ? std::optional<std::string>(saved) : std::nullopt;
        setenv("TMPDIR", Temp.Path().c_str(), 1);
        SetUserSecretStore(&Store);
    }
    void TearDown() override {
        // The registered pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed.
        SetUserSecretStore(nullptr);
        if (FSavedTmpdir) {
            setenv("TMPDIR", FSavedTmpdir->c_str(), 1);
        } else {
            // A variable that was absent must be absent again; setting it to an empty text would
            // not be the same state.
            unsetenv("TMPDIR");
        }
    }

    std::string IniPath() const { return Temp.File("VornVeredor.ini"); }
    // Gives the raw bytes of the file. A file that cannot be opened gives an empty text, so a
    // search that finds nothing does not prove that the file exists.
    std::string IniText() const {
        std::ifstream in(IniPath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Binary mode keeps the \r\n line ends and single-byte characters exactly as the test wrote
    // them. An existing file is replaced.
    void WriteIni(const std::string& bytes) const {
        std::ofstream out(IniPath(), std::ios::binary);
        out << bytes;
    }

    // Runs the server dialog for secao: seen gets what it showed, then typed
    // (when given) replaces the fields and button is pressed.
    bool Ask(const std::string& secao, Fields* seen, const std::optional<Fields>& typed, const char* button,
             TInterfacePtr<IDatabaseConfig>& config) {
        // Must come before the call below, which does not return until the queued step has closed
        // the dialog.
        DriveNext(seen, typed, button);
        bool ok = false;
        PedeConexaoServidor(secao, ok, config);
        return ok;
    }
    bool AskODBC(const std::string& secao, Fields* seen, const std::optional<Fields>& typed, const char* button,
                 TInterfacePtr<IDatabaseConfig>& config) {
        // Same order as in Ask, but here success is the return value and not an output parameter.
        DriveNext(seen, typed, button);
        return PedeConexaoODBC(secao, config);
    }

    // Optional hook that runs after the fields were read and before any are typed over. It stays
    // set for later dialogs of the same test until it is cleared.
    std::function<void(TTelaCfgConexao&)> OnShown;

    TestSupport::TempDir Temp;
    FakeSecretStore Store;

private:
    // typed is taken by value and copied into the lambda, which runs after this method has
    // returned. seen and button remain plain pointers, so what they point to must last until the
    // dialog has closed.
    void DriveNext(Fields* seen, std::optional<Fields> typed, const char* button) {
        // A zero timer fires once an event loop runs, here the dialog's own loop, when the dialog
        // is already the active modal widget.
        QTimer::singleShot(0, [this, seen, typed, button] {
            auto* tela = qobject_cast<TTelaCfgConexao*>(QApplication::activeModalWidget());
            if (!tela) {
                ADD_FAILURE() << "no connection dialog";
                return;
            }
            if (seen) {
                *seen = Read(*tela);
            }
            if (OnShown) {
                OnShown(*tela);
            }
            if (typed) {
                // The ODBC variant disables the server field, so the typed server is skipped
                // there: Fields{"", "usr", "pwd", "DSN_LOJA"} leaves "------" in place.
                if (tela->EBIPServidor->isEnabled()) {
                    tela->EBIPServidor->SetTexto(typed->servidor);
                }
                tela->EBUsuario->SetTexto(typed->usuario);
                tela->EBSenha->SetTexto(typed->senha);
                tela->EBBaseDeDados->SetTexto(typed->base);
            }
            // button is the Qt object name, not the caption, and must name an existing child
            // because the result is used at once.
            tela->findChild<QPushButton*>(QString::fromLatin1(button))->click();
            // A dialog that stayed open would keep its event loop running and hang the test.
            // Rejecting it turns that into an ordinary failure.
            if (tela->isVisible()) {
                ADD_FAILURE() << "dialog still open";
                tela->reject();
            }
        });
    }

    std::optional<std::string> FSavedTmpdir;
};

TEST_F(TelaCfgConexaoTest, DialogLooks) {
    TTelaCfgConexao tela(Store);
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Configuração de Conexão"));
    EXPECT_EQ(tela.EBIPServidor->LabelCaption(), "IP Servidor");
    EXPECT_EQ(tela.EBUsuario->LabelCaption(), QStringLiteral("Usuário"));
    EXPECT_EQ(tela.EBSenha->LabelCaption(), "Senha");
    EXPECT_EQ(tela.EBBaseDeDados->LabelCaption(), "Base de dados");
    EXPECT_EQ(tela.EBSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(tela.btnOk->text(), "&OK");
    EXPECT_TRUE(tela.btnOk->isDefault());
    EXPECT_EQ(tela.btnCancelar->text(), "Cancelar");
    EXPECT_EQ(TTelaCfgConexao::ArquivoIni(), IniPath());
}

TEST_F(TelaCfgConexaoTest, FirstCallShowsTheDefaultsAndOkRemembersTheValues) {
    Fields seen;
    TInterfacePtr<IDatabaseConfig> config;
    // Four different values, so two fields swapped on the way to the configuration, the file or
    // the store would show up.
    const Fields typed{"10.0.0.5", "sysdba", "s3nh@", "loja"};
    ASSERT_TRUE(Ask("PostgreSQL", &seen, typed, "btnOk", config));
    EXPECT_EQ(seen, (Fields{"127.0.0.1", "", "", ""}));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->GetServer(), "10.0.0.5");
    EXPECT_EQ(config->GetDatabase(), "loja");
    EXPECT_EQ(config->GetUserName(), "sysdba");
    EXPECT_EQ(config->GetPassword(), "s3nh@");

    // The file holds the server, database and user; the password is in the
    // secret store only.
    TIniFile ini(IniPath());
    // The default "?" differs from each expected value, so an absent key cannot pass for a stored
    // one.
    EXPECT_EQ(ini.ReadString("PostgreSQL", "Hostname", "?"), "10.0.0.5");
    EXPECT_EQ(ini.ReadString("PostgreSQL", "Database", "?"), "loja");
    EXPECT_EQ(ini.ReadString("PostgreSQL", "Username", "?"), "sysdba");
    EXPECT_FALSE(ini.ValueExists("PostgreSQL", "Password"));
    EXPECT_EQ(IniText().find("s3nh@"), std::string::npos);
    EXPECT_EQ(Store.Secrets["PostgreSQL"], "s3nh@");
    EXPECT_NE(Store.Labels["PostgreSQL"].find("PostgreSQL"), std::string::npos);

    Fields again;
    // OK is pressed without typing, so what is shown must have come from the file and, for the
    // password, from the store.
    ASSERT_TRUE(Ask("PostgreSQL", &again, std::nullopt, "btnOk", config));
    EXPECT_EQ(again, typed);
}

TEST_F(TelaCfgConexaoTest, SectionsKeepSeparateValues) {
    TInterfacePtr<IDatabaseConfig> config;
    ASSERT_TRUE(Ask("MySQL", nullptr, Fields{"db1", "root", "a", "vendas"}, "btnOk", config));
    ASSERT_TRUE(Ask("SQLServer", nullptr, Fields{"db2", "sa", "b", "erp"}, "btnOk", config));
    Fields mysql;
    Fields sqlserver;
    // Cancel is used just to read the fields back, so that this step does not save them again.
    Ask("MySQL", &mysql, std::nullopt, "btnCancelar", config);
    Ask("SQLServer", &sqlserver, std::nullopt, "btnCancelar", config);
    EXPECT_EQ(mysql, (Fields{"db1", "root", "a", "vendas"}));
    EXPECT_EQ(sqlserver, (Fields{"db2", "sa", "b", "erp"}));
}

TEST_F(TelaCfgConexaoTest, CancelLeavesTheRememberedValues) {
    TInterfacePtr<IDatabaseConfig> config;
    ASSERT_TRUE(Ask("MySQL", nullptr, Fields{"db1", "root", "a", "vendas"}, "btnOk", config));
    const std::string before = IniText();
    EXPECT_FALSE(Ask("MySQL", nullptr, Fields{"outro", "x", "y", "z"}, "btnCancelar", config));
    // config still held the first dialog's result when the second was opened, so a null here shows
    // that Cancel clears it.
    EXPECT_FALSE(config);
    EXPECT_EQ(IniText(), before);
    EXPECT_EQ(Store.Secrets["MySQL"], "a");
}

TEST_F(TelaCfgConexaoTest, CancelOnFirstUseWritesNothing) {
    TInterfacePtr<IDatabaseConfig> config;
    EXPECT_FALSE(Ask("MySQL", nullptr, Fields{"outro", "x", "y", "z"}, "btnCancelar", config));
    EXPECT_FALSE(std::ifstream(IniPath()).good());
    EXPECT_TRUE(Store.Secrets.empty());
}

TEST_F(TelaCfgConexaoTest, OdbcVariantRemembersTheDataSourceUnderDatabase) {
    OnShown = [](TTelaCfgConexao& tela) {
        EXPECT_EQ(tela.EBIPServidor->Texto(), "------");
        EXPECT_FALSE(tela.EBIPServidor->isEnabled());
        EXPECT_EQ(tela.EBBaseDeDados->LabelCaption(), "Fonte ODBC");
    };
    TInterfacePtr<IDatabaseConfig> config;
    ASSERT_TRUE(AskODBC("ODBC", nullptr, Fields{"", "usr", "pwd", "DSN_LOJA"}, "btnOk", config));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->GetServer(), "------");
    EXPECT_EQ(config->GetDatabase(), "DSN_LOJA");
    EXPECT_EQ(config->GetUserName(), "usr");
    EXPECT_EQ(config->GetPassword(), "pwd");
    TIniFile ini(IniPath());
    EXPECT_EQ(ini.ReadString("ODBC", "Database", ""), "DSN_LOJA");
    // The placeholder of the disabled server field is saved like any other server name.
    EXPECT_EQ(ini.ReadString("ODBC", "Hostname", ""), "------");

    OnShown = nullptr;
    // Starts from a filled configuration, so that the null expected below can only come from the
    // cancelled call.
    config = TDatabaseConfig::Create("x", "x", "x", "x");
    EXPECT_FALSE(AskODBC("ODBC", nullptr, std::nullopt, "btnCancelar", config));
    EXPECT_FALSE(config);
}

TEST_F(TelaCfgConexaoTest, MissingKeysGiveEmptyFieldsAlsoForTheServer) {
    WriteIni("[Firebird]\r\nDatabase=C:\\Dados\\LOJA.FDB\r\n");
    Fields seen;
    TInterfacePtr<IDatabaseConfig> config;
    Ask("Firebird", &seen, std::nullopt, "btnCancelar", config);
    EXPECT_EQ(seen, (Fields{"", "", "", "C:\\Dados\\LOJA.FDB"}));
}

TEST_F(TelaCfgConexaoTest, WindowsFileIsReadWithoutRegardToCase) {
    // The section and keys differ in case from the names asked for, and \xE9 is a single-byte "é"
    // as in Windows-1252. The field must give it back as the UTF-8 text "José".
    WriteIni("[firebird]\r\nHOSTNAME=servidor\r\nusername=Jos\xE9\r\nDataBase=c:\\dados\\loja.fdb\r\n");
    Fields seen;
    TInterfacePtr<IDatabaseConfig> config;
    Ask("Firebird", &seen, std::nullopt, "btnCancelar", config);
    EXPECT_EQ(seen, (Fields{"servidor", "José", "", "c:\\dados\\loja.fdb"}));
}

TEST_F(TelaCfgConexaoTest, OldClearTextPasswordFillsTheFieldAndGoesOnceStored) {
    WriteIni("[MySQL]\r\nHostname=db\r\nDatabase=vendas\r\nUsername=root\r\nPassword=antiga\r\n");
    Fields seen;
    TInterfacePtr<IDatabaseConfig> config;
    // Nothing is typed: the old password travels from the file into the field, and OK moves it to
    // the store and drops the key from the file.
    ASSERT_TRUE(Ask("MySQL", &seen, std::nullopt, "btnOk", config));
    EXPECT_EQ(seen.senha, "antiga");
    EXPECT_EQ(config->GetPassword(), "antiga");
    EXPECT_EQ(Store.Secrets["MySQL"], "antiga");
    EXPECT_FALSE(TIniFile(IniPath()).ValueExists("MySQL", "Password"));
    EXPECT_EQ(IniText().find("antiga"), std::string::npos);
}

TEST_F(TelaCfgConexaoTest, StoredPasswordWinsOverTheOldKey) {
    WriteIni("[MySQL]\r\nHostname=db\r\nPassword=antiga\r\n");
    Store.Secrets["MySQL"] = "nova";
    Fields seen;
    TInterfacePtr<IDatabaseConfig> config;
    Ask("MySQL", &seen, std::nullopt, "btnCancelar", config);
    EXPECT_EQ(seen.senha, "nova");
}

TEST_F(TelaCfgConexaoTest, WithoutASecretStoreThePasswordIsNotRemembered) {
    Store.Reachable = false;
    TInterfacePtr<IDatabaseConfig> config;
    ASSERT_TRUE(Ask("MySQL", nullptr, Fields{"db", "root", "segredo", "vendas"}, "btnOk", config));
    EXPECT_EQ(config->GetPassword(), "segredo");
    // The password is in neither place, yet OK succeeds and the configuration carries it for the
    // current use.
    EXPECT_EQ(IniText().find("segredo"), std::string::npos);
    Fields seen;
    Ask("MySQL", &seen, std::nullopt, "btnCancelar", config);
    EXPECT_EQ(seen, (Fields{"db", "root", "", "vendas"}));
}

TEST_F(TelaCfgConexaoTest, OldKeyStaysWhileTheStoreCannotTakeThePassword) {
    Store.Reachable = false;
    WriteIni("[MySQL]\r\nHostname=db\r\nPassword=antiga\r\n");
    TInterfacePtr<IDatabaseConfig> config;
    ASSERT_TRUE(Ask("MySQL", nullptr, Fields{"db", "root", "nova", "vendas"}, "btnOk", config));
    TIniFile ini(IniPath());
    // The old key may go only once the store has taken a password; here the store refused, so the
    // file keeps "antiga" and does not receive "nova" either.
    EXPECT_EQ(ini.ReadString("MySQL", "Password", ""), "antiga");
    EXPECT_EQ(IniText().find("nova"), std::string::npos);
}

TEST_F(TelaCfgConexaoTest, EmptyPasswordForgetsTheStoredOne) {
    Store.Secrets["MySQL"] = "velha";
    WriteIni("[MySQL]\r\nHostname=db\r\nPassword=antiga\r\n");
    TInterfacePtr<IDatabaseConfig> config;
    ASSERT_TRUE(Ask("MySQL", nullptr, Fields{"db", "root", "", "vendas"}, "btnOk", config));
    // Uses count() because Secrets["MySQL"] would itself create the entry.
    EXPECT_EQ(Store.Secrets.count("MySQL"), 0u);
    // Both copies must go: with the store entry alone removed, the next dialog would fill the
    // field from the old key again.
    EXPECT_FALSE(TIniFile(IniPath()).ValueExists("MySQL", "Password"));
    Fields seen;
    Ask("MySQL", &seen, std::nullopt, "btnCancelar", config);
    EXPECT_EQ(seen.senha, "");
}

// A $TMPDIR that does not exist is no folder of the user's (someone else
// could make it first): the user's cache folder is used, made on OK.
TEST_F(TelaCfgConexaoTest, MissingTemporaryFolderIsMadeOnOk) {
    // Both this folder and the cache folder below lie under parents that were not made, so OK has
    // to create more than one level.
    std::string missing = Temp.File("tmp/none");
    std::string folder = Temp.File("sub/dir");
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    // The fixture puts back TMPDIR alone, so this test saves the cache variable itself.
    std::optional<std::string> saved = savedCache ? std::optional<std::string>(savedCache) : std::nullopt;
    setenv("TMPDIR", missing.c_str(), 1);
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    TInterfacePtr<IDatabaseConfig> config;
    bool ok = Ask("MySQL", nullptr, Fields{"db", "root", "x", "vendas"}, "btnOk", config);
    // Restored before the first ASSERT, which would leave the test at once and carry the changed
    // variable into later tests.
    if (saved) {
        setenv("XDG_CACHE_HOME", saved->c_str(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(TIniFile(folder + "/VornVeredor.ini").ReadString("MySQL", "Hostname", ""), "db");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
