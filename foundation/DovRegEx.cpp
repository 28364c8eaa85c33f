/*
 * Wraps std::basic_regex so that patterns, inputs and results pass as UTF-8 while matching runs on
 * wide strings with one element per code point. Each call widens its text, searches it, and
 * narrows the matched pieces back, so positions and lengths count characters, not bytes. The
 * static functions compile their pattern anew on each call; a TRegEx object keeps its compiled
 * expression for repeated matching.
 */
#include "foundation/DovRegEx.h"

#include "foundation/DovExceptions.h"
#include "platform/Utf8.h"

#include <regex>

namespace {

static_assert(sizeof(wchar_t) == sizeof(char32_t), "wide characters must hold whole code points");

// Case folding of the Latin letters, accented ones included, whatever the
// process locale.
struct FoldingTraits : std::regex_traits<wchar_t> {
    // Hides the base function of the same name rather than overriding it; the regex calls it
    // through its traits type, and only when compiled with icase.
    wchar_t translate_nocase(wchar_t c) const { return wchar_t(Utf8::ToLower(char32_t(c))); }
};

using WideRegex = std::basic_regex<wchar_t, FoldingTraits>;
using WideMatch = std::match_results<std::wstring::const_iterator>;

std::wstring widen(std::string_view text) {
    std::u32string decoded = Utf8::Decode(text);
    return std::wstring(decoded.begin(), decoded.end());
}

std::string narrow(std::wstring::const_iterator first, std::wstring::const_iterator last) {
    std::string out;
    for (auto it = first; it != last; ++it) {
        Utf8::Append(out, char32_t(*it));
    }
    return out;
}

// Copies the groups into owned strings, so the result stays valid after input is gone. For "ação
// 12" and \d+ the match starts at offset 5, giving Index 6 and Length 2.
TMatch toMatch(const WideMatch& m, const std::wstring& input) {
    TMatch result;
    result.Success = !m.empty();
    if (!result.Success) {
        return result;
    }
    for (size_t i = 0; i < m.size(); ++i) {
        TGroup group;
        // A group that took no part still gets its entry, with Index 0 and an empty Value, so that
        // group numbers keep matching the pattern's parentheses.
        if (m[i].matched) {
            group.Index = int(m[i].first - input.begin()) + 1;
            group.Length = int(m[i].length());
            group.Value = narrow(m[i].first, m[i].second);
        }
        result.Groups.push_back(std::move(group));
    }
    return result;
}

}  // namespace

struct TRegEx::Impl {
    WideRegex Expression;
};

TRegEx::TRegEx(std::string_view pattern) : TRegEx(pattern, roNone) {}

TRegEx::TRegEx(std::string_view pattern, TRegExOptions options) : FImpl(std::make_unique<Impl>()) {
    auto flags = std::regex_constants::ECMAScript;
    if (options & roIgnoreCase) {
        flags |= std::regex_constants::icase;
    }
    try {
        FImpl->Expression.assign(widen(pattern), flags);
    } catch (const std::regex_error& e) {
        throw DovInvalidArgument("Expressão regular inválida \"" + std::string(pattern) + "\": " + e.what());
    }
}

// Defaulted here, where Impl is complete, as unique_ptr needs in order to delete it. A moved-from
// object has no expression and must be assigned again before Match.
TRegEx::~TRegEx() = default;
TRegEx::TRegEx(TRegEx&&) noexcept = default;
TRegEx& TRegEx::operator=(TRegEx&&) noexcept = default;

TMatch TRegEx::Match(std::string_view input) const {
    // The match holds iterators into this string, so it must be a named variable that outlives m.
    std::wstring wide = widen(input);
    WideMatch m;
    if (!std::regex_search(wide, m, FImpl->Expression)) {
        return TMatch{};
    }
    return toMatch(m, wide);
}

bool TRegEx::IsMatch(std::string_view input, std::string_view pattern, TRegExOptions options) {
    TRegEx expression(pattern, options);
    std::wstring wide = widen(input);
    return std::regex_search(wide, expression.FImpl->Expression);
}

TMatch TRegEx::Match(std::string_view input, std::string_view pattern) { return TRegEx(pattern).Match(input); }

std::string TRegEx::Replace(std::string_view input, std::string_view pattern, std::string_view replacement,
                            TRegExOptions options) {
    TRegEx expression(pattern, options);
    std::wstring wide = widen(input);
    std::wstring with = widen(replacement);
    std::string out;
    // End of the previous match: the text from here to the next match is copied unchanged.
    auto last = wide.cbegin();
    using Iterator = std::regex_iterator<std::wstring::const_iterator, wchar_t, FoldingTraits>;
    for (Iterator it(wide.cbegin(), wide.cend(), expression.FImpl->Expression), end; it != end; ++it) {
        const auto& m = *it;
        out += narrow(last, m[0].first);
        for (size_t i = 0; i < with.size(); ++i) {
            if (with[i] == L'$' && i + 1 < with.size() && with[i + 1] >= L'0' && with[i + 1] <= L'9') {
                size_t group = size_t(with[i + 1] - L'0');
                // A group that does not exist or did not match inserts nothing, yet its "$n" is
                // still consumed. Only one digit is read: "$12" is group 1 followed by a literal
                // 2.
                if (group < m.size() && m[group].matched) {
                    out += narrow(m[group].first, m[group].second);
                }
                ++i;
            } else {
                Utf8::Append(out, char32_t(with[i]));
            }
        }
        last = m[0].second;
    }
    out += narrow(last, wide.cend());
    return out;
}
