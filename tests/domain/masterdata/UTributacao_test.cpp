/*
 * Checks the tax value types on their own: the DIFAL formulas for one side and for the difference
 * between both, and the rules for copying a tax, an FCP-ST pair and a DIFAL record. The tests fill
 * fields directly and call the methods, with no database except where a parameter is needed. That
 * case is a negative DIFAL, which looks through the global Parametros, so the test there installs
 * a registry and removes it again. Rounded results go through ExpectCents, which also refuses a
 * negative zero.
 */
#include "domain/masterdata/UTributacao.h"

#include "foundation/UParametros.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// An amount rounded to cents: whole cents times 0.01, so within a few units
// of the last place of the literal; never -0.00.
void ExpectCents(double actual, double expected, const std::string& what) {
    EXPECT_DOUBLE_EQ(actual, expected) << what;
    // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the sign bit needs a check of its own.
    // Testing for 0 as well lets real negative amounts through.
    EXPECT_FALSE(std::signbit(actual) && actual == 0) << what << ": -0.00";
}

}  // namespace

// The figures fit together: 1000 + 50 is the base, less 150 gives 900, and 18 + 2 is the total
// rate. A rate of 12 % cut by 25 % is 9 %, and 9 % of 900 is 81.
TEST(TributacaoTest, DetalheDIFALFormulas) {
    TDetalheDIFAL d;
    d.ValorOperacao = 1000;
    d.OutrosEncargos = 50;
    d.vRedBCOrigem = 150;
    d.pICMSDestino = 18;
    d.pFCP = 2;
    d.pICMSOrigem = 12;
    d.pRedBCOrigem = 25;
    d.vICMSOrigem = 81;
    EXPECT_DOUBLE_EQ(d.BaseCalculo(), 1050);
    EXPECT_DOUBLE_EQ(d.BaseCalculoLiquida(), 900);
    EXPECT_DOUBLE_EQ(d.AliquotaTotal(), 20);
    EXPECT_DOUBLE_EQ(d.AliquotaEfetiva(), 9);
    EXPECT_DOUBLE_EQ(d.ValorICMS(), 81);
}

// The tax is part of its own base, so the base without tax is first divided by 1 less the rate: 88
// / 0.88 = 100, and 12 % of that is 12. A rate of 100 or more leaves nothing to divide by and
// gives 0.
TEST(TributacaoTest, ICMSInsideItsOwnBase) {
    struct Case {
        double Aliquota;
        double BaseSemICMS;
        double Esperado;
    } const cases[] = {
        {12, 88, 12.00},
        {18, 82, 18.00},
        {7, 100, 7.53},      // 107.5268... x 7% = 7.5268...
        {4, 1000, 41.67},    // 1041.666... x 4% = 41.666...
        {0, 500, 0},
        {100, 88, 0},        // no base left for the tax: 0
        {150, 88, 0},        // a negative divisor gives 0 too
    };
    for (const Case& c : cases) {
        TDetalheDIFAL d;
        d.pICMSOrigem = c.Aliquota;
        d.vBCSemICMS = c.BaseSemICMS;
        ExpectCents(d.ValorICMSPorDentro(), c.Esperado,
                    std::to_string(c.Aliquota) + "% of " + std::to_string(c.BaseSemICMS));
    }
}

TEST(TributacaoTest, DetalheDIFALAmountIsRoundedHalfToEven) {
    struct Case {
        double Valor;
        double Esperado;
    } const cases[] = {
        {10.004, 10.00}, {10.006, 10.01}, {0.125, 0.12}, {0.375, 0.38}, {-0.004, 0}, {123.4549, 123.45},
    };
    for (const Case& c : cases) {
        TDetalheDIFAL d;
        d.vICMSDestino = c.Valor;
        ExpectCents(d.ValorDIFAL(), c.Esperado, std::to_string(c.Valor));
    }
}

TEST(TributacaoTest, DIFALDifferenceNotNegativeNeedsNoParameter) {
    // No parameter registry exists here: a difference of 0 or more never
    // asks for one.
    struct Case {
        double Devido;
        double Recolhido;
        double Esperado;
    } const cases[] = {
        {10.004, 10, 0.00},   // 0.004
        {10.006, 10, 0.01},   // 0.006
        {10.125, 10, 0.12},   // a half goes to the even cent
        {10.375, 10, 0.38},
        {99.996, 100, 0.00},  // -0.004 rounds to 0, which is not negative
        {250.5, 120.25, 130.25},
        {0, 0, 0},
    };
    // Rounding comes before the test of the sign. If 99.996 - 100 were tested as it stands, it
    // would count as negative and ask for the registry.
    for (const Case& c : cases) {
        TDIFAL difal;
        difal.ValorDevido = c.Devido;
        difal.ValorRecolhido = c.Recolhido;
        ExpectCents(difal.ValorDIFAL(), c.Esperado, std::to_string(c.Devido) + " - " + std::to_string(c.Recolhido));
    }
}

