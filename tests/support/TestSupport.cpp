/*
 * Gives tests scratch folders, fixture paths and server settings. Both fixture lookups start from
 * SourceDir(), so one environment variable redirects them together. The environment is read afresh
 * on each call.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <random>
#include <sstream>
#include <stdexcept>

namespace TestSupport {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("veredor-test-" + std::to_string(rd()));
        // False means the name already exists, so another run's folder is not adopted and a new
        // number is drawn; other errors throw at once.
        if (std::filesystem::create_directory(candidate)) {
            FPath = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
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

std::map<std::string, std::string> ServerEnvironment(const char* variable) {
    std::map<std::string, std::string> values;
    const char* text = std::getenv(variable);
    if (text == nullptr) {
        return values;
    }
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        size_t equals = word.find('=');
        // Splits at the first '=', so "password=a=b" stores "a=b"; words without one are skipped,
        // and a repeated key keeps its last value.
        if (equals != std::string::npos) {
            values[word.substr(0, equals)] = word.substr(equals + 1);
        }
    }
    return values;
}

}  // namespace TestSupport
