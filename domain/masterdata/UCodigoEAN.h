#pragma once
// Product barcodes in one of the four GS1 lengths, so that a barcode read
// from any source is stored in one form and found again by the product
// lookups: EAN-8, UPC-A, EAN-13 and GTIN-14, with the GS1 modulo-10 check
// digit. Also the internal EAN-13 the ERP gives a product that has no
// barcode of its own ("110010", the product id in six digits, the check
// digit); the ERP treats any barcode starting with "11001" as internal.

#include <cstdint>
#include <string>
#include <string_view>

class TCodigoEAN {
public:
    enum : uint8_t { EAN8 = 1, UPCA = 2, EAN13 = 3, GTIN14 = 4 };

    TCodigoEAN() = default;
    explicit TCodigoEAN(std::string_view codigo) { SetCodigo(codigo); }

    std::string Codigo;  // digits only, 8, 12, 13 or 14 of them
    uint8_t Tipo = 0;    // EAN8, UPCA, EAN13 or GTIN14; 0 before a code is set

    // The kind from the length of the text as given (up to 8 characters
    // EAN-8, 12 UPC-A, 14 GTIN-14, any other EAN-13; the length is counted
    // in one byte, as the ERP counts it), then the code from that many
    // leading characters: their digits, left-padded with "0".
    void SetCodigo(std::string_view codigo);
    // Replaces the last digit by the check digit; a UPC-A is only cut to 12
    // digits and gets no check digit.
    void CorrigeDigito();
    // The check digit of the first 7 (EAN-8), 12 (EAN-13) or 13 (GTIN-14)
    // digits of the code; empty for UPC-A.
    std::string DigitoVerificador() const;
};

// "110010", the digits of idProduto left-padded with "0" to six (never
// cut), "0", normalised and given its check digit: for ids up to 999999 an
// EAN-13 starting "110010".
std::string GerarCodigoBarrasInterno(std::string_view idProduto);
