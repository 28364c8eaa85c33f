/*
 * Turns a statement in Jet's SQL dialect into one SQLite can run, and supplies the functions such
 * a statement calls. The text is cut into tokens, the tokens are rewritten one by one, grouped by
 * parentheses into items, and emitted again, with &, \, Mod and TOP reshaped on the way. A last
 * walk over the same items records the tables read and the columns that aggregate another column.
 * Items refer to tokens by position, so the token vector must outlive them and keep its order. A
 * connection needs the functions registered before it prepares a translated statement, or the jet_
 * names do not resolve.
 */
#include "platform/SqlJet.h"

#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"
#include "platform/Win1252.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace SqlJet {

namespace {

enum class TKind { Space, Comment, Word, Number, Text, Name, Date, Punct, Other };

// The two texts part ways on purpose: a rewrite usually changes Text and leaves Raw, so later
// steps still recognise a function by its Jet name after it was renamed. For quoted tokens Raw is
// the content without marks or doubling. Blanks, comments and numbers leave Raw empty, since
// nothing matches on theirs.
struct TToken {
    TKind Kind;
    std::string Text;  // as it goes out
    std::string Raw;   // as it came in (words: for matching)
};

// Bytes from 0x80 up count as letters, so a UTF-8 word such as "ação" stays one token. The
// parameter is unsigned because isalpha on a negative char is undefined.
bool isWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool isWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// A mark inside the name is doubled, as SQL asks: a"b goes out as "a""b".
std::string quotedName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

std::string quotedText(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

[[noreturn]] void badDate(std::string_view literal) {
    throw ESourceDatabaseError("Data inválida na instrução SQL: #" + std::string(literal) + "#");
}

// Two digits with a leading zero: 7 gives "07". Hundreds are dropped by the % 10, so callers pass
// 0 to 99.
std::string two(int v) { return std::string{char('0' + v / 10 % 10), char('0' + v % 10)}; }

// The whole of s must parse, so "12x" is refused. The limit of four characters leaves room for a
// year and keeps the value far from overflow.
bool number(std::string_view s, int& value) {
    if (s.empty() || s.size() > 4) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

// The text of a Jet date literal: month/day/year (US, as Jet reads them),
// or year-month-day; an optional time, with AM/PM; a time alone is on
// Jet's day zero.
std::string dateText(std::string_view literal) {
    std::string text = SysUtils::Trim(literal);
    std::string datePart = text, timePart;
    // The first blank parts date from time. Without a blank, a ":" marks the text as a time, and
    // the date keeps the defaults set below.
    size_t blank = text.find(' ');
    if (blank != std::string::npos) {
        datePart = text.substr(0, blank);
        timePart = SysUtils::Trim(text.substr(blank + 1));
    } else if (text.find(':') != std::string::npos) {
        datePart.clear();
        timePart = text;
    }
    int year = 1899, month = 12, day = 30;
    if (!datePart.empty()) {
        // One separator is chosen for the whole date, so a mix such as 2024-3/5 yields too few
        // parts and is refused.
        char sep = datePart.find('-') != std::string::npos ? '-' : '/';
        std::vector<std::string> parts;
        size_t start = 0;
        while (true) {
            size_t next = datePart.find(sep, start);
            // For the last part next is npos, and npos - start is still a huge count, which substr
            // cuts to the end of the text.
            parts.push_back(datePart.substr(start, next - start));
            if (next == std::string::npos) break;
            start = next + 1;
        }
        if (parts.size() != 3) badDate(literal);
        int a = 0, b = 0, c = 0;
        if (!number(parts[0], a) || !number(parts[1], b) || !number(parts[2], c)) badDate(literal);
        // A first part of four digits means year first, whichever separator was used: 2024/3/5 and
        // 2024-3-5 are both 5 March. Otherwise the month leads, so 3/5/2024 is 5 March as well.
        if (parts[0].size() == 4) {
            year = a, month = b, day = c;
        } else {
            month = a, day = b, year = c;
            // Years of one or two digits pivot at 30: 29 becomes 2029 and 30 becomes 1930. A year
            // of three digits is not shifted, so 024 stays 24 and fails the check below.
            if (parts[2].size() <= 2) year += year < 30 ? 2000 : 1900;
        }
        // The order of the tests matters: the month is known to be 1 to 12 by the time
        // DaysInAMonth is asked about it.
        if (year < 100 || month < 1 || month > 12 || day < 1 || day > SysUtils::DaysInAMonth(year, month)) {
            badDate(literal);
        }
    }
    std::string out = std::to_string(year) + "-" + two(month) + "-" + two(day);
    if (timePart.empty()) return out;
    std::string upper = SysUtils::UpperCase(timePart);
    // -1 stands for a 24-hour time without a mark. Otherwise it is the number of hours added once
    // the hour is reduced modulo 12.
    int shift = -1;  // 0 AM, 12 PM
    for (const char* mark : {"AM", "PM"}) {
        if (upper.size() >= 2 && upper.substr(upper.size() - 2) == mark) {
            shift = mark[0] == 'A' ? 0 : 12;
            upper = SysUtils::Trim(upper.substr(0, upper.size() - 2));
        }
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t next = upper.find(':', start);
        parts.push_back(upper.substr(start, next - start));
        if (next == std::string::npos) break;
        start = next + 1;
    }
    int h = 0, m = 0, s = 0;
    if (parts.size() < 2 || parts.size() > 3 || !number(parts[0], h) || !number(parts[1], m) ||
        (parts.size() == 3 && !number(parts[2], s))) {
        badDate(literal);
    }
    if (shift >= 0) {
        if (h < 1 || h > 12) badDate(literal);
        // The modulo makes 12 the start of its half day: 12 AM gives 0, 12 PM gives 12, and 3 PM
        // gives 15.
        h = h % 12 + shift;
    }
    if (h > 23 || m > 59 || s > 59) badDate(literal);
    // Midnight is written as the bare date. Dates are compared as texts here, so #1/2/2024 00:00#
    // has to give the same '2024-01-02' as #1/2/2024#.
    if (h == 0 && m == 0 && s == 0) return out;
    return out + " " + two(h) + ":" + two(m) + ":" + two(s);
}

// Cuts the statement from left to right with i as the one cursor; every branch moves it forward,
// so the loop ends. Quoted forms are already converted here, because their outgoing text depends
// on the content alone. An unclosed text, name or date throws, while an unclosed block comment
// runs to the end.
std::vector<TToken> tokenize(std::string_view sql) {
    std::vector<TToken> tokens;
    size_t i = 0;
    // Copies the content into inner without its marks. With doubled set, two marks in a row stand
    // for one in the content; brackets have no such escape, so the first "]" closes. It returns
    // false when the text ends first, which the callers turn into an exception.
    auto quoted = [&](char close, bool doubled, std::string& inner) {
        // From just after the opening mark to just after the closing one.
        ++i;
        while (i < sql.size()) {
            if (sql[i] == close) {
                if (doubled && i + 1 < sql.size() && sql[i + 1] == close) {
                    inner += close;
                    i += 2;
                    continue;
                }
                ++i;
                return true;
            }
            inner += sql[i++];
        }
        return false;
    };
    while (i < sql.size()) {
        unsigned char c = sql[i];
        size_t start = i;
        if (std::isspace(c)) {
            while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
            tokens.push_back({TKind::Space, std::string(sql.substr(start, i - start)), {}});
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            size_t end = sql.find('\n', i);
            // The newline stays out of the comment and follows as a blank token, so the comment
            // still ends at the same place in the outgoing text.
            i = end == std::string_view::npos ? sql.size() : end;
            tokens.push_back({TKind::Comment, std::string(sql.substr(start, i - start)), {}});
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
            tokens.push_back({TKind::Comment, std::string(sql.substr(start, i - start)), {}});
        } else if (c == '\'') {
            std::string inner;
            if (!quoted('\'', true, inner)) throw ESourceDatabaseError("Texto sem fechamento na instrução SQL");
            tokens.push_back({TKind::Text, quotedText(inner), inner});
        } else if (c == '"') {
            std::string inner;
            if (!quoted('"', true, inner)) throw ESourceDatabaseError("Texto sem fechamento na instrução SQL");
            // Jet takes double quotes for texts, but SQLite reads "x" as a name first. Going out
            // in single quotes, "d'água" becomes 'd''água'.
            tokens.push_back({TKind::Text, quotedText(inner), inner});
        } else if (c == '[') {
            std::string inner;
            if (!quoted(']', false, inner)) throw ESourceDatabaseError("Nome sem \"]\" na instrução SQL");
            tokens.push_back({TKind::Name, quotedName(inner), inner});
        } else if (c == '`') {
            std::string inner;
            if (!quoted('`', true, inner)) throw ESourceDatabaseError("Nome sem fechamento na instrução SQL");
            tokens.push_back({TKind::Name, quotedName(inner), inner});
        } else if (c == '#') {
            size_t end = sql.find('#', i + 1);
            if (end == std::string_view::npos) throw ESourceDatabaseError("Data sem \"#\" final na instrução SQL");
            std::string_view literal = sql.substr(i + 1, end - i - 1);
            i = end + 1;
            tokens.push_back({TKind::Date, quotedText(dateText(literal)), std::string(literal)});
        } else if (std::isdigit(c) || (c == '.' && i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
            while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '.')) {
                // A sign straight after an e belongs to the exponent: 1e-5 has to stay one token,
                // or its "-" would later count as a binary minus and split a term.
                if ((sql[i] == 'e' || sql[i] == 'E') && i + 1 < sql.size() && (sql[i + 1] == '+' || sql[i + 1] == '-')) {
                    ++i;
                }
                ++i;
            }
            tokens.push_back({TKind::Number, std::string(sql.substr(start, i - start)), {}});
        } else if (isWordStart(c)) {
            while (i < sql.size() && isWordChar(static_cast<unsigned char>(sql[i]))) ++i;
            std::string word(sql.substr(start, i - start));
            tokens.push_back({TKind::Word, word, word});
        } else {
            // Marks of two characters have to be taken whole: endsOperand compares the full mark,
            // and "<>" cut in two would go out right but be matched as two operators.
            static constexpr std::string_view pairs[] = {"<>", "<=", ">=", "!=", "||", "=="};
            size_t length = 1;
            for (std::string_view p : pairs) {
                if (sql.substr(i, 2) == p) length = 2;
            }
            i += length;
            std::string text(sql.substr(start, length));
            tokens.push_back({TKind::Punct, text, text});
        }
    }
    return tokens;
}

bool is(const TToken& t, std::string_view word) { return t.Kind == TKind::Word && SysUtils::SameText(t.Raw, word); }
bool isPunct(const TToken& t, std::string_view p) { return t.Kind == TKind::Punct && t.Raw == p; }
bool blank(const TToken& t) { return t.Kind == TKind::Space || t.Kind == TKind::Comment; }

// The next token after i that is not blank, or tokens.size().
size_t nextSolid(const std::vector<TToken>& tokens, size_t i) {
    ++i;
    while (i < tokens.size() && blank(tokens[i])) ++i;
    return i;
}

// Unlike nextSolid, which gives tokens.size() at the end, this gives npos when nothing solid
// stands before i.
size_t priorSolid(const std::vector<TToken>& tokens, size_t i) {
    while (i > 0) {
        --i;
        if (!blank(tokens[i])) return i;
    }
    return std::string::npos;
}

struct TRename {
    std::string_view Jet;
    std::string_view Sqlite;
};

// Jet functions and what runs them here: SQLite's own where it means the
// same, else the jet_ functions of RegisterFunctions.
constexpr TRename Renames[] = {
    {"Mid", "substr"},       {"Len", "length"},         {"Trim", "trim"},         {"LTrim", "ltrim"},
    {"RTrim", "rtrim"},      {"Left", "jet_left"},      {"Right", "jet_right"},   {"UCase", "jet_ucase"},
    {"LCase", "jet_lcase"},  {"Nz", "jet_nz"},          {"IsNull", "jet_isnull"}, {"Year", "jet_year"},
    {"Month", "jet_month"},  {"Day", "jet_day"},        {"Hour", "jet_hour"},     {"Minute", "jet_minute"},
    {"Second", "jet_second"}, {"Date", "jet_date"},     {"Now", "jet_now"},       {"Time", "jet_time"},
    {"CStr", "jet_cstr"},    {"CInt", "jet_cint"},      {"CLng", "jet_cint"},     {"CDbl", "jet_cdbl"},
    {"CCur", "jet_ccur"},    {"CDate", "jet_cdate"},    {"Val", "jet_val"},       {"InStr", "jet_instr"},
    {"Space", "jet_space"},  {"Int", "jet_int"},        {"Fix", "jet_fix"},       {"Chr", "char"},
    {"Asc", "unicode"},      {"Str", "jet_str"},        {"DateSerial", "jet_dateserial"},
    {"Round", "jet_round"},  {"String", "jet_string"},  {"Sum", "jet_sum"},       {"Avg", "jet_avg"},
};

// Jet functions whose names SQLite knows with another meaning (Format is
// SQLite's printf, Hex gives the bytes of the text, Log is base 10): they
// are refused rather than run as SQLite's.
constexpr std::string_view Untranslated[] = {"Format", "Hex", "Log"};

[[noreturn]] void untranslated(std::string_view construct) {
    throw ESourceDatabaseError("A instrução SQL usa " + std::string(construct) +
                               " do Jet, que não é traduzido para a cópia da base");
}

bool hasHighBytes(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

bool isFileExtension(std::string_view word) {
    return SysUtils::SameText(word, "mdb") || SysUtils::SameText(word, "accdb") || SysUtils::SameText(word, "dbf");
}

bool endsWithFileExtension(std::string_view name) {
    // The last dot decides, so a name like base.old.mdb is still taken as a file.
    size_t dot = name.rfind('.');
    return dot != std::string_view::npos && isFileExtension(name.substr(dot + 1));
}

void addFile(TTranslation& out, const std::string& file) {
    // The comparison ignores case, so BASE.mdb and base.MDB give one entry, in the spelling met
    // first.
    for (const auto& f : out.Files) {
        if (SysUtils::SameText(f, file)) return;
    }
    out.Files.push_back(file);
}

// Names with accented letters, in upper case, and how they are written:
// as the staged copy has them, else as the statement first has them.
class TSpellings {
public:
    // The given names go in before the statement's own, and add keeps the first spelling of each
    // key, so the staged copy's way of writing wins. SQLite folds case in names for ASCII letters
    // alone; without one common spelling, AÇÃO and ação would be two different names.
    TSpellings(const std::vector<std::string>& names, const std::vector<TToken>& tokens) {
        for (const auto& n : names) {
            if (hasHighBytes(n)) add(n);
        }
        for (const auto& t : tokens) {
            if ((t.Kind == TKind::Word || t.Kind == TKind::Name) && hasHighBytes(t.Raw)) add(t.Raw);
        }
    }
    // The pointer leads into FNames. It stays valid because the list grows in the constructor and
    // nowhere else.
    const std::string* Find(const std::string& name) const {
        std::string key = Utf8::UpperCase(name);
        for (const auto& [k, spelling] : FNames) {
            if (k == key) return &spelling;
        }
        return nullptr;
    }

private:
    std::vector<std::pair<std::string, std::string>> FNames;
    void add(const std::string& name) {
        if (!Find(name)) FNames.emplace_back(Utf8::UpperCase(name), name);
    }
};

// Token by token: names, texts, dates, words.
void rewriteTokens(std::vector<TToken>& tokens, TTranslation& out, const std::vector<std::string>& names) {
    // Built when the first accented name turns up, so statements in plain ASCII don't pay for the
    // list.
    std::unique_ptr<TSpellings> spellings;
    for (size_t i = 0; i < tokens.size(); ++i) {
        TToken& t = tokens[i];
        // SQLite divides two integers without a fraction, Jet's / does not: 1 / 2 goes out as 1 *
        // 1.0 / 2 and gives 0.5. Raw stays "/", so the operator is still recognised when terms are
        // split.
        if (t.Kind == TKind::Punct && t.Raw == "/") t.Text = "* 1.0 /";
        size_t after = nextSolid(tokens, i);
        size_t before = priorSolid(tokens, i);
        // A name after a "." belongs to what stands before the dot. It may be respelled, but it is
        // not taken for a file, a function or a constant, so t.True stays a column.
        bool qualified = before != std::string::npos && isPunct(tokens[before], ".");
        // A word with "(" next, blanks allowed between, is treated as a function. This is what
        // keeps a column named Date or Year from being replaced.
        bool call = after < tokens.size() && isPunct(tokens[after], "(");
        if (t.Kind == TKind::Name && endsWithFileExtension(t.Raw) && after < tokens.size() &&
            isPunct(tokens[after], ".") && !qualified) {
            // The bracketed file already goes out as one quoted name, so it serves as the schema
            // in "base.mdb".table; it needs noting in the list of files and no new text.
            addFile(out, t.Raw);
            continue;
        }
        // Returns true when the word was an accented name and so is settled. Raw changes along
        // with Text here, so the describer reports the common spelling too.
        auto respell = [&]() {
            if (call || !hasHighBytes(t.Raw)) return false;
            if (!spellings) spellings = std::make_unique<TSpellings>(names, tokens);
            if (const std::string* spelling = spellings->Find(t.Raw)) {
                t.Text = quotedName(*spelling);
                t.Raw = *spelling;
            }
            return true;
        };
        if (t.Kind == TKind::Name) respell();
        if (t.Kind != TKind::Word) continue;
        // file.mdb.table: the file's name and extension become one name.
        if (!qualified && after + 2 < tokens.size() && isPunct(tokens[after], ".") && after == i + 1 &&
            tokens[after + 1].Kind == TKind::Word && isFileExtension(tokens[after + 1].Raw) &&
            after + 2 < tokens.size() && isPunct(tokens[after + 2], ".")) {
            // base.mdb.clientes came in as five tokens; the first takes over the file's full name
            // and goes out as "base.mdb", with the second dot and the table left as they are.
            std::string file = t.Raw + "." + tokens[after + 1].Raw;
            addFile(out, file);
            t.Text = quotedName(file);
            t.Raw = file;
            // The absorbed tokens are emptied, not erased, because erasing would shift the
            // positions the loop works with. As blanks of no length they are skipped by every
            // later step, and the file name is then directly followed by the remaining dot.
            tokens[after].Text.clear();
            tokens[after + 1].Text.clear();
            tokens[after + 1].Kind = TKind::Space;
            tokens[after].Kind = TKind::Space;
            continue;
        }
        if (respell() || qualified) continue;
        std::string word = t.Raw;
        // Jet allows a $ on text functions: Left$( has to find the same entry as Left(.
        if (!word.empty() && word.back() == '$') word.pop_back();
        if (call) {
            // Refused before the renames are tried, since a name let through here would run with
            // SQLite's own meaning and give a wrong result in silence.
            for (std::string_view u : Untranslated) {
                if (SysUtils::SameText(word, u)) untranslated(std::string(u) + "()");
            }
            for (const TRename& r : Renames) {
                if (SysUtils::SameText(word, r.Jet)) {
                    // Raw keeps the Jet name: the describer still looks for Sum and Avg after they
                    // go out as jet_sum and jet_avg.
                    t.Text = std::string(r.Sqlite);
                    break;
                }
            }
            continue;
        }
        // Jet's True is -1, SQLite's TRUE is 1. jet_isnull answers with -1 for the same reason, so
        // IsNull(x) = True holds.
        if (SysUtils::SameText(word, "True")) {
            t.Text = "-1";
        } else if (SysUtils::SameText(word, "False")) {
            t.Text = "0";
        } else if (SysUtils::SameText(word, "DISTINCTROW")) {
            t.Text = "DISTINCT";
        }
    }
}

// A parenthesised run of tokens, or one token.
struct TItem {
    size_t Token = 0;  // the token, or the "(" of a group
    std::vector<TItem> Inner;
    bool Group = false;
    size_t Close = 0;  // the ")" of a group (tokens.size() when missing)
};

// Reads items up to the end or, when nested, up to the ")" of the group being read. That ")" is
// left for the caller, which records its position in Close and steps over it; i is shared by all
// levels of the recursion for this.
std::vector<TItem> parseItems(const std::vector<TToken>& tokens, size_t& i, bool nested) {
    std::vector<TItem> items;
    while (i < tokens.size()) {
        if (isPunct(tokens[i], ")")) {
            if (nested) return items;
            // A ")" without its "(" is kept as a plain item, so the outgoing text has the same
            // imbalance and SQLite reports it.
            items.push_back({i, {}, false, 0});
            ++i;
            continue;
        }
        if (isPunct(tokens[i], "(")) {
            TItem group{i, {}, true, 0};
            ++i;
            group.Inner = parseItems(tokens, i, true);
            // When the text ended before the ")", i is tokens.size() here, and the emitter then
            // writes no closing mark.
            group.Close = i;
            if (i < tokens.size()) ++i;
            items.push_back(std::move(group));
            continue;
        }
        items.push_back({i, {}, false, 0});
        ++i;
    }
    return items;
}

// Words and marks that end an operand of &.
bool endsOperand(const TToken& t) {
    // & binds tighter than comparisons and looser than arithmetic, so comparisons, commas and
    // clause words bound it while + and * do not: in a = b & c + 1 the operands of & are b and c +
    // 1. The describer also uses this list to tell a table's alias from the next clause.
    static constexpr std::string_view words[] = {
        "AND",  "OR",    "NOT",   "SELECT", "FROM",    "WHERE", "AS",   "ON",     "JOIN",  "INNER",  "LEFT",
        "RIGHT", "OUTER", "FULL", "CROSS",  "GROUP",   "ORDER", "BY",   "HAVING", "UNION", "ALL",    "DISTINCT",
        "DISTINCTROW", "WHEN", "THEN", "ELSE", "END",  "CASE",  "LIKE", "BETWEEN", "IN",   "IS",     "ASC",
        "DESC", "LIMIT", "INTO", "VALUES", "SET",      "TOP",   "ESCAPE"};
    if (t.Kind == TKind::Word) {
        for (std::string_view w : words) {
            if (SysUtils::SameText(t.Raw, w)) return true;
        }
        return false;
    }
    if (t.Kind != TKind::Punct) return false;
    static constexpr std::string_view marks[] = {",", "=", "<>", "<", ">", "<=", ">=", "!=", "==", ";"};
    for (std::string_view m : marks) {
        if (t.Raw == m) return true;
    }
    return false;
}

class TEmitter {
public:
    explicit TEmitter(const std::vector<TToken>& tokens) : FTokens(tokens) {}

    // Emits one level; groups come back here through item, so each subquery gets its own segments
    // and its own TOP. The loop runs one step past the last item in order to emit the segment that
    // no mark ends.
    std::string Items(const std::vector<TItem>& items) {
        std::string out;
        // Segments between the marks that end an operand; a segment with
        // a & of its own level is a concatenation.
        size_t start = 0;
        for (size_t k = 0; k <= items.size(); ++k) {
            bool end = k == items.size() || (!items[k].Group && endsOperand(FTokens[items[k].Token]) &&
                                             !isCall(items, k));
            if (!end) continue;
            out += segment(items, start, k);
            if (k < items.size()) out += item(items[k]);
            start = k + 1;
        }
        // The TOP is handled last and from the items, not from the text, for the reason given in
        // limited.
        return limited(items, out);
    }

private:
    const std::vector<TToken>& FTokens;

    std::string item(const TItem& it) {
        if (!it.Group) return FTokens[it.Token].Text;
        std::string out = "(" + Items(it.Inner);
        if (it.Close < FTokens.size()) out += ")";
        return out;
    }

    // Left(, Right( and Asc( are Jet's functions, not the words of SQL.
    bool isCall(const std::vector<TItem>& items, size_t k) const {
        const TToken& t = FTokens[items[k].Token];
        if (!is(t, "LEFT") && !is(t, "RIGHT") && !is(t, "ASC")) return false;
        size_t n = k + 1;
        while (n < items.size() && !items[n].Group && blank(FTokens[items[n].Token])) ++n;
        return n < items.size() && items[n].Group;
    }

    bool isAmp(const TItem& it) const { return !it.Group && isPunct(FTokens[it.Token], "&"); }

    // Emits items from up to but not including to. Without a & they go straight to arithmetic.
    // With one, a & b becomes (coalesce(a, '') || coalesce(b, '')): Jet joins NULL as an empty
    // text, while SQLite's || would make the whole result NULL.
    std::string segment(const std::vector<TItem>& items, size_t from, size_t to) {
        bool concatenation = false;
        for (size_t k = from; k < to; ++k) concatenation = concatenation || isAmp(items[k]);
        std::string out;
        if (!concatenation) return arithmetic(items, from, to);
        // Blanks at the ends stay outside the parentheses.
        size_t first = from, last = to;
        while (first < last && !items[first].Group && blank(FTokens[items[first].Token])) ++first;
        while (last > first && !items[last - 1].Group && blank(FTokens[items[last - 1].Token])) --last;
        for (size_t k = from; k < first; ++k) out += item(items[k]);
        out += "(";
        size_t operand = first;
        bool any = false;
        // Emits the operand that ends before end and moves on past the &. An empty operand is
        // written as NULL so that the coalesce call stays well formed.
        auto flush = [&](size_t end) {
            std::string text = SysUtils::Trim(arithmetic(items, operand, end));
            out += (any ? " || " : "") + std::string("coalesce(") + (text.empty() ? "NULL" : text) + ", '')";
            any = true;
            operand = end + 1;
        };
        for (size_t k = first; k < last; ++k) {
            if (isAmp(items[k])) flush(k);
        }
        flush(last);
        out += ")";
        for (size_t k = last; k < to; ++k) out += item(items[k]);
        return out;
    }

    bool isPunctItem(const TItem& it, std::string_view p) const { return !it.Group && isPunct(FTokens[it.Token], p); }
    bool isBlankItem(const TItem& it) const { return !it.Group && blank(FTokens[it.Token]); }

    bool isMod(const TItem& it) const { return !it.Group && is(FTokens[it.Token], "Mod"); }

    // An operand of & (or a whole segment): its a \ b made jet_intdiv(a, b)
    // and its a Mod b jet_mod(a, b). Between the + and - (binary) that bind
    // looser, Mod splits the terms, \ its operands, and the runs of * / ^
    // and factors that bind tighter are the operands of \.
    std::string arithmetic(const std::vector<TItem>& items, size_t from, size_t to) {
        bool division = false;
        for (size_t k = from; k < to; ++k) division = division || isPunctItem(items[k], "\\") || isMod(items[k]);
        if (!division) {
            std::string out;
            for (size_t k = from; k < to; ++k) out += item(items[k]);
            return out;
        }
        std::string out;
        bool expectOperand = true;
        size_t term = from;
        for (size_t k = from; k <= to; ++k) {
            bool boundary = k == to;
            if (!boundary) {
                const TItem& it = items[k];
                if (isBlankItem(it)) continue;
                bool sign = isPunctItem(it, "+") || isPunctItem(it, "-");
                if (sign && !expectOperand) {
                    boundary = true;
                } else {
                    expectOperand = sign || isPunctItem(it, "*") || isPunctItem(it, "/") || isPunctItem(it, "^") ||
                                    isPunctItem(it, "\\") || isMod(it);
                    continue;
                }
            }
            out += chain(items, term, k, true);
            if (k < to) out += item(items[k]);
            term = k + 1;
            expectOperand = true;
        }
        return out;
    }

    // A term split at its Mod (mod) or a run split at its \, from the left.
    std::string chain(const std::vector<TItem>& items, size_t from, size_t to, bool mod) {
        std::vector<std::string> parts;
        size_t start = from;
        for (size_t k = from; k <= to; ++k) {
            if (k < to && !(mod ? isMod(items[k]) : isPunctItem(items[k], "\\"))) continue;
            if (mod) {
                parts.push_back(chain(items, start, k, false));
            } else {
                std::string part;
                for (size_t j = start; j < k; ++j) part += item(items[j]);
                parts.push_back(part);
            }
            start = k + 1;
        }
        // Nothing was split, so the part goes back as it stands, blanks included.
        if (parts.size() == 1) return parts[0];
        // Blanks at the ends stay outside the call.
        const std::string& head = parts.front();
        size_t lead = head.find_first_not_of(" \t\r\n");
        std::string prefix = lead == std::string::npos ? head : head.substr(0, lead);
        const std::string& tail = parts.back();
        size_t end = tail.find_last_not_of(" \t\r\n");
        std::string suffix = end == std::string::npos ? "" : tail.substr(end + 1);
        std::string out = SysUtils::Trim(parts[0]);
        for (size_t p = 1; p < parts.size(); ++p) {
            std::string divisor = SysUtils::Trim(parts[p]);
            if (out.empty() || divisor.empty()) {
                throw ESourceDatabaseError(std::string("Operador ") + (mod ? "Mod" : "\\") + " sem operando na instrução SQL");
            }
            out = (mod ? "jet_mod(" : "jet_intdiv(") + out + ", " + divisor + ")";
        }
        return prefix + out + suffix;
    }

    // SELECT [DISTINCT] TOP n ...: the TOP goes, a LIMIT closes the
    // statement (only where the level holds one SELECT).
    std::string limited(const std::vector<TItem>& items, const std::string& emitted) {
        // Counts the SELECTs of this level alone; those in parentheses are groups and were dealt
        // with when the group was emitted. With a UNION there are two, and a LIMIT at the end
        // would bound the whole union instead of one part, so the text is left alone.
        size_t selects = 0, top = items.size();
        for (size_t k = 0; k < items.size(); ++k) {
            if (items[k].Group) continue;
            const TToken& t = FTokens[items[k].Token];
            if (is(t, "SELECT")) ++selects;
            if (is(t, "TOP") && top == items.size()) top = k;
        }
        if (selects != 1 || top == items.size()) return emitted;
        // TOP must follow SELECT (and DISTINCT / ALL) and come before a number.
        size_t k = top;
        auto prevSolid = [&](size_t at) {
            while (at > 0) {
                --at;
                if (items[at].Group || !blank(FTokens[items[at].Token])) return at;
            }
            return items.size();
        };
        // Steps back over one DISTINCT or ALL to reach the SELECT. If something else stands there,
        // TOP is an ordinary name, such as a column called top, and the text stays as emitted.
        size_t p = prevSolid(k);
        if (p < items.size() && !items[p].Group &&
            (is(FTokens[items[p].Token], "DISTINCT") || is(FTokens[items[p].Token], "DISTINCTROW") ||
             is(FTokens[items[p].Token], "ALL"))) {
            p = prevSolid(p);
        }
        if (p >= items.size() || items[p].Group || !is(FTokens[items[p].Token], "SELECT")) return emitted;
        size_t n = k + 1;
        while (n < items.size() && !items[n].Group && blank(FTokens[items[n].Token])) ++n;
        // A count that is not a plain number, such as one in parentheses, leaves the statement
        // unchanged.
        if (n >= items.size() || items[n].Group || FTokens[items[n].Token].Kind != TKind::Number) return emitted;
        size_t after = n + 1;
        while (after < items.size() && !items[after].Group && blank(FTokens[items[after].Token])) ++after;
        if (after < items.size() && !items[after].Group && is(FTokens[items[after].Token], "PERCENT")) {
            untranslated("TOP n PERCENT");
        }
        // The TOP cannot be cut out of the emitted text, because the segment after it began with
        // the number: SELECT TOP 5 a & b was emitted with coalesce(5 a, ''). The items without TOP
        // and its number are emitted afresh instead.
        std::vector<TItem> rest(items.begin(), items.begin() + k);
        rest.insert(rest.end(), items.begin() + after, items.end());
        // Without its TOP, emitted again; the LIMIT before a closing ";".
        std::string body = Items(rest);
        std::string tail;
        std::string trimmed = body;
        // Closing blanks and semicolons are moved behind the LIMIT in their order: SELECT TOP 5
        // nome FROM c; becomes SELECT nome FROM c LIMIT 5;
        while (!trimmed.empty() && (std::isspace(static_cast<unsigned char>(trimmed.back())) || trimmed.back() == ';')) {
            tail.insert(tail.begin(), trimmed.back());
            trimmed.pop_back();
        }
        return trimmed + " LIMIT " + FTokens[items[n].Token].Text + tail;
    }
};

// What the outermost SELECT reads and which of its columns are Sum, Min,
// Max or Avg of a column: for the names and types of its result.
class TDescriber {
public:
    TDescriber(const std::vector<TToken>& tokens, TTranslation& out) : FTokens(tokens), FOut(out) {}

    // Works on the items at the outermost level, by way of solid, which lists the positions of
    // those that are not blank. A statement without a SELECT at that level leaves the description
    // empty.
    void Describe(const std::vector<TItem>& items) {
        std::vector<size_t> solid = solids(items);
        size_t select = 0;
        while (select < solid.size() && !isWord(items[solid[select]], "SELECT")) ++select;
        if (select == solid.size()) return;
        size_t k = select + 1;
        while (k < solid.size() && (isWord(items[solid[k]], "DISTINCT") || isWord(items[solid[k]], "DISTINCTROW") ||
                                    isWord(items[solid[k]], "ALL"))) {
            ++k;
        }
        // Skips TOP together with its count. The items still hold both, since limited works on a
        // copy.
        if (k + 1 < solid.size() && isWord(items[solid[k]], "TOP")) k += 2;
        // The select list, column by column, up to FROM.
        std::vector<std::vector<size_t>> columns{{}};
        for (; k < solid.size() && !isWord(items[solid[k]], "FROM"); ++k) {
            const TItem& it = items[solid[k]];
            // What these words make of the result is not described, so neither tables nor
            // aggregates are recorded.
            if (isWord(it, "INTO") || isWord(it, "UNION")) return;
            if (!it.Group && isPunct(FTokens[it.Token], ",")) {
                columns.emplace_back();
            } else {
                columns.back().push_back(solid[k]);
            }
        }
        bool star = false;
        for (const auto& c : columns) {
            // A star can stand for a number of columns not known here, which would make the
            // positions after it wrong, so one star drops all aggregates. A product at this level
            // has the same effect; the star of Count(*) lies inside a group and has none.
            for (size_t at : c) star = star || (!items[at].Group && isPunct(FTokens[items[at].Token], "*"));
        }
        for (size_t c = 0; c < columns.size() && !star; ++c) aggregate(items, columns[c], int(c));
        // k stands on FROM, and what follows it is read for tables.
        if (k < solid.size()) sources(items, std::vector<size_t>(solid.begin() + long(k) + 1, solid.end()));
    }

private:
    const std::vector<TToken>& FTokens;
    TTranslation& FOut;

    bool isWord(const TItem& it, std::string_view w) const { return !it.Group && is(FTokens[it.Token], w); }
    bool isNameItem(const TItem& it) const {
        return !it.Group && (FTokens[it.Token].Kind == TKind::Word || FTokens[it.Token].Kind == TKind::Name);
    }
    std::vector<size_t> solids(const std::vector<TItem>& items) const {
        std::vector<size_t> out;
        for (size_t k = 0; k < items.size(); ++k) {
            if (items[k].Group || !blank(FTokens[items[k].Token])) out.push_back(k);
        }
        return out;
    }

    // Sum(x), Min([t].[x]), Max(DISTINCT t.x) ... [AS name].
    void aggregate(const std::vector<TItem>& items, const std::vector<size_t>& column, int index) {
        // Accepts a column made of the call alone, optionally with a name after it. Sum(x) + 1 is
        // refused by the shape check below, as its value is no longer the plain aggregate of a
        // column.
        if (column.size() < 2 || !items[column[1]].Group) return;
        const TToken& f = FTokens[items[column[0]].Token];
        if (items[column[0]].Group || !(is(f, "Sum") || is(f, "Min") || is(f, "Max") || is(f, "Avg"))) return;
        bool named = column.size() == 2 || (column.size() == 3 && isNameItem(items[column[2]])) ||
                     (column.size() == 4 && isWord(items[column[2]], "AS") && isNameItem(items[column[3]]));
        if (!named) return;
        const std::vector<TItem>& inner = items[column[1]].Inner;
        std::vector<size_t> ref = solids(inner);
        // DISTINCT does not change which column is aggregated, so it is dropped before the one or
        // three items of the reference are counted.
        if (!ref.empty() && isWord(inner[ref[0]], "DISTINCT")) ref.erase(ref.begin());
        TAggregate a;
        a.Column = index;
        if (ref.size() == 1 && isNameItem(inner[ref[0]])) {
            a.Name = FTokens[inner[ref[0]].Token].Raw;
        } else if (ref.size() == 3 && isNameItem(inner[ref[0]]) && !inner[ref[1]].Group &&
                   isPunct(FTokens[inner[ref[1]].Token], ".") && isNameItem(inner[ref[2]])) {
            a.Qualifier = FTokens[inner[ref[0]].Token].Raw;
            a.Name = FTokens[inner[ref[2]].Token].Raw;
        } else {
            return;
        }
        // Column is the position in the select list from 0; the name given with AS is not kept.
        FOut.Aggregates.push_back(std::move(a));
    }

    static bool joinWord(const TToken& t) {
        for (std::string_view w : {"INNER", "LEFT", "RIGHT", "OUTER", "FULL", "CROSS", "JOIN"}) {
            if (is(t, w)) return true;
        }
        return false;
    }

    // The tables of a FROM (or of a parenthesised join in it).
    void sources(const std::vector<TItem>& items, const std::vector<size_t>& solid) {
        // True while a table may come next: at the start, after a comma and after JOIN. Once a
        // table is read it turns false, so the names in an ON condition are passed over.
        bool expectTable = true;
        for (size_t k = 0; k < solid.size(); ++k) {
            const TItem& it = items[solid[k]];
            if (!it.Group) {
                const TToken& t = FTokens[it.Token];
                for (std::string_view w : {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "LIMIT"}) {
                    if (is(t, w)) return;
                }
                if (isPunct(t, ";")) return;
                if (isPunct(t, ",") || is(t, "JOIN")) {
                    expectTable = true;
                    continue;
                }
                // INNER, LEFT and the like leave the state alone; the JOIN after them is what
                // calls for a table.
                if (!expectTable || joinWord(t)) continue;
            }
            if (!expectTable) continue;
            expectTable = false;
            if (it.Group) {
                std::vector<size_t> inner = solids(it.Inner);
                // A derived table has no stored table behind it. Its own sources are not
                // collected, and its alias is skipped because expectTable is already false.
                if (!inner.empty() && isWord(it.Inner[inner[0]], "SELECT")) continue;  // a derived table
                sources(it.Inner, inner);
                continue;
            }
            if (!isNameItem(it)) continue;
            TSource source;
            source.Table = FTokens[it.Token].Raw;
            if (k + 2 < solid.size() && !items[solid[k + 1]].Group && isPunct(FTokens[items[solid[k + 1]].Token], ".") &&
                isNameItem(items[solid[k + 2]])) {
                // The first name turns out to be the schema, for instance the file in
                // "base.mdb".clientes, and the name after the dot is the table.
                source.Schema = source.Table;
                source.Table = FTokens[items[solid[k + 2]].Token].Raw;
                k += 2;
            }
            if (k + 1 < solid.size() && isWord(items[solid[k + 1]], "AS")) ++k;
            if (k + 1 < solid.size() && isNameItem(items[solid[k + 1]])) {
                const TToken& alias = FTokens[items[solid[k + 1]].Token];
                // Without AS, the next name is an alias unless it continues the FROM or starts a
                // clause: in clientes c INNER JOIN the alias is c, in clientes INNER JOIN there is
                // none.
                if (!joinWord(alias) && !endsOperand(alias)) {
                    source.Alias = alias.Raw;
                    ++k;
                }
            }
            FOut.Sources.push_back(std::move(source));
        }
    }
};

void describe(const std::vector<TToken>& tokens, const std::vector<TItem>& items, TTranslation& out) {
    TDescriber(tokens, out).Describe(items);
}

}  // namespace

// Names are the spellings of the staged copy, used for accented names. The rewrite has to come
// before the items are built and described, as it merges file names and respells names in place.
// Throws ESourceDatabaseError for what cannot be read or is not translated.
TTranslation Translate(std::string_view jetSql, const std::vector<std::string>& names) {
    TTranslation out;
    std::vector<TToken> tokens = tokenize(jetSql);
    rewriteTokens(tokens, out, names);
    size_t i = 0;
    std::vector<TItem> items = parseItems(tokens, i, false);
    TEmitter emitter(tokens);
    out.Sql = emitter.Items(items);
    describe(tokens, items, out);
    return out;
}

// ---- functions ----

namespace {

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

std::string textOf(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    // The text is asked for before its size: the first call may convert the value, and the byte
    // count refers to the converted form. NULL yields a null pointer and becomes an empty text.
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_value_bytes(v))) : std::string();
}

void resultText(sqlite3_context* ctx, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the string is usually
    // a temporary of the caller.
    sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// A number from a value: numbers as they are, texts read with a point or
// a comma; false for what is no number.
bool numberOf(sqlite3_value* v, double& out) {
    int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        out = sqlite3_value_double(v);
        return true;
    }
    if (type != SQLITE_TEXT) return false;
    std::string text = SysUtils::Trim(textOf(v));
    // A comma is read as the decimal point, so "12,5" is 12.5. With a thousands mark, "1.234,56"
    // turns into "1.234.56", which does not parse to its end and is refused.
    std::replace(text.begin(), text.end(), ',', '.');
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    int64_t n = sqlite3_value_int64(argv[1]);
    // The count is raised to 0 before the cast, as a negative one would become a huge size_t.
    resultText(ctx, Utf8::Left(textOf(argv[0]), size_t(std::max<int64_t>(0, n))));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    std::string text = textOf(argv[0]);
    size_t length = Utf8::Length(text);
    size_t n = size_t(std::max<int64_t>(0, sqlite3_value_int64(argv[1])));
    // The start is counted back from the end: for "abcde" and 2 it is 5 - 2 = 3, which gives "de".
    // A count of the full length or more returns the text and keeps the subtraction from going
    // below 0.
    resultText(ctx, n >= length ? text : Utf8::Substr(text, length - n));
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, Utf8::UpperCase(textOf(argv[0])));
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, Utf8::LowerCase(textOf(argv[0])));
}

