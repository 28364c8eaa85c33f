/*
 * Pins down the text helpers with tables of input and expected output: filtering, padding, number
 * and document layouts, accent removal, splitting and joining, variant conversion and line
 * wrapping. Widths and positions count characters, not UTF-8 bytes, which is why many rows carry
 * accented letters. The number tests expect a comma for decimals and a dot for thousands, taken
 * from process-wide settings, so a test that changes those settings has to put them back. WrapLine
 * gives one line by number and WrapText gives them all, and the last tests cover the limits where
 * the two differ.
 */
#include "foundation/DovStrUtils.h"

#include "platform/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// Shared by the tables that need only one text in and one text out; tests with more parameters
// declare their own Case.
struct TextCase {
    const char* input;
    const char* expected;
};

TEST(DovStrUtils, FiltersKeepOnlyWhatTheyNameInOrder) {
    // Both digit filters must agree on each row. The superscript in "1²3" is not an ASCII digit
    // and is dropped.
    const TextCase numbers[] = {
        {"", ""}, {"123.456.789-09", "12345678909"}, {"ab", ""}, {"1²3", "13"}, {"(11) 9 8765-4321", "11987654321"}};
    for (const auto& c : numbers) {
        EXPECT_EQ(OnlyNumbers(c.input), c.expected) << c.input;
        EXPECT_EQ(DigitsOnly(c.input), c.expected) << c.input;
    }
    // Only ASCII letters count, so ç and ú go along with the blank, the digit and the exclamation
    // mark.
    EXPECT_EQ(LettersOnly("Açúcar 2kg!"), "Acarkg");
}