// The difference of -2.004 is rounded to -2.00 and returned as it is until DIFAL_IgnoraNEGATIVO is
// on; then it becomes 0.
TEST(TributacaoTest, NegativeDIFALStandsUnlessTheParameterSaysIgnore) {
    TestSupport::TargetDatabase db;
    // Declared after the database, so it is destroyed before it.
    auto registro = std::make_unique<TParametros>(1, 1);
    Parametros = registro.get();
    TDIFAL difal;
    difal.ValorDevido = 10;
    difal.ValorRecolhido = 12.004;
    EXPECT_EQ(difal.ValorDIFAL(), -2.00);
    // The same difal object gives the new result on its next call, so the parameter counts at the
    // time of the call.
    GravaParametro(TParametroEnum::DIFAL_IgnoraNEGATIVO, true);
    EXPECT_EQ(difal.ValorDIFAL(), 0.0);
    // The global does not own the registry. It is cleared before registro goes out of scope, or
    // later code would be left with a dangling pointer.
    Parametros = nullptr;
}

// Assign takes the CST, rate, base and value but not the two credit fields. The source has other
// credits than the receiver, so a copied one would show.
TEST(TributacaoTest, AssignLeavesTheSimplesNacionalCreditsOfTheReceiver) {
    TTributacao origem("00");
    origem.Aliquota = 18;
    origem.Base = 100;
    origem.Valor = 18;
    origem.ValorCreditoSN = 3.5;
    origem.AliquotaCreditoSN = 2.5;
    TTributacao destino("90");
    destino.ValorCreditoSN = 1;
    destino.AliquotaCreditoSN = 7;
    destino.Assign(origem);
    EXPECT_EQ(destino.CST, "00");
    EXPECT_EQ(destino.Aliquota, 18);
    EXPECT_EQ(destino.Base, 100);
    EXPECT_EQ(destino.Valor, 18);
    EXPECT_EQ(destino.ValorCreditoSN, 1);
    EXPECT_EQ(destino.AliquotaCreditoSN, 7);

    TTributacao nova("99");
    EXPECT_EQ(nova.CST, "99");
    // The constructor takes only the CST; the amounts start at 0.
    EXPECT_EQ(nova.Aliquota + nova.Base + nova.Valor + nova.ValorCreditoSN + nova.AliquotaCreditoSN, 0);
}

// Six different numbers, so a swap between the two sides or between two fields would show.
TEST(TributacaoTest, FCPSTAssignsEachPartFromItsCounterpart) {
    TFCPST origem;
    origem.Recolhido.Aliquota = 1;
    origem.Recolhido.Base = 2;
    origem.Recolhido.Valor = 3;
    origem.Devido.Aliquota = 4;
    origem.Devido.Base = 5;
    origem.Devido.Valor = 6;
    TFCPST destino;
    destino.Assign(origem);
    EXPECT_EQ(destino.Recolhido.Aliquota, 1);
    EXPECT_EQ(destino.Recolhido.Base, 2);
    EXPECT_EQ(destino.Recolhido.Valor, 3);
    EXPECT_EQ(destino.Devido.Aliquota, 4);
    EXPECT_EQ(destino.Devido.Base, 5);
    EXPECT_EQ(destino.Devido.Valor, 6);
}

TEST(TributacaoTest, DIFALAssignCopiesBothSidesFlagsAndAmounts) {
    // Every field of a side gets its own value, so a field left out shows.
    double TDetalheDIFAL::*const campos[] = {
        &TDetalheDIFAL::pICMSOrigem,   &TDetalheDIFAL::vICMSOrigem,    &TDetalheDIFAL::pFCP,
        &TDetalheDIFAL::pICMSDestino,  &TDetalheDIFAL::vICMSDestino,   &TDetalheDIFAL::vBCST,
        &TDetalheDIFAL::OutrosEncargos, &TDetalheDIFAL::ValorOperacao, &TDetalheDIFAL::pRedBCOrigem,
        &TDetalheDIFAL::pRedBCDestino, &TDetalheDIFAL::vRedBCOrigem,   &TDetalheDIFAL::vBCDestinoRed,
        &TDetalheDIFAL::vRedBCDestino, &TDetalheDIFAL::vBCSemICMS,     &TDetalheDIFAL::vBCOrigemAjust,
        &TDetalheDIFAL::vBCDestino,
    };
    TDIFAL origem;
    double valor = 1;
    for (auto campo : campos) {
        origem.Recolhido.*campo = valor;
        // The two sides run from 1 to 16 and from 101 to 116. They never overlap, so a side copied
        // into the other is noticed.
        origem.Devido.*campo = valor + 100;
        valor += 1;
    }
    origem.Aplicar = true;
    origem.Manual = true;
    origem.SubstituicaoTributaria = true;
    origem.ValorRecolhido = 12.5;
    origem.ValorDevido = 20.25;

    TDIFAL destino;
    destino.Assign(origem);
    // Starts over so that the same list, walked in the same order, gives the values set above.
    valor = 1;
    for (auto campo : campos) {
        EXPECT_EQ(destino.Recolhido.*campo, valor);
        EXPECT_EQ(destino.Devido.*campo, valor + 100);
        valor += 1;
    }
    EXPECT_TRUE(destino.Aplicar);
    EXPECT_TRUE(destino.Manual);
    EXPECT_TRUE(destino.SubstituicaoTributaria);
    EXPECT_EQ(destino.ValorRecolhido, 12.5);
    EXPECT_EQ(destino.ValorDevido, 20.25);
}

TEST(TributacaoTest, TributoRecord) {
    // Scaled by 10000, so this is a rate of 1.65.
    TTributo tributo = CriaTributo("01", Currency::FromScaled(16500));
    EXPECT_EQ(tributo.CST, "01");
    EXPECT_EQ(tributo.Aliquota, Currency::FromScaled(16500));
}