// Nz(x): the empty text for NULL; Nz(x, y): y for NULL.
void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The value is passed on as it is, so a number stays a number.
    if (!isNull(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_int(ctx, isNull(argv[0]) ? -1 : 0); }

// A part of a staged date-time ("yyyy-mm-dd[ hh:nn:ss]" or "hh:nn:ss").
void datePart(sqlite3_context* ctx, sqlite3_value** argv, int part) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    std::string text = textOf(argv[0]);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    bool ok = false;
    // The positions of the hyphens tell a date from a time. The time starts at offset 11, past the
    // date and its separator, and without one the hour, minute and second stay 0.
    if (text.size() >= 10 && text[4] == '-' && text[7] == '-') {
        ok = std::sscanf(text.c_str(), "%d-%d-%d", &y, &mo, &d) == 3;
        if (text.size() >= 16) std::sscanf(text.c_str() + 11, "%d:%d:%d", &h, &mi, &s);
    } else if (text.size() >= 5 && text[2] == ':') {
        ok = std::sscanf(text.c_str(), "%d:%d:%d", &h, &mi, &s) >= 2;
        // A time alone gets Jet's day zero, the same date that a literal with a time alone is
        // given.
        y = 1899, mo = 12, d = 30;
    }
    // What is in neither form gives NULL rather than an error, so one odd value does not stop a
    // query.
    if (!ok) return sqlite3_result_null(ctx);
    const int values[] = {y, mo, d, h, mi, s};
    sqlite3_result_int(ctx, values[part]);
}

