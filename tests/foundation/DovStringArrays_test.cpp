/*
 * Checks the list helpers with small literal inputs. DistinctStrings keeps the first spelling of
 * each text and compares without regard to case, accented letters included, yet holds accents
 * apart: "AÇÃO" falls to "Ação" while "acao" stays. Mapping and filtering preserve the input's
 * order.
 */
#include "foundation/DovStringArrays.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

TEST(StringArrays, Distinct) {
    struct Case {
        Texts in;
        Texts out;
    };
    const Case cases[] = {
        {{"abc", "ABC", "x", "abc"}, {"abc", "x"}},
        {{"", "a", ""}, {"", "a"}},
        {{"Ação", "AÇÃO", "acao"}, {"Ação", "acao"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DistinctStrings(c.in), c.out);
    }
}

TEST(StringArrays, MapAndFilterKeepOrder) {
    Texts in{"b", "a", "cc"};
    EXPECT_EQ(MapStrings([](const std::string& s) { return s + s; }, in), (Texts{"bb", "aa", "cccc"}));
    EXPECT_EQ(FilterStrings([](const std::string& s) { return s.size() == 1; }, in), (Texts{"b", "a"}));
    EXPECT_TRUE(FilterStrings([](const std::string&) { return false; }, in).empty());
}

}  // namespace
