// The BR Code payload of PIX charges and its CRC.
#include "platform/PixEMV.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the BR Code builder and its checksum against known payloads. A payload is a run of
// fields, each a two-digit id, a two-digit length and the value. The last one, 6304, carries the
// CRC of all the text before its value, its own id and length included. MontaBRCode writes such a
// text, CRCConfere tests one, and data that cannot be written this way must throw EConvertError.
struct CasoCRC {
    const char* Entrada;
    uint16_t Esperado;
};

TEST(PixEMV, CRC16IsTheCcittFalseVariant) {
    const CasoCRC casos[] = {
        {"", 0xFFFF},           // init, nothing folded in
        {"123456789", 0x29B1},  // the variant's published check value
        {"A", 0xB915},
        // The Central Bank's example payload, up to and with "6304".
        {"00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR5913Fulano de "
         "Tal6008BRASILIA62070503***6304",
         0x1D3D},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(PixEMV::CRC16(caso.Entrada), caso.Esperado) << caso.Entrada;
    }
}

// Esperado is null where the payload is not compared whole; pieces of it are checked after the
// loop instead.
struct CasoPayload {
    const char* Nome;
    PixEMV::TDadosBRCode Dados;
    const char* Esperado;
};

TEST(PixEMV, BuildsThePayloadFieldByField) {
    const CasoPayload casos[] = {
        {"static key, no amount (the Central Bank's example)",
         {.ChavePix = "123e4567-e12b-12d1-a456-426655440000", .NomeRecebedor = "Fulano de Tal",
          .CidadeRecebedor = "BRASILIA"},
         "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR5913Fulano de "
         "Tal6008BRASILIA62070503***63041D3D"},
        {"amount and txid; accents dropped, name and city cut",
         {.ChavePix = "fulano@example.com", .ValorCentavos = 1050,
          .NomeRecebedor = "Açougue São João das Carnes Nobres", .CidadeRecebedor = "São José dos Campos Leste",
          .TxId = "PEDIDO123"},
         nullptr},
        {"dynamic charge: the location, marked for one use",
         {.ChavePix = "ignorada", .Location = "pix.example.com/qr/v2/9d36b84f", .ValorCentavos = 100,
          .NomeRecebedor = "Loja", .CidadeRecebedor = "Cuiaba"},
         nullptr},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        const std::string payload = PixEMV::MontaBRCode(caso.Dados);
        EXPECT_TRUE(PixEMV::CRCConfere(payload));
        if (caso.Esperado) {
            EXPECT_EQ(payload, caso.Esperado);
        }
    }
    // Rows 1 and 2 are picked by position, so a row inserted before them would shift these checks.
    const std::string comValor = PixEMV::MontaBRCode(casos[1].Dados);
    // Id 54, length 05, value 10.50: the 1050 centavos written with a decimal point.
    EXPECT_NE(comValor.find("540510.50"), std::string::npos);
    EXPECT_NE(comValor.find("5925Acougue Sao Joao das Carn"), std::string::npos);
    // The city is cut at 15 characters; the 62 after it is the id of the next field and shows that
    // nothing more was written.
    EXPECT_NE(comValor.find("6015Sao Jose dos Ca62"), std::string::npos);
    // Field 62 holds subfield 05 with 9 characters: 2 + 2 + 9 gives the outer length 13.
    EXPECT_NE(comValor.find("62130509PEDIDO123"), std::string::npos);

    const std::string dinamico = PixEMV::MontaBRCode(casos[2].Dados);
    // The static example goes from 000201 straight to field 26; here field 01 with value 12 comes
    // in between.
    EXPECT_EQ(dinamico.substr(0, 12), "000201010212");
    EXPECT_NE(dinamico.find("2530pix.example.com/qr/v2/9d36b84f"), std::string::npos);
    EXPECT_EQ(dinamico.find("ignorada"), std::string::npos);
}

TEST(PixEMV, RefusesWhatCannotBeAPayload) {
    // A length has two digits, at most 99, so a key of 120 characters cannot be written.
    const PixEMV::TDadosBRCode casos[] = {
        {.NomeRecebedor = "Loja", .CidadeRecebedor = "Cuiaba"},      // neither key nor location
        {.ChavePix = "k", .CidadeRecebedor = "Cuiaba"},              // no name
        {.ChavePix = "k", .NomeRecebedor = "Loja"},                  // no city
        {.ChavePix = std::string(120, 'k'), .NomeRecebedor = "Loja", .CidadeRecebedor = "Cuiaba"},  // too long
        {.ChavePix = "k", .ValorCentavos = -1, .NomeRecebedor = "Loja", .CidadeRecebedor = "Cuiaba"},
    };
    for (const auto& dados : casos) {
        EXPECT_THROW(PixEMV::MontaBRCode(dados), EConvertError);
    }
}

TEST(PixEMV, ChecksTheCrcOfAGivenPayload) {
    const std::string bom =
        "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR5913Fulano de "
        "Tal6008BRASILIA62070503***63041D3D";
    EXPECT_TRUE(PixEMV::CRCConfere(bom));
    std::string minusculo = bom;
    minusculo.replace(minusculo.size() - 4, 4, "1d3d");
    EXPECT_TRUE(PixEMV::CRCConfere(minusculo));
    std::string alterado = bom;
    // Position 40 is the first hyphen of the key; the CRC at the end stays 1D3D and no longer
    // fits.
    alterado[40] = 'X';
    EXPECT_FALSE(PixEMV::CRCConfere(alterado));
    // Eight characters are the whole last field, 6304 and 1D3D, so no CRC is left to compare.
    EXPECT_FALSE(PixEMV::CRCConfere(bom.substr(0, bom.size() - 8)));
    EXPECT_FALSE(PixEMV::CRCConfere(""));
}

}  // namespace
