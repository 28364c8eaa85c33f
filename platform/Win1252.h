#pragma once
// Windows-1252, the code page of the ERP's text columns and ini files.

#include <string>
#include <string_view>

namespace Win1252 {

// The Windows-1252 byte of a character, or -1 when the code page has none.
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) read as the C1 controls of the same number and map back to their
// bytes, so that bytes pass through UTF-8 unchanged.
int FromCodePoint(char32_t cp);
char32_t ToCodePoint(unsigned char byte);
// True when the character is one the code page defines: what a WIN1252
// column can hold (the five C1 controls of the undefined bytes are not).
bool Defines(char32_t cp);

// UTF-8 to Windows-1252 bytes; characters the code page lacks become
// replacement.
std::string FromUtf8(std::string_view utf8, char replacement = '?');
// Windows-1252 bytes to UTF-8.
std::string ToUtf8(std::string_view bytes);
// True when every character of the UTF-8 text is one Windows-1252 defines.
bool CanEncode(std::string_view utf8);
// The UTF-8 text with every character Windows-1252 does not define
// replaced (the C1 controls of the undefined bytes too): text a WIN1252
// column accepts.
std::string Fit(std::string_view utf8, char replacement = '?');

}  // namespace Win1252