void fnYear(sqlite3_context* c, int, sqlite3_value** a) { datePart(c, a, 0); }
void fnMonth(sqlite3_context* c, int, sqlite3_value** a) { datePart(c, a, 1); }
void fnDay(sqlite3_context* c, int, sqlite3_value** a) { datePart(c, a, 2); }
void fnHour(sqlite3_context* c, int, sqlite3_value** a) { datePart(c, a, 3); }
void fnMinute(sqlite3_context* c, int, sqlite3_value** a) { datePart(c, a, 4); }
void fnSecond(sqlite3_context* c, int, sqlite3_value** a) { datePart(c, a, 5); }

std::string nowText(bool date, bool time) {
    // Uses the local time zone, and the layouts match those of the translated date literals, so
    // the results compare with them as texts.
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::string out;
    if (date) {
        std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
        out = buffer;
    }
    if (time) {
        std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
        out += (date ? " " : "") + std::string(buffer);
    }
    return out;
}

void fnDate(sqlite3_context* c, int, sqlite3_value**) { resultText(c, nowText(true, false)); }
void fnNow(sqlite3_context* c, int, sqlite3_value**) { resultText(c, nowText(true, true)); }
void fnTime(sqlite3_context* c, int, sqlite3_value**) { resultText(c, nowText(false, true)); }

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Floats are written by FloatToSQL, not by SQLite's own conversion; integers and texts take
    // the text SQLite has for them.
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) return resultText(ctx, SysUtils::FloatToSQL(sqlite3_value_double(argv[0])));
    resultText(ctx, textOf(argv[0]));
}

