#include "platform/IniFile.h"

#include "platform/Exception.h"
#include "platform/SafeFile.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"
#include "platform/Win1252.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string gWindowsFolder;
bool gWindowsFolderSet = false;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool HasFolder(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return std::string(value.substr(1, value.size() - 2));
    }
    return std::string(value);
}

}  // namespace

std::string TIniFile::WindowsFolder() {
    if (gWindowsFolderSet) {
        return gWindowsFolder;
    }
    if (const char* windir = std::getenv("WINDIR"); windir && *windir) {
        return windir;
    }
    std::error_code ec;
    auto current = std::filesystem::current_path(ec);
    return ec ? std::string(".") : current.string();
}

void TIniFile::SetWindowsFolder(std::string folder) {
    gWindowsFolder = std::move(folder);
    gWindowsFolderSet = true;
}

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {
    if (!FFileName.empty() && !HasFolder(FFileName)) {
        FFileName = (std::filesystem::path(WindowsFolder()) / FFileName).string();
    }
    Load();
}

void TIniFile::Load() {
    std::error_code ec;
    if (FFileName.empty() || !std::filesystem::exists(FFileName, ec)) {
        return;
    }
    std::ifstream in(FFileName, std::ios::binary);
    if (!in) {
        throw EInOutError("Não foi possível ler o arquivo \"" + FFileName + "\": " + std::strerror(errno), errno);
    }
    std::ostringstream read;
    read << in.rdbuf();
    std::string bytes = read.str();
    // Editors that save "UTF-8" put a byte-order mark first: without it the
    // first line is no section header. Such a file is UTF-8, and stays so.
    std::string text;
    if (bytes.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0 && Utf8::IsValid(std::string_view(bytes).substr(kUtf8Bom.size()))) {
        FUtf8 = true;
        text = bytes.substr(kUtf8Bom.size());
    } else {
        text = Win1252::ToUtf8(bytes);
    }

    bool inSection = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        std::string_view raw(text.data() + pos, (end == std::string::npos ? text.size() : end) - pos);
        if (end == std::string::npos) {
            pos = text.size();
        } else {
            pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        }

        Line line;
        line.Text = std::string(raw);
        std::string_view trimmed = TrimView(raw);
        if (!trimmed.empty() && trimmed.front() == '[') {
            size_t close = trimmed.find(']');
            line.Kind = LineKind::Section;
            line.Name = std::string(TrimView(trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos
                                                                                             : close - 1)));
            inSection = true;
        } else if (inSection && !trimmed.empty() && trimmed.front() != ';') {
            size_t eq = trimmed.find('=');
            if (eq != std::string_view::npos && !TrimView(trimmed.substr(0, eq)).empty()) {
                line.Kind = LineKind::Key;
                line.Name = std::string(TrimView(trimmed.substr(0, eq)));
                line.Value = Unquote(TrimView(trimmed.substr(eq + 1)));
            }
        }
        FLines.push_back(std::move(line));
    }
}

size_t TIniFile::FindSection(std::string_view section) const {
    std::string wanted = Utf8::UpperCase(TrimView(section));
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (FLines[i].Kind == LineKind::Section && Utf8::UpperCase(FLines[i].Name) == wanted) {
            return i;
        }
    }
    return std::string::npos;
}

size_t TIniFile::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < FLines.size() && FLines[i].Kind != LineKind::Section) {
        ++i;
    }
    return i;
}

size_t TIniFile::FindKey(size_t header, std::string_view key) const {
    std::string wanted = Utf8::UpperCase(TrimView(key));
    size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (FLines[i].Kind == LineKind::Key && Utf8::UpperCase(FLines[i].Name) == wanted) {
            return i;
        }
    }
    return std::string::npos;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    size_t header = FindSection(section);
    if (header == std::string::npos) {
        return std::string(fallback);
    }
    size_t line = FindKey(header, key);
    return line == std::string::npos ? std::string(fallback) : FLines[line].Value;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
    if (!ValueExists(section, key)) {
        return fallback;
    }
    return SysUtils::StrToIntDef(ReadString(section, key, ""), fallback);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSection(section) != std::string::npos; }

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    size_t header = FindSection(section);
    return header != std::string::npos && FindKey(header, key) != std::string::npos;
}

