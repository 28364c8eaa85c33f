#pragma once
// Regular expressions with the Perl-style syntax of the ECMAScript grammar
// (\d \w \s, classes, groups, alternation, lazy quantifiers, look-ahead,
// back references). Input and results are UTF-8; "." and classes match whole
// characters, and positions and lengths count characters. \w, \d and \s are
// the ASCII classes. A pattern that does not compile raises
// DovInvalidArgument.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

using TRegExOptions = unsigned;
constexpr TRegExOptions roNone = 0;
constexpr TRegExOptions roIgnoreCase = 2;  // letters match in either case, accented ones too

struct TGroup {
    int Index = 0;   // 1-based character position of the group's text; 0 when it took no part
    int Length = 0;  // in characters
    bool Success = true;
    std::string Value;
};

struct TMatch {
    bool Success = false;
    std::vector<TGroup> Groups;  // 0 is the whole match, then every sub-expression
};

class TRegEx {
public:
    explicit TRegEx(std::string_view pattern);
    ~TRegEx();
    TRegEx(TRegEx&&) noexcept;
    TRegEx& operator=(TRegEx&&) noexcept;

    // The first match in input.
    TMatch Match(std::string_view input) const;

    // The pattern matches somewhere in input.
    static bool IsMatch(std::string_view input, std::string_view pattern, TRegExOptions options = roNone);
    static TMatch Match(std::string_view input, std::string_view pattern);
    // Every match replaced; "$n" (one digit) in replacement stands for group n.
    static std::string Replace(std::string_view input, std::string_view pattern, std::string_view replacement,
                               TRegExOptions options = roNone);

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;

    TRegEx(std::string_view pattern, TRegExOptions options);
};
