/*
 * Exercises the logger from level checks to the files on disk. A message must pass the level of
 * its logger and then that of each appender, which formats it by its layout and writes it. A
 * logger owns its appenders and destroys them when they are removed or when it ends. File
 * appenders build their file name from the date and a tag, and clean up their old logs when
 * created. The fixture replaces the global clock, so times and file names can be compared exactly.
 */
#include "foundation/DovLog.h"

#include "foundation/DovExceptions.h"
#include "platform/SysUtils.h"
#include "platform/SystemInfo.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The time every log line of these tests carries. A test changes it to move to another day.
TDateTime gNow;
TDateTime FixedClock() { return gNow; }

// Keeps the formatted lines in memory.
class TListAppender : public TLogAppender {
public:
    // Both pointers are borrowed. The lines must outlive the appender, and the flag, when given,
    // is written by the destructor.
    explicit TListAppender(std::vector<std::string>* lines, bool* destroyed = nullptr)
        : TLogAppender("TListAppender"), FLines(lines), FDestroyed(destroyed) {}
    ~TListAppender() override {
        if (FDestroyed) {
            *FDestroyed = true;
        }
    }

protected:
    // Formatting happens on arrival, so a layout changed later does not alter the lines already
    // kept.
    void DoAppend(const TLogEvent& event) override { FLines->push_back(FormatEvent(event)); }

private:
    std::vector<std::string>* FLines;
    bool* FDestroyed;
};

class TFailingAppender : public TLogAppender {
public:
    TFailingAppender() : TLogAppender("TFailingAppender") {}

protected:
    void DoAppend(const TLogEvent&) override { throw std::runtime_error("disco cheio"); }
};

// Binary mode leaves line ends as they are on disk, since the tests compare exact bytes.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogTest : public ::testing::Test {
protected:
    TestSupport::TempDir dir;
    void SetUp() override {
        // 31 January at 14:05:09.042, the last day of a month, so that adding a day also changes
        // the month.
        gNow = SysUtils::EncodeDateTime(2025, 1, 31, 14, 5, 9, 42);
        DovLog::Clock = &FixedClock;
    }
    void TearDown() override {
        DovLog::Clock = &SysUtils::Now;
        // A test may have pointed this at a logger on its own stack, which is gone by now.
        DefaultLogger = nullptr;
    }
};

TEST_F(LogTest, RegistryFindsLoggersWithoutRegardToCase) {
    TLogger* root = TLogManager::GetLogger("root");
    // The name asked for is "root", yet the logger found keeps its registered spelling.
    EXPECT_EQ(root->Name, "ROOT");
    EXPECT_EQ(root->Level, llAll);
    EXPECT_EQ(TLogManager::GetLogger("ROOT"), root);
    TLogger* mine = TLogManager::GetLogger("Importacao");
    EXPECT_EQ(mine->Name, "Importacao");
    EXPECT_EQ(mine->Level, llAll);
    EXPECT_TRUE(mine->Enabled);
    EXPECT_EQ(TLogManager::GetLogger("IMPORTACAO"), mine);
    EXPECT_NE(mine, root);
}

