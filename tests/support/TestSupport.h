#pragma once
// Helpers shared by the test programs.

#include <filesystem>
#include <map>
#include <string>

namespace TestSupport {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return FPath; }
    std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
    std::filesystem::path FPath;
};

// The repository's root folder (tests read their fixtures from there).
std::filesystem::path SourceDir();
// tests/fixtures/<name>
std::filesystem::path FixturePath(const std::string& name);
// ../shared/fixtures/<name>, or an empty path when that folder is absent.
std::filesystem::path SharedFixturePath(const std::string& name);
// The settings a test server's variable holds ("host=... port=... user=...
// password=... database=...", as scripts/test-servers exports them), by
// key; empty when the variable is not set.
std::map<std::string, std::string> ServerEnvironment(const char* variable);

}  // namespace TestSupport
