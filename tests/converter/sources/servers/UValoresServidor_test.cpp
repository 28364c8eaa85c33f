// Currency amounts of the server sources, rounded once to four decimals from
// the value the source holds, whichever type the column arrives as.
#include "converter/sources/servers/UValoresServidor.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

TEST(ValoresServidor, MoedaRoundsOnceFromTheSourcesValue) {
    struct TCaso {
        Variant Valor;
        int64_t Esperado;  // in ten-thousandths
    } casos[] = {
        {Variant::Null(), 0},
        // A decimal of five places arrives as a double: its fifth digit
        // rounds half up, as the written number says, not as its binary
        // neighbour (41.12344999...) would.
        {Variant(41.12345), 411235},
        {Variant(59.99995), 600000},
        {Variant(-1.23455), -12346},
        {Variant(1e-7), 0},
        {Variant(Currency::FromScaled(123456)), 123456},
        {Variant(int32_t(7)), 70000},
    };
    for (const TCaso& caso : casos) {
        EXPECT_EQ(UValoresServidor::Moeda(caso.Valor), Currency::FromScaled(caso.Esperado)) << VarToStr(caso.Valor);
    }
    EXPECT_THROW(UValoresServidor::Moeda(Variant("R$ 2,00")), EConvertError);
}