// CInt and CLng round halves to even.
void fnCInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double v = 0;
    // The bound lies a little under the largest int64_t, about 9.22e18, because casting a double
    // beyond the range is undefined.
    if (!numberOf(argv[0], v) || std::fabs(v) > 9.2e18) {
        return sqlite3_result_error(ctx, "Tipo incompatível em CInt/CLng", -1);
    }
    // nearbyint follows the rounding mode in force, which by default sends halves to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    sqlite3_result_int64(ctx, int64_t(std::nearbyint(v)));
}

void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double v = 0;
    if (!numberOf(argv[0], v)) return sqlite3_result_error(ctx, "Tipo incompatível em CDbl", -1);
    sqlite3_result_double(ctx, v);
}

void fnCCur(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double v = 0;
    if (!numberOf(argv[0], v)) return sqlite3_result_error(ctx, "Tipo incompatível em CCur", -1);
    // Money keeps four decimals: 1.23456 becomes 12345.6, rounds to 12346 and gives 1.2346.
    sqlite3_result_double(ctx, std::nearbyint(v * 10000.0) / 10000.0);
}

// Val: the number at the start of a text, 0 when there is none.
void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_int(ctx, 0);
    std::string text = textOf(argv[0]);
    std::string digits;
    for (char c : text) {
        // Blanks between digits are passed over, so "1 200 m" gives 1200. A comma ends the number,
        // unlike in numberOf: "1,5" gives 1.
        if (c == ' ' || c == '\t') continue;
        bool ok = std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && digits.find('.') == std::string::npos) ||
                  ((c == '-' || c == '+') && digits.empty());
        if (!ok) break;
        digits += c;
    }
    double v = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Whole values are returned as integers; under 9e15 a double still holds every integer
    // exactly, so nothing is lost in the cast.
    if (v == std::floor(v) && std::fabs(v) < 9e15) return sqlite3_result_int64(ctx, int64_t(v));
    sqlite3_result_double(ctx, v);
}

