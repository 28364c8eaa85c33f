/*
 * Filters log messages through two thresholds, first the logger's and then each appender's, and
 * writes those that pass to dated text files. A logger wraps text, level and its own name in an
 * event and hands it to its appenders in the order they were added. Loggers are made on first
 * request and kept in one process-wide registry. The free functions at the end write to
 * DefaultLogger and do nothing while it is null.
 */
#include "foundation/DovLog.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFileSystem.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/SystemInfo.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

TLogger* DefaultLogger = nullptr;

namespace DovLog {
// Source of the line times and of the date in file names; it can be pointed at another function.
// The age test in DeleteOldLogFiles uses the file system's clock instead.
TDateTime (*Clock)() = &SysUtils::Now;
}  // namespace DovLog

namespace {

// Indexed by the numeric level, so the order has to match TLogLevel.
constexpr std::string_view kLevelNames[] = {"OFF", "FATAL", "ERROR", "WARN", "INFO", "DEBUG", "TRACE", "ALL"};

// Lower numbers are more severe: a threshold of WARN (3) lets ERROR (2) through and stops INFO
// (4).
bool Passes(TLogLevel level, TLogLevel threshold) { return level <= threshold; }

std::string TimeText(TDateTime when) {
    int h, n, s, z;
    SysUtils::DecodeTime(when, h, n, s, z);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", h, n, s, z);
    return buffer;
}

std::string DateTag(TDateTime when) {
    int y, m, d;
    SysUtils::DecodeDate(when, y, m, d);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", y, m, d);
    return buffer;
}

std::string ExecutableName() {
    try {
        return fs::path(SystemInfo::ExecutablePath()).filename().string();
    } catch (...) {
        return "";
    }
}

// Names compared without regard to case.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return SysUtils::AnsiUpperCase(a) < SysUtils::AnsiUpperCase(b);
    }
};

// Built on first use and never deleted, so loggers stay valid while static objects are being
// destroyed. Names that differ only in case share one logger, which keeps the spelling it was
// first requested with.
std::map<std::string, std::unique_ptr<TLogger>, NoCaseLess>& Registry() {
    static auto* registry = [] {
        auto* r = new std::map<std::string, std::unique_ptr<TLogger>, NoCaseLess>();
        r->emplace("ROOT", std::make_unique<TLogger>("ROOT", llAll));
        return r;
    }();
    return *registry;
}

// Empty text also answers true; isOwnLog checks the length before asking.
bool IsDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

std::string_view LogLevelName(TLogLevel level) {
    return level < std::size(kLevelNames) ? kLevelNames[level] : std::string_view();
}

// --- TLogAppender --------------------------------------------------------

void TLogAppender::Append(const TLogEvent& event) {
    if (!Passes(event.Level, Level)) {
        return;
    }
    try {
        DoAppend(event);
    } catch (...) {
        // A full disk or a closed file must not break the caller's work.
    }
}

// Only the layout is searched, not the inserted values, so a message containing "%c" is written
// unchanged. A token repeated in the layout stays as literal text after its first occurrence. With
// "%d %m" the tokens are at 0 and 3: the time goes in, the space at 2 is copied, the message
// follows.
std::string TLogAppender::FormatEvent(const TLogEvent& event) const {
    if (event.Message.empty()) {
        return "";
    }
    struct Placeholder {
        std::string_view token;
        std::string value;
        size_t at = std::string::npos;
    };
    Placeholder placeholders[] = {
        {"%d", TimeText(DovLog::Clock())},
        {"%p", std::string(LogLevelName(event.Level))},
        {"%m", event.Message},
        {"%c", event.LoggerName},
    };
    // The first occurrence of each token in the layout itself (two tokens
    // cannot overlap: each is "%" and a letter).
    for (auto& p : placeholders) {
        // A token missing from the layout gets npos, which i never reaches.
        p.at = Layout.find(p.token);
    }
    std::string out;
    for (size_t i = 0; i < Layout.size();) {
        auto hit = std::find_if(std::begin(placeholders), std::end(placeholders),
                                [&](const Placeholder& p) { return p.at == i; });
        if (hit != std::end(placeholders)) {
            out += hit->value;
            i += 2;
        } else {
            out += Layout[i++];
        }
    }
    return out;
}

