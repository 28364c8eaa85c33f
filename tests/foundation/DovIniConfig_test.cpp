/*
 * Writes small ini files and checks the database settings and other keys read from them. User name
 * and password may be scrambled or plain, and the defaults in the global IniConfigSettings decide
 * which. Tests change those globals, so the fixture resets them after each one. The settings are a
 * counted object that can outlive the configuration, which is itself uncounted and has to be
 * deleted by its owner.
 */
#include "foundation/DovIniConfig.h"

#include "foundation/DovCrypt.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class IniConfigTest : public ::testing::Test {
protected:
    TestSupport::TempDir dir;
    void TearDown() override { IniConfigSettings = TIniConfigSettings{}; }

    // Binary mode keeps the \r\n and the single-byte characters exactly as given. Each call
    // overwrites the same file, so a configuration has to be done with it before the next call.
    std::string Ini(const std::string& bytes) {
        std::string path = dir.File("Vorn.ini");
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// One value at its default makes both be taken as plain text; they are unscrambled when neither
// is. So joao beside the default password stays joao, while 5F0D9D43 beside a scrambled password
// becomes joao.
TEST_F(IniConfigTest, DatabaseSettingsFromDados) {
    struct Case {
        const char* name;
        std::string file;  // empty: no file at all
        const char* database;
        const char* userName;
        const char* password;
    };
    // Scrambled values under the default ini key 13579.
    const Case cases[] = {
        {"no file", "", "", "sysdba", "pinecrest"},
        {"no [Dados]", "[Opcoes]\r\nEmpresaPadrao=1\r\n", "", "sysdba", "pinecrest"},
        {"plain defaults", "[Dados]\r\nDataBase=srv:C:\\Vorn\\VORN.FDB\r\n", "srv:C:\\Vorn\\VORN.FDB", "sysdba",
         "pinecrest"},
        {"default user keeps a plain password", "[Dados]\r\nUserName=sysdba\r\nPassword=masterkey\r\n", "",
         "sysdba", "masterkey"},
        {"default password keeps a plain user", "[Dados]\r\nUserName=joao\r\nPassword=pinecrest\r\n", "", "joao",
         "pinecrest"},
        {"both scrambled", "[Dados]\r\nUserName=5F0D9D43\r\nPassword=465F6120567787\r\nDataBase=alvo.fdb\r\n",
         "alvo.fdb", "joao", "segredo"},
        {"scrambled Windows-1252 bytes", "[Dados]\r\nUserName=7F5F8BDA\r\nPassword=465F6120567787\r\n", "",
         "João", "segredo"},
        // The comparison with "sysdba" is exact: upper case counts as scrambled
        // and the letters are no hexadecimal digits.
        {"SYSDBA upper case", "[Dados]\r\nUserName=SYSDBA\r\nPassword=465F6120567787\r\n", "",
         "5\xC3\x88" "3", "segredo"},
    };
    for (const auto& c : cases) {
        // An empty text stands for a missing file, which must still give settings with the
        // defaults.
        std::string path = c.file.empty() ? dir.File("ausente.ini") : Ini(c.file);
        TIniConfig config(path);
        auto settings = config.DatabaseConfig();
        ASSERT_TRUE(settings) << c.name;
        EXPECT_EQ(settings->GetServer(), "") << c.name;
        EXPECT_EQ(settings->GetDatabase(), c.database) << c.name;
        EXPECT_EQ(settings->GetUserName(), c.userName) << c.name;
        EXPECT_EQ(settings->GetPassword(), c.password) << c.name;
    }
}

TEST_F(IniConfigTest, KeyAndDefaultPasswordAreSettings) {
    // Set before the configuration is built, so that the missing password falls back to the new
    // default.
    IniConfigSettings.DefaultPassword = "outra";
    {
        TIniConfig config(dir.File("ausente.ini"));
        EXPECT_EQ(config.DatabaseConfig()->GetPassword(), "outra");
    }
    // The default password is still "outra" here, so neither value below matches a default and
    // both are unscrambled with the new key.
    IniConfigSettings.Key = 4242;
    std::string user = StrToHex(Encrypt("maria", 4242));
    std::string password = StrToHex(Encrypt("pinecrest", 4242));  // no longer the default, so scrambled
    TIniConfig config(Ini("[Dados]\r\nUserName=" + user + "\r\nPassword=" + password + "\r\n"));
    EXPECT_EQ(config.DatabaseConfig()->GetUserName(), "maria");
    EXPECT_EQ(config.DatabaseConfig()->GetPassword(), "pinecrest");
}

TEST_F(IniConfigTest, AnswersIDatabaseConfigWithTheTargetSettings) {
    auto* config = new TIniConfig(Ini("[Dados]\r\nDataBase=alvo.fdb\r\n"));
    {
        // The inner block ends these references before the delete below, since self points at the
        // configuration and must not outlive it.
        auto settings = Supports<IDatabaseConfig>(config);
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->GetDatabase(), "alvo.fdb");
        // The interface is answered with the settings object that DatabaseConfig() returns, not
        // with the configuration.
        EXPECT_EQ(settings.Get(), config->DatabaseConfig().Get());
        auto self = Supports<IInterface>(config);
        EXPECT_EQ(self->_Release(), -1);  // the configuration itself is not counted
    }
    // The settings outlive the configuration for whoever still holds them.
    auto kept = config->DatabaseConfig();
    delete config;
    EXPECT_EQ(kept->GetDatabase(), "alvo.fdb");
}

TEST_F(IniConfigTest, ReadsOtherKeys) {
    TIniConfig config(Ini("[DANFCe]\r\nLogo=C:\\Vorn\\logo.bmp\r\nLogoAltura=abc\r\nLogoLargura=90\r\n"));
    EXPECT_EQ(config.ReadString("DANFCe", "Logo", ""), "C:\\Vorn\\logo.bmp");
    EXPECT_EQ(config.ReadInteger("DANFCe", "LogoAltura", 50), 50);  // not a number: the default
    // Section names match without regard to case, so 90 is found under [DANFCe] and the default 77
    // is not used.
    EXPECT_EQ(config.ReadInteger("danfce", "LogoLargura", 77), 90);
    EXPECT_EQ(config.ReadInteger("SNGPC", "TipoUso", 1), 1);
    EXPECT_EQ(config.ReadString("Crystal Reports", "odbc_datasource", "Dovrant"), "Dovrant");
}

}  // namespace
