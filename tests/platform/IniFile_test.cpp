/*
 * Checks TIniFile, which reads and edits ini files while leaving the rest of the file as it was.
 * Changes are held in memory, where reads already see them, until UpdateFile writes the file;
 * Modified tells whether any are pending. The tests therefore follow one path: put exact bytes on
 * disk, open, change, update, then compare the bytes or open the file again. Text is UTF-8 in the
 * program and Windows-1252 on disk, unless the file starts with a byte-order mark. The last part
 * covers failure: a refused or broken write must leave both the old file and the pending changes
 * intact.
 */
#include "platform/IniFile.h"

#include "platform/Exception.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Gives each test a directory of its own, so tests can reuse names such as Vorn.ini, and listing
// the directory shows exactly what a test left behind.
class IniFileTest : public ::testing::Test {
protected:
    TestSupport::TempDir dir;

    // Returns the full path, ready for the TIniFile constructor; a bare name would be looked up in
    // the Windows folder instead.
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        std::string path = dir.File(name);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anyone opens the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Returns the raw bytes, with no decoding or line-end conversion. A file that can't be opened
    // gives an empty string, the same as an empty file.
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
    // Numbers may be decimal or hexadecimal in either the $ or the 0x form: $1F is 31 and 0x10 is
    // 16. Text, an empty value and a missing key all fall back to the default, whereas ReadString
    // returns an empty value as it is.
    EXPECT_EQ(ini.ReadInteger("opcoes", "EmpresaPadrao", 1), 2);
    EXPECT_EQ(ini.ReadInteger("Opcoes", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Opcoes", "HexC", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Opcoes", "Texto", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Opcoes", "Vazio", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Opcoes", "Missing", 7), 7);
    // The stored value is 2, so a number other than 1 also counts as true.
    EXPECT_TRUE(ini.ReadBool("Opcoes", "EmpresaPadrao", false));
    EXPECT_TRUE(ini.ReadBool("Opcoes", "Texto", true));
    EXPECT_TRUE(ini.SectionExists("opcoes"));
    EXPECT_FALSE(ini.SectionExists("Conversao"));
    EXPECT_TRUE(ini.ValueExists("Dados", "empresa"));
    // The second Database line and the commented key are left out.
    EXPECT_EQ(ini.ReadSection("Dados"), (std::vector<std::string>{"Database", "UserName", "Empresa", "Quoted"}));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Dados", "Opcoes"}));
}

// Opening a missing path is not an error, so a program can start without its ini and run on the
// defaults.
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
        // A new key goes after the last line of its section, before the blank line that separates
        // it from the next one.
        ini.WriteString("Dados", "Novo", "C:\\Temp\\x");
        ini.WriteInteger("Conversao", "Porta", 3050);
        ini.WriteBool("Conversao", "Ativo", true);
        ini.DeleteKey("Opcoes", "Hex");
        EXPECT_TRUE(ini.Modified());
        // Read back before UpdateFile, so the value comes from memory.
        EXPECT_EQ(ini.ReadString("Dados", "Novo", ""), "C:\\Temp\\x");
        ini.UpdateFile();
        EXPECT_FALSE(ini.Modified());
    }
    std::string bytes = ReadFile(path);
    // The rewritten line loses the spaces around its equals sign, while untouched lines keep their
    // text, quotes and the repeated key included. Line ends are the exception: the lines that
    // ended in LF alone now end in CR LF. The new section is set off by a blank line.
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
    // The section no longer exists at this point, so it is made anew at the end of the file,
    // without the old Format and Col1 keys.
    ini.WriteString("a.csv", "ColNameHeader", "True");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(path), "[b.csv]\r\nCol1=Y Text\r\n\r\n[a.csv]\r\nColNameHeader=True\r\n");
}

TEST_F(IniFileTest, RefusesWhatWouldChangeOtherLines) {
    TIniFile ini(dir.File("x.ini"));
    // Written as given, this value would add a second line that sets UserName.
    EXPECT_THROW(ini.WriteString("Dados", "Password", "x\r\nUserName=outro"), EInOutError);
    // Reading splits at the equals sign, so this key would come back as a with the value b=x.
    EXPECT_THROW(ini.WriteString("Dados", "a=b", "x"), EInOutError);
    EXPECT_THROW(ini.WriteString("Dados", "", "x"), EInOutError);
    EXPECT_THROW(ini.WriteString("Da]dos", "a", "x"), EInOutError);
    EXPECT_THROW(ini.WriteString("Da\ndos", "a", "x"), EInOutError);
    // A refused write leaves nothing pending, so a later UpdateFile has no half-made change to
    // save.
    EXPECT_FALSE(ini.Modified());
}

TEST_F(IniFileTest, BareNameMeansTheWindowsFolder) {
    WriteFile("Vorn.ini", "[Dados]\r\nDataBase=alvo.fdb\r\n");
    // The folder belongs to the class, not to one object, so it is set before the bare name is
    // opened.
    TIniFile::SetWindowsFolder(dir.Path().string());
    TIniFile ini("Vorn.ini");
    EXPECT_EQ(ini.FileName(), dir.File("Vorn.ini"));
    EXPECT_EQ(ini.ReadString("Dados", "DataBase", ""), "alvo.fdb");
}

