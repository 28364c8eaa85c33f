#pragma once
// Windows-1252, the code page of the ERP's text columns and ini files.

#include <string>
#include <string_view>

namespace Win1252 {

// The Windows-1252 byte of a character, or -1 when the code page has none.
int FromCodePoint(char32_t cp);
char32_t ToCodePoint(unsigned char byte);

// UTF-8 to Windows-1252 bytes; characters the code page lacks become
// replacement.
std::string FromUtf8(std::string_view utf8, char replacement = '?');
// Windows-1252 bytes to UTF-8.
std::string ToUtf8(std::string_view bytes);
// True when every character of the UTF-8 text exists in Windows-1252.
bool CanEncode(std::string_view utf8);
// The UTF-8 text with every character Windows-1252 lacks replaced.
std::string Fit(std::string_view utf8, char replacement = '?');

}  // namespace Win1252
