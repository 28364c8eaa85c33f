/*
 * Reads connection strings into an ordered list of key and value pairs, and writes pairs back in
 * OLE DB or ODBC notation. Parse is a single pass over the text with one position that its helper
 * for enclosed values moves forward too. Find, Has and Remove work on the resulting list and
 * ignore case in keys. On the writing side each pair function checks or escapes the key and
 * encloses the value only where its characters call for it, and BuildOdbc joins such pairs.
 */
#include "platform/ConnectionString.h"

#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace ConnectionString {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Reads a value enclosed by open/close starting at text[pos] (the opening
// character); a doubled closing character stands for itself.
std::string readEnclosed(std::string_view text, size_t& pos, char close) {
    std::string value;
    // Steps over the opening character. From here on only the closing one matters, so an opening
    // brace inside a braced value is ordinary text.
    ++pos;
    while (true) {
        if (pos >= text.size()) {
            throw EConvertError("Texto de conexão com valor sem fechamento");
        }
        char c = text[pos++];
        if (c == close) {
            // A closing character followed by another is one literal character: 'a''b' reads as
            // a'b. A single one ends the value and leaves pos just after it.
            if (pos < text.size() && text[pos] == close) {
                value += close;
                ++pos;
                continue;
            }
            return value;
        }
        value += c;
    }
}

}  // namespace

// Each turn of the loop reads one pair and leaves pos after its ";". For "Server=a;Pwd='x;y'" the
// pairs are Server with a, and Pwd with x;y. Pairs keep their order, and repeated keys are all
// kept.
TPairs Parse(std::string_view text) {
    TPairs pairs;
    size_t pos = 0;
    while (pos < text.size()) {
        // Key: up to "=", where "==" is a literal "=" (OLE DB).
        std::string key;
        while (pos < text.size() && text[pos] != ';') {
            if (text[pos] == '=') {
                // "a==b=c" gives the key a=b and the value c; the first "=" without a twin ends
                // the key.
                if (pos + 1 < text.size() && text[pos + 1] == '=') {
                    key += '=';
                    pos += 2;
                    continue;
                }
                break;
            }
            key += text[pos++];
        }
        // A view into key, so key must stay unchanged until the pair has been stored.
        std::string_view trimmedKey = trim(key);
        if (pos >= text.size() || text[pos] == ';') {
            // A bare word without "=": kept as a key with no value.
            if (!trimmedKey.empty()) pairs.push_back({std::string(trimmedKey), ""});
            ++pos;
            continue;
        }
        ++pos;  // "="
        while (pos < text.size() && isBlank(text[pos])) ++pos;
        std::string value;
        if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'' || text[pos] == '{')) {
            char open = text[pos];
            value = readEnclosed(text, pos, open == '{' ? '}' : open);
            while (pos < text.size() && isBlank(text[pos])) ++pos;
            // After a closing quote only blanks may come before the next ";". Anything else
            // raises, since the value's end would be ambiguous.
            if (pos < text.size() && text[pos] != ';') {
                throw EConvertError("Texto de conexão com caracteres depois de um valor entre aspas");
            }
        } else {
            // A plain value runs to the next ";", so an "=" or a quote further inside it is kept
            // as text.
            size_t end = text.find(';', pos);
            if (end == std::string_view::npos) end = text.size();
            value = std::string(trim(text.substr(pos, end - pos)));
            pos = end;
        }
        ++pos;  // ";"
        // A pair with a blank key is dropped only here, after its value has been read, so that pos
        // already stands at the next pair.
        if (!trimmedKey.empty()) pairs.push_back({std::string(trimmedKey), std::move(value)});
    }
    return pairs;
}

// With a repeated key the first pair wins. An absent key and an empty value both give ""; Has
// tells them apart.
std::string Find(const TPairs& pairs, std::string_view key) {
    for (const TPair& p : pairs) {
        if (SysUtils::SameText(p.Key, key)) return p.Value;
    }
    return "";
}

bool Has(const TPairs& pairs, std::string_view key) {
    for (const TPair& p : pairs) {
        if (SysUtils::SameText(p.Key, key)) return true;
    }
    return false;
}

bool Remove(TPairs& pairs, std::string_view key) {
    size_t before = pairs.size();
    std::erase_if(pairs, [&](const TPair& p) { return SysUtils::SameText(p.Key, key); });
    return pairs.size() != before;
}

namespace {

bool needsQuoting(std::string_view value, std::string_view specials) {
    if (value.empty()) return false;
    // Parse trims plain values, so blanks at either end survive only inside an enclosure. The
    // empty case is answered before this because front() and back() need a character.
    if (isBlank(value.front()) || isBlank(value.back())) return true;
    return value.find_first_of(specials) != std::string_view::npos;
}

std::string enclose(std::string_view value, char open, char close) {
    std::string out(1, open);
    for (char c : value) {
        out += c;
        // Only the closing character is doubled: a}b in braces becomes {a}}b}, which Parse reads
        // back as a}b.
        if (c == close) out += close;
    }
    out += close;
    return out;
}

}  // namespace

std::string OleDbValue(std::string_view value) {
    if (!needsQuoting(value, ";=\"'{}")) return std::string(value);
    bool hasDouble = value.find('"') != std::string_view::npos;
    bool hasSingle = value.find('\'') != std::string_view::npos;
    // Picking the quote the value does not hold avoids doubling: a"b becomes 'a"b'. With both
    // kinds inside, the double quotes are doubled instead.
    if (hasDouble && !hasSingle) return enclose(value, '\'', '\'');
    return enclose(value, '"', '"');
}

namespace {

bool hasControl(std::string_view text) {
    for (char c : text) {
        // The cast matters where char is signed: bytes of UTF-8 letters would otherwise be
        // negative and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    }
    return false;
}

[[noreturn]] void badKey(std::string_view key) {
    throw EConvertError("Chave inválida para um texto de conexão: \"" + std::string(key) + "\"");
}

}  // namespace

std::string OleDbKey(std::string_view key) {
    // A ";" would end the pair in the middle of the key and has no escape here, so it is refused;
    // "=" can be doubled, and a=b is written a==b.
    if (trim(key).empty() || hasControl(key) || key.find(';') != std::string_view::npos) badKey(key);
    std::string out;
    for (char c : key) {
        out += c;
        if (c == '=') out += '=';
    }
    return out;
}

std::string OleDbPair(std::string_view key, std::string_view value) {
    return OleDbKey(key) + "=" + OleDbValue(value) + ";";
}

std::string OdbcValue(std::string_view value) {
    if (!needsQuoting(value, "[]{}(),;?*=!@'\"")) return std::string(value);
    return enclose(value, '{', '}');
}

std::string OdbcKey(std::string_view key) {
    // ODBC has no escape for keys: these characters end or open something.
    if (trim(key).empty() || hasControl(key) || key.find_first_of("[]{}(),;?*=!@") != std::string_view::npos) {
        badKey(key);
    }
    return std::string(key);
}

std::string OdbcPair(std::string_view key, std::string_view value) {
    std::string name = OdbcKey(key);
    // Driver names go in braces whatever they hold, as the driver managers expect.
    if (SysUtils::SameText(key, "Driver") && !value.empty() && value.front() != '{') {
        return name + "=" + enclose(value, '{', '}') + ";";
    }
    return name + "=" + OdbcValue(value) + ";";
}

// One refused key raises out of the whole call, so no partial string is returned. An empty list
// gives "".
std::string BuildOdbc(const TPairs& pairs) {
    std::string out;
    for (const TPair& p : pairs) out += OdbcPair(p.Key, p.Value);
    return out;
}

}  // namespace ConnectionString