TEST(DovStrUtils, NumericTextKeepsFirstCommaAsDecimalSeparatorAndFirstMinus) {
    // Dots are dropped, as are a second comma and a second minus: "1,2,3" becomes "1,23" and
    // "-5-3" becomes "-53". Text without digits gives "0", so the result can still be read as a
    // number.
    const TextCase cases[] = {
        {"", "0"},           {"abc", "0"},       {"1.234,56", "1234,56"}, {"1,2,3", "1,23"},
        {"-5-3", "-53"},     {"R$ -10,5", "-10,5"}, {"12", "12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumericText(c.input), c.expected) << c.input;
    }
    // The separator is process-wide, so it is saved and restored; otherwise later tests would
    // format with a dot. The input comma is still the decimal mark, and only the output follows
    // the setting.
    auto saved = SysUtils::FormatSettings.DecimalSeparator;
    SysUtils::FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ(NumericText("3,5"), "3.5");
    SysUtils::FormatSettings.DecimalSeparator = saved;
}

TEST(DovStrUtils, StrZeroPadsDigitsNeverCuts) {
    struct Case {
        Variant value;
        int width;
        const char* expected;
    };
    // Non-digits go before padding: "12.3-4" becomes 1234 and then "001234". Null, unassigned and
    // empty values count as no digits, so they give zeros only, and a number wider than the width
    // is kept whole.
    const Case cases[] = {
        {5, 3, "005"},
        {"12.3-4", 6, "001234"},
        {Variant::Null(), 3, "000"},
        {Variant(), 3, "000"},
        {123456, 3, "123456"},
        {"", 2, "00"},
        {7, 0, "7"},
        {static_cast<long long>(9876543210LL), 12, "009876543210"},
        {Variant::OfType(varByte, int64_t(7)), 2, "07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrZero(c.value, c.width), c.expected) << c.expected;
    }
}

TEST(DovStrUtils, ZeroPadOrEmpty) {
    // Zero and negative numbers both mean "no value" here and give empty text, unlike StrZero,
    // which pads a zero-like value to full width.
    EXPECT_EQ(ZeroPadOrEmpty(0, 4), "");
    EXPECT_EQ(ZeroPadOrEmpty(-3, 4), "");
    EXPECT_EQ(ZeroPadOrEmpty(42, 0), "42");
    EXPECT_EQ(ZeroPadOrEmpty(42, 4), "0042");
}

TEST(DovStrUtils, PadTextFillsCentresAndCuts) {
    struct Case {
        const char* side;
        int width;
        char32_t fill;
        const char* text;
        bool cut;
        const char* expected;
    };
    // D puts the fill after the text, E before it, and C on both sides with the odd character on
    // the right: "ab" in 5 leaves 3 to fill, 1 before and 2 after. Text that is too long is
    // shortened only when cut is true.
    const Case cases[] = {
        {"d", 5, U'*', "ab", false, "ab***"},
        {"E", 5, U'0', "7", false, "00007"},
        {"C", 6, U'-', "ab", false, "--ab--"},
        {"D", 3, U' ', "abcdef", true, "abc"},
        {"D", 3, U' ', "abcdef", false, "abcdef"},
        {"C", 5, U'.', "ab", false, ".ab.."},
        {"X", 1, U'.', "abc", false, "abc"},
        {"E", 4, U'·', "é", false, "···é"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PadText(c.side, c.width, c.fill, c.text, c.cut), c.expected) << c.side << " " << c.text;
    }
    EXPECT_EQ(PadLeft("ção", 5, U' '), "  ção");
    EXPECT_EQ(PadLeft("abcdef", 3, U'0'), "abcdef");
}

TEST(DovStrUtils, AlignTextCutsThenFills) {
    struct Case {
        const char* text;
        int width;
        int alignment;
        const char* fill;
        const char* expected;
    };
    // Alignment 0 keeps the text at the left, 1 centres it and 2 moves it to the right. Cutting
    // keeps the first characters even when aligned right, so "abcdef" in 3 gives "abc". Only the
    // first character of the fill text is used.
    const Case cases[] = {
        {"abc", 8, 1, "*", "**abc***"},
        {"abc", 5, 0, "-", "abc--"},
        {"abc", 5, 2, "-", "--abc"},
        {"abcdef", 3, 2, "-", "abc"},
        {"ção", 5, 2, "#", "##ção"},
        {"ab", 4, 0, "xyz", "abxx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AlignText(c.text, c.width, c.alignment, c.fill), c.expected) << c.text;
    }
}

TEST(DovStrUtils, RepeatCharAndSpaces) {
    // The first character of the text is repeated, not the whole text, and empty text gives an
    // empty result.
    EXPECT_EQ(RepeatChar("=-", 3), "===");
    EXPECT_EQ(RepeatChar("é", 2), "éé");
    EXPECT_EQ(RepeatChar("", 3), "");
    EXPECT_EQ(Spaces(3), "   ");
    EXPECT_EQ(Spaces(0), "");
}

TEST(DovStrUtils, BooleansAsSN) {
    EXPECT_EQ(BoolToSN(true), "S");
    EXPECT_EQ(BoolToStrSN(false), "N");
    // The comparison is case-sensitive: "S" and "Sim" are true, but a lower-case "s" is false.
    const std::pair<const char*, bool> cases[] = {{"S", true}, {"Sim", true}, {"1", true}, {"s", false},
                                                  {"N", false}, {"", false},   {"0", false}};
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SNToBool(text), expected) << text;
    }
}

TEST(DovStrUtils, NumberLayoutsUseProcessSeparators) {
    // FormatNumber groups thousands and FormatDecimals does not. Both round halves up in these
    // rows: 1234.5 with no decimals gives 1.235, and 1.5 gives 2.
    EXPECT_EQ(FormatNumber(1234.5, 2), "1.234,50");
    EXPECT_EQ(FormatNumber(1234.5, 0), "1.235");
    EXPECT_EQ(FormatDecimals(1234.5, 2), "1234,50");
    EXPECT_EQ(FormatDecimals(1.5, 0), "2");
    // A negative count is accepted: -2 still yields two decimals.
    EXPECT_EQ(FormatDecimals(3.14159, -2), "3,14");
    EXPECT_EQ(FormatDecimals(0.123456789, 9), "0,123456789");
    EXPECT_EQ(FormatDecimals(2.0, 10), "2,0000000000");
}

TEST(DovStrUtils, CpfCnpjLayout) {
    // Eleven characters are laid out as a CPF and fourteen as a CNPJ, letters included; the
    // ten-digit row comes back as it was. "123.456.789-09" is itself fourteen characters long, so
    // length alone must not decide, or a finished CPF would be laid out again as a CNPJ.
    const TextCase cases[] = {
        {"1234567890", "1234567890"},
        {"123.456.789-09", "123.456.789-09"},
        {"12345678909", "123.456.789-09"},
        {"11222333000181", "11.222.333/0001-81"},
        {"12.ABC.345/01DE-35", "12.ABC.345/01DE-35"},
        {"12ABC34501DE35", "12.ABC.345/01DE-35"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCpfCnpj(c.input), c.expected) << c.input;
        EXPECT_EQ(FormatCpfCnpjText(c.input), c.expected) << c.input;
    }
}

TEST(DovStrUtils, MaskLayoutsInsertLiteralsAndBlanks) {
    // Missing digits are filled with blanks while the literals stay, so "870" still gives a text
    // of full length.
    const TextCase ceps[] = {{"87020-000", "87.020-000"}, {"87020000", "87.020-000"}, {"870", "87.0  -   "}};
    for (const auto& c : ceps) {
        EXPECT_EQ(FormatCEP(c.input), c.expected) << c.input;
    }
    struct Case {
        const char* mask;
        const char* text;
        const char* expected;
    };
    // After the mask come a flag and the blank character. With flag 0 the text holds only the data
    // and literals are inserted; with 1, or with no flag at all, the text already contains them.
    // In the last row the text is longer than the mask and comes back unchanged.
    const Case cases[] = {
        {"(99) 9999-9999;0; ", "4433221100", "(44) 3322-1100"},
        {"9999-9999;0;_", "123", "123_-____"},
        {"99\\.99;0; ", "1234", "12.34"},
        {"!99/99;0; ", "1231", "12/31"},
        {"99-99;1;_", "12-34", "12-34"},
        {"99-99", "12-34", "12-34"},
        {"999;0; ", "12345", "12345"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatMask(c.mask, c.text), c.expected) << c.mask;
    }
}

TEST(DovStrUtils, RemoveAccentsMapsByCharacterAndBlanksTheRest) {
    // Each input character gives exactly one output character, so the length in characters is
    // kept: Æ becomes a single A, and anything without a mapping, such as € or 日, becomes one
    // blank. Tabs turn into blanks too, but CR, LF and backspace pass through.
    const TextCase cases[] = {
        {"Ação Único", "Acao Unico"},
        {"€ 10°", "  10 "},
        {"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏ", "AAAAAAACEEEEIIII"},
        {"ÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß", "DNOOOOOx0UUUUYbB"},
        {"àáâãäåæçèéêëìíîï", "aaaaaaaceeeeiiii"},
        {"ðñòóôõö÷øùúûüýþÿ", "onooooo/0uuuuyby"},
        {"a\tb\r\nc\bd", "a b\r\nc\bd"},
        {"Š日", "  "},
        {"~\x7f", "~ "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoveAccents(c.input), c.expected) << c.input;
    }
    // The º has no mapping and becomes a blank; with the space after it, two blanks stand before
    // the 5.
    EXPECT_EQ(NormalizeUpper("São João, nº 5"), "SAO JOAO, N  5");
}

TEST(DovStrUtils, CapitalizeFirstAndProperCase) {
    // Only an ASCII first letter is raised, so "ágata" stays as it is.
    const TextCase capitals[] = {{"", ""}, {"abc", "Abc"}, {"Abc", "Abc"}, {"ágata", "ágata"}, {"1a", "1a"}};
    for (const auto& c : capitals) {
        EXPECT_EQ(CapitalizeFirst(c.input), c.expected) << c.input;
    }
    // The text is lowered first, then each word is capitalised except short link words such as
    // "da", "dos" and "às". The first word is capitalised even when it is one of these, as in "De
    // Casa dos Pais". Runs of blanks shrink to one and the ends are trimmed.
    const TextCase proper[] = {
        {"AÇÃO DA LOJA", "Ação da Loja"},
        {"", ""},
        {"   ", ""},
        {"DE  CASA   DOS  PAIS ", "De Casa dos Pais"},
        {"ida À PRAIA ÀS dez", "Ida à Praia às Dez"},
        {"rua no centro na esquina das flores", "Rua no Centro na Esquina das Flores"},
    };
    for (const auto& c : proper) {
        EXPECT_EQ(ProperCase(c.input), c.expected) << c.input;
    }
}

TEST(DovStrUtils, BlankTestsAndCharacterLookups) {
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank(" \t\r\n"));
    EXPECT_FALSE(IsBlank(" a "));
    EXPECT_TRUE(NotBlank("x"));
    // Blankness is tested on the trimmed text, but the value returned keeps its own blanks.
    EXPECT_EQ(IfEmpty(" a ", "d"), " a ");
    EXPECT_EQ(IfEmpty("  ", "d"), "d");

    // Positions start at 1, and those outside the text, here 0 and 5 for four characters, give
    // character 0.
    EXPECT_EQ(CharAt("ação", 3), U'ã');
    EXPECT_EQ(CharAt("ação", 1), U'a');
    EXPECT_EQ(CharAt("ação", 0), char32_t(0));
    EXPECT_EQ(CharAt("ação", 5), char32_t(0));
    EXPECT_TRUE(ContainsChar("ação", U'ç'));
    EXPECT_FALSE(ContainsChar("acao", U'ç'));
}

