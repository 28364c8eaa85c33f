#pragma once
// Paths and text files.
//
// The ERP writes its paths with backslashes; on this platform real paths use
// "/". The path builders treat both "\" and "/" as delimiters and write one
// style: a text that contains any "/" is a platform path and gets "/"
// throughout; a text with backslashes only (the ERP's own "C:\Vorn\Dados")
// keeps "\"; a text with neither gets "/".

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The executable's folder with a trailing delimiter.
std::string AppPath();
// The parent folder of the executable's folder, as a full path.
std::string AppParentPath();

// Base with exactly one trailing delimiter, then Sub without its leading
// delimiters and without a trailing one; Sub alone (without a trailing
// delimiter) when Base is blank.
std::string JoinPath(std::string_view base, std::string_view sub);
// JoinPath applied from the left, starting from the empty text.
std::string JoinPaths(const std::vector<std::string>& parts);

// Text written as lines ending in CR LF, replacing the file whole (UTF-8,
// as the text is held; see SafeFile). EInOutError when the file cannot be
// written, or when a link or another user's file stands at its name.
void SaveTextFile(std::string_view text, const std::string& fileName);
// A new in-memory stream with the file's bytes. EInOutError when the file
// cannot be read.
std::unique_ptr<std::stringstream> FileToStream(const std::string& fileName);
// The whole file as UTF-8 text (bytes that are not UTF-8 read as
// Windows-1252, the code page of the ERP's files).
std::string LoadTextFile(const std::string& fileName);

// The file name with Suffix put before its extension: log.txt with _1 gives
// log_1.txt; a name without extension gets Suffix at the end.
std::string AddFileNameSuffix(std::string_view fileName, std::string_view suffix);
// The name part has an extension: a "." followed by at least one character.
bool HasExtension(std::string_view fileName);

struct TPath {
    // Path1 with a trailing delimiter when missing, then Path2 without the
    // leading delimiter it may start with.
    static std::string Combine(std::string_view path1, std::string_view path2);
};
