/*
 * Converts UTF-8 text, numbers and variants into forms for storage, display and comparison, and
 * wraps text into lines. Simple scans step through the bytes with Utf8::Next and copy slices,
 * while work that needs positions or widths decodes to UTF-32 first and encodes at the end. Mask
 * layout goes from splitMask, which separates the optional fields, to FormatMask, which weaves
 * literals into the text. Wrapping goes through wrapLines, which cuts the lines, and then
 * finishLine, which drops line breaks and justifies. The code changes no shared state but reads
 * the process-wide SysUtils::FormatSettings, so NumericText and FormatMask give different results
 * when its separators change.
 */
#include "foundation/DovStrUtils.h"

#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <cmath>
#include <cstdio>

namespace {

using u32 = std::u32string;

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// The platform's trim: every character up to the blank counts as white.
u32 trim32(std::u32string_view s) {
    size_t first = 0;
    size_t last = s.size();
    while (first < last && s[first] <= U' ') {
        ++first;
    }
    while (last > first && s[last - 1] <= U' ') {
        --last;
    }
    return u32(s.substr(first, last - first));
}

u32 repeat32(char32_t c, size_t count) { return u32(count, c); }

// Utf8::Next moves pos past one character, so start to pos is that character's original bytes.
// They are copied rather than encoded again, and a multi-byte character is kept or dropped whole.
std::string filter(std::string_view text, bool (*keep)(char32_t)) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        char32_t c = Utf8::Next(text, pos);
        if (keep(c)) {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

// Plain letters for the Windows-1252 characters 192 to 255.
constexpr std::string_view kAccentMap = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbBaaaaaaaceeeeiiiionooooo/0uuuuyby";
// RemoveAccents indexes the map with c - 192 and no further check, so it must hold exactly 255 -
// 192 + 1 = 64 entries.
static_assert(kAccentMap.size() == 64);

// The lines of a text the way the platform's string list cuts them: at CR,
// LF or CR LF, with no empty last line after a final line break.
std::vector<u32> textLines(std::u32string_view s) {
    std::vector<u32> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == U'\r' || s[i] == U'\n') {
            lines.emplace_back(s.substr(start, i - start));
            // Steps onto the LF of a CR LF pair so that the increment below passes both. Without
            // this the pair would count as two breaks and add an empty line.
            if (s[i] == U'\r' && i + 1 < s.size() && s[i + 1] == U'\n') {
                ++i;
            }
            start = ++i;
        } else {
            ++i;
        }
    }
    // Only text after the last break makes a further line: "a\n" gives one line, "a\n\n" gives "a"
    // and an empty one. Split relies on this when it doubles a trailing separator.
    if (start < s.size()) {
        lines.emplace_back(s.substr(start));
    }
    return lines;
}

// --- Edit masks -------------------------------------------------------

struct MaskParts {
    u32 body;
    bool saveLiterals = true;
    char32_t blank = U'_';
};

// Reads the optional fields from the end of the mask, each being ";" and exactly one character.
// "99.999-999;0; " has 14 characters with separators at 12 and 10, so the body is the first 10,
// saveLiterals is false and the blank is " ".
MaskParts splitMask(const u32& mask) {
    MaskParts parts;
    size_t n = mask.size();
    // A ";" after a backslash is a literal of the body and does not start a field.
    auto isSeparator = [&](size_t i) { return mask[i] == U';' && (i == 0 || mask[i - 1] != U'\\'); };
    if (n >= 4 && isSeparator(n - 2) && isSeparator(n - 4)) {
        parts.body = mask.substr(0, n - 4);
        parts.saveLiterals = mask[n - 3] != U'0';
        parts.blank = mask[n - 1];
    } else if (n >= 2 && isSeparator(n - 2)) {
        parts.body = mask.substr(0, n - 2);
        parts.saveLiterals = mask[n - 1] != U'0';
    } else {
        // Without fields the defaults stand, and as saveLiterals is then true, FormatMask returns
        // its text unchanged.
        parts.body = mask;
    }
    return parts;
}