// Levels run from OFF at 0 to ALL at 7, and a message passes when its level is not above the
// threshold. With llWarn (3), WARN (3) and ERROR (2) pass, while INFO (4) and DEBUG (5) do not.
TEST_F(LogTest, ThresholdsOfLoggerAndAppender) {
    struct Case {
        TLogLevel loggerLevel;
        TLogLevel appenderLevel;
        bool enabled;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {llWarn, llAll, true, {"14:05:09.042 [WARN] w", "14:05:09.042 [ERROR] e"}},
        {llAll, llAll, true,
         {"14:05:09.042 [INFO] i", "14:05:09.042 [WARN] w", "14:05:09.042 [ERROR] e", "14:05:09.042 [DEBUG] d"}},
        {llAll, llError, true, {"14:05:09.042 [ERROR] e"}},
        {llOff, llAll, true, {}},
        {llAll, llAll, false, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        TLogger logger("teste", c.loggerLevel);
        logger.Enabled = c.enabled;
        // AddAppender takes ownership and returns a plain pointer, through which the level is set
        // after the move.
        logger.AddAppender(std::make_unique<TListAppender>(&lines))->Level = c.appenderLevel;
        logger.Info("i");
        logger.Warn("w");
        logger.Error("e");
        logger.Debug("d");
        EXPECT_EQ(lines, c.expected) << int(c.loggerLevel) << "/" << int(c.appenderLevel);
    }
    TLogger logger("teste", llWarn);
    EXPECT_TRUE(logger.IsEnabledFor(llError));
    // Level 0 is within any threshold, which is what lets separators through.
    EXPECT_TRUE(logger.IsEnabledFor(llOff));
    EXPECT_FALSE(logger.IsEnabledFor(llInfo));
}

TEST_F(LogTest, FormattedCalls) {
    std::vector<std::string> lines;
    TLogger logger("Conversao");
    auto* appender = logger.AddAppender(std::make_unique<TListAppender>(&lines));
    logger.InfoFmt("%d itens", {3});
    logger.ErrorFmt("%s falhou", {"Produto"});
    logger.DebugFmt("%s=%d", {"x", 1});
    // The new layout applies from the next message on; the three lines before it keep the default
    // one.
    appender->Layout = "%c - %p - %m - %d";
    logger.Info("ok");
    EXPECT_EQ(lines, (std::vector<std::string>{"14:05:09.042 [INFO] 3 itens", "14:05:09.042 [ERROR] Produto falhou",
                                               "14:05:09.042 [DEBUG] x=1", "Conversao - INFO - ok - 14:05:09.042"}));
}

TEST_F(LogTest, FormatEventReplacesOnlyTheLayoutsPlaceholders) {
    std::vector<std::string> lines;
    TListAppender appender(&lines);
    struct Case {
        const char* layout;
        const char* message;
        const char* expected;
    };
    const Case cases[] = {
        {"%d [%p] %m", "", ""},
        {"%d [%p] %m", "WHERE Nome LIKE '%casa%' 100%d", "14:05:09.042 [INFO] WHERE Nome LIKE '%casa%' 100%d"},
        {"[%c] %m %m", "a%p", "[ROOT] a%p %m"},  // only the first of each
        {"sem marcas", "x", "sem marcas"},
    };
    // Placeholders are replaced in the layout and never in the message text, so a %d or %p inside
    // a logged SQL statement survives. In the third case the first %m becomes "a%p", whose %p
    // stays, and the second %m is left as it is.
    for (const auto& c : cases) {
        appender.Layout = c.layout;
        EXPECT_EQ(appender.FormatEvent({c.message, llInfo, "ROOT"}), c.expected) << c.layout;
    }
}

TEST_F(LogTest, AppendersByName) {
    TLogger logger("x");
    std::vector<std::string> lines;
    bool firstDestroyed = false, secondDestroyed = false;
    auto first = std::make_unique<TListAppender>(&lines, &firstDestroyed);
    // Names must be set before adding, because AddAppender compares them with those already there.
    first->Name = "Memo";
    auto second = std::make_unique<TListAppender>(&lines, &secondDestroyed);
    second->Name = "MEMO";
    EXPECT_NE(logger.AddAppender(std::move(first)), nullptr);
    // "MEMO" equals "Memo" without regard to case, so the second appender is refused with null and
    // destroyed at once.
    EXPECT_EQ(logger.AddAppender(std::move(second)), nullptr);
    EXPECT_TRUE(secondDestroyed);
    EXPECT_FALSE(firstDestroyed);
    EXPECT_EQ(logger.AppenderCount(), 1);
    EXPECT_NE(logger.FindAppender("memo"), nullptr);

    // FindAppender ignores case but RemoveAppender does not, so a name that finds an appender may
    // fail to remove it.
    logger.RemoveAppender("memo");  // exact names only
    EXPECT_EQ(logger.AppenderCount(), 1);
    logger.RemoveAppender("Memo");
    EXPECT_TRUE(firstDestroyed);
    EXPECT_EQ(logger.AppenderCount(), 0);

    // The failing appender is added first, so the line that arrives proves that the loop went on
    // after the exception.
    logger.AddAppender(std::make_unique<TFailingAppender>());
    logger.AddAppender(std::make_unique<TListAppender>(&lines));
    EXPECT_NO_THROW(logger.Info("segue"));  // the failure is swallowed, the next appender still writes
    EXPECT_EQ(lines.size(), 1u);
    logger.RemoveAppenderByClass<TListAppender>();
    EXPECT_EQ(logger.AppenderCount(), 1);
    EXPECT_NE(logger.FindAppender("TFailingAppender"), nullptr);
}

TEST_F(LogTest, FileAppenderNamesItsFile) {
    struct Case {
        const char* given;
        const char* suffix;
        std::string expected;
        std::string name;
    };
    // An empty suffix puts the process id into the file name, and the appender then keeps its
    // class name. A given suffix serves as both tag and appender name.
    const std::string pid = std::to_string(SystemInfo::ProcessId());
    const Case cases[] = {
        {"app.log", "1234", "app_20250131_1234.log", "1234"},
        {"app", "", "app_20250131_" + pid + ".log", "TFileAppender"},
        {"app.txt", "x", "app_20250131_x.txt", "x"},
        {"sub/dir/app", "7", "sub/dir/app_20250131_7.log", "7"},
    };
    // The date and tag go between the stem and the extension, and .log is added when there is
    // none: "app" with tag "7" becomes app_20250131_7.log.
    for (const auto& c : cases) {
        std::string expected = dir.File(c.expected);
        {
            TFileAppender appender(dir.File(c.given), c.suffix);
            EXPECT_EQ(appender.FileName(), expected);
            EXPECT_EQ(appender.Name, c.name);
        }
        EXPECT_TRUE(fs::exists(expected)) << expected;
    }
    // The inner try checks the message and throws again, so that the outer macro can check the
    // type.
    EXPECT_THROW(
        {
            try {
                TFileAppender appender("");
            } catch (const DovException& e) {
                EXPECT_STREQ(e.what(), "Obrigatório informar o nome do arquivo de log!");
                throw;
            }
        },
        DovException);
}

TEST_F(LogTest, FileAppenderWritesLinesSeparatorsAndTheClosingLine) {
    std::string path;
    {
        TLogger logger("arquivo");
        auto* appender = logger.AddAppender(std::make_unique<TFileAppender>(dir.File("app.log"), "t"));
        // The path is copied while the appender exists. The logger destroys it at the end of the
        // block, and that writes the closing line.
        path = static_cast<TFileAppender*>(appender)->FileName();
        logger.Info("primeira");
        logger.Separator();
        appender->Level = llOff;  // the separator is level 0 and still passes
        logger.Separator();
        logger.Error("não passa");
        appender->Level = llAll;
        logger.Warn("ação");
    }
    std::string exe = fs::path(SystemInfo::ExecutablePath()).filename().string();
    // Each of the two separators is one empty line, hence three line ends after "primeira". The
    // closing line names the executable without its folder and is followed by an empty line.
    EXPECT_EQ(ReadFile(path), "14:05:09.042 [INFO] primeira\n\n\n14:05:09.042 [WARN] ação\n14:05:09.042 [INFO] " +
                                  exe + " finalizado em " + SysUtils::DateTimeToStr(gNow) + "\n\n");

    // A second appender of the same day and tag appends to the same file.
    {
        TFileAppender again(dir.File("app.log"), "t");
        // Appended directly, without a logger, so just the appender's own level applies.
        again.Append({"mais", llInfo, "x"});
    }
    EXPECT_NE(ReadFile(path).find("primeira"), std::string::npos);
    EXPECT_NE(ReadFile(path).find("[INFO] mais\n"), std::string::npos);
}

TEST_F(LogTest, ConsecutiveDaysWriteToTwoFiles) {
    std::string first, second;
    {
        TFileAppender appender(dir.File("app.log"), "9");
        first = appender.FileName();
    }
    // A TDateTime counts days, so this is the same time on 1 February.
    gNow = gNow + 1;
    {
        TFileAppender appender(dir.File("app.log"), "9");
        second = appender.FileName();
    }
    EXPECT_EQ(first, dir.File("app_20250131_9.log"));
    EXPECT_EQ(second, dir.File("app_20250201_9.log"));
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
}

// A file is deleted when its name has the appender's stem, an eight-digit date, a non-empty tag
// and the same extension, and it is old enough. Age comes from the time of last writing, not the
// date in the name: app_20250120_123.log is 11 days old by name but was written 9 days ago, and
// stays.
TEST_F(LogTest, OldFileCleanUpTouchesOnlyTheAppendersOwnLogs) {
    struct Case {
        const char* name;
        int ageDays;
        bool kept;
    };
    const Case cases[] = {
        {"app_20240101_123.log", 30, false},  // own and old
        {"app_20240101_x.log", 11, false},
        {"app_20250130_123.log", 1, true},    // own but recent
        {"app_20250120_123.log", 9, true},
        {"outro.log", 30, true},              // other files of the folder
        {"outro_20240101_1.log", 30, true},
        {"app.log", 30, true},
        {"app_2024_1.log", 30, true},
        {"app_20240101_.log", 30, true},
        {"app_20240101_1.txt", 30, true},
        {"dados.fdb", 30, true},
    };
    const auto now = fs::file_time_type::clock::now();
    for (const auto& c : cases) {
        std::ofstream(dir.File(c.name)) << "x";
        // Set after the file is written, since writing renews the time. The extra hour keeps each
        // age clear of a whole-day boundary.
        fs::last_write_time(dir.File(c.name), now - std::chrono::hours(24 * c.ageDays + 1));
    }
    // A directory with a name close to that of a log must not disturb the clean-up.
    fs::create_directory(dir.File("app_20240101_9.log.d"));
    { TFileAppender appender(dir.File("app.log"), "novo"); }
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(dir.File(c.name)), c.kept) << c.name;
    }
    EXPECT_TRUE(fs::exists(dir.File("app_20250131_novo.log")));

    // The same rule when called directly.
    std::ofstream(dir.File("rel_20240101_1.txt")) << "x";
    fs::last_write_time(dir.File("rel_20240101_1.txt"), now - std::chrono::hours(24 * 5));
    // Last written five days ago, the file survives a limit of 10 days and goes with a limit of 4.
    DeleteOldLogFiles(dir.Path().string(), 10, "rel.txt");
    EXPECT_TRUE(fs::exists(dir.File("rel_20240101_1.txt")));
    DeleteOldLogFiles(dir.Path().string(), 4, "rel.txt");
    EXPECT_FALSE(fs::exists(dir.File("rel_20240101_1.txt")));
    EXPECT_TRUE(fs::exists(dir.File("outro.log")));
    // A folder that does not exist is passed over without an error.
    EXPECT_NO_THROW(DeleteOldLogFiles(dir.File("nao-existe"), 10, "app.log"));
}