TEST(DovStrUtils, TextInListComparesWithoutCaseAccentedLettersToo) {
    // Case is ignored but accents are not: "ação" finds "AÇÃO" while "acao" does not. An empty
    // text matches only if the list holds an empty item.
    EXPECT_TRUE(TextInList("sim", {"NÃO", "SIM"}));
    EXPECT_TRUE(TextInList("ação", {"AÇÃO"}));
    EXPECT_FALSE(TextInList("acao", {"AÇÃO"}));
    EXPECT_FALSE(TextInList("x", {}));
    EXPECT_TRUE(TextInList("", {"a", ""}));
    EXPECT_TRUE(TextInArray("Abc", {"x", "aBC"}));
    EXPECT_FALSE(TextInArray("Abc", {}));
}

TEST(DovStrUtils, TrimmingAndReplacing) {
    EXPECT_EQ(TrimLeftChar("000120", U'0'), "120");
    EXPECT_EQ(TrimLeftChar("000", U'0'), "");
    EXPECT_EQ(TrimLeftChar("ééa", U'é'), "a");
    // The second argument is a set of characters, not a word, and only the ends are stripped; the
    // minus inside "a-b" stays.
    EXPECT_EQ(TrimChars("*-abc-*", "*-"), "abc");
    EXPECT_EQ(TrimChars("--", "-"), "");
    EXPECT_EQ(TrimChars("a-b", "-"), "a-b");
    // With the last argument true, replacing a quote by a quote doubles it, as a quote inside an
    // SQL literal needs.
    EXPECT_EQ(ReplaceChar("O'Brien", U'\'', U'\'', true), "O''Brien");
    EXPECT_EQ(ReplaceChar("a.b.c", U'.', U',', false), "a,b,c");
    EXPECT_EQ(ReplaceChar("ação", U'ç', U'c', false), "acão");
}

