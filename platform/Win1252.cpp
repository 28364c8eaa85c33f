#include "platform/Win1252.h"

#include "platform/Utf8.h"

namespace Win1252 {

namespace {

// Code points of bytes 0x80 to 0x9F; 0 marks the five bytes the code page
// leaves undefined (read as the C1 control of the same number).
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

char32_t ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && kHigh[byte - 0x80] != 0) {
        return kHigh[byte - 0x80];
    }
    return byte;
}

int FromCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return int(cp);
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp && cp != 0) {
            return 0x80 + i;
        }
    }
    if (cp >= 0x80 && cp <= 0x9F && kHigh[cp - 0x80] == 0) {
        return int(cp);  // the undefined bytes round-trip as C1 controls
    }
    return -1;
}

bool Defines(char32_t cp) {
    if (cp >= 0x80 && cp <= 0x9F && kHigh[cp - 0x80] == 0) {
        return false;
    }
    return FromCodePoint(cp) >= 0;
}

std::string FromUtf8(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        int byte = FromCodePoint(Utf8::Next(utf8, pos));
        out += byte < 0 ? replacement : char(byte);
    }
    return out;
}

std::string ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char c : bytes) {
        Utf8::Append(out, ToCodePoint(c));
    }
    return out;
}

bool CanEncode(std::string_view utf8) {
    for (size_t pos = 0; pos < utf8.size();) {
        if (!Defines(Utf8::Next(utf8, pos))) {
            return false;
        }
    }
    return true;
}

std::string Fit(std::string_view utf8, char replacement) {
    if (CanEncode(utf8) && Utf8::IsValid(utf8)) {
        return std::string(utf8);
    }
    // A stray byte reads as its Windows-1252 character, and that character
    // must be one the code page defines too.
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t cp = Utf8::Next(utf8, pos);
        if (Defines(cp)) {
            Utf8::Append(out, cp);
        } else {
            out += replacement;
        }
    }
    return out;
}

}  // namespace Win1252