bool isMaskInput(char32_t c) {
    switch (c) {
    case U'0': case U'9': case U'#': case U'L': case U'l':
    case U'A': case U'a': case U'C': case U'c':
        return true;
    default:
        return false;
    }
}

bool isMaskDirective(char32_t c) { return c == U'!' || c == U'>' || c == U'<' || c == U'\\'; }

// --- Wrapping -----------------------------------------------------------

constexpr int kMaxWrapLines = 99;

// Only runs of the blank itself shrink. CR and LF pass through untouched, as wrapLines still has
// to find the pairs.
u32 collapseBlanks(std::u32string_view s) {
    u32 out;
    for (char32_t c : s) {
        if (c == U' ' && !out.empty() && out.back() == U' ') {
            continue;
        }
        out += c;
    }
    return out;
}

// Where a line of at most width characters ends (1-based position of the
// first character that does not belong to it): at the last blank within
// width + 1, or hard at width + 1 when there is none.
long breakPosition(const u32& s, int width) {
    // The search starts one past the width because a blank there means the line fills the width
    // exactly. For "hello world" and width 7 it steps from 8 back to 6, the blank, and takeLine
    // then keeps 5 characters. When the text is no longer than width the loop stops at once and
    // the whole text fits.
    long p = long(width) + 1;
    while (p >= 1 && p <= long(s.size()) && s[p - 1] != U' ') {
        --p;
    }
    if (p == 0) {
        p = long(width) + 1;
    }
    return p;
}

// Moves the first p - 1 characters of rest into lines. Testing p <= 1 first keeps a zero or
// negative position from turning into a huge size_t, and the minimum lets p lie beyond the end.
// Trimming what remains drops the blank at the break, so the next line starts with a word.
void takeLine(u32& rest, long p, std::vector<u32>& lines) {
    size_t cut = p <= 1 ? 0 : std::min(size_t(p - 1), rest.size());
    lines.push_back(rest.substr(0, cut));
    rest = trim32(std::u32string_view(rest).substr(cut));
}

std::vector<u32> wrapLines(std::u32string_view text, int width, int firstWidth, size_t maxLines) {
    std::vector<u32> lines;
    u32 rest = collapseBlanks(text);
    // The first line is cut before the loop because it has its own width. It is added even when
    // empty, so the result has at least one line.
    takeLine(rest, breakPosition(rest, firstWidth), lines);
    static const u32 crlf = U"\r\n";
    // With no room for a character (a width of 0 or less) every further
    // line would be empty and the rest never shorter.
    while (!rest.empty() && lines.size() < maxLines && width > 0) {
        size_t pair = rest.substr(0, width > 0 ? size_t(width) : 0).find(crlf);
        if (pair != u32::npos) {
            // pair is 0-based and p is 1-based, so pair + 3 is the position just after the LF. For
            // "ab\r\ncd" pair is 2, p is 5 and the line taken is "ab\r\n". The pair stays in the
            // line because finishLine recognises the end of a paragraph by it.
            takeLine(rest, long(pair) + 3, lines);
        } else {
            takeLine(rest, breakPosition(rest, width), lines);
        }
    }
    return lines;
}

// Blanks added from the end, one at the first blank of every run met, until
// the line is width long; a line without blanks stays as it is.
void justify(u32& line, int width) {
    // Each pass goes from right to left and widens every run it meets by one blank, and passes
    // repeat until the width is reached. "a b c" at width 8 becomes "a  b  c" (7) in the first
    // pass and "a  b   c" (8) in the second, so the right-hand gaps grow first.
    while (long(line.size()) < long(width)) {
        bool inserted = false;
        long i = long(line.size()) - 1;
        while (i >= 0 && long(line.size()) < long(width)) {
            if (line[i] == U' ') {
                line.insert(size_t(i), 1, U' ');
                inserted = true;
                // Skips the whole run, including the blank just added. Otherwise the same gap
                // would take all the filling.
                while (i >= 0 && line[i] == U' ') {
                    --i;
                }
            } else {
                --i;
            }
        }
        // A pass that found no blank cannot lengthen the line, and leaving here prevents an
        // endless loop.
        if (!inserted) {
            return;
        }
    }
}

