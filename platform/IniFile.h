#pragma once
// The ERP's ini files: Windows files in the Windows-1252 code page, read
// whole into memory as UTF-8 and written back with UpdateFile. Sections and
// keys are found without regard to case; values are taken literally
// (backslashes are plain characters, no escapes), trimmed, and a value
// enclosed in a pair of equal quotes loses them, as the Windows ini
// functions read them. Lines starting with ";" are comments; the first of
// two equal keys wins. Writing keeps comments, blank lines and the order of
// the file; lines end in CR LF. A file that starts with a UTF-8 byte-order
// mark is read and written back as UTF-8, with the mark.

#include <string>
#include <string_view>
#include <vector>

class TIniFile {
public:
    // A name without a folder means the file of that name in the Windows
    // folder (see WindowsFolder). A missing file reads as empty; a file that
    // exists but cannot be read raises EInOutError.
    explicit TIniFile(std::string fileName);
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    // The path as resolved.
    const std::string& FileName() const { return FFileName; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // Decimal, or hexadecimal written "$1F" or "0x1F"; fallback when missing
    // or not a number.
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
    // A number other than 0 is true; fallback when missing or not a number.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Key names of a section, in file order.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // Section names, in file order.
    std::vector<std::string> ReadSections() const;

    // Changes stay in memory until UpdateFile. A section or key with a line
    // break, "=" or "]" in it, or a value with a line break, would change
    // other lines of the file and raises EInOutError instead. Characters the
    // code page lacks are written as "?".
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);

    // Writes pending changes to disk (creating the file when missing);
    // nothing happens without changes. The file is replaced whole (a new
    // file beside it, renamed over it, with its mode; see SafeFile): a
    // failure half-way leaves the old file as it was. Raises EInOutError
    // when the file cannot be written, or is a link or another user's
    // file, which are never written through; the changes then stay
    // pending.
    void UpdateFile();
    bool Modified() const { return FModified; }

    // The folder of ini files opened by a bare name: the WINDIR environment
    // variable when set, else the current folder, unless set here.
    static std::string WindowsFolder();
    static void SetWindowsFolder(std::string folder);

private:
    enum class LineKind { Other, Section, Key };
    struct Line {
        LineKind Kind = LineKind::Other;
        std::string Text;   // as read, for lines kept unchanged
        std::string Name;   // section or key name
        std::string Value;  // key value, trimmed and unquoted
    };

    void Load();
    void ReplaceFile(const std::string& bytes) const;
    // Index of the section's header line, or npos.
    size_t FindSection(std::string_view section) const;
    // Index of the key's line inside the section starting at header, or npos.
    size_t FindKey(size_t header, std::string_view key) const;
    // One past the section's last line.
    size_t SectionEnd(size_t header) const;

    std::string FFileName;
    std::vector<Line> FLines;
    bool FModified = false;
    bool FUtf8 = false;  // read with a UTF-8 byte-order mark
};