TEST_F(LogTest, DefaultLoggerCalls) {
    // With no default logger set, the calls do nothing.
    EXPECT_NO_THROW(LogInfo("nada"));
    EXPECT_NO_THROW(LogInfoFmt("%d", {1}));
    EXPECT_NO_THROW(LogInfoPair("a", "b"));
    EXPECT_NO_THROW(LogSeparator());

    std::vector<std::string> lines;
    TLogger logger("padrao");
    logger.AddAppender(std::make_unique<TListAppender>(&lines));
    // The global only borrows the logger, which stays owned by this test.
    DefaultLogger = &logger;
    LogInfo("um");
    LogInfoFmt("%s e %d", {"dois", 3});
    LogInfoPair("Rotina", "Clientes");
    LogSeparator();
    // LogSeparator sends the character \x04 as an INFO message, unlike TLogger::Separator with its
    // level 0. At llWarn the last call is therefore dropped, leaving four lines for five calls.
    logger.Level = llWarn;  // the separator of LogSeparator is an INFO message
    LogSeparator();
    EXPECT_EQ(lines, (std::vector<std::string>{"14:05:09.042 [INFO] um", "14:05:09.042 [INFO] dois e 3",
                                               "14:05:09.042 [INFO] Rotina: Clientes",
                                               "14:05:09.042 [INFO] \x04"}));
}

TEST(LogLevels, Names) {
    const char* names[] = {"OFF", "FATAL", "ERROR", "WARN", "INFO", "DEBUG", "TRACE", "ALL"};
    // Ties the numeric order of the levels to their names, and the thresholds depend on that
    // order.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(LogLevelName(TLogLevel(i)), names[i]);
    }
    // A number past the last level gives an empty name instead of an error.
    EXPECT_EQ(LogLevelName(8), "");
}

}  // namespace
