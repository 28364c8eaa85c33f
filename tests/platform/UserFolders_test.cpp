#include "platform/UserFolders.h"

#include "platform/Exception.h"
#include "tests/support/TestSupport.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets the environment variables of a case and restores them afterwards.
class EnvironmentGuard {
public:
    EnvironmentGuard() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            FSaved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~EnvironmentGuard() {
        for (const auto& [name, value] : FSaved) {
            Set(name.c_str(), value);
        }
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    static constexpr const char* kNames[] = {"TMPDIR", "XDG_CACHE_HOME", "HOME"};

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST(UserFolders, UserTempFolderNeverTheSharedTmp) {
    struct Case {
        std::optional<std::string> tmpdir;
        std::optional<std::string> cache;
        std::string home;
        std::string folder;
    };
    const Case cases[] = {
        {"/home/ana/tmp/", "/home/ana/.xdg", "/home/ana", "/home/ana/tmp"},
        {std::nullopt, "/home/ana/.xdg/", "/home/ana", "/home/ana/.xdg"},
        {"", std::nullopt, "/home/ana", "/home/ana/.cache"},
        {"/tmp", std::nullopt, "/home/ana", "/home/ana/.cache"},
        {"/tmp/", "/home/ana/.xdg", "/home/ana", "/home/ana/.xdg"},
        {"/var/tmp", std::nullopt, "/home/ana", "/home/ana/.cache"},
        {std::nullopt, "relative/cache", "/home/ana", "/home/ana/.cache"},  // not absolute: ignored
    };
    EnvironmentGuard guard;
    for (const Case& c : cases) {
        EnvironmentGuard::Set("TMPDIR", c.tmpdir);
        EnvironmentGuard::Set("XDG_CACHE_HOME", c.cache);
        EnvironmentGuard::Set("HOME", c.home);
        EXPECT_EQ(UserFolders::UserTempFolder(), c.folder) << c.tmpdir.value_or("(unset)");
    }
}

TEST(UserFolders, ForceFolderMakesMissingParentsForTheUserOnly) {
    TestSupport::TempDir temp;
    std::string folder = temp.File("a/b/c");
    UserFolders::ForceFolder(folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
    UserFolders::ForceFolder(folder);  // an existing folder is fine

    std::string file = temp.File("file");
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_THROW(UserFolders::ForceFolder(file + "/sub"), EInOutError);
    EXPECT_THROW(UserFolders::ForceFolder(file), EInOutError);
}

}  // namespace
