#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace TestSupport {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("veredor-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            FPath = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

std::filesystem::path SourceDir() {
    if (const char* dir = std::getenv("VEREDOR_SOURCE_DIR")) {
        return dir;
    }
    return VEREDOR_SOURCE_DIR_DEFAULT;
}

std::filesystem::path FixturePath(const std::string& name) { return SourceDir() / "tests" / "fixtures" / name; }

std::filesystem::path SharedFixturePath(const std::string& name) {
    auto path = SourceDir().parent_path() / "shared" / "fixtures" / name;
    return std::filesystem::exists(path) ? path : std::filesystem::path();
}

}  // namespace TestSupport