// Line lineNo of the wrapped lines, finished as WrapLine returns it.
u32 finishLine(const std::vector<u32>& lines, int lineNo, int width, int firstWidth, bool justifyAll) {
    if (lineNo < 1 || size_t(lineNo) > lines.size()) {
        return u32();
    }
    u32 line = lines[lineNo - 1];
    bool paragraphEnd = size_t(lineNo) == lines.size();
    size_t pair = line.find(U"\r\n");
    if (pair != u32::npos) {
        line.erase(pair);
        paragraphEnd = true;
    }
    if (!line.empty() && (justifyAll || !paragraphEnd)) {
        justify(line, lineNo == 1 ? firstWidth : width);
    }
    return line;
}

}  // namespace

// --- Filters -------------------------------------------------------------

std::string OnlyNumbers(std::string_view text) { return filter(text, isDigit); }

std::string DigitsOnly(std::string_view text) { return OnlyNumbers(text); }

std::string LettersOnly(std::string_view text) { return filter(text, isAsciiLetter); }

// Characters keep their order, so a "-" stays where it was found. "R$ 1.234,56" loses its point
// and gives 1234, the process decimal separator and 56.
std::string NumericText(std::string_view text) {
    std::string out;
    bool comma = false;
    bool minus = false;
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = Utf8::Next(text, pos);
        if (isDigit(c)) {
            out += char(c);
        } else if (c == U',' && !comma) {
            comma = true;
            out += SysUtils::FormatSettings.DecimalSeparator;
        } else if (c == U'-' && !minus) {
            minus = true;
            out += '-';
        }
    }
    return out.empty() ? "0" : out;
}

// --- Filling and alignment ------------------------------------------------

std::string StrZero(const Variant& value, int width) {
    std::string digits;
    if (value.IsNullOrEmpty()) {
        digits = "0";
    } else if (value.IsText()) {
        digits = OnlyNumbers(value.AsString());
    } else if (IsIntegerVariant(value)) {
        digits = SysUtils::IntToStr(value.AsInt64());
    }
    // Any other type (no caller passes one) leaves no digits: only the zeros.
    size_t length = Utf8::Length(digits);
    // Testing width > 0 first matters, since a negative width cast to size_t would ask for an
    // enormous number of zeros.
    if (width > 0 && length < size_t(width)) {
        digits.insert(0, size_t(width) - length, '0');
    }
    return digits;
}

std::string ZeroPadOrEmpty(int64_t number, int width) {
    if (number <= 0) {
        return "";
    }
    if (width <= 0) {
        return SysUtils::IntToStr(number);
    }
    // int64_t is long on some platforms, and the cast fixes the type handed to Variant.
    return StrZero(Variant(static_cast<long long>(number)), width);
}

std::string PadText(std::string_view side, int width, char32_t fill, std::string_view text, bool cut) {
    u32 s = Utf8::Decode(text);
    std::string upper = SysUtils::UpperCase(side);
    long target = width;
    if (upper == "D") {
        if (long(s.size()) < target) {
            s.append(size_t(target) - s.size(), fill);
        }
    } else if (upper == "E") {
        if (long(s.size()) < target) {
            s.insert(0, size_t(target) - s.size(), fill);
        }
    } else {
        // The division drops the remainder, so an odd blank goes to the right: "abc" in width 6
        // gets 1 on the left and 2 on the right. A text longer than width gives a zero or negative
        // left and is not filled.
        long left = (target - long(s.size())) / 2;
        if (left > 0) {
            s.insert(0, size_t(left), fill);
        }
        if (long(s.size()) < target) {
            s.append(size_t(target) - s.size(), fill);
        }
    }
    // Cutting keeps the start of the text whatever the side, so with "E" too it is the end that is
    // lost.
    if (cut) {
        s = s.substr(0, width > 0 ? size_t(width) : 0);
    }
    return Utf8::Encode(s);
}

