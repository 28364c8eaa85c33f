/*
 * Builds paths in a single delimiter style and reads and writes whole text files. The path
 * builders pick the delimiter from all their inputs, join the pieces, and rewrite the delimiters
 * in the result to the chosen one. Reading goes through FileToStream, which hands over raw bytes;
 * LoadTextFile adds the conversion to UTF-8. Writing normalises the line ends in memory before the
 * file is replaced, so the bytes are complete by then.
 */
#include "foundation/DovFileSystem.h"

#include "platform/Exception.h"
#include "platform/SafeFile.h"
#include "platform/SysUtils.h"
#include "platform/SystemInfo.h"
#include "platform/Utf8.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>

namespace {

bool isDelimiter(char c) { return c == '\\' || c == '/'; }

// The one delimiter a path built from these texts is written with.
char delimiterFor(std::initializer_list<std::string_view> texts) {
    bool backslash = false;
    for (auto t : texts) {
        if (t.find('/') != std::string_view::npos) {
            return '/';
        }
        backslash = backslash || t.find('\\') != std::string_view::npos;
    }
    return backslash ? '\\' : '/';
}

std::string withDelimiter(std::string text, char delimiter) {
    for (auto& c : text) {
        if (isDelimiter(c)) {
            c = delimiter;
        }
    }
    return text;
}

std::string_view withoutTrailingDelimiter(std::string_view text) {
    if (!text.empty() && isDelimiter(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string joinWith(std::string_view base, std::string_view sub, char delimiter) {
    // A blank base leaves sub its leading delimiter, so "" and "/opt/x/" give "/opt/x" and the
    // path stays absolute.
    if (SysUtils::Trim(base).empty()) {
        return withDelimiter(std::string(withoutTrailingDelimiter(sub)), delimiter);
    }
    // A base of "/" is stripped to nothing here and gets its delimiter back below: "/" and "x"
    // give "/x".
    while (!base.empty() && isDelimiter(base.back())) {
        base.remove_suffix(1);
    }
    while (!sub.empty() && isDelimiter(sub.front())) {
        sub.remove_prefix(1);
    }
    std::string joined(base);
    joined += delimiter;
    joined += withoutTrailingDelimiter(sub);
    return withDelimiter(std::move(joined), delimiter);
}

// The extension with its point ("" when none): the last "." of the name
// part, after the last delimiter.
std::string_view extensionOf(std::string_view fileName) {
    // Searching for the delimiters along with the point stops a folder's point from counting: in
    // "a.b/c" the last hit is "/", so there is no extension.
    size_t dot = fileName.find_last_of(".\\/:");
    if (dot == std::string_view::npos || fileName[dot] != '.') {
        return {};
    }
    return fileName.substr(dot);
}

}  // namespace

std::string AppPath() {
    std::filesystem::path exe(SystemInfo::ExecutablePath());
    std::string folder = exe.parent_path().string();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string AppParentPath() {
    // Normalising "/opt/app/.." gives "/opt/", whose end is cut below; the size test leaves the
    // root "/" whole.
    std::filesystem::path parent = std::filesystem::path(AppPath() + "..").lexically_normal();
    std::string text = parent.string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

std::string JoinPath(std::string_view base, std::string_view sub) {
    return joinWith(base, sub, delimiterFor({base, sub}));
}

std::string JoinPaths(const std::vector<std::string>& parts) {
    bool slash = false;
    bool backslash = false;
    for (const auto& p : parts) {
        slash = slash || p.find('/') != std::string::npos;
        backslash = backslash || p.find('\\') != std::string::npos;
    }
    // The style is chosen once for all parts. Joining "a", "b" and "c\d" pair by pair would start
    // with "a/b" and end with slashes, while the whole list gives "a\b\c\d".
    char delimiter = slash || !backslash ? '/' : '\\';
    std::string result;
    for (const auto& p : parts) {
        result = joinWith(result, p, delimiter);
    }
    return result;
}

void SaveTextFile(std::string_view text, const std::string& fileName) {
    // Lines as a string list cuts them: CR, LF or CR LF end a line, and a
    // final line break makes no empty last line.
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            bytes.append(text.substr(start, i - start));
            bytes += "\r\n";
            // CR LF is one break; without this skip its LF would add an empty line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) {
        bytes.append(text.substr(start));
        bytes += "\r\n";
    }
    SafeFile::Replace(fileName, bytes);
}

std::unique_ptr<std::stringstream> FileToStream(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        int code = errno;
        throw EInOutError("Não foi possível abrir o arquivo \"" + fileName + "\". " + std::strerror(code), code);
    }
    auto stream = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
    *stream << in.rdbuf();
    if (in.bad()) {
        int code = errno;
        throw EInOutError("Erro ao ler o arquivo \"" + fileName + "\". " + std::strerror(code), code);
    }
    // Copying an empty file sets failbit on the stream, as no character was inserted; without
    // clear, later reads would fail.
    stream->clear();
    stream->seekg(0);
    return stream;
}

std::string LoadTextFile(const std::string& fileName) { return Utf8::Sanitize(FileToStream(fileName)->str()); }

std::string AddFileNameSuffix(std::string_view fileName, std::string_view suffix) {
    std::string_view extension = extensionOf(fileName);
    // The name "file." has the extension ".", so the suffix "_1" gives "file_1.".
    std::string result(fileName.substr(0, fileName.size() - extension.size()));
    result += suffix;
    result += extension;
    return result;
}

bool HasExtension(std::string_view fileName) { return extensionOf(fileName).size() > 1; }

std::string TPath::Combine(std::string_view path1, std::string_view path2) {
    char delimiter = delimiterFor({path1, path2});
    std::string second(path2);
    size_t first = second.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && isDelimiter(second[first])) {
        // Only one leading delimiter is removed, where JoinPath removes them all, and a trailing
        // one is kept.
        second.erase(first, 1);
    }
    if (path1.empty()) {
        return withDelimiter(second, delimiter);  // a bare name stays relative
    }
    std::string result(path1);
    if (!isDelimiter(result.back())) {
        result += delimiter;
    }
    result += second;
    return withDelimiter(std::move(result), delimiter);
}
