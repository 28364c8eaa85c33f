/*
 * Converts between UTF-8 bytes and code points, and measures, cuts and changes the case of text by
 * code point rather than by byte. Reading rests on decodeSequence, which accepts or refuses one
 * sequence; Next adds the Windows-1252 fallback for a refused byte, and the loops call it until
 * the offset reaches the end of the text. IsValid goes to decodeSequence directly, because the
 * fallback would hide the refusal it looks for. Rebuilt text is written through Append. No state
 * is kept between calls.
 */
#include "platform/Utf8.h"

#include "platform/Win1252.h"

namespace Utf8 {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one well-formed sequence at pos; returns its length or 0.
size_t decodeSequence(std::string_view text, size_t pos, char32_t& cp) {
    // pos must lie inside text. cp is written only on success, so callers test for 0 before using
    // it.
    unsigned char c = static_cast<unsigned char>(text[pos]);
    size_t length;
    char32_t value;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        length = 2;
        value = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        value = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        value = c & 0x07;
    } else {
        // A continuation byte with no lead before it, or 0xF8 and above, cannot start a sequence.
        return 0;
    }
    if (pos + length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        unsigned char d = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(d)) {
            return 0;
        }
        // Each continuation byte adds six bits: for C3 A9, 0x03 shifted by six, or 0x29, gives
        // 0xE9.
        value = (value << 6) | (d & 0x3F);
    }
    // Smallest value each length may carry, indexed by length; entries 0 and 1 are fillers, as
    // single bytes returned above. C0 80 decodes to 0, below 0x80, and is refused as overlong;
    // surrogates and values past 0x10FFFF are refused too.
    static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < minimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    cp = value;
    return length;
}

}  // namespace

char32_t Next(std::string_view text, size_t& pos) {
    char32_t cp;
    size_t length = decodeSequence(text, pos, cp);
    if (length == 0) {
        // Just one byte is consumed here, so the bytes after it get their own chance to decode,
        // and every call moves pos forward.
        cp = Win1252::ToCodePoint(static_cast<unsigned char>(text[pos]));
        length = 1;
    }
    pos += length;
    return cp;
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::u32string Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        out += Next(text, pos);
    }
    return out;
}

std::string Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        Append(out, cp);
    }
    return out;
}

size_t Length(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) {
        Next(text, pos);
    }
    return count;
}

// Walks to the start, then on from there, stopping at the end of the text, which is what makes a
// count of npos work. For "AÇÃO", 1, 2 the byte range is 1 to 5, giving "ÇÃ".
std::string Substr(std::string_view text, size_t index, size_t count) {
    size_t pos = 0;
    for (size_t i = 0; i < index && pos < text.size(); ++i) {
        Next(text, pos);
    }
    size_t start = pos;
    for (size_t i = 0; i < count && pos < text.size(); ++i) {
        Next(text, pos);
    }
    return Sanitize(text.substr(start, pos - start));
}

std::string Left(std::string_view text, size_t count) { return Substr(text, 0, count); }

bool IsValid(std::string_view text) {
    char32_t cp;
    for (size_t pos = 0; pos < text.size();) {
        size_t length = decodeSequence(text, pos, cp);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::string Sanitize(std::string_view text) {
    if (IsValid(text)) {
        return std::string(text);
    }
    std::string out;
    // A stray byte grows when re-encoded: 0x80 becomes the three bytes of the euro sign.
    out.reserve(text.size() + 8);
    for (size_t pos = 0; pos < text.size();) {
        Append(out, Next(text, pos));
    }
    return out;
}

char32_t ToUpper(char32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 32;
    // 0xF7 is the division sign, which sits among the letters but has no case; ToLower leaves out
    // the multiplication sign 0xD7 likewise.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
    switch (cp) {
        // The capital of ÿ lies outside Latin-1, so the fixed offset of 0x20 cannot reach it.
        case 0xFF: return 0x178;
        case 0x153: return 0x152;
        case 0x161: return 0x160;
        case 0x17E: return 0x17D;
        default: return cp;
    }
}

char32_t ToLower(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
    switch (cp) {
        case 0x178: return 0xFF;
        case 0x152: return 0x153;
        case 0x160: return 0x161;
        case 0x17D: return 0x17E;
        default: return cp;
    }
}

std::string UpperCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        Append(out, ToUpper(Next(text, pos)));
    }
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        Append(out, ToLower(Next(text, pos)));
    }
    return out;
}

}  // namespace Utf8
