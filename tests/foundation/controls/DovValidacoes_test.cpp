/*
 * Runs three text validators over inputs paired with the answer expected of them. Time and e-mail
 * cases sit in tables, and the failing text is printed with the assertion.
 */
#include "foundation/controls/DovValidacoes.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    bool valid;
};

// The time may stand inside other text, but digits touching it count. "123:00" is refused and not
// read as 23:00, while "007:059" passes as 7 and 59.
TEST(DovValidacoes, HoraValida) {
    const Case cases[] = {
        {"23:59", true},   {"00:00", true},   {"9:5", true},      {"24:00", false},
        {"12:60", false},  {"1230", false},   {"", false},        {"hora 07:30 h", true},
        {"123:00", false}, {"007:059", true},  // leading zeros do not count
        {"99999999999999999999:00", false},   // a long run does not overflow
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HoraValida(c.text), c.valid) << c.text;
    }
}

TEST(DovValidacoes, EmailValido) {
    const Case cases[] = {
        {"ana@loja.com", true},
        {"ana.paula-s_1@loja.com.br", true},
        {"a@b.info", true},
        {"a@b.c", false},         // top level of one letter
        {"a@b.museum", false},    // more than four
        {"ana@loja", false},
        {"ana@@loja.com", false},
        {"@loja.com", false},
        {"ana paula@loja.com", false},
        {"joão@loja.com", false},  // \w is ASCII only
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EmailValido(c.text), c.valid) << c.text;
    }
}

// CpfValido refuses a CNPJ even when its check digits are right; CpfCnpjValido takes either. The
// refused numbers differ from the accepted ones by one in the last digit.
TEST(DovValidacoes, CpfAndCpfCnpj) {
    EXPECT_TRUE(CpfValido("529.982.247-25"));
    EXPECT_FALSE(CpfValido("529.982.247-24"));
    EXPECT_FALSE(CpfValido("11.222.333/0001-81"));
    EXPECT_TRUE(CpfCnpjValido("529.982.247-25"));
    EXPECT_TRUE(CpfCnpjValido("11.222.333/0001-81"));
    EXPECT_FALSE(CpfCnpjValido("11.222.333/0001-80"));
    EXPECT_FALSE(CpfCnpjValido(""));
}

}  // namespace
