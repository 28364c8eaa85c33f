#pragma once
// Generator names as they go into SQL text, and writes whose statement draws
// its key from a generator inside itself (TQueryBuilder::AddGeneratedKey).

#include <functional>
#include <string>
#include <string_view>

// The name itself when it is an identifier (letters, digits, "_", "$",
// beginning with a letter, at most 63 characters): it then goes into SQL
// text as written. Any other name raises DovInvalidArgument.
std::string GeneratorName(std::string_view name);

// Runs write, whose statement draws a key from the generator named name. A
// target without that generator refuses the statement: the generator is
// then created, as GenIdAutoCreate creates a missing one, and write runs
// once more. Every other failure goes on up.
void WriteCreatingGenerator(std::string_view name, const std::function<void()>& write);