// --- TLogger -------------------------------------------------------------

TLogger::TLogger(std::string name, TLogLevel level) : Name(std::move(name)), Level(level) {}

TLogger::~TLogger() = default;

void TLogger::Debug(std::string_view message) { Log(message, llDebug); }

void TLogger::Log(std::string_view message, TLogLevel level) {
    if (!Enabled || !Passes(level, Level)) {
        return;
    }
    TLogEvent event{std::string(message), level, Name};
    for (auto& appender : FAppenders) {
        appender->Append(event);
    }
}

void TLogger::Info(std::string_view message) { Log(message, llInfo); }
void TLogger::Warn(std::string_view message) { Log(message, llWarn); }
void TLogger::Error(std::string_view message) { Log(message, llError); }

void TLogger::InfoFmt(std::string_view format, const std::vector<Variant>& args) {
    Info(SysUtils::Format(format, args));
}
void TLogger::ErrorFmt(std::string_view format, const std::vector<Variant>& args) {
    Error(SysUtils::Format(format, args));
}
void TLogger::DebugFmt(std::string_view format, const std::vector<Variant>& args) {
    Debug(SysUtils::Format(format, args));
}

// Sent at the lowest level, so the logger's threshold does not hold it back; a logger that is not
// Enabled still drops it.
void TLogger::Separator() { Log(kLogSeparator, llOff); }

bool TLogger::IsEnabledFor(TLogLevel level) const { return Passes(level, Level); }

// Takes ownership; the plain pointer returned is valid until the appender is removed or the logger
// is destroyed. File appenders made without a suffix all have the same name, so a logger accepts
// just one of them.
TLogAppender* TLogger::AddAppender(std::unique_ptr<TLogAppender> appender) {
    if (!appender || FindAppender(appender->Name)) {
        return nullptr;  // the unique_ptr frees it
    }
    FAppenders.push_back(std::move(appender));
    return FAppenders.back().get();
}

void TLogger::RemoveAppender(std::string_view name) {
    auto it = std::find_if(FAppenders.begin(), FAppenders.end(), [&](const auto& a) { return a->Name == name; });
    if (it != FAppenders.end()) {
        FAppenders.erase(it);
    }
}

// Compares the exact class, so an appender of a derived class does not match, and removes the
// first match only.
void TLogger::RemoveAppenderByClass(const std::type_info& appenderClass) {
    auto it = std::find_if(FAppenders.begin(), FAppenders.end(),
                           [&](const auto& a) { return typeid(*a) == appenderClass; });
    if (it != FAppenders.end()) {
        FAppenders.erase(it);
    }
}

TLogAppender* TLogger::FindAppender(std::string_view name) const {
    for (const auto& a : FAppenders) {
        if (SysUtils::AnsiSameText(a->Name, name)) {
            return a.get();
        }
    }
    return nullptr;
}

// --- TLogManager ---------------------------------------------------------

TLogger* TLogManager::GetLogger(std::string_view name) {
    auto& registry = Registry();
    std::string key(name);
    auto it = registry.find(key);
    if (it == registry.end()) {
        // A new logger has no appender, so its messages go nowhere until AddAppender is called.
        // The registry owns it; callers must not delete the pointer.
        it = registry.emplace(key, std::make_unique<TLogger>(key, llAll)).first;
    }
    return it->second.get();
}

// --- TFileAppender -------------------------------------------------------

TFileAppender::TFileAppender(std::string_view fileName, std::string_view suffix) : TLogAppender("TFileAppender") {
    if (fileName.empty()) {
        throw DovException("Obrigatório informar o nome do arquivo de log!");
    }
    // The suffix doubles as the appender's name, which lets one logger hold several file appenders
    // with different suffixes.
    if (!suffix.empty()) {
        Name = std::string(suffix);
    }
    std::string name(fileName);
    if (!HasExtension(name)) {
        name += ".log";
    }
    fs::path folder = fs::path(name).parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder);
    }
    DeleteOldLogFiles(folder.empty() ? std::string(".") : folder.string(), 10, fs::path(name).filename().string());

    // Without a suffix the process id keeps processes running side by side in separate files.
    // "erp.log" with suffix "nfe" on 5 March 2024 becomes "erp_20240305_nfe.log". The date is
    // taken once, so a run past midnight stays in the same file.
    std::string tag = suffix.empty() ? std::to_string(SystemInfo::ProcessId()) : std::string(suffix);
    FFileName = AddFileNameSuffix(name, "_" + DateTag(DovLog::Clock()) + "_" + tag);
    // Append mode keeps the earlier lines when the same date and tag come up again.
    FFile.open(FFileName, std::ios::out | std::ios::app | std::ios::binary);
    if (!FFile) {
        throw EInOutError("Não foi possível abrir o arquivo de log \"" + FFileName + "\": " + std::strerror(errno),
                          errno);
    }
    FOpened = true;
}

