/*
 * Exercises the path helpers and the text file routines against literal expected results. The path
 * tests are tables of inputs that never touch the disk, except the one that looks up the running
 * executable's folder. The file tests share a fixture with a temporary folder and compare raw
 * bytes on one side and decoded text on the other, because saving normalizes line ends and loading
 * decides the encoding.
 */
#include "foundation/DovFileSystem.h"

#include "platform/Exception.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The suffix test reuses this struct, with the file name in base and the suffix in sub.
struct JoinCase {
    const char* base;
    const char* sub;
    const char* expected;
};

// The base's delimiter wins over the sub path's: "/opt/vorn/" with "Dados\Log\" gives
// "/opt/vorn/Dados/Log". Text without a delimiter gets "/". A blank base adds nothing in front,
// and an empty sub path still leaves the base ending in a delimiter.
TEST(DovFileSystem, JoinPathKeepsOneDelimiterInTheTextsOwnStyle) {
    const JoinCase cases[] = {
        {"C:\\Vorn", "\\Dados\\", "C:\\Vorn\\Dados"},
        {"", "Dados\\", "Dados"},
        {"  ", "Dados\\", "Dados"},
        {"C:\\Vorn\\\\", "\\\\Dados", "C:\\Vorn\\Dados"},
        {"C:\\", "a", "C:\\a"},
        {"/opt/vorn", "dados", "/opt/vorn/dados"},
        {"/opt/vorn/", "/dados/", "/opt/vorn/dados"},
        {"/opt/vorn/", "Dados\\Log\\", "/opt/vorn/Dados/Log"},
        {"vorn", "dados", "vorn/dados"},
        {"/", "etc", "/etc"},
        {"", "/abs/", "/abs"},
        {"C:\\Vorn", "", "C:\\Vorn\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinPath(c.base, c.sub), c.expected) << c.base << " + " << c.sub;
    }
}

// The style found in the first part carries through the later joins, so the closing backslash of
// "b\" is dropped from a "/tmp" path. An empty list gives empty text.
TEST(DovFileSystem, JoinPathsJoinsFromTheLeft) {
    EXPECT_EQ(JoinPaths({"C:\\", "a", "b"}), "C:\\a\\b");
    EXPECT_EQ(JoinPaths({"/tmp", "a", "b\\"}), "/tmp/a/b");
    EXPECT_EQ(JoinPaths({"x", "y"}), "x/y");
    EXPECT_EQ(JoinPaths({}), "");
}

TEST(DovFileSystem, CombineAddsMissingDelimiterAndDropsLeadingOne) {
    const JoinCase cases[] = {
        {"C:\\Dados", "schema.ini", "C:\\Dados\\schema.ini"},
        {"C:\\Dados", "\\clientes.csv", "C:\\Dados\\clientes.csv"},
        {"C:\\Dados\\", "schema.ini", "C:\\Dados\\schema.ini"},
        {"/srv/dados", "/clientes.csv", "/srv/dados/clientes.csv"},
        {"/srv/dados/", "schema.ini", "/srv/dados/schema.ini"},
        // An empty folder leaves a bare name relative instead of rooting it.
        {"", "schema.ini", "schema.ini"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TPath::Combine(c.base, c.sub), c.expected) << c.base << " + " << c.sub;
    }
}

// The suffix goes before the last dot of the last path part, or at the end when that part has no
// dot.
TEST(DovFileSystem, FileNameSuffixGoesBeforeTheExtension) {
    const JoinCase cases[] = {
        {"log.txt", "_1", "log_1.txt"},
        {"app.log", "_20250131_1234", "app_20250131_1234.log"},
        {"/var/log/app.log", "_1", "/var/log/app_1.log"},
        {"semextensao", "_1", "semextensao_1"},
        {"a.b.c", "_x", "a.b_x.c"},
        // Only the extension at the end moves: a folder or name part that
        // holds the same text stays as it is.
        {"/srv/my.logs/app.log", "_1", "/srv/my.logs/app_1.log"},
        {"C:\\a.txt\\b.txt", "_1", "C:\\a.txt\\b_1.txt"},
        {"/srv/v1.2/app", "_1", "/srv/v1.2/app_1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddFileNameSuffix(c.base, c.sub), c.expected) << c.base;
    }
}

// A dot counts only in the last path part and only with text after it, so "app." has no extension
// while ".hidden" does.
TEST(DovFileSystem, HasExtension) {
    const std::pair<const char*, bool> cases[] = {
        {"app.log", true},      {"app", false},         {"app.", false},          {"/srv/v1.2/app", false},
        {"C:\\a.b\\c", false},  {"C:\\a\\c.txt", true}, {"", false},              {"dir/.hidden", true},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(HasExtension(name), expected) << name;
    }
}

TEST(DovFileSystem, AppPathIsTheExecutablesFolder) {
    std::string path = AppPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // Ties the test to the name of its own executable, so renaming the build target breaks this
    // line.
    EXPECT_TRUE(std::filesystem::exists(path + "foundation_DovFileSystem_test"));
    std::string parent = AppParentPath();
    // AppPath ends in "/", so the first parent_path only strips that delimiter and the second one
    // climbs a folder.
    EXPECT_EQ(std::filesystem::path(parent), std::filesystem::path(path).parent_path().parent_path());
    EXPECT_NE(parent.back(), '/');
}

class TextFiles : public ::testing::Test {
protected:
    TestSupport::TempDir dir;

    // Binary mode keeps the line ends as stored, which a text-mode read could translate on some
    // platforms.
    std::string bytesOf(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// A lone CR, a lone LF and a CR LF pair each count as one line end, and a last line without one
// gains it. Empty text writes no bytes at all.
TEST_F(TextFiles, SaveWritesCrLfLinesAndReplacesTheFile) {
    std::string name = dir.File("a.txt");
    const std::pair<const char*, const char*> cases[] = {
        {"um\ndois", "um\r\ndois\r\n"},
        {"um\r\ndois\r\n", "um\r\ndois\r\n"},
        {"a\rb\n\nc", "a\r\nb\r\n\r\nc\r\n"},
        {"ação", "ação\r\n"},
        {"", ""},
    };
    for (const auto& [text, bytes] : cases) {
        SaveTextFile(text, name);
        EXPECT_EQ(bytesOf(name), bytes) << text;
    }
}

// Byte E3 followed by "o" is not valid UTF-8, so the loader reads it as Windows-1252 "ã".
// FileToStream does no such conversion and hands over the stored bytes.
TEST_F(TextFiles, LoadReadsBackAndTakesStrayBytesAsWindows1252) {
    std::string name = dir.File("b.txt");
    SaveTextFile("linha 1\nação", name);
    EXPECT_EQ(LoadTextFile(name), "linha 1\r\nação\r\n");
    {
        std::ofstream out(name, std::ios::binary);
        out << "S\xE3o Paulo";
    }
    EXPECT_EQ(LoadTextFile(name), "São Paulo");
    auto stream = FileToStream(name);
    EXPECT_EQ(stream->str(), "S\xE3o Paulo");
    std::string first;
    *stream >> first;
    EXPECT_EQ(first, "S\xE3o");
}

TEST_F(TextFiles, EmptyFileGivesEmptyText) {
    std::string name = dir.File("empty.txt");
    std::ofstream(name).close();
    EXPECT_EQ(LoadTextFile(name), "");
}

TEST_F(TextFiles, MissingFileAndUnwritablePlaceRaise) {
    EXPECT_THROW(LoadTextFile(dir.File("missing.txt")), EInOutError);
    EXPECT_THROW(SaveTextFile("x", dir.File("no/such/folder/x.txt")), EInOutError);
}

}  // namespace
