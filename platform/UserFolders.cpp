#include "platform/UserFolders.h"

#include "platform/Exception.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace UserFolders {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool IsSharedTempFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(folder, error);
    std::string normal = error ? WithoutTrailingSlashes(folder) : WithoutTrailingSlashes(path.string());
    return normal == "/tmp" || normal == "/var/tmp";
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return std::string();
}

}  // namespace

std::string UserTempFolder() {
    std::string temp = Environment("TMPDIR");
    if (!temp.empty() && !IsSharedTempFolder(temp)) {
        return WithoutTrailingSlashes(temp);
    }
    std::string cache = Environment("XDG_CACHE_HOME");
    if (!cache.empty() && cache.front() == '/') {
        return WithoutTrailingSlashes(cache);
    }
    return WithoutTrailingSlashes(HomeFolder() + "/.cache");
}

void ForceFolder(const std::string& folder) {
    if (folder.empty()) {
        throw EInOutError("Pasta não informada");
    }
    std::string partial;
    size_t start = 0;
    while (start <= folder.size()) {
        size_t slash = folder.find('/', start);
        if (slash == std::string::npos) {
            slash = folder.size();
        }
        partial = folder.substr(0, slash);
        start = slash + 1;
        if (partial.empty()) {
            continue;  // the root
        }
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            int code = errno;
            throw EInOutError("Não foi possível criar a pasta " + partial + ": " + std::strerror(code), code);
        }
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        throw EInOutError("Não é uma pasta: " + folder, ENOTDIR);
    }
}

}  // namespace UserFolders