TEST(DovStrUtils, SplitTrimsItemsAndKeepsTrailingEmptyItem) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    // Empty text gives no items, yet a lone ";" gives two empty ones, because each separator has
    // an item on either side. A CR LF pair separates like one ";".
    const Case cases[] = {
        {"", {}},
        {"a;b", {"a", "b"}},
        {"a;b;", {"a", "b", ""}},
        {";a", {"", "a"}},
        {" a ; b ", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {";", {"", ""}},
        {"a\r\nb;c", {"a", "b", "c"}},
        {"ç;ã", {"ç", "ã"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Split(c.text, U';'), c.expected) << c.text;
    }
}

TEST(DovStrUtils, Joins) {
    EXPECT_EQ(JoinList({}, ","), "");
    EXPECT_EQ(JoinList({"a"}, ","), "a");
    // Empty items are joined too, so their separators remain and the number of positions is kept.
    EXPECT_EQ(JoinStrings({"a", "", "b"}, ", "), "a, , b");
    EXPECT_EQ(JoinIntegers({1, -2, 30}, ","), "1,-2,30");
    EXPECT_EQ(JoinIntegers({}, ","), "");
    EXPECT_EQ(ToStringArray({"x", "y"}), (std::vector<std::string>{"x", "y"}));
}

TEST(DovStrUtils, VariantHelpers) {
    struct Case {
        Variant value;
        bool integer;
        const char* sql;
    };
    // Fractions are cut toward zero, not rounded: -2.9 gives "-2", and -0.5 gives "0" without a
    // sign. A double counts as an integer variant, but a single or a Currency does not. Plain
    // strings are trimmed while wide strings keep their blanks, and a date gives empty text.
    const Case cases[] = {
        {Variant(), false, "NULL"},
        {Variant::Null(), false, "NULL"},
        {Variant(42), true, "42"},
        {Variant(static_cast<long long>(-7)), true, "-7"},
        {Variant::OfType(varSmallint, int64_t(-3)), true, "-3"},
        {Variant::OfType(varWord, int64_t(65535)), true, "65535"},
        {Variant(2.9), true, "2"},
        {Variant(-2.9), true, "-2"},
        {Variant(-0.5), true, "0"},
        {Variant::OfType(varSingle, 1.75), false, "1"},
        {Variant(Currency::FromScaled(-19999)), false, "-1"},
        {Variant(true), false, "S"},
        {Variant(false), false, "N"},
        {Variant("  abc "), false, "abc"},
        {Variant::WideString(" w "), false, " w "},
        {Variant(TDateTime(45000.5)), false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsIntegerVariant(c.value), c.integer) << c.sql;
        EXPECT_EQ(VarToSQLText(c.value), c.sql) << c.sql;
    }
    EXPECT_EQ(VarToChar(Variant("x")), U'x');
    EXPECT_EQ(VarToChar(Variant("ç")), U'ç');
    // Only a string of exactly one character gives that character; longer strings, numbers and
    // unassigned values give a blank.
    EXPECT_EQ(VarToChar(Variant("xy")), U' ');
    EXPECT_EQ(VarToChar(Variant(5)), U' ');
    EXPECT_EQ(VarToChar(Variant()), U' ');
}

TEST(DovStrUtils, WrapLineBreaksAtBlanksAndJustifiesInnerLines) {
    const char* text = "o rato roeu a roupa do rei de roma";
    struct Case {
        int width, firstWidth, lineNo;
        bool justify;
        const char* expected;
    };
    const Case cases[] = {
        {10, 10, 1, false, "o     rato"},  // "o rato" filled to 10
        {10, 10, 2, false, "roeu     a"},
        {10, 10, 3, false, "roupa   do"},
        {10, 10, 4, false, "rei     de"},
        {10, 10, 5, false, "roma"},        // the last line ends the paragraph
        {10, 10, 5, true, "roma"},         // no blank to widen
        {10, 10, 6, false, ""},
        {10, 10, 0, false, ""},
        {20, 6, 1, false, "o rato"},       // already as wide as its line
        {20, 6, 2, false, "roeu a roupa do  rei"},
        {40, 40, 1, false, "o rato roeu a roupa do rei de roma"},
        {40, 40, 1, true, "o rato roeu  a  roupa  do  rei  de  roma"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WrapLine(text, c.width, c.firstWidth, c.lineNo, c.justify), c.expected)
            << c.width << "/" << c.firstWidth << " line " << c.lineNo;
    }
    // Runs of blanks count as one; a word longer than the width is cut hard.
    EXPECT_EQ(WrapLine("a    b", 10, 10, 1, false), "a b");
    EXPECT_EQ(WrapLine("abcdefghij", 4, 4, 1, false), "abcd");
    // Cutting goes on from line to line: "abcd", "efgh", then "ij".
    EXPECT_EQ(WrapLine("abcdefghij", 4, 4, 3, false), "ij");
    // A line break within the next line's width ends that line and its paragraph.
    EXPECT_EQ(WrapLine("um dois\r\ntres quatro", 12, 3, 2, false), "dois");
    EXPECT_EQ(WrapLine("um dois\r\ntres quatro", 12, 3, 3, false), "tres quatro");
    // Line numbers above 99 read line 99.
    std::string many;
    for (int i = 0; i < 120; ++i) {
        many += "w" + std::to_string(i) + " ";
    }
    EXPECT_EQ(WrapLine(many, 3, 3, 99, false), "w98");
    EXPECT_EQ(WrapLine(many, 3, 3, 150, false), "w98");
}

TEST(DovStrUtils, WrapTextIndentsFirstLineOfEachParagraph) {
    struct Case {
        const char* text;
        int width, indent;
        std::vector<std::string> expected;
    };
    // The indent uses up width: with 8 and 2, the first line has room for 6 characters, so "um
    // dois" with 7 is split. Blank paragraphs give no line, and blanks at the start of a paragraph
    // are dropped.
    const Case cases[] = {
        {"curto", 10, 0, {"curto"}},
        {"abcdefghijkl", 5, 0, {"abcde", "fghij", "kl"}},
        {"um dois tres", 8, 2, {"  um", "dois", "tres"}},
        {"um dois\r\n  tres quatro", 10, 0, {"um dois", "tres", "quatro"}},
        {"a\r\n\r\nb", 10, 0, {"a", "b"}},
        {"", 10, 0, {}},
        {"ação é boa", 6, 0, {"ação é", "boa"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WrapText(c.text, c.width, c.indent), c.expected) << c.text;
    }
}

// No line fits in a width of 0 or less: the first line comes back empty, so
// no lines at all (it used to take empty lines for ever).
TEST(DovStrUtils, WrapTextWithoutRoomGivesNoLines) {
    const int widths[] = {0, -1, -100};
    for (int width : widths) {
        EXPECT_EQ(WrapText("um dois\r\ntres", width, 0), std::vector<std::string>()) << width;
        EXPECT_EQ(WrapText("um dois", width, 2), std::vector<std::string>()) << width;
        EXPECT_EQ(WrapLine("um dois", width, width, 2, false), "") << width;
    }
    // An indent wider than the width leaves no room on the first line either.
    EXPECT_EQ(WrapText("um dois", 3, 5), std::vector<std::string>());
}

TEST(DovStrUtils, WrapTextKeepsParagraphsLongerThanNinetyNineLines) {
    std::string text;
    for (int i = 0; i < 150; ++i) {
        // The remainder keeps each word at two characters, so each one exactly fills a line of
        // width 2 and 150 words make 150 lines, past the 99 at which WrapLine stops counting.
        text += "w" + std::to_string(i % 10) + " ";
    }
    auto lines = WrapText(text, 2, 0);
    // The assertion ends the test on a wrong count, so back() is never called on an empty list.
    // The last word is 149 % 10 = 9.
    ASSERT_EQ(lines.size(), 150u);
    EXPECT_EQ(lines.back(), "w9");
}

}  // namespace