TFileAppender::~TFileAppender() {
    if (!FOpened) {
        return;
    }
    // An exception leaving a destructor would end the program, so a failure to write the closing
    // line is dropped.
    try {
        std::lock_guard guard(FLock);
        FFile << TimeText(DovLog::Clock()) << " [INFO] " << ExecutableName() << " finalizado em "
              << SysUtils::DateTimeToStr(DovLog::Clock()) << "\n\n";
        FFile.flush();
    } catch (...) {
    }
    FFile.close();
}

void TFileAppender::DoAppend(const TLogEvent& event) {
    if (!FOpened || !Passes(event.Level, Level)) {
        return;
    }
    std::lock_guard guard(FLock);
    // The separator becomes an empty line without passing through Layout.
    if (event.Message == kLogSeparator) {
        FFile << "\n";
    } else {
        FFile << FormatEvent(event) << "\n";
    }
    FFile.flush();
    // Without this, the stream would stay in its failed state and discard every later line.
    FFile.clear();  // a failing flush is ignored
}

// --- Old files -----------------------------------------------------------

void DeleteOldLogFiles(const std::string& folder, int days, std::string_view baseFileName) {
    fs::path base{std::string(baseFileName)};
    const std::string stem = base.stem().string() + "_";
    const std::string extension = base.extension().string();
    // A name the appender makes: stem, "_", eight digits, "_", a tag, extension.
    auto isOwnLog = [&](const std::string& name) {
        // The length test comes first because the comparisons and the slicing rely on it. The 10
        // stands for eight digits, "_" and at least one tag character: "erp_20240305_7.log" has 4
        // + 10 + 4 = 18 characters and just passes.
        if (name.size() < stem.size() + 10 + extension.size() || name.compare(0, stem.size(), stem) != 0 ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
            return false;
        }
        std::string_view middle(name.data() + stem.size(), name.size() - stem.size() - extension.size());
        return IsDigits(middle.substr(0, 8)) && middle[8] == '_' && middle.size() > 9;
    };

    // Age is judged by the last write, not by the date in the name: 10 days means 240 hours
    // without a write.
    const auto limit = fs::file_time_type::clock::now() - std::chrono::hours(24) * days;
    std::error_code ec;
    // The error_code forms make an unreadable folder end the loop quietly instead of raising out
    // of the appender's constructor.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || !isOwnLog(it->path().filename().string())) {
            continue;
        }
        auto written = it->last_write_time(entryError);
        if (!entryError && written < limit) {
            fs::remove(it->path(), entryError);  // left in place when it cannot be deleted
        }
    }
}

// --- Default logger ------------------------------------------------------

void LogInfo(std::string_view message) {
    if (DefaultLogger) {
        DefaultLogger->Info(message);
    }
}

void LogInfoFmt(std::string_view format, const std::vector<Variant>& args) {
    // Tested here as well so that no text is formatted when there is no logger.
    if (DefaultLogger) {
        LogInfo(SysUtils::Format(format, args));
    }
}

void LogInfoPair(std::string_view label, std::string_view text) {
    if (DefaultLogger) {
        // Label and text go in as arguments, so a percent sign in them is not read as a format
        // code.
        DefaultLogger->InfoFmt("%s: %s", {std::string(label), std::string(text)});
    }
}

// Goes out at INFO level, so unlike TLogger::Separator it is dropped by a logger set to WARN or
// stricter.
void LogSeparator() { LogInfo(kLogSeparator); }
