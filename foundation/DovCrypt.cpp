/*
 * Enciphers and deciphers byte strings with one shared loop and converts the results to and from
 * text. The global settings are read at each call, so a value can be read back only under the
 * multiplier, addend and key it was written with. The text forms convert to Windows-1252 before
 * enciphering and back to UTF-8 after deciphering.
 */
#include "foundation/DovCrypt.h"

#include "platform/Utf8.h"
#include "platform/Win1252.h"

TScramblerSettings ScramblerSettings;

namespace {

enum class Direction { Encipher, Decipher };

std::string Scramble(std::string_view bytes, uint32_t key, Direction direction) {
    const uint32_t multiplier = ScramblerSettings.Multiplier;
    const uint32_t addend = ScramblerSettings.Addend;
    std::string out(bytes.size(), '\0');
    uint32_t r = key;
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t in = uint8_t(bytes[i]);
        uint8_t result = uint8_t(in ^ uint8_t(r >> 8));
        out[i] = char(result);
        // Both directions must feed the enciphered byte into the key, or the key streams part
        // after the first byte. With key 12345, r >> 8 is 48, so byte 65 becomes 113; deciphering
        // turns 113 into 65 and feeds 113 again.
        uint8_t enciphered = direction == Direction::Encipher ? result : in;
        r = (uint32_t(enciphered) + r) * multiplier + addend;
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::string Encrypt(std::string_view bytes, uint32_t key) { return Scramble(bytes, key, Direction::Encipher); }

std::string Decrypt(std::string_view bytes, uint32_t key) { return Scramble(bytes, key, Direction::Decipher); }

std::string StrToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so that a byte above 127 cannot give a negative index into kDigits.
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
    }
    return out;
}

std::string HexToStr(std::string_view hex) {
    std::string out(hex.size() / 2, '\0');
    for (size_t i = 0; i < out.size(); ++i) {
        int high = HexDigit(hex[2 * i]);
        int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            break;
        }
        out[i] = char(high * 16 + low);
    }
    return out;
}

std::string EncryptToHexText(std::string_view text) {
    return "X" + StrToHex(Encrypt(Win1252::FromUtf8(text), ScramblerSettings.TextKey));
}

std::string DecryptHexText(std::string_view text) {
    std::string bytes = !text.empty() && text.front() == 'X' ? HexToStr(text.substr(1)) : Win1252::FromUtf8(text);
    return Utf8::UpperCase(Win1252::ToUtf8(Decrypt(bytes, ScramblerSettings.TextKey)));
}
