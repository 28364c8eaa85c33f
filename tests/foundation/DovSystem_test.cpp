/*
 * Checks what the program reports about itself and its host: the version block, the computer name
 * and the user name. String lookups answer an empty text where a file, block or key is absent,
 * while FileVersion raises EOSError for such files. The computer name is tried in one child
 * process per case, which sends its answer back through a pipe. Where the system or the login does
 * not allow a check, the test skips instead of failing.
 */
#include "foundation/DovSystem.h"

#include "platform/Exception.h"
#include "platform/SystemInfo.h"
#include "platform/Utf8.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace {

TEST(DovSystem, TheProgramsVersionBlock) {
    EXPECT_EQ(ProductName(), "Veredor");
    EXPECT_EQ(AppFileVersion(), "0.1.0.0");
    std::string exe = SystemInfo::ExecutablePath();
    EXPECT_EQ(FileVersion(exe), "0.1.0.0");
    EXPECT_EQ(VersionInfoString(exe, "ProductName"), "Veredor");
    EXPECT_EQ(VersionInfoString(exe, "NoSuchKey"), "");
}

TEST(DovSystem, OtherFilesHaveNoVersionBlock) {
    TestSupport::TempDir dir;
    std::string other = dir.File("other.bin");
    std::ofstream(other) << "x";
    EXPECT_EQ(VersionInfoString(other, "ProductName"), "");
    EXPECT_EQ(VersionInfoString(dir.File("missing"), "ProductName"), "");
    EXPECT_THROW(FileVersion(other), EOSError);
    EXPECT_THROW(FileVersion(dir.File("missing")), EOSError);
}

// The machine's name as a 16-character buffer holds it: 15 characters (not
// bytes). Host names are set in a child process with a name space of its
// own, so the machine's name is never touched.
TEST(DovSystem, ComputerNameKeepsFifteenCharacters) {
    struct Case {
        const char* host;
        const char* expected;
    };
    const Case cases[] = {
        {"caixa01", "caixa01"},
        {"loja-matriz-001", "loja-matriz-001"},  // exactly 15
        {"loja-matriz-0012", "loja-matriz-001"},
        {"loja-matriz-caixa-principal", "loja-matriz-cai"},
        {"m\xC3\xA1quina-do-caixa-7", "m\xC3\xA1quina-do-caix"},  // "á" is one character
    };
    for (const Case& c : cases) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            // Stands for failure until a real name replaces it. The parent turns it into a skip,
            // so no case may expect this single byte.
            std::string answer = "\x01";  // no name space of its own here
            if (unshare(CLONE_NEWUTS) == 0 && sethostname(c.host, std::strlen(c.host)) == 0) {
                answer = ComputerName();
            }
            (void)!write(fds[1], answer.data(), answer.size());
            // _exit leaves without running exit handlers or flushing the stdio buffers that fork
            // copied, which could print the parent's pending output twice.
            _exit(0);
        }
        // The parent drops its own write end first: read reports end of input only once every
        // write end is closed.
        close(fds[1]);
        std::string answer;
        char buffer[256];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, size_t(n));
        close(fds[0]);
        waitpid(child, nullptr, 0);
        if (answer == "\x01") GTEST_SKIP() << "no UTS name space can be made here (needs CAP_SYS_ADMIN)";
        EXPECT_EQ(answer, c.expected) << c.host;
    }
}

TEST(DovSystem, ShortLoginNamesStayWhole) {
    std::string login = SystemInfo::LoginName();
    if (login.empty() || Utf8::Length(login) > 15) GTEST_SKIP() << "the login name is empty or long: " << login;
    EXPECT_EQ(WindowsUserName(), login);
}

}  // namespace