std::string PadLeft(std::string_view text, int width, char32_t fill) { return PadText("E", width, fill, text, false); }

std::string AlignText(std::string_view text, int width, int alignment, std::string_view fill) {
    u32 s = Utf8::Decode(text).substr(0, width > 0 ? size_t(width) : 0);
    long length = long(s.size());
    size_t pos = 0;
    char32_t c = fill.empty() ? U' ' : Utf8::Next(fill, pos);
    // The cast to uint8_t makes the count wrap: 10 characters in width 300 need 290 fill
    // characters but get 290 - 256 = 34.
    auto fillOf = [&](long count) { return repeat32(c, size_t(uint8_t(count))); };
    switch (alignment) {
    case 0:
        return Utf8::Encode(s + fillOf(width - length));
    case 1: {
        // The right side is computed from what the left leaves, so the two add up to the full gap
        // and an odd character goes to the right.
        long left = (width - length) / 2;
        long right = width - left - length;
        return Utf8::Encode(fillOf(left) + s + fillOf(right));
    }
    case 2:
        return Utf8::Encode(fillOf(width - length) + s);
    default:
        return Utf8::Encode(s);
    }
}

std::string RepeatChar(std::string_view text, uint8_t count) {
    if (text.empty()) {
        return "";
    }
    size_t pos = 0;
    char32_t c = Utf8::Next(text, pos);
    return Utf8::Encode(repeat32(c, count));
}

std::string Spaces(uint8_t count) { return std::string(count, ' '); }

// --- Booleans -------------------------------------------------------------

std::string BoolToSN(bool value) { return value ? "S" : "N"; }

std::string BoolToStrSN(bool value) { return BoolToSN(value); }

bool SNToBool(std::string_view text) { return !text.empty() && (text[0] == '1' || text[0] == 'S'); }

// --- Number layouts -------------------------------------------------------

std::string FormatNumber(double value, uint8_t decimals) {
    std::string pattern = "#,##0";
    if (decimals > 0) {
        pattern += '.';
        pattern.append(decimals, '0');
    }
    return SysUtils::FormatFloat(pattern, value);
}

std::string FormatDecimals(double value, int decimals) {
    try {
        int places = decimals;
        if (places == -1 || places == -2) {
            places = -places;
        }
        // Places 0 to 9 use a pattern without grouping. Larger counts go to FormatNumber, whose
        // pattern groups thousands: 12 decimals use "#,##0." followed by 12 zeros.
        if (places >= 0 && places <= 9) {
            std::string pattern = "##0";
            if (places > 0) {
                pattern += '.';
                pattern.append(size_t(places), '0');
            }
            return SysUtils::FormatFloat(pattern, value);
        }
        return FormatNumber(value, uint8_t(decimals));
    } catch (...) {
        return "";
    }
}

// --- Document and postal-code layouts -------------------------------------

std::string FormatCpfCnpj(std::string_view text) {
    // Punctuation is removed before counting, so a number that already carries its layout comes
    // out in the same layout.
    std::string alnum = filter(text, [](char32_t c) { return isDigit(c) || isAsciiLetter(c); });
    if (alnum.size() == 11) {
        // Letters count towards the 11 characters but are then dropped, and zeros on the left
        // restore the length the substr calls need: "1234567890A" becomes "01234567890" and then
        // "012.345.678-90".
        std::string d = OnlyNumbers(alnum);
        d.insert(0, 11 - d.size(), '0');
        return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
    }
    if (alnum.size() == 14) {
        // Letters stay here: "12ABC34501DE35" gives "12.ABC.345/01DE-35".
        const std::string& d = alnum;
        return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" +
               d.substr(12, 2);
    }
    return std::string(text);
}

std::string FormatCpfCnpjText(std::string_view text) { return FormatCpfCnpj(text); }

// Missing digits are filled with blanks and extra ones stay at the end: "12345678" gives
// "12.345-678" and "123456789" gives "12.345-6789". An empty text still returns the point and the
// dash among blanks.
std::string FormatCEP(std::string_view text) { return FormatMask("99.999-999;0; ", OnlyNumbers(text)); }