// InStr([start,] text, part): 1-based position of part, 0 when absent.
void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    int64_t start = 1;
    // In the form with three arguments the start comes first; moving argv on lets both forms share
    // the code below.
    if (argc == 3) {
        start = sqlite3_value_int64(argv[0]);
        ++argv;
    }
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    // Decoded to code points, so that the position counts letters and not bytes: in "ação" the "o"
    // is at 4, though two letters before it take two bytes each.
    std::u32string text = Utf8::Decode(textOf(argv[0]));
    std::u32string part = Utf8::Decode(textOf(argv[1]));
    if (start < 1) start = 1;
    // A start past the end gives 0. The check also keeps the offset passed to find within the
    // text.
    if (size_t(start - 1) > text.size()) return sqlite3_result_int(ctx, 0);
    size_t at = text.find(part, size_t(start - 1));
    sqlite3_result_int64(ctx, at == std::u32string::npos ? 0 : int64_t(at + 1));
}

void fnSpace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL or negative count gives an empty text, and the upper bound limits what one call can
    // allocate.
    int64_t n = std::clamp<int64_t>(sqlite3_value_int64(argv[0]), 0, 65535);
    resultText(ctx, std::string(size_t(n), ' '));
}

void rounded(sqlite3_context* ctx, sqlite3_value** argv, bool toward) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double v = 0;
    if (!numberOf(argv[0], v)) return sqlite3_result_error(ctx, "Tipo incompatível", -1);
    // The two differ below zero: for -2.5 Int gives -3 and Fix gives -2.
    double r = toward ? std::trunc(v) : std::floor(v);
    // Values beyond what an int64_t takes stay doubles instead of going through an undefined cast.
    if (std::fabs(r) < 9e18) return sqlite3_result_int64(ctx, int64_t(r));
    sqlite3_result_double(ctx, r);
}

