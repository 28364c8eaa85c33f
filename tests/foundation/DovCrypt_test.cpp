#include "foundation/DovCrypt.h"

#include <gtest/gtest.h>

namespace {

// Restores the process-wide settings after a test that changes them.
class ScramblerTest : public ::testing::Test {
protected:
    void TearDown() override { ScramblerSettings = TScramblerSettings{}; }
};

// Vectors of the classic 16-bit form of this scheme (multiplier 52845,
// addend 22719), as the ERP's other programs write them.
TEST_F(ScramblerTest, MatchesTheClassicVectors) {
    struct Case {
        std::string_view plain;
        uint32_t key;
        std::string_view hex;
    };
    const Case cases[] = {
        {"abc", 12345, "516DC6"},
        {"pinecrest", 13579, "450200A3A5AAE6E787"},
        {"SYSDBA", 13579, "665ED6E29B40"},
        {"\xE7\xE3o", 1, "E78802"},
        {"abc", 0xFFFF, "9E936C"},
        {"abc", 0xABCDFFFF, "9E936C"},  // only the low 16 bits of the key reach the output
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToHex(Encrypt(c.plain, c.key)), c.hex) << c.plain << " / " << c.key;
        EXPECT_EQ(Decrypt(HexToStr(c.hex), c.key), c.plain) << c.hex;
    }
}

TEST_F(ScramblerTest, DecryptUndoesEncryptForEveryTextAndKey) {
    std::string allBytes;
    for (int b = 0; b < 256; ++b) {
        allBytes += char(b);
    }
    const std::string texts[] = {"", "a", "senha", std::string("\0\0\0", 3), allBytes};
    const uint32_t keys[] = {0, 1, 12345, 0x7FFFFFFF, 0xFFFFFFFF};
    for (const auto& text : texts) {
        for (uint32_t key : keys) {
            std::string scrambled = Encrypt(text, key);
            EXPECT_EQ(scrambled.size(), text.size());
            EXPECT_EQ(Decrypt(scrambled, key), text) << key;
            if (text.size() > 3) {
                EXPECT_NE(scrambled, text) << "a secret must not come back in clear, key " << key;
            }
        }
    }
}

TEST_F(ScramblerTest, SettingsChangeTheOutput) {
    std::string classic = Encrypt("pinecrest", 13579);
    ScramblerSettings.Multiplier = 12674;
    ScramblerSettings.Addend = 35891;
    std::string other = Encrypt("pinecrest", 13579);
    EXPECT_NE(other, classic);
    EXPECT_EQ(Decrypt(other, 13579), "pinecrest");
}

TEST_F(ScramblerTest, HexadecimalForms) {
    EXPECT_EQ(StrToHex(std::string("\x00\x0F\xA0\xFF", 4)), "000FA0FF");
    EXPECT_EQ(StrToHex(""), "");
    struct Case {
        std::string_view hex;
        std::string bytes;
    };
    const Case cases[] = {
        {"000fa0FF", std::string("\x00\x0F\xA0\xFF", 4)},
        {"414", "A"},                         // a last odd digit is ignored
        {"", ""},
        {"41ZZ42", std::string("A\0\0", 3)},  // reading stops at a pair that is not hexadecimal
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HexToStr(c.hex), c.bytes) << c.hex;
    }
}

TEST_F(ScramblerTest, HexTextForms) {
    std::string five = EncryptToHexText("abcde");
    ASSERT_EQ(five.size(), 11u);
    EXPECT_EQ(five[0], 'X');
    EXPECT_EQ(five.find_first_not_of("0123456789ABCDEF", 1), std::string::npos);

    EXPECT_EQ(EncryptToHexText("ABCDE"), "X719F000311");  // built-in key 12345
    EXPECT_EQ(DecryptHexText(EncryptToHexText("abc")), "ABC");
    EXPECT_EQ(DecryptHexText(EncryptToHexText("ação")), "AÇÃO");  // scrambled as Windows-1252 bytes
    EXPECT_EQ(DecryptHexText(EncryptToHexText("")), "");
    EXPECT_EQ(DecryptHexText("X"), "");

    // Without the leading X the text holds the scrambled bytes themselves.
    std::string raw = Encrypt("abc", ScramblerSettings.TextKey);
    EXPECT_EQ(DecryptHexText(raw), "ABC");

    ScramblerSettings.TextKey = 777;
    std::string other = EncryptToHexText("abc");
    EXPECT_NE(other, "X516DC6");
    EXPECT_EQ(DecryptHexText(other), "ABC");
}

}  // namespace
