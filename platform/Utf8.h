#pragma once
// Text in memory is UTF-8. These count and cut it by characters (code
// points), which is what positions and lengths in the business rules mean.
// Invalid bytes are taken as Windows-1252 characters, one byte each, so a
// stray byte from an old source never makes a text unreadable.

#include <cstddef>
#include <string>
#include <string_view>

namespace Utf8 {

// Decodes the character at byte offset pos and advances pos past it.
char32_t Next(std::string_view text, size_t& pos);
void Append(std::string& out, char32_t cp);
std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view text);

// Number of characters.
size_t Length(std::string_view text);
// Characters [index, index + count) counted from 0 (clamped, never throws).
std::string Substr(std::string_view text, size_t index, size_t count = std::string::npos);
// The first count characters.
std::string Left(std::string_view text, size_t count);
// True when text is well-formed UTF-8.
bool IsValid(std::string_view text);
// Well-formed UTF-8: invalid bytes read as Windows-1252.
std::string Sanitize(std::string_view text);

// Upper and lower case of the Latin letters Windows-1252 holds (accented
// ones included); other characters unchanged.
char32_t ToUpper(char32_t cp);
char32_t ToLower(char32_t cp);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

}  // namespace Utf8