void fnInt(sqlite3_context* c, int, sqlite3_value** a) { rounded(c, a, false); }
void fnFix(sqlite3_context* c, int, sqlite3_value** a) { rounded(c, a, true); }

void fnStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double v = 0;
    if (!numberOf(argv[0], v)) return sqlite3_result_error(ctx, "Tipo incompatível em Str", -1);
    std::string text = SysUtils::FloatToSQL(v);
    // The leading blank holds the place of the sign: Str(5) is " 5" and Str(-5) is "-5".
    resultText(ctx, v >= 0 ? " " + text : text);
}

std::string isoDate(int y, int m, int d) {
    // The year is filled up to four digits so that the order of the texts is the order of the
    // dates.
    std::string year = std::to_string(y);
    while (year.size() < 4) year.insert(year.begin(), '0');
    return year + "-" + two(m) + "-" + two(d);
}

// CDate of a staged date, or of a text day/month/year (the Brazilian
// settings the sources were written under).
void fnCDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    std::string text = SysUtils::Trim(textOf(argv[0]));
    int a = 0, b = 0, c = 0;
    // A text already in the staged layout passes through with its time; it is recognised by its
    // hyphens and its numbers are not checked.
    if (text.size() >= 10 && text[4] == '-' && text[7] == '-') return resultText(ctx, text);
    if (std::sscanf(text.c_str(), "%d/%d/%d", &a, &b, &c) == 3) {
        // The day leads here, unlike in a # literal: "5/3/24" is 5 March 2024. The pivot for short
        // years is the same, 29 for 2029 and 30 for 1930.
        if (c < 100) c += c < 30 ? 2000 : 1900;
        if (b >= 1 && b <= 12 && a >= 1 && a <= SysUtils::DaysInAMonth(c, b)) return resultText(ctx, isoDate(c, b, a));
    }
    sqlite3_result_error(ctx, "Tipo incompatível em CDate", -1);
}

