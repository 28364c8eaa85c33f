#include "domain/masterdata/UCodigoEAN.h"

#include <gtest/gtest.h>

#include <string>

TEST(TCodigoEAN, NormalisesByLengthAndCorrectsTheCheckDigit) {
    struct Case {
        std::string Entrada;
        uint8_t Tipo;
        const char* Normalizado;  // after SetCodigo
        const char* Corrigido;    // after CorrigeDigito
    } cases[] = {
        // EAN-13 with its right check digit keeps it; a wrong one is replaced.
        {"7891000315507", TCodigoEAN::EAN13, "7891000315507", "7891000315507"},
        {"7891000315500", TCodigoEAN::EAN13, "7891000315500", "7891000315507"},
        // EAN-8 keeps a right check digit; seven digits get a leading zero
        // and then the EAN-8 check digit of the padded code.
        {"96385074", TCodigoEAN::EAN8, "96385074", "96385074"},
        {"9638507", TCodigoEAN::EAN8, "09638507", "09638501"},
        {"", TCodigoEAN::EAN8, "00000000", "00000000"},
        {"ABC12345", TCodigoEAN::EAN8, "00012345", "00012348"},
        // Twelve characters are a UPC-A: never given a check digit.
        {"036000291452", TCodigoEAN::UPCA, "036000291452", "036000291452"},
        {"036000291459", TCodigoEAN::UPCA, "036000291459", "036000291459"},
        // Any other length above 8 is an EAN-13 of the first 13 characters.
        {"123456789", TCodigoEAN::EAN13, "0000123456789", "0000123456784"},
        {"1234567890", TCodigoEAN::EAN13, "0001234567890", "0001234567895"},
        {"789-123-456-78901", TCodigoEAN::EAN13, "0007891234567", "0007891234569"},
        // Lengths count characters, not bytes: 13 characters, 14 bytes.
        {"789100031550\xC3\xA9", TCodigoEAN::EAN13, "0789100031550", "0789100031557"},
        // Fourteen characters are a GTIN-14, checked over its first 13 digits.
        {"17891000315500", TCodigoEAN::GTIN14, "17891000315500", "17891000315504"},
        // The length is counted in one byte: 264 characters count as 8.
        {std::string(256, 'x') + "12345678", TCodigoEAN::EAN8, "00000000", "00000000"},
    };
    for (const Case& c : cases) {
        TCodigoEAN codigo(c.Entrada);
        EXPECT_EQ(codigo.Tipo, c.Tipo) << c.Entrada;
        EXPECT_EQ(codigo.Codigo, c.Normalizado) << c.Entrada;
        codigo.CorrigeDigito();
        EXPECT_EQ(codigo.Codigo, c.Corrigido) << c.Entrada;
        EXPECT_EQ(codigo.Tipo, c.Tipo) << c.Entrada;
    }
}

TEST(TCodigoEAN, CheckDigitOfEachKind) {
    EXPECT_EQ(TCodigoEAN("7891000315500").DigitoVerificador(), "7");
    EXPECT_EQ(TCodigoEAN("96385070").DigitoVerificador(), "4");
    EXPECT_EQ(TCodigoEAN("17891000315500").DigitoVerificador(), "4");
    EXPECT_EQ(TCodigoEAN("036000291452").DigitoVerificador(), "");

    // Setting another code starts over: kind and digits follow the new text.
    TCodigoEAN codigo("036000291452");
    codigo.SetCodigo("9638507");
    EXPECT_EQ(codigo.Tipo, TCodigoEAN::EAN8);
    EXPECT_EQ(codigo.Codigo, "09638507");
}

TEST(GerarCodigoBarrasInterno, PrefixIdInSixDigitsAndCheckDigit) {
    struct Case {
        const char* Id;
        const char* Codigo;
    } cases[] = {
        {"1", "1100100000012"},
        {"42", "1100100000425"},
        {"999999", "1100109999997"},
        {"0", "1100100000005"},
        {"42A", "1100100000425"},       // the id's digits
        {"1234567", "11001012345673"},  // never cut: fourteen digits make a GTIN-14
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GerarCodigoBarrasInterno(c.Id), c.Codigo) << c.Id;
    }
}
