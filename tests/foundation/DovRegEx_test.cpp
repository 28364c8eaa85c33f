/*
 * Runs small tables of UTF-8 text, patterns and options through the static calls of TRegEx and
 * through one constructed expression. Together the tests fix two conventions: positions count
 * characters from 1, and a group that takes no part reads as empty text. Patterns that cannot be
 * compiled must throw from the constructor and from the static call alike.
 */
#include "foundation/DovRegEx.h"

#include "foundation/DovExceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(DovRegEx, IsMatchFindsThePatternAnywhere) {
    struct Case {
        const char* input;
        const char* pattern;
        TRegExOptions options;
        bool expected;
    };
    const Case cases[] = {
        {"NF 12345", "\\d{5}", roNone, true},
        {"NF 1234", "^\\d+$", roNone, false},
        {"abc", "B", roNone, false},
        {"abc", "B", roIgnoreCase, true},
        {"AÇÃO", "ação", roIgnoreCase, true},
        {"AÇÃO", "ação", roNone, false},
        {"ação", "^a..o$", roNone, true},  // one dot per character, not per byte
        {"ação", "\\w{4}", roNone, false},  // \w is the ASCII class
        {"", "^$", roNone, true},
        {"x", "", roNone, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TRegEx::IsMatch(c.input, c.pattern, c.options), c.expected) << c.input << " ~ " << c.pattern;
    }
}

TEST(DovRegEx, MatchListsEveryGroupWithCharacterPositions) {
    // Four capture groups plus the whole match at index 0 give five entries, even though the
    // optional year finds nothing in this text.
    TRegEx expression("(\\d{2})/(\\d{2})(/(\\d{4}))?");
    TMatch m = expression.Match("Vencimento: 05/03 às 10h");
    ASSERT_TRUE(m.Success);
    ASSERT_EQ(m.Groups.size(), 5u);
    EXPECT_EQ(m.Groups[0].Value, "05/03");
    // The 12 characters of "Vencimento: " come first, so the date begins at 13 and its month at 13
    // + 3 = 16.
    EXPECT_EQ(m.Groups[0].Index, 13);
    EXPECT_EQ(m.Groups[0].Length, 5);
    EXPECT_EQ(m.Groups[2].Value, "03");
    EXPECT_EQ(m.Groups[2].Index, 16);
    EXPECT_TRUE(m.Groups[3].Success);  // listed, though it took no part
    EXPECT_EQ(m.Groups[3].Value, "");
    EXPECT_EQ(m.Groups[3].Length, 0);

    TMatch accented = TRegEx::Match("São José", "J(.)s");
    ASSERT_TRUE(accented.Success);
    EXPECT_EQ(accented.Groups[0].Index, 5);  // characters, not bytes
    EXPECT_EQ(accented.Groups[1].Value, "o");

    TMatch none = TRegEx::Match("abc", "\\d");
    EXPECT_FALSE(none.Success);
    // A failed match leaves Groups empty, so Success has to be tested before Groups[0] is read.
    EXPECT_TRUE(none.Groups.empty());
}

TEST(DovRegEx, ReplaceSubstitutesGroups) {
    struct Case {
        const char* input;
        const char* pattern;
        const char* replacement;
        TRegExOptions options;
        const char* expected;
    };
    // An unknown group such as $9 becomes nothing, a lone $ stays as text, and an empty pattern
    // matches at each gap, both ends included.
    const Case cases[] = {
        {"2024-03-05", "(\\d{4})-(\\d{2})-(\\d{2})", "$3/$2/$1", roNone, "05/03/2024"},
        {"a1b22c", "\\d+", "#", roNone, "a#b#c"},
        {"Ação ação", "AÇÃO", "x", roIgnoreCase, "x x"},
        {"abc", "x", "y", roNone, "abc"},
        {"abc", "(b)", "[$0|$1|$9]", roNone, "a[b|b|]c"},
        {"R$ 5", "\\d", "$", roNone, "R$ $"},
        {"ab", "", "-", roNone, "-a-b-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TRegEx::Replace(c.input, c.pattern, c.replacement, c.options), c.expected) << c.pattern;
    }
}

TEST(DovRegEx, BadPatternRaises) {
    EXPECT_THROW(TRegEx("(abc"), DovInvalidArgument);
    EXPECT_THROW(TRegEx::IsMatch("x", "[", roNone), DovInvalidArgument);
}

}  // namespace
