/*
 * Reads and writes ODBC data sources through the unixODBC installer library. Each public function
 * first sets the installer's configuration mode through a TConfigMode, which puts the earlier mode
 * back on exit, and then works on odbc.ini. Writing validates all its texts beforehand and reports
 * failures by throwing, whereas reading answers an empty string.
 */
#include "platform/OdbcIni.h"

#include <odbcinst.h>

namespace OdbcIni {

namespace {

constexpr const char* kFile = "odbc.ini";
constexpr const char* kList = "ODBC Data Sources";

// Adds the text of the installer's first queued error, when there is one, to the given message.
[[noreturn]] void failInstaller(std::string_view what) {
    DWORD code = 0;
    char message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
    WORD length = 0;
    std::string text(what);
    if (SQLInstallerError(1, &code, message, sizeof message, &length) == SQL_SUCCESS) {
        text += ": ";
        text += message;
    }
    throw EOdbcIniError(text);
}

void checkText(std::string_view text, bool isName) {
    // Values may be empty or hold "=", as in "a=b"; names may not.
    if (text.find_first_of("\r\n") != std::string_view::npos ||
        (isName && (text.empty() || text.find_first_of("[]=") != std::string_view::npos))) {
        throw EOdbcIniError("Texto inválido para uma fonte de dados ODBC: \"" + std::string(text) + "\"");
    }
}

// The files the installer reads and writes while it lives: the user's
// (ODBC_USER_DSN) or the user's, then the system's (ODBC_BOTH_DSN).
class TConfigMode {
public:
    explicit TConfigMode(UWORD mode) {
        SQLGetConfigMode(&FPrevious);
        SQLSetConfigMode(mode);
    }
    // Runs during an exception too, so a failed write doesn't leave the changed mode behind.
    ~TConfigMode() { SQLSetConfigMode(FPrevious); }

private:
    UWORD FPrevious = ODBC_BOTH_DSN;
};

void write(const std::string& section, const std::string& key, const std::string& value) {
    if (!SQLWritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), kFile)) {
        failInstaller("Não foi possível gravar a fonte de dados ODBC \"" + section + "\"");
    }
}

std::string read(const std::string& section, const std::string& key) {
    char buffer[4096] = {};
    // The buffer takes at most 4095 characters plus the terminator. An absent key yields the empty
    // default, so callers can't tell it from an empty value.
    int length = SQLGetPrivateProfileString(section.c_str(), key.c_str(), "", buffer, sizeof buffer, kFile);
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

}  // namespace

void WriteUserDataSource(std::string_view name, std::string_view driverDescription, const TValores& values) {
    checkText(name, true);
    checkText(driverDescription, false);
    for (const auto& [key, value] : values) {
        checkText(key, true);
        checkText(value, false);
    }
    TConfigMode mode(ODBC_USER_DSN);
    std::string section(name);
    write(kList, section, std::string(driverDescription));
    // The section is written whole: a key an older one held (a port, a
    // password) would be read as this one's.
    if (!SQLWritePrivateProfileString(section.c_str(), nullptr, nullptr, kFile)) {
        failInstaller("Não foi possível gravar a fonte de dados ODBC \"" + section + "\"");
    }
    // Must follow the removal of the section, which would otherwise erase these keys.
    for (const auto& [key, value] : values) write(section, key, value);
}

std::string ReadUserDataSourceValue(std::string_view name, std::string_view key) {
    TConfigMode mode(ODBC_USER_DSN);
    return read(std::string(name), std::string(key));
}

std::string ReadDataSourceValue(std::string_view name, std::string_view key) {
    TConfigMode mode(ODBC_BOTH_DSN);
    return read(std::string(name), std::string(key));
}

std::string UserDataSourceDriver(std::string_view name) {
    TConfigMode mode(ODBC_USER_DSN);
    return read(kList, std::string(name));
}

}  // namespace OdbcIni