void fnDateSerial(sqlite3_context* ctx, int, sqlite3_value** argv) {
    for (int i = 0; i < 3; ++i) {
        if (isNull(argv[i])) return sqlite3_result_null(ctx);
    }
    int y = sqlite3_value_int(argv[0]), m = sqlite3_value_int(argv[1]), d = sqlite3_value_int(argv[2]);
    // Months and days out of range carry over, as in Jet.
    y += (m - 1) / 12 - (m < 1 && (m - 1) % 12 ? 1 : 0);
    // The second modulo lifts the negative remainders of C++ back into range. Month 14 of 2023
    // becomes February 2024; month 0 becomes December 2022, where the year correction above takes
    // one more off because the division truncates towards zero.
    m = ((m - 1) % 12 + 12) % 12 + 1;
    if (y < 100 || y > 9999) return sqlite3_result_error(ctx, "Data inválida em DateSerial", -1);
    // Encodes the first of the month, which exists for any month, and adds the days as a number:
    // day 31 of April gives 1 May, and day 0 gives the last day of the month before.
    TDateTime base = SysUtils::EncodeDate(uint16_t(y), uint16_t(m), 1);
    auto p = SysUtils::DecodeDateTime(TDateTime(base.Value() + d - 1));
    resultText(ctx, isoDate(p.Year, p.Month, p.Day));
}

// The shortest decimal text that reads back as v, without exponent.
std::string decimalText(double v) {
    // Without an exponent the largest double takes 309 digits and the smallest ones under 340
    // characters, so 400 are enough.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// Round(x[, n]): to n decimals, halves to even, on the decimal value
// (2.345 is 2.34, as written, whatever its binary neighbour).
void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    int64_t places = argc > 1 ? sqlite3_value_int64(argv[1]) : 0;
    if (places < 0) return sqlite3_result_error(ctx, "Argumento inválido em Round", -1);
    // A whole number has nothing to round, and going through a double could change it beyond 2^53.
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER) return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    double v = 0;
    if (!numberOf(argv[0], v)) return sqlite3_result_error(ctx, "Tipo incompatível em Round", -1);
    std::string text = decimalText(v);
    size_t point = text.find('.');
    // With no more decimals than asked for, the value is returned as it came. From here on, rest
    // holds at least one digit and digits at least the whole part, so rest[0] and digits.back()
    // exist.
    if (!std::isfinite(v) || text.empty() || point == std::string::npos || text.size() - point - 1 <= size_t(places)) {
        return sqlite3_result_double(ctx, v);
    }
    bool negative = text[0] == '-';
    // The digits that are kept, joined without the point so that a carry can run through them:
    // 2.345 to two places gives "234" with rest "5".
    std::string digits = text.substr(negative ? 1 : 0, point - (negative ? 1 : 0)) +
                         text.substr(point + 1, size_t(places));
    std::string rest = text.substr(point + 1 + size_t(places));
    // Goes up when the rest is more than half, or exactly half with an odd last digit. 2.345 keeps
    // its even 4, while 2.355 has "235" and becomes 2.36.
    bool up = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos) ||
              (rest[0] == '5' && (digits.back() - '0') % 2 == 1);
    if (up) {
        size_t k = digits.size();
        while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
        // All digits were nines, so the carry needs a new digit in front: 9.995 to two places has
        // "999", which turns to "000" and then "1000", read as 10.00.
        if (k == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[k - 1];
        }
    }
    // The point goes back at the same distance from the end, which holds also when the carry added
    // a digit in front.
    std::string rounded = (negative ? "-" : "") + digits.substr(0, digits.size() - size_t(places));
    if (places > 0) rounded += "." + digits.substr(digits.size() - size_t(places));
    double r = 0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), r);
    // Turns a negative zero, as from Round(-0.4), into a plain 0.
    sqlite3_result_double(ctx, r == 0 ? 0.0 : r);
}

// a \ b: both rounded to whole numbers (halves to even), the quotient
// without its fraction.
void fnIntDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    double a = 0, b = 0;
    if (!numberOf(argv[0], a) || !numberOf(argv[1], b)) return sqlite3_result_error(ctx, "Tipo incompatível em \\", -1);
    a = std::nearbyint(a);
    b = std::nearbyint(b);
    if (std::fabs(a) > 9.2e18 || std::fabs(b) > 9.2e18) return sqlite3_result_error(ctx, "Estouro em \\", -1);
    // Tested after the rounding, because a divisor such as 0.4 becomes 0 only then, and dividing
    // integers by 0 would crash the process.
    if (b == 0) return sqlite3_result_error(ctx, "Divisão por zero", -1);
    int64_t x = int64_t(a), y = int64_t(b);
    if (y == -1) return sqlite3_result_int64(ctx, x == INT64_MIN ? INT64_MAX : -x);
    sqlite3_result_int64(ctx, x / y);
}

// a Mod b: the remainder of the whole numbers (halves to even), with the
// sign of a.
void fnMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    double a = 0, b = 0;
    if (!numberOf(argv[0], a) || !numberOf(argv[1], b)) return sqlite3_result_error(ctx, "Tipo incompatível em Mod", -1);
    a = std::nearbyint(a);
    b = std::nearbyint(b);
    if (std::fabs(a) > 9.2e18 || std::fabs(b) > 9.2e18) return sqlite3_result_error(ctx, "Estouro em Mod", -1);
    if (b == 0) return sqlite3_result_error(ctx, "Divisão por zero", -1);
    int64_t x = int64_t(a), y = int64_t(b);
    // The remainder of C++ takes the sign of the left side: -7 Mod 3 gives -1. A divisor of -1
    // leaves no remainder and is answered without dividing.
    sqlite3_result_int64(ctx, y == -1 ? 0 : x % y);
}

// String(n, c): n times the first letter of c, or the letter of code c.
// The count and the code are checked while still doubles: one past what
// an integer holds has no conversion.
void fnString(sqlite3_context* ctx, int, sqlite3_value** argv) {
    constexpr double maxCount = 65535;
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    double count = 0;
    if (!numberOf(argv[0], count)) return sqlite3_result_error(ctx, "Tipo incompatível em String", -1);
    const double rounded = std::nearbyint(count);
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // as well.
    if (!(rounded >= 0 && rounded <= maxCount)) return sqlite3_result_error(ctx, "Argumento inválido em String", -1);
    const auto n = int64_t(rounded);
    std::string letter;
    int type = sqlite3_value_type(argv[1]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const double code = std::nearbyint(sqlite3_value_double(argv[1]));
        if (!(code >= 0 && code <= 255)) return sqlite3_result_error(ctx, "Argumento inválido em String", -1);
        // Codes 128 to 255 are read as Windows-1252 and turned into the matching code point, as a
        // single byte of that range would not be valid UTF-8.
        Utf8::Append(letter, Win1252::ToCodePoint(static_cast<unsigned char>(code)));
    } else {
        std::string text = textOf(argv[1]);
        if (text.empty()) return sqlite3_result_error(ctx, "Argumento inválido em String", -1);
        letter = Utf8::Left(text, 1);
    }
    std::string out;
    out.reserve(letter.size() * size_t(n));
    for (int64_t i = 0; i < n; ++i) out += letter;
    resultText(ctx, out);
}

