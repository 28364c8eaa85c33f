#include "platform/OdbcIni.h"

#include <odbcinst.h>

namespace OdbcIni {

namespace {

constexpr const char* kFile = "odbc.ini";
constexpr const char* kList = "ODBC Data Sources";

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
    if (text.find_first_of("\r\n") != std::string_view::npos ||
        (isName && (text.empty() || text.find_first_of("[]=") != std::string_view::npos))) {
        throw EOdbcIniError("Texto inválido para uma fonte de dados ODBC: \"" + std::string(text) + "\"");
    }
}

// The user's file, not the system's.
class TUserMode {
public:
    TUserMode() {
        SQLGetConfigMode(&FPrevious);
        SQLSetConfigMode(ODBC_USER_DSN);
    }
    ~TUserMode() { SQLSetConfigMode(FPrevious); }

private:
    UWORD FPrevious = ODBC_BOTH_DSN;
};

// The user's file, then the system's.
class TBothMode {
public:
    TBothMode() {
        SQLGetConfigMode(&FPrevious);
        SQLSetConfigMode(ODBC_BOTH_DSN);
    }
    ~TBothMode() { SQLSetConfigMode(FPrevious); }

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
    TUserMode mode;
    std::string section(name);
    write(kList, section, std::string(driverDescription));
    for (const auto& [key, value] : values) write(section, key, value);
}

std::string ReadUserDataSourceValue(std::string_view name, std::string_view key) {
    TUserMode mode;
    return read(std::string(name), std::string(key));
}

std::string ReadDataSourceValue(std::string_view name, std::string_view key) {
    TBothMode mode;
    return read(std::string(name), std::string(key));
}

std::string UserDataSourceDriver(std::string_view name) {
    TUserMode mode;
    return read(kList, std::string(name));
}

}  // namespace OdbcIni