TEST_F(IniFileTest, ReadSectionNamesEachKeyOnceInFileOrder) {
    // Many keys, some repeated in other spellings: each name once, the
    // first spelling, in file order.
    std::string text = "[Outra]\r\nK0=x\r\n[Grande]\r\n";
    for (int i = 0; i < 3000; ++i) {
        text += "K" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
        // The repeated name always follows its first spelling, since i / 2 is never above i: at i
        // = 9 the line added is k4, long after K4. The expected count therefore stays at 3000.
        if (i % 3 == 0) text += "k" + std::to_string(i / 2) + "=dup\r\n";
    }
    text += ";K5000=comentada\r\n[grande]\r\nK9999=segunda seção de mesmo nome\r\n";
    TIniFile ini(WriteFile("grande.ini", text));
    std::vector<std::string> keys = ini.ReadSection("GRANDE");
    // Stops the test on a wrong count, because the loop below indexes 3000 entries.
    ASSERT_EQ(keys.size(), 3000u);
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(keys[size_t(i)], "K" + std::to_string(i));
    EXPECT_EQ(ini.ReadSection("outra"), std::vector<std::string>{"K0"});
    EXPECT_TRUE(ini.ReadSection("Nenhuma").empty());
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Outra", "Grande"}));
}

// The file is replaced whole: a reader of the old file sees it unchanged,
// the mode stays, and no scratch file is left beside it.
TEST_F(IniFileTest, UpdateFileReplacesTheFileWhole) {
    std::string path = WriteFile("Vorn.ini", kErpIni);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // Opened before the update and read after it. The stream stays with the old file only if the
    // new one is put in its place; writing into the same file would show here.
    std::ifstream before(path, std::ios::binary);
    TIniFile ini(path);
    ini.WriteString("Dados", "UserName", "outro");
    ini.UpdateFile();
    std::ostringstream old;
    old << before.rdbuf();
    EXPECT_EQ(old.str(), kErpIni);
    EXPECT_EQ(TIniFile(path).ReadString("Dados", "UserName", ""), "outro");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::set<std::string>{"Vorn.ini"});
}

// A write that fails half-way (here: the file-size limit) leaves the old
// file as it was, not cut short.
TEST_F(IniFileTest, FailedWriteLeavesTheOldFile) {
    std::string path = WriteFile("Vorn.ini", kErpIni);
    TIniFile ini(path);
    // Makes the new content longer than the 1024-byte limit set below, while the old file is well
    // under it.
    ini.WriteString("Dados", "Longo", std::string(4000, 'x'));
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process. Ignored, it lets the write fail with an error that
    // UpdateFile can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again without special rights.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool raised = false;
    try {
        ini.UpdateFile();
    } catch (const EInOutError&) {
        raised = true;
    }
    // The limit holds for the whole process, so it is restored before the checks, which is why the
    // exception is only noted in a flag.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(raised);
    EXPECT_EQ(ReadFile(path), kErpIni);
    EXPECT_TRUE(ini.Modified());
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 1u);
}

// A link at the ini's name is never written through: another program's
// file could stand behind it. The link and its target stay as they were,
// and the changes stay pending.
TEST_F(IniFileTest, UpdateFileRefusesALinkAndLeavesItsTarget) {
    std::string target = WriteFile("real.ini", "[Dados]\r\nA=1\r\n");
    std::string link = dir.File("Vorn.ini");
    std::filesystem::create_symlink(target, link);
    TIniFile ini(link);
    ini.WriteString("Dados", "A", "2");
    try {
        ini.UpdateFile();
        FAIL() << "a link was written through";
    } catch (const EInOutError& e) {
        // The message must name the link, the path the user knows, and not only its target.
        EXPECT_NE(e.Message().find(link), std::string::npos) << e.Message();
    }
    // Replacing the file whole would turn the link into a plain file, and writing through it would
    // change the target, so both are checked.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "[Dados]\r\nA=1\r\n");
    EXPECT_TRUE(ini.Modified());
}

// Files saved by editors as UTF-8 start with a byte-order mark: the first
// section is read, the text is UTF-8, and writing keeps both.
TEST_F(IniFileTest, Utf8FileWithByteOrderMarkKeepsItsFirstSection) {
    std::string path = WriteFile("Vorn.ini", "\xEF\xBB\xBF[Dados]\r\nEmpresa=Padaria S\xC3\xA3o Jo\xC3\xA3o\r\n"
                                             "[Opcoes]\r\nX=1\r\n");
    TIniFile ini(path);
    EXPECT_TRUE(ini.SectionExists("Dados"));
    EXPECT_EQ(ini.ReadString("Dados", "Empresa", ""), "Padaria São João");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Dados", "Opcoes"}));
    // The á must be stored as the two bytes C3 A1, as the mark announces, and not as the single
    // Windows-1252 byte E1.
    ini.WriteString("Dados", "Cidade", "Maringá");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(path), "\xEF\xBB\xBF[Dados]\r\nEmpresa=Padaria S\xC3\xA3o Jo\xC3\xA3o\r\nCidade=Maring\xC3\xA1\r\n"
                              "[Opcoes]\r\nX=1\r\n");
}

TEST_F(IniFileTest, CharactersTheCodePageLacksBecomeQuestionMarks) {
    std::string path = dir.File("x.ini");
    TIniFile ini(path);
    ini.WriteString("S", "K", "a日b €");
    ini.UpdateFile();
    // The character that took three bytes in UTF-8 becomes a single question mark, while the euro
    // sign exists in Windows-1252 as byte 80. A new file gets no byte-order mark, and no blank
    // line before its first section.
    EXPECT_EQ(ReadFile(path), "[S]\r\nK=a?b \x80\r\n");
}

}  // namespace
