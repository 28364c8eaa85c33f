/*
 * Answers version questions from constants built into the program, and questions about the machine
 * and its user through SystemInfo. The version functions take a file name but answer only when
 * isRunningExecutable recognises it as the program itself. For another file FileVersion throws,
 * while VersionInfoString gives an empty text.
 */
#include "foundation/DovSystem.h"

#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/SystemInfo.h"
#include "platform/Utf8.h"
#include "platform/Variant.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <utility>

namespace {

// The program's version block.
struct VersionBlock {
    uint16_t Major, Minor, Release, Build;
};
// FileVersion formats these numbers while VersionInfoString reads the text below, so a version
// change must be made in both places.
constexpr VersionBlock kVersion{0, 1, 0, 0};
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kVersionStrings{{
    {"FileVersion", "0.1.0.0"},
    {"ProductName", "Veredor"},
}};

// What a 16-character buffer holds: 15 characters and the terminator.
constexpr size_t kNameBuffer = 16;

bool isRunningExecutable(const std::string& fileName) {
    std::error_code error;
    // The call compares the files themselves, not the spelling of their paths; with the error code
    // argument a missing file gives false instead of an exception.
    return !fileName.empty() && std::filesystem::equivalent(fileName, SystemInfo::ExecutablePath(), error);
}

// Names that differ only after the fifteenth character come out equal.
std::string fitNameBuffer(const std::string& name) { return Utf8::Left(name, kNameBuffer - 1); }

}  // namespace

std::string ProductName() {
    static std::string name = VersionInfoString(SystemInfo::ExecutablePath(), "ProductName");
    return name;
}

std::string AppFileVersion() { return FileVersion(SystemInfo::ExecutablePath()); }

std::string FileVersion(const std::string& fileName) {
    if (!isRunningExecutable(fileName)) {
        throw EOSError("O arquivo não tem informações de versão: " + fileName);
    }
    return SysUtils::Format("%d.%d.%d.%d", {int(kVersion.Major), int(kVersion.Minor), int(kVersion.Release),
                                            int(kVersion.Build)});
}

std::string VersionInfoString(const std::string& fileName, const std::string& key) {
    if (!isRunningExecutable(fileName)) {
        return "";
    }
    for (const auto& [name, value] : kVersionStrings) {
        if (SysUtils::SameText(name, key)) {
            return std::string(value);
        }
    }
    return "";
}

std::string ComputerName() { return fitNameBuffer(SystemInfo::HostName()); }

std::string WindowsUserName() { return fitNameBuffer(SystemInfo::LoginName()); }

void Delay(uint32_t milliseconds) { SystemInfo::Sleep(milliseconds); }

bool IsProgIDRegistered(const std::string&) { return false; }