// Starts from the text itself and walks the mask body over it: an input position steps over one
// character, a literal is inserted at offset. Characters are not checked against their mask type,
// and text beyond the mask remains after the last position.
std::string FormatMask(std::string_view mask, std::string_view text) {
    MaskParts parts = splitMask(Utf8::Decode(mask));
    if (parts.saveLiterals) {
        return std::string(text);  // the text already holds the literals
    }
    u32 result = Utf8::Decode(text);
    size_t offset = 0;  // 0-based position in result of the next mask character
    const u32& body = parts.body;
    for (size_t i = 0; i < body.size(); ++i) {
        char32_t m = body[i];
        // A backslash that is itself escaped does not escape what follows: in a mask with two
        // backslashes and a 9, the second backslash is a literal and the 9 takes input.
        bool escaped = i > 0 && body[i - 1] == U'\\' && !(i > 1 && body[i - 2] == U'\\');
        if (!escaped && isMaskDirective(m)) {
            continue;
        }
        if (!escaped && isMaskInput(m)) {
            // Adding a blank when the text runs out keeps offset within result, so later literals
            // land in their proper columns.
            if (offset >= result.size()) {
                result += parts.blank;
            }
            ++offset;
            continue;
        }
        char32_t literal = m;
        if (!escaped && m == U':') {
            // Going through unsigned char keeps a separator byte above 127 from being
            // sign-extended into an invalid character.
            literal = char32_t(static_cast<unsigned char>(SysUtils::FormatSettings.TimeSeparator));
        } else if (!escaped && m == U'/') {
            literal = char32_t(static_cast<unsigned char>(SysUtils::FormatSettings.DateSeparator));
        }
        result.insert(std::min(offset, result.size()), 1, literal);
        ++offset;
    }
    return Utf8::Encode(result);
}

// --- Accents and case -------------------------------------------------------

std::string RemoveAccents(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = Utf8::Next(text, pos);
        if (c >= 192 && c <= 255) {
            // One letter replaces one character, so the character count and the columns stay the
            // same: "ç" is 231, index 39, which is "c".
            out += kAccentMap[c - 192];
        } else if (c == 8 || c == 10 || c == 13 || (c >= 32 && c <= 126)) {
            out += char(c);
        } else {
            out += ' ';
        }
    }
    return out;
}

// Accents go first, so UpperCase receives plain ASCII only.
std::string NormalizeUpper(std::string_view text) { return SysUtils::UpperCase(RemoveAccents(text)); }

std::string CapitalizeFirst(std::string_view text) {
    std::string out(text);
    // Only ASCII letters are changed. The first byte of an accented letter lies outside a..z, so
    // ProperCase leaves a word starting with "é" in lower case.
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') {
        out[0] = char(out[0] - 'a' + 'A');
    }
    return out;
}

std::string ProperCase(std::string_view text) {
    static constexpr std::string_view joiners[] = {"de", "da", "dos", "das", "no", "na", "à", "às"};
    std::string lower = Utf8::LowerCase(text);
    std::string out;
    size_t pos = 0;
    bool first = true;
    while (pos < lower.size()) {
        size_t end = lower.find(' ', pos);
        if (end == std::string::npos) {
            end = lower.size();
        }
        std::string_view word = std::string_view(lower).substr(pos, end - pos);
        // After the last word pos lies one past the end, which ends the loop.
        pos = end + 1;
        // Consecutive, leading and trailing blanks produce empty words. Skipping them is what
        // reduces gaps to a single blank.
        if (word.empty()) {
            continue;
        }
        bool joiner = false;
        for (auto j : joiners) {
            joiner = joiner || SysUtils::AnsiSameText(word, j);
        }
        if (!out.empty()) {
            out += ' ';
        }
        // The first word is capitalised even when it is a joining word: "DE SOUZA DA SILVA" gives
        // "De Souza da Silva".
        out += (first || !joiner) ? CapitalizeFirst(word) : std::string(word);
        first = false;
    }
    return out;
}

// --- Tests and lookups -------------------------------------------------------

