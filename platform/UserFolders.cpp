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

// $XDG_CACHE_HOME when absolute, else $HOME/.cache.
std::string CacheFolder() {
    std::string cache = Environment("XDG_CACHE_HOME");
    if (!cache.empty() && cache.front() == '/') {
        return WithoutTrailingSlashes(cache);
    }
    return WithoutTrailingSlashes(HomeFolder() + "/.cache");
}

// A folder of this user that no one else may write to (so no one else can
// plant or replace files in it), as its real path: a link to it would be
// followed again at every use, and could be changed in between.
bool OwnUnsharedFolder(const std::string& folder, std::string& real) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(folder, error);
    if (error) {
        return false;
    }
    struct stat info {};
    if (::lstat(resolved.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return false;
    }
    real = resolved.string();
    return true;
}

}  // namespace

std::string UserTempFolder() {
    std::string temp = Environment("TMPDIR");
    std::string real;
    if (!temp.empty() && !IsSharedTempFolder(temp) && OwnUnsharedFolder(temp, real)) {
        return real;
    }
    return CacheFolder();
}

std::string EngineLockFolder() {
    std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime.front() == '/') {
        return WithoutTrailingSlashes(runtime) + "/veredor-firebird";
    }
    return CacheFolder() + "/veredor-firebird";
}

void ForcePrivateFolder(const std::string& given) {
    if (given.empty()) {
        throw EInOutError("Pasta não informada");
    }
    // Without a final "/", which would make lstat follow a link.
    std::string folder = WithoutTrailingSlashes(given);
    std::string parent = std::filesystem::path(folder).parent_path().string();
    if (!parent.empty()) {
        ForceFolder(parent);
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        int code = errno;
        throw EInOutError("Não foi possível criar a pasta " + folder + ": " + std::strerror(code), code);
    }
    // Made now or found: either way it must be this user's own real folder,
    // closed to everyone else (someone else may have made it first).
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        int code = errno;
        throw EInOutError("Não foi possível ler a pasta " + folder + ": " + std::strerror(code), code);
    }
    if (!S_ISDIR(info.st_mode)) {
        throw EInOutError("Não é uma pasta (ou é um atalho): " + folder, ENOTDIR);
    }
    if (info.st_uid != ::geteuid() || (info.st_mode & 07777) != 0700) {
        throw EInOutError("A pasta " + folder + " não é só do usuário (dono ou permissões): recusada", EACCES);
    }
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
