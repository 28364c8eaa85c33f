#pragma once
// Logging: named loggers with a level threshold, each handing its events to
// its appenders; appenders format a line from a layout; the file appender
// writes one file per creation and day. LogInfo and its companions write
// through a process-wide default logger, which Veredor leaves empty, so
// they write nothing here.

#include "platform/DateTime.h"
#include "platform/Variant.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

// Levels, in order. An event passes a threshold when its level is not above
// it: threshold 7 lets everything through, level 0 passes every threshold.
using TLogLevel = uint8_t;
constexpr TLogLevel llOff = 0;
constexpr TLogLevel llFatal = 1;
constexpr TLogLevel llError = 2;
constexpr TLogLevel llWarn = 3;
constexpr TLogLevel llInfo = 4;
constexpr TLogLevel llDebug = 5;
constexpr TLogLevel llTrace = 6;
constexpr TLogLevel llAll = 7;

// "OFF", "FATAL", "ERROR", "WARN", "INFO", "DEBUG", "TRACE", "ALL"; empty for
// other values.
std::string_view LogLevelName(TLogLevel level);

// The one-character message that appenders write as an empty line.
constexpr std::string_view kLogSeparator = "\x04";

struct TLogEvent {
    std::string Message;
    TLogLevel Level = llInfo;
    std::string LoggerName;
};

class TLogAppender {
public:
    virtual ~TLogAppender() = default;

    std::string Name;          // the class name when made
    TLogLevel Level = llAll;   // threshold
    TLogLevel Level2 = llAll;  // kept for appenders of other programs; not read here
    std::string Layout = "%d [%p] %m";

    // DoAppend when the event passes the threshold; whatever DoAppend raises
    // is swallowed, so a failing appender never reaches the caller of Log.
    void Append(const TLogEvent& event);
    // The layout with "%d" the current time ("HH:MM:SS.ZZZ"), "%p" the level
    // name, "%m" the message and "%c" the logger name (the first of each);
    // an empty message gives an empty text. Only the layout's own
    // placeholders are replaced: a "%c" inside the message stays as it is.
    std::string FormatEvent(const TLogEvent& event) const;

protected:
    explicit TLogAppender(std::string className) : Name(std::move(className)) {}
    virtual void DoAppend(const TLogEvent& event) = 0;
};

class TLogger {
public:
    explicit TLogger(std::string name, TLogLevel level = llAll);
    virtual ~TLogger();
    TLogger(const TLogger&) = delete;
    TLogger& operator=(const TLogger&) = delete;

    std::string Name;
    TLogLevel Level = llAll;  // threshold
    bool Enabled = true;

    virtual void Debug(std::string_view message);

    // When Enabled and Level passes the threshold: the event goes to every
    // appender, in the order they were added.
    void Log(std::string_view message, TLogLevel level);
    void Info(std::string_view message);
    void Warn(std::string_view message);
    void Error(std::string_view message);
    void InfoFmt(std::string_view format, const std::vector<Variant>& args);
    void ErrorFmt(std::string_view format, const std::vector<Variant>& args);
    void DebugFmt(std::string_view format, const std::vector<Variant>& args);
    // The separator message at level 0: an empty line in the appenders.
    void Separator();
    bool IsEnabledFor(TLogLevel level) const;

    // Takes the appender; when one of the same name (compared without regard
    // to case) is already there, the new one is freed instead. Answers the
    // appender kept, or nullptr when it was freed.
    TLogAppender* AddAppender(std::unique_ptr<TLogAppender> appender);
    // Removes and frees the first appender whose name is exactly name.
    void RemoveAppender(std::string_view name);
    // Removes and frees the first appender of exactly class T.
    template <class T>
    void RemoveAppenderByClass() {
        RemoveAppenderByClass(typeid(T));
    }
    void RemoveAppenderByClass(const std::type_info& appenderClass);
    // The appender of that name (compared without regard to case), or nullptr.
    TLogAppender* FindAppender(std::string_view name) const;
    int AppenderCount() const { return int(FAppenders.size()); }

private:
    std::vector<std::unique_ptr<TLogAppender>> FAppenders;
};

// The registry of loggers, made on first use with the logger "ROOT"
// (threshold 7). Loggers live until the program ends. Not guarded: set up
// loggers from one thread.
class TLogManager {
public:
    // The logger of that name (compared without regard to case); a new one
    // (threshold 7) is registered when there is none.
    static TLogger* GetLogger(std::string_view name);
};

// Writes one file per creation: the given name (".log" added when it has no
// extension) with "_", the creation date "YYYYMMDD", "_" and the suffix (or
// the process id) put before the extension; app.log with the tag 1234 on 31
// January 2025 gives app_20250131_1234.log. The folder is created when
// missing, and this appender's own files older than 10 days are deleted.
class TFileAppender : public TLogAppender {
public:
    // Raises DovException when fileName is empty, EInOutError when the file
    // cannot be opened.
    TFileAppender(std::string_view fileName, std::string_view suffix = "");
    // Writes the closing line and an empty line.
    ~TFileAppender() override;

    const std::string& FileName() const { return FFileName; }

protected:
    void DoAppend(const TLogEvent& event) override;

private:
    std::string FFileName;
    std::ofstream FFile;
    bool FOpened = false;
    std::mutex FLock;
};

// Deletes the files of folder that are logs of the file appender named
// baseFileName (its name before the date and tag: "app.log" matches
// "app_20250131_1234.log") and whose modification date is more than days
// days before now. Other files of the folder are never touched; files that
// cannot be deleted stay.
void DeleteOldLogFiles(const std::string& folder, int days, std::string_view baseFileName);

// The process-wide default logger; nothing in Veredor sets it.
extern TLogger* DefaultLogger;

void LogInfo(std::string_view message);
void LogInfoFmt(std::string_view format, const std::vector<Variant>& args);
void LogInfoPair(std::string_view label, std::string_view text);  // "%s: %s"
void LogSeparator();                                              // the separator message at INFO

namespace DovLog {
// The clock of the log lines and file names (the local time by default).
extern TDateTime (*Clock)();
}  // namespace DovLog
