#pragma once
// The scrambler that hides short secrets (user passwords, the database
// credentials of the ERP's ini file, seller and pharmacy-programme
// passwords): a rolling-key XOR over bytes, with a hexadecimal text form
// for text columns.
//
// The multiplier, the addend and the built-in key of the text forms must be
// the ones the ERP's other programs scrambled their data with; they are
// settings so that an installation whose data was written with other values
// can still be read.

#include <cstdint>
#include <string>
#include <string_view>

struct TScramblerSettings {
    uint32_t Multiplier = 52845;
    uint32_t Addend = 22719;
    // Key of EncryptToHexText and DecryptHexText.
    uint32_t TextKey = 12345;
};

// The process-wide settings, read by every call below.
extern TScramblerSettings ScramblerSettings;

// Bytes in, bytes out, same length. The running value starts as Key; each
// output byte is the input byte XOR the second-lowest byte of the running
// value, which then becomes (enciphered byte + value) * multiplier + addend
// with 32-bit wrap-around. Decrypt undoes Encrypt under the same key.
// Neither ever hands back its input when something goes wrong: a failure
// (out of memory) is raised.
std::string Encrypt(std::string_view bytes, uint32_t key);
std::string Decrypt(std::string_view bytes, uint32_t key);

// Two upper-case hexadecimal digits per byte.
std::string StrToHex(std::string_view bytes);
// Half as many bytes as digits (a last odd digit is ignored). Reading stops
// at the first pair that is not hexadecimal; the bytes from there on are 0.
std::string HexToStr(std::string_view hex);

// "X" and the hexadecimal form of Text (UTF-8, scrambled as the ERP's
// Windows-1252 bytes) under the built-in key.
std::string EncryptToHexText(std::string_view text);
// The inverse of EncryptToHexText, upper-cased (so passwords stored this way
// compare without regard to case); a text without the leading "X" is taken
// as scrambled bytes stored as text.
std::string DecryptHexText(std::string_view text);
