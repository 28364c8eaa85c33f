#include "platform/IniFile.h"

#include "platform/Exception.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    TestSupport::TempDir dir;

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        std::string path = dir.File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// A file as the ERP writes it: Windows-1252, CR LF, backslashes in paths.
const char kErpIni[] =
    "; arquivo do sistema\r\n"
    "[Dados]\r\n"
    "Database=localhost:C:\\Vorn\\Dados\\VORN.FDB\r\n"
    "UserName = sysdba \r\n"
    "Empresa=Padaria S\xE3o Jo\xE3o\r\n"
    "Quoted=\"  com aspas  \"\r\n"
    "Database=segunda\r\n"
    ";Comentada=1\r\n"
    "\r\n"
    "[Opcoes]\n"
    "EmpresaPadrao=2\n"
    "Hex=$1F\n"
    "HexC=0x10\n"
    "Texto=abc\n"
    "Vazio=\n";

TEST_F(IniFileTest, ReadsTheErpFile) {
    TIniFile ini(WriteFile("Vorn.ini", kErpIni));
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Dados", "Database", "localhost:C:\\Vorn\\Dados\\VORN.FDB"},  // backslashes literal, first key wins
        {"DADOS", "database", "localhost:C:\\Vorn\\Dados\\VORN.FDB"},  // case does not matter
        {"Dados", "UserName", "sysdba"},                               // trimmed
        {"Dados", "Empresa", "Padaria São João"},                      // Windows-1252 read as UTF-8
        {"Dados", "Quoted", "  com aspas  "},
        {"Dados", "Comentada", "(padrão)"},
        {"Dados", "Missing", "(padrão)"},
        {"Nada", "Database", "(padrão)"},
        {"Opcoes", "Vazio", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadString(c.section, c.key, "(padrão)"), c.expected) << c.section << "/" << c.key;
    }
    EXPECT_EQ(ini.ReadInteger("opcoes", "EmpresaPadrao", 1), 2);
    EXPECT_EQ(ini.ReadInteger("Opcoes", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Opcoes", "HexC", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Opcoes", "Texto", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Opcoes", "Vazio", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Opcoes", "Missing", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Opcoes", "EmpresaPadrao", false));
    EXPECT_TRUE(ini.ReadBool("Opcoes", "Texto", true));
    EXPECT_TRUE(ini.SectionExists("opcoes"));
    EXPECT_FALSE(ini.SectionExists("Conversao"));
    EXPECT_TRUE(ini.ValueExists("Dados", "empresa"));
    EXPECT_EQ(ini.ReadSection("Dados"), (std::vector<std::string>{"Database", "UserName", "Empresa", "Quoted"}));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Dados", "Opcoes"}));
}

TEST_F(IniFileTest, MissingFileReadsAsEmpty) {
    TIniFile ini(dir.File("nao-existe.ini"));
    EXPECT_EQ(ini.ReadString("Dados", "UserName", "sysdba"), "sysdba");
    EXPECT_TRUE(ini.ReadSections().empty());
    ini.UpdateFile();  // nothing pending: no file is made
    EXPECT_FALSE(std::filesystem::exists(dir.File("nao-existe.ini")));
}

TEST_F(IniFileTest, WritesKeepTheRestOfTheFile) {
    std::string path = WriteFile("Vorn.ini", kErpIni);
    {
        TIniFile ini(path);
        ini.WriteString("dados", "USERNAME", "João");  // existing key, its spelling stays
        ini.WriteString("Dados", "Novo", "C:\\Temp\\x");
        ini.WriteInteger("Conversao", "Porta", 3050);
        ini.WriteBool("Conversao", "Ativo", true);
        ini.DeleteKey("Opcoes", "Hex");
        EXPECT_TRUE(ini.Modified());
        EXPECT_EQ(ini.ReadString("Dados", "Novo", ""), "C:\\Temp\\x");
        ini.UpdateFile();
        EXPECT_FALSE(ini.Modified());
    }
    std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes,
              "; arquivo do sistema\r\n"
              "[Dados]\r\n"
              "Database=localhost:C:\\Vorn\\Dados\\VORN.FDB\r\n"
              "UserName=Jo\xE3o\r\n"
              "Empresa=Padaria S\xE3o Jo\xE3o\r\n"
              "Quoted=\"  com aspas  \"\r\n"
              "Database=segunda\r\n"
              ";Comentada=1\r\n"
              "Novo=C:\\Temp\\x\r\n"
              "\r\n"
              "[Opcoes]\r\n"
              "EmpresaPadrao=2\r\n"
              "HexC=0x10\r\n"
              "Texto=abc\r\n"
              "Vazio=\r\n"
              "\r\n"
              "[Conversao]\r\n"
              "Porta=3050\r\n"
              "Ativo=1\r\n");
    TIniFile again(path);
    EXPECT_EQ(again.ReadString("Dados", "UserName", ""), "João");
    EXPECT_EQ(again.ReadInteger("Conversao", "Porta", 0), 3050);
}

TEST_F(IniFileTest, EraseSectionKeepsTheOthers) {
    std::string path = WriteFile("schema.ini", "[a.csv]\r\nFormat=CSVDelimited\r\nCol1=X Text\r\n[b.csv]\r\nCol1=Y Text\r\n");
    TIniFile ini(path);
    ini.EraseSection("A.CSV");
    ini.WriteString("a.csv", "ColNameHeader", "True");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(path), "[b.csv]\r\nCol1=Y Text\r\n\r\n[a.csv]\r\nColNameHeader=True\r\n");
}

TEST_F(IniFileTest, RefusesWhatWouldChangeOtherLines) {
    TIniFile ini(dir.File("x.ini"));
    EXPECT_THROW(ini.WriteString("Dados", "Password", "x\r\nUserName=outro"), EInOutError);
    EXPECT_THROW(ini.WriteString("Dados", "a=b", "x"), EInOutError);
    EXPECT_THROW(ini.WriteString("Dados", "", "x"), EInOutError);
    EXPECT_THROW(ini.WriteString("Da]dos", "a", "x"), EInOutError);
    EXPECT_THROW(ini.WriteString("Da\ndos", "a", "x"), EInOutError);
    EXPECT_FALSE(ini.Modified());
}

TEST_F(IniFileTest, BareNameMeansTheWindowsFolder) {
    WriteFile("Vorn.ini", "[Dados]\r\nDataBase=alvo.fdb\r\n");
    TIniFile::SetWindowsFolder(dir.Path().string());
    TIniFile ini("Vorn.ini");
    EXPECT_EQ(ini.FileName(), dir.File("Vorn.ini"));
    EXPECT_EQ(ini.ReadString("Dados", "DataBase", ""), "alvo.fdb");
}

TEST_F(IniFileTest, CharactersTheCodePageLacksBecomeQuestionMarks) {
    std::string path = dir.File("x.ini");
    TIniFile ini(path);
    ini.WriteString("S", "K", "a日b €");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(path), "[S]\r\nK=a?b \x80\r\n");
}

}  // namespace