// Sum and Avg: whole numbers and numbers of four decimals at most (money)
// added exactly, as ten-thousandths; others as SQLite adds them.
struct TSum {
    // Tells a sum of 0 from no values at all: without a value that is not NULL, Sum and Avg give
    // NULL.
    bool Any = false;
    bool Whole = true;     // every value an integer
    bool Overflow = false;  // of the integer sum
    bool Exact = true;      // every value of four decimals at most
    // Three sums run side by side, and the flags decide at the end which one is used: this one for
    // integers alone, the scaled one for up to four decimals, and Float for the rest.
    int64_t Integer = 0;
    double Float = 0;
    int64_t Count = 0;
    // SQLite's aggregate memory is aligned for 8 bytes, a __int128 wants 16.
    unsigned char ScaledBytes[sizeof(__int128)] = {};
    __int128 Scaled() const {
        __int128 v;
        std::memcpy(&v, ScaledBytes, sizeof v);
        return v;
    }
    void Add(__int128 v) {
        v += Scaled();
        std::memcpy(ScaledBytes, &v, sizeof v);
    }
};

bool scaledOf(double v, __int128& out) {
    // Beyond 1e15 a double no longer has room for four reliable decimals, so such a value goes to
    // the plain sum.
    if (!std::isfinite(v) || std::fabs(v) >= 1e15) return false;
    std::string text = decimalText(v);
    size_t point = text.find('.');
    std::string decimals = point == std::string::npos ? "" : text.substr(point + 1);
    // Works from the shortest decimal text: 0.1 counts as one decimal, although its binary value
    // has many more.
    if (decimals.size() > 4) return false;
    bool negative = text[0] == '-';
    __int128 value = 0;
    for (size_t k = negative ? 1 : 0; k < text.size(); ++k) {
        if (text[k] != '.') value = value * 10 + (text[k] - '0');
    }
    // Fills up to four decimals: 12.5 was read as 125 and becomes 125000 ten-thousandths.
    for (size_t k = decimals.size(); k < 4; ++k) value *= 10;
    out = negative ? -value : value;
    return true;
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // SQLite keeps one such block per group and hands it out again at each row.
    auto* sum = static_cast<TSum*>(sqlite3_aggregate_context(ctx, sizeof(TSum)));
    if (!sum || isNull(argv[0])) return;
    // SQLite gives the block filled with zeros, without running a constructor, so Whole and Exact
    // would start out false. The first value that is not NULL sets the proper defaults.
    if (!sum->Any) *sum = TSum{};
    sum->Any = true;
    ++sum->Count;
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER) {
        int64_t v = sqlite3_value_int64(argv[0]);
        // Recorded and not reported yet: if a value with a fraction follows, the integer sum is
        // not used and its overflow does not matter.
        if (__builtin_add_overflow(sum->Integer, v, &sum->Integer)) sum->Overflow = true;
        sum->Add(__int128(v) * 10000);
        sum->Float += double(v);
        return;
    }
    // Texts that are not whole numbers come here too; one that does not start with a number is
    // read as 0.
    double v = sqlite3_value_double(argv[0]);
    sum->Whole = false;
    sum->Float += v;
    __int128 scaled = 0;
    // After one value of more than four decimals, the scaled sum is given up for the group. It is
    // then incomplete and must not be read, which Exact records.
    if (sum->Exact && scaledOf(v, scaled)) {
        sum->Add(scaled);
    } else {
        sum->Exact = false;
    }
}

double scaledValue(__int128 scaled) {
    // Of the decimal text, the double nearest to it.
    bool negative = scaled < 0;
    // Changed to unsigned so that the digits can be taken off with % without a sign.
    unsigned __int128 u = negative ? (unsigned __int128)(-scaled) : (unsigned __int128)scaled;
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(u % 10)));
        u /= 10;
    } while (u);
    while (digits.size() < 5) digits.insert(digits.begin(), '0');
    // The loop above filled up to five digits, so one is left before the point: 5 becomes "00005"
    // and then "0.0005".
    std::string text = (negative ? "-" : "") + digits.substr(0, digits.size() - 4) + "." + digits.substr(digits.size() - 4);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

void sumFinal(sqlite3_context* ctx) {
    // A size of 0 asks for the block without creating one, so the result is null when no row
    // reached sumStep.
    auto* sum = static_cast<TSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!sum || !sum->Any) return sqlite3_result_null(ctx);
    if (sum->Whole) {
        if (sum->Overflow) return sqlite3_result_error(ctx, "Estouro em Sum", -1);
        return sqlite3_result_int64(ctx, sum->Integer);
    }
    // Adding 0.1 and 0.2 gives 1000 + 2000 ten-thousandths and so 0.3, where the plain double sum
    // would give 0.30000000000000004.
    sqlite3_result_double(ctx, sum->Exact ? scaledValue(sum->Scaled()) : sum->Float);
}

void avgFinal(sqlite3_context* ctx) {
    auto* sum = static_cast<TSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!sum || !sum->Any) return sqlite3_result_null(ctx);
    // For whole values the scaled sum is complete as well, since a value that clears Exact clears
    // Whole too. It has room where the integer sum overflows, so Avg does not look at Overflow.
    if (!sum->Whole && !sum->Exact) return sqlite3_result_double(ctx, sum->Float / double(sum->Count));
    // A quotient of ten-thousandths kept to the double's precision.
    __int128 whole = sum->Scaled() / sum->Count, rest = sum->Scaled() % sum->Count;
    // The remainder adds what lies past four decimals: 1, 1 and 2 give 40000 / 3 = 13333 with rest
    // 1, so 1.3333 + 1 / 3 / 10000, about 1.33333. Quotient and rest have the same sign, so this
    // holds below zero too.
    sqlite3_result_double(ctx, scaledValue(whole) + double(rest) / double(sum->Count) / 10000.0);
}

// SQLite tells functions apart by name and number of arguments, so one with an optional argument,
// like jet_nz, has one entry for each count.
struct TFunction {
    const char* Name;
    int Args;  // -1: any
    void (*Call)(sqlite3_context*, int, sqlite3_value**);
    // False for the functions that read the clock. SQLite may compute a deterministic call once
    // and reuse the result, so the flag must not be set for anything that can change.
    bool Deterministic;
};

constexpr TFunction Functions[] = {
    {"jet_left", 2, fnLeft, true},     {"jet_right", 2, fnRight, true},   {"jet_ucase", 1, fnUpper, true},
    {"jet_lcase", 1, fnLower, true},   {"jet_nz", 1, fnNz, true},         {"jet_nz", 2, fnNz, true},
    {"jet_isnull", 1, fnIsNull, true}, {"jet_year", 1, fnYear, true},     {"jet_month", 1, fnMonth, true},
    {"jet_day", 1, fnDay, true},       {"jet_hour", 1, fnHour, true},     {"jet_minute", 1, fnMinute, true},
    {"jet_second", 1, fnSecond, true}, {"jet_date", 0, fnDate, false},    {"jet_now", 0, fnNow, false},
    {"jet_time", 0, fnTime, false},    {"jet_cstr", 1, fnCStr, true},     {"jet_cint", 1, fnCInt, true},
    {"jet_cdbl", 1, fnCDbl, true},     {"jet_ccur", 1, fnCCur, true},     {"jet_cdate", 1, fnCDate, true},
    {"jet_val", 1, fnVal, true},       {"jet_instr", 2, fnInStr, true},   {"jet_instr", 3, fnInStr, true},
    {"jet_space", 1, fnSpace, true},   {"jet_int", 1, fnInt, true},       {"jet_fix", 1, fnFix, true},
    {"jet_str", 1, fnStr, true},       {"jet_dateserial", 3, fnDateSerial, true},
    {"jet_round", 1, fnRound, true},   {"jet_round", 2, fnRound, true},   {"jet_intdiv", 2, fnIntDiv, true},
    {"jet_string", 2, fnString, true}, {"jet_mod", 2, fnMod, true},
};

}  // namespace

// The functions belong to the connection given and have to be registered on each one that runs
// translated statements.
void RegisterFunctions(sqlite3* db) {
    for (const TFunction& f : Functions) {
        int flags = SQLITE_UTF8 | (f.Deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, f.Name, f.Args, flags, nullptr, f.Call, nullptr, nullptr, nullptr);
    }
    int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // An aggregate is registered without a plain function and with a step and a final one. Both
    // share sumStep, which collects everything either result needs, and differ in how they finish.
    sqlite3_create_function_v2(db, "jet_sum", 1, flags, nullptr, nullptr, sumStep, sumFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_avg", 1, flags, nullptr, nullptr, sumStep, avgFinal, nullptr);
}

}  // namespace SqlJet
