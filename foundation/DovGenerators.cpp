/*
 * Runs a write that depends on a generator, creating the generator and repeating the write once if
 * it was missing.
 */
#include "foundation/DovGenerators.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"

#include <algorithm>

std::string GeneratorName(std::string_view name) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // The empty test must precede name[0]; "A$1" passes, "1A" raises.
    bool valid = !name.empty() && name.size() <= 63 && letter(name[0]) &&
                 std::all_of(name.begin(), name.end(), [&](char c) {
                     return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$';
                 });
    if (!valid) {
        throw DovInvalidArgument("Nome de gerador inválido: \"" + std::string(name) + "\"");
    }
    return std::string(name);
}

void WriteCreatingGenerator(std::string_view name, const std::function<void()>& write) {
    std::string generator = GeneratorName(name);
    try {
        write();
        return;
    } catch (const EDatabaseError&) {
        // The generator exists, so the failure had another cause and passes on unchanged.
        if (GeneratorExists(generator)) {
            throw;
        }
    }
    CreateSequence(generator);
    // Outside the try, so a second failure reaches the caller.
    write();
}
