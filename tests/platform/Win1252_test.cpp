#include "platform/Utf8.h"
#include "platform/Win1252.h"

#include <gtest/gtest.h>

namespace {

struct RoundTrip {
    const char* utf8;
    const char* win1252;
};

TEST(Win1252, ConvertsBothWays) {
    const RoundTrip cases[] = {
        {"abc", "abc"},
        {"Ação", "A\xE7\xE3o"},
        {"€ – “x”", "\x80 \x96 \x93x\x94"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Win1252::FromUtf8(c.utf8), c.win1252) << c.utf8;
        EXPECT_EQ(Win1252::ToUtf8(c.win1252), c.utf8) << c.utf8;
    }
}

TEST(Win1252, FitsWhatTheCodePageLacks) {
    const struct {
        const char* texto;
        const char* cabe;
    } casos[] = {
        {"a日b", "a?b"},
        {"São", "São"},
        {"x\xE9y", "xéy"},  // a stray byte reads as Windows-1252
        {"€ Š ž Ÿ", "€ Š ž Ÿ"},
        // The C1 controls of the five undefined bytes: no WIN1252 column
        // holds them.
        {"a\u0081b", "a?b"},
        {"a\u008Db", "a?b"},
        {"a\u008Fb", "a?b"},
        {"a\u0090b", "a?b"},
        {"a\u009Db", "a?b"},
        {"x\x81y", "x?y"},  // a stray byte 0x81 reads as its C1 control
        {"\u0080\u009F", "??"},  // the other C1 controls are no letters either
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Win1252::Fit(c.texto), c.cabe) << c.texto;
        EXPECT_EQ(Win1252::CanEncode(c.texto), std::string(c.cabe).find('?') == std::string::npos) << c.texto;
    }
}

TEST(Win1252, TheUndefinedBytesPassThroughUtf8Unchanged) {
    const std::string bytes = "\x81\x8D\x8F\x90\x9D";
    EXPECT_EQ(Win1252::ToUtf8(bytes), "\u0081\u008D\u008F\u0090\u009D");
    EXPECT_EQ(Win1252::FromUtf8(Win1252::ToUtf8(bytes)), bytes);
    // Decoded from a source, the byte still never reaches a column.
    EXPECT_EQ(Win1252::Fit(Win1252::ToUtf8("S\x81o")), "S?o");
}

TEST(Utf8, CountsAndCutsCharacters) {
    EXPECT_EQ(Utf8::Length("Ação"), 4u);
    EXPECT_EQ(Utf8::Left("Ação", 2), "Aç");
    EXPECT_EQ(Utf8::Substr("Ação", 2, 10), "ão");
    EXPECT_EQ(Utf8::Substr("abc", 5, 1), "");
    EXPECT_EQ(Utf8::UpperCase("ação ÿ"), "AÇÃO Ÿ");
    EXPECT_EQ(Utf8::LowerCase("ÁGUA"), "água");
}

}  // namespace