bool IsBlank(std::string_view text) { return SysUtils::Trim(text).empty(); }

bool NotBlank(std::string_view text) { return !IsBlank(text); }

std::string IfEmpty(std::string_view text, std::string_view fallback) {
    return std::string(IsBlank(text) ? fallback : text);
}

// The position is found by decoding from the start, so calling this for successive positions of a
// long text takes quadratic time.
char32_t CharAt(std::string_view text, int position) {
    if (position < 1) {
        return 0;
    }
    size_t pos = 0;
    int index = 0;
    while (pos < text.size()) {
        char32_t c = Utf8::Next(text, pos);
        if (++index == position) {
            return c;
        }
    }
    return 0;
}

bool ContainsChar(std::string_view text, char32_t ch) {
    size_t pos = 0;
    while (pos < text.size()) {
        if (Utf8::Next(text, pos) == ch) {
            return true;
        }
    }
    return false;
}

bool TextInArray(std::string_view text, const std::vector<std::string>& values) {
    for (const auto& v : values) {
        if (SysUtils::AnsiSameText(text, v)) {
            return true;
        }
    }
    return false;
}

bool TextInList(std::string_view text, std::initializer_list<std::string_view> values) {
    for (auto v : values) {
        if (SysUtils::AnsiSameText(text, v)) {
            return true;
        }
    }
    return false;
}

// --- Trimming and replacing ----------------------------------------------------

std::string TrimLeftChar(std::string_view text, char32_t ch) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        if (Utf8::Next(text, pos) != ch) {
            // Returns the rest from the start of the first different character, as pos is already
            // past it.
            return std::string(text.substr(start));
        }
    }
    return "";
}

// Both texts are decoded so that an accented character in the set matches as a whole and not by
// its single bytes.
std::string TrimChars(std::string_view text, std::string_view chars) {
    u32 s = Utf8::Decode(text);
    u32 set = Utf8::Decode(chars);
    size_t first = 0;
    size_t last = s.size();
    while (first < last && set.find(s[first]) != u32::npos) {
        ++first;
    }
    while (last > first && set.find(s[last - 1]) != u32::npos) {
        --last;
    }
    return Utf8::Encode(std::u32string_view(s).substr(first, last - first));
}

// Written characters are not scanned again, so oldChar and newChar may be equal. With twice this
// doubles the character: "a'b" becomes "a''b".
std::string ReplaceChar(std::string_view text, char32_t oldChar, char32_t newChar, bool twice) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        char32_t c = Utf8::Next(text, pos);
        if (c == oldChar) {
            Utf8::Append(out, newChar);
            if (twice) {
                Utf8::Append(out, newChar);
            }
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

// --- Split and join ---------------------------------------------------------

std::vector<std::string> Split(std::string_view text, char32_t separator) {
    std::vector<std::string> items;
    if (text.empty()) {
        return items;
    }
    u32 s = Utf8::Decode(text);
    // textLines ignores a final break, so the separator is doubled: "a;b;" becomes "a;b;;" and
    // yields "a", "b" and "". A text ending in a line break instead gets no such empty item.
    if (s.back() == separator) {
        s += separator;  // so that the trailing separator yields a trailing empty item
    }
    // Turning separators into LF lets textLines do the cutting, which is why line breaks already
    // in the text separate items too.
    for (auto& c : s) {
        if (c == separator) {
            c = U'\n';
        }
    }
    for (const auto& line : textLines(s)) {
        items.push_back(Utf8::Encode(trim32(line)));
    }
    return items;
}

std::string JoinList(const std::vector<std::string>& lines, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += lines[i];
    }
    return out;
}

std::string JoinStrings(const std::vector<std::string>& values, std::string_view separator) {
    return JoinList(values, separator);
}

std::string JoinIntegers(const std::vector<int>& values, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += std::to_string(values[i]);
    }
    return out;
}

// Copies the characters into strings of their own, so the views need to stay valid only during the
// call.
std::vector<std::string> ToStringArray(std::initializer_list<std::string_view> values) {
    return std::vector<std::string>(values.begin(), values.end());
}

