/*
 * Checks how the temporary and lock folders are chosen from the environment, and how folders are
 * made on disk. The choosing tests set variables and compare the path that comes back; the making
 * tests work inside a temporary directory and read modes and owners with stat or lstat. A test
 * that changes variables first creates an EnvironmentGuard, whose destructor puts the old values
 * back even when an assertion leaves the test early. Checks that need a folder owned by another
 * user run only as root.
 */
#include "platform/UserFolders.h"

#include "platform/Exception.h"
#include "tests/support/TestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets the environment variables of a case and restores them afterwards.
class EnvironmentGuard {
public:
    // Records an unset variable as nullopt, not as an empty text, so that the destructor can
    // remove it again instead of leaving it defined but empty. The values are copied as
    // std::string because later setenv calls may invalidate the pointers from getenv.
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
    // nullopt removes the variable, while an empty string leaves it defined and empty. The cases
    // below use both for TMPDIR.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Only these variables are saved and restored. A test that sets another one must add it here,
    // or its value stays for the tests that run after it.
    static constexpr const char* kNames[] = {"TMPDIR", "XDG_CACHE_HOME", "HOME", "XDG_RUNTIME_DIR"};

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// The mode is set by chmod after the folder exists because the umask cuts the mode at creation:
// with a umask of 022, a folder meant to be 0777 would come out as 0755 and the cases for shared
// folders would test nothing.
std::string makeFolder(const TestSupport::TempDir& temp, const std::string& name, mode_t mode) {
    std::string folder = temp.File(name);
    std::filesystem::create_directory(folder);
    chmod(folder.c_str(), mode);
    return folder;
}

TEST(UserFolders, UserTempFolderTakesOnlyAPrivateTmpdir) {
    TestSupport::TempDir temp;
    std::string own = makeFolder(temp, "own", 0700);
    std::string readable = makeFolder(temp, "readable", 0755);
    std::string everyone = makeFolder(temp, "everyone", 0777);
    // The sticky bit stops users from deleting each other's files but still lets anyone create new
    // ones, so this folder must be refused like the plain 0777 one.
    std::string sticky = makeFolder(temp, "sticky", 01777);
    std::string group = makeFolder(temp, "group", 0770);
    std::string link = temp.File("link");
    std::filesystem::create_directory_symlink(own, link);
    // Expected paths are resolved as well, so the comparison holds even if the temporary directory
    // is itself reached through a link.
    auto real = [](const std::string& path) { return std::filesystem::canonical(path).string(); };
    struct Case {
        std::optional<std::string> tmpdir;
        std::optional<std::string> cache;
        std::string folder;
    };
    const Case cases[] = {
        {own + "/", "/home/ana/.xdg", real(own)},
        {readable, std::nullopt, real(readable)},  // others may read it, not write to it
        {link, std::nullopt, real(own)},           // the folder itself, not the link that could be changed
        {everyone, std::nullopt, "/home/ana/.cache"},
        {sticky, std::nullopt, "/home/ana/.cache"},
        {group, std::nullopt, "/home/ana/.cache"},
        {temp.File("missing"), std::nullopt, "/home/ana/.cache"},
        {std::nullopt, "/home/ana/.xdg/", "/home/ana/.xdg"},
        {"", std::nullopt, "/home/ana/.cache"},
        {"/tmp", std::nullopt, "/home/ana/.cache"},
        {"/tmp/", "/home/ana/.xdg", "/home/ana/.xdg"},
        {"/var/tmp", std::nullopt, "/home/ana/.cache"},
        {std::nullopt, "relative/cache", "/home/ana/.cache"},  // not absolute: ignored
    };
    // Declared after temp and so destroyed before it: the variables are back before the directory
    // object goes.
    EnvironmentGuard guard;
    for (const Case& c : cases) {
        // Each case sets all three variables, with nullopt clearing one, so no value is carried
        // over from the case before.
        EnvironmentGuard::Set("TMPDIR", c.tmpdir);
        EnvironmentGuard::Set("XDG_CACHE_HOME", c.cache);
        EnvironmentGuard::Set("HOME", std::string("/home/ana"));
        EXPECT_EQ(UserFolders::UserTempFolder(), c.folder) << c.tmpdir.value_or("(unset)");
    }
}

TEST(UserFolders, UserTempFolderRefusesAnotherUsersFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    TestSupport::TempDir temp;
    // With mode 0700 the permissions are as strict as those of the accepted "own" folder above,
    // which leaves the owner as the only reason to refuse.
    std::string theirs = makeFolder(temp, "theirs", 0700);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    EnvironmentGuard guard;
    EnvironmentGuard::Set("TMPDIR", theirs);
    EnvironmentGuard::Set("XDG_CACHE_HOME", std::nullopt);
    EnvironmentGuard::Set("HOME", std::string("/home/ana"));
    EXPECT_EQ(UserFolders::UserTempFolder(), "/home/ana/.cache");
}

// The embedded engine's lock files: a folder only this user can reach,
// never one another user could have made or pointed elsewhere.
TEST(UserFolders, EngineLockFolderIsPrivate) {
    EnvironmentGuard guard;
    // The runtime folder wins over the cache folder set beside it, and its trailing slash must not
    // end up doubled in the result.
    EnvironmentGuard::Set("XDG_RUNTIME_DIR", std::string("/run/user/1000/"));
    EnvironmentGuard::Set("XDG_CACHE_HOME", std::string("/home/ana/.xdg"));
    EXPECT_EQ(UserFolders::EngineLockFolder(), "/run/user/1000/veredor-firebird");
    EnvironmentGuard::Set("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(UserFolders::EngineLockFolder(), "/home/ana/.xdg/veredor-firebird");
    // A relative runtime folder counts as unset. With no cache variable either, the choice falls
    // through to .cache under HOME.
    EnvironmentGuard::Set("XDG_RUNTIME_DIR", std::string("relative"));
    EnvironmentGuard::Set("XDG_CACHE_HOME", std::nullopt);
    EnvironmentGuard::Set("HOME", std::string("/home/ana"));
    EXPECT_EQ(UserFolders::EngineLockFolder(), "/home/ana/.cache/veredor-firebird");
}

TEST(UserFolders, ForcePrivateFolderMakesOrChecksTheUsersOwnFolder) {
    TestSupport::TempDir temp;
    std::string made = temp.File("a/b/lock");
    UserFolders::ForcePrivateFolder(made);
    struct stat info {};
    // lstat does not follow links, so a link left at this path would fail the directory check. The
    // mask 07777 also covers the setuid, setgid and sticky bits, so the mode must be exactly 0700.
    ASSERT_EQ(lstat(made.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, geteuid());
    UserFolders::ForcePrivateFolder(made);  // already there and private: fine

    // Mode 0755 is good enough for UserTempFolder, but not here, where others may not even read
    // the folder.
    std::string open = makeFolder(temp, "open", 0755);
    std::string link = temp.File("link");
    std::filesystem::create_directory_symlink(made, link);  // even to a private folder
    std::string file = temp.File("file");
    std::fclose(std::fopen(file.c_str(), "w"));
    // Besides the open folder and the link, this covers a plain file, a path whose parent is a
    // file, and an empty path.
    for (const std::string& refused : {open, link, file, file + "/sub", std::string()}) {
        EXPECT_THROW(UserFolders::ForcePrivateFolder(refused), EInOutError) << refused;
    }
    ASSERT_EQ(lstat(open.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);  // refused, not changed
    if (geteuid() == 0) {
        std::string theirs = makeFolder(temp, "theirs", 0700);
        ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
        EXPECT_THROW(UserFolders::ForcePrivateFolder(theirs), EInOutError);
    }
}

TEST(UserFolders, ForceFolderMakesMissingParentsForTheUserOnly) {
    TestSupport::TempDir temp;
    std::string folder = temp.File("a/b/c");
    UserFolders::ForceFolder(folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // Tests just the group and other bits, so the owner's bits are left open.
    EXPECT_EQ(info.st_mode & 0077, 0u);
    UserFolders::ForceFolder(folder);  // an existing folder is fine

    std::string file = temp.File("file");
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // The first path fails because its parent is a file. The second exists already, but existing
    // is not enough: it must be a directory.
    EXPECT_THROW(UserFolders::ForceFolder(file + "/sub"), EInOutError);
    EXPECT_THROW(UserFolders::ForceFolder(file), EInOutError);
}

}  // namespace
