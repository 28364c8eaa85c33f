#pragma once
// Time-ordered unique identifiers (version 7 layout).

#include <string>

// 36 characters, upper-case hexadecimal grouped 8-4-4-4-12, no braces: the
// local clock in milliseconds of whole seconds (48 bits), the version 7, a
// process-wide 12-bit counter, the variant bits 10 and 62 random bits.
std::string GenerateUUID();