// --- Variants -----------------------------------------------------------------

bool IsIntegerVariant(const Variant& value) {
    // varDouble is accepted while varSingle and varCurrency are not. StrZero depends on this
    // choice, and values of those two types come out there as zeros only.
    switch (value.VarType()) {
    case varSmallint: case varInteger: case varDouble: case varShortInt:
    case varByte: case varWord: case varLongWord: case varInt64:
        return true;
    default:
        return false;
    }
}

char32_t VarToChar(const Variant& value) {
    if (value.IsText()) {
        std::string s = value.AsString();
        // The length is counted in characters, so a single accented letter of two bytes qualifies.
        if (Utf8::Length(s) == 1) {
            size_t pos = 0;
            return Utf8::Next(s, pos);
        }
    }
    return U' ';
}

// No quotes are added around texts. The two string types differ: varOleStr is returned as it is,
// varString is trimmed.
std::string VarToSQLText(const Variant& value) {
    switch (value.VarType()) {
    case varEmpty:
    case varNull:
        return "NULL";
    case varSmallint: case varInteger: case varShortInt: case varByte:
    case varWord: case varLongWord: case varInt64:
        return SysUtils::IntToStr(value.AsInt64());
    case varSingle:
    case varDouble: {
        double whole = std::trunc(value.AsDouble());
        // Truncating -0.5 gives negative zero, which compares equal to 0 but would print with its
        // sign.
        if (whole == 0) {
            whole = 0;  // no "-0"
        }
        // The largest double has 309 digits before the point, so with sign and terminator it fits.
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.0f", whole);
        return buffer;
    }
    case varCurrency:
        return SysUtils::IntToStr(value.AsCurrency().Trunc());
    case varOleStr:
        return value.AsString();
    case varBoolean:
        return BoolToSN(value.AsBoolean());
    case varString:
        return SysUtils::Trim(value.AsString());
    default:
        return "";
    }
}

// --- Wrapping -----------------------------------------------------------------

std::string WrapLine(std::string_view text, int width, int firstWidth, int lineNo, bool justifyAll) {
    if (lineNo > kMaxWrapLines) {
        lineNo = kMaxWrapLines;
    }
    auto lines = wrapLines(Utf8::Decode(text), width, firstWidth, kMaxWrapLines);
    return Utf8::Encode(finishLine(lines, lineNo, width, firstWidth, justifyAll));
}

std::vector<std::string> WrapText(std::string_view text, int width, int indent) {
    std::vector<std::string> result;
    u32 s = Utf8::Decode(text);
    std::vector<u32> paragraphs;
    size_t start = 0;
    while (true) {
        size_t pair = s.find(U"\r\n", start);
        u32 paragraph = s.substr(start, pair == u32::npos ? u32::npos : pair - start);
        // Later paragraphs are trimmed, but the first is taken as it stands, so blanks at its
        // start survive as one after wrapLines collapses them.
        paragraphs.push_back(paragraphs.empty() ? paragraph : trim32(paragraph));
        if (pair == u32::npos) {
            break;
        }
        start = pair + 2;
    }
    // The first line gives up indent characters here and gets them back as blanks below: width 20
    // and indent 4 leave 16 for the text.
    int firstWidth = width - indent;
    for (const auto& paragraph : paragraphs) {
        // All lines of the paragraph: a long paragraph is not cut at the 99
        // lines WrapLine can address.
        auto lines = wrapLines(paragraph, width, firstWidth, SIZE_MAX);
        for (size_t n = 1; n <= lines.size(); ++n) {
            u32 line = finishLine(lines, int(n), width, firstWidth, false);
            // An empty paragraph wraps to one empty line, so it stops here and adds nothing. Blank
            // lines in the text and a final CR LF therefore do not appear in the result.
            if (line.empty()) {
                break;
            }
            std::string encoded = Utf8::Encode(line);
            result.push_back(n == 1 ? Spaces(uint8_t(indent)) + encoded : encoded);
        }
    }
    return result;
}
