// The cheque's magnetic line: its three groups split into fields and their
// check digits. The lines below were worked by hand from the layout (bank,
// branch and C2 | clearing code, number and kind | C1, account and C3) and
// the modulo-10 rule with weights 2, 1 from the right.
#include "platform/CMC7.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CMC7, Modulo10) {
    struct Caso {
        const char* digitos;
        int dv;
    };
    // 3411575: 5x2=10->1, 7, 5x2=10->1, 1, 1x2=2, 4, 3x2=6: 22 -> 8.
    // 0010000015: 5x2=10->1, 1, 1 (the third digit, weight 1): 3 -> 7.
    // 0000210469: 9x2=18->9, 6, 4x2=8, 0, 1x2=2, 2: 27 -> 3.
    // 0000000000: 0 -> 0 (a sum ending in 0 gives 0, not 10).
    const Caso casos[] = {{"3411575", 8}, {"0010000015", 7}, {"0000210469", 3}, {"0000000000", 0},
                          {"0010019", 8}, {"0181234565", 8}, {"0000012345", 5}, {"", -1},
                          {"12a4", -1}};
    for (const Caso& caso : casos) {
        EXPECT_EQ(CMC7::Modulo10(caso.digitos), caso.dv) << caso.digitos;
    }
}

TEST(CMC7, DecodesTheThreeGroupsAndChecksTheirDigits) {
    struct Caso {
        const char* g1;
        const char* g2;
        const char* g3;
        bool valido;
        const char* porque;
    };
    const Caso casos[] = {
        {"34115757", "0010000015", "800002104693", true, "every digit matches"},
        {"00100198", "0181234565", "800000123455", true, "every digit matches"},
        {"34115750", "0010000015", "800002104693", false, "C2 (end of group 1) does not match group 2"},
        {"34115757", "0010000015", "100002104693", false, "C1 (start of group 3) does not match group 1"},
        {"34115757", "0010000015", "800002104694", false, "C3 does not match the account"},
        {"34115757", "0010000016", "800002104693", false, "group 2 changed under its digit"},
        {"3411575", "0010000015", "800002104693", false, "group 1 short"},
        {"34115757", "00100000X5", "800002104693", false, "a letter in group 2"},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(CMC7::Decodifica(caso.g1, caso.g2, caso.g3).Valido, caso.valido) << caso.porque;
    }

    const CMC7::TCMC7 campos = CMC7::Decodifica("34115757", "0010000015", "800002104693");
    EXPECT_EQ(campos.Banco, "341");
    EXPECT_EQ(campos.Agencia, "1575");
    EXPECT_EQ(campos.Comp, "001");
    EXPECT_EQ(campos.Numero, "000001");
    EXPECT_EQ(campos.Tipificacao, "5");
    EXPECT_EQ(campos.Conta, "0000210469");
    EXPECT_EQ(campos.C1, '8');
    EXPECT_EQ(campos.C2, '7');
    EXPECT_EQ(campos.C3, '3');
    EXPECT_TRUE(campos.Completo);
}

TEST(CMC7, ShortGroupsGiveWhatTheyHold) {
    const CMC7::TCMC7 campos = CMC7::Decodifica("3411", "", "");
    EXPECT_EQ(campos.Banco, "341");
    EXPECT_EQ(campos.Agencia, "1");
    EXPECT_EQ(campos.Comp, "");
    EXPECT_EQ(campos.Conta, "");
    EXPECT_EQ(campos.C1, '\0');
    EXPECT_FALSE(campos.Completo);
    EXPECT_FALSE(campos.Valido);
}

TEST(CMC7, ALineWithTheReadersGroupMarks) {
    const CMC7::TCMC7 campos = CMC7::DecodificaLinha("<00100198<0181234565>800000123455:");
    EXPECT_TRUE(campos.Valido);
    EXPECT_EQ(campos.Banco, "001");
    EXPECT_EQ(campos.Agencia, "0019");
    EXPECT_EQ(campos.Comp, "018");
    EXPECT_EQ(campos.Numero, "123456");
    EXPECT_EQ(campos.Conta, "0000012345");
}

}  // namespace
