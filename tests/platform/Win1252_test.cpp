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
    EXPECT_FALSE(Win1252::CanEncode("日本"));
    EXPECT_EQ(Win1252::Fit("a日b"), "a?b");
    EXPECT_EQ(Win1252::Fit("São"), "São");
    EXPECT_EQ(Win1252::Fit("x\xE9y"), "xéy");  // a stray byte reads as Windows-1252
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