// One pass with the names seen so far: the first of equal names (in any
// case) is the one found by the readers.
std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    size_t header = FindSection(section);
    if (header == std::string::npos) {
        return keys;
    }
    std::unordered_set<std::string> seen;
    size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        if (FLines[i].Kind == LineKind::Key && seen.insert(Utf8::UpperCase(FLines[i].Name)).second) {
            keys.push_back(FLines[i].Name);
        }
    }
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> sections;
    std::unordered_set<std::string> seen;
    for (const Line& line : FLines) {
        if (line.Kind == LineKind::Section && seen.insert(Utf8::UpperCase(line.Name)).second) {
            sections.push_back(line.Name);
        }
    }
    return sections;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    std::string_view sectionName = TrimView(section);
    std::string_view keyName = TrimView(key);
    if (sectionName.empty() || HasLineBreak(sectionName) || sectionName.find(']') != std::string_view::npos) {
        throw EInOutError("Nome de seção inválido para o arquivo ini: \"" + std::string(section) + "\"");
    }
    if (keyName.empty() || HasLineBreak(keyName) || keyName.find('=') != std::string_view::npos ||
        keyName.front() == ';' || keyName.front() == '[') {
        throw EInOutError("Nome de chave inválido para o arquivo ini: \"" + std::string(key) + "\"");
    }
    if (HasLineBreak(value)) {
        throw EInOutError("Valor com quebra de linha não pode ser gravado no arquivo ini: [" +
                          std::string(sectionName) + "] " + std::string(keyName));
    }

    size_t header = FindSection(sectionName);
    if (header == std::string::npos) {
        if (!FLines.empty() && !TrimView(FLines.back().Text).empty()) {
            FLines.push_back(Line{});
        }
        Line head;
        head.Kind = LineKind::Section;
        head.Name = std::string(sectionName);
        head.Text = "[" + head.Name + "]";
        FLines.push_back(std::move(head));
        header = FLines.size() - 1;
    }

    Line entry;
    entry.Kind = LineKind::Key;
    entry.Value = std::string(value);
    size_t existing = FindKey(header, keyName);
    if (existing != std::string::npos) {
        entry.Name = FLines[existing].Name;
        entry.Text = entry.Name + "=" + entry.Value;
        FLines[existing] = std::move(entry);
    } else {
        entry.Name = std::string(keyName);
        entry.Text = entry.Name + "=" + entry.Value;
        // After the section's last non-blank line, so the blank line that
        // separates it from the next section stays in place.
        size_t at = SectionEnd(header);
        while (at > header + 1 && TrimView(FLines[at - 1].Text).empty()) {
            --at;
        }
        FLines.insert(FLines.begin() + long(at), std::move(entry));
    }
    FModified = true;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::EraseSection(std::string_view section) {
    for (size_t header = FindSection(section); header != std::string::npos; header = FindSection(section)) {
        FLines.erase(FLines.begin() + long(header), FLines.begin() + long(SectionEnd(header)));
        FModified = true;
    }
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    size_t header = FindSection(section);
    if (header == std::string::npos) {
        return;
    }
    for (size_t line = FindKey(header, key); line != std::string::npos; line = FindKey(header, key)) {
        FLines.erase(FLines.begin() + long(line));
        FModified = true;
    }
}

void TIniFile::UpdateFile() {
    if (!FModified) {
        return;
    }
    std::string text;
    for (const Line& line : FLines) {
        text += line.Text;
        text += "\r\n";
    }
    std::string bytes = FUtf8 ? std::string(kUtf8Bom) + text : Win1252::FromUtf8(text);
    ReplaceFile(bytes);
    FModified = false;
}

// The text goes to a new file beside the old one, which is then renamed
// over it (SafeFile): a crash or a full disk half-way leaves the old file
// whole, and a link or another user's file at the name is refused.
void TIniFile::ReplaceFile(const std::string& bytes) const { SafeFile::Replace(FFileName, bytes); }
