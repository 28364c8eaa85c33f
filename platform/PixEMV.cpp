/*
 * Builds the text of a PIX BR Code and checks the CRC of a finished one. MontaBRCode reduces the
 * caller's texts to ASCII, wraps each in Campo, nests the account fields inside field 26, and
 * seals the result with the CRC. CRCConfere recomputes that CRC over the same span, so both must
 * agree on where it ends. Nothing is kept between calls; input that cannot be encoded raises
 * EConvertError.
 */
#include "platform/PixEMV.h"

#include "platform/Exception.h"
#include "platform/Utf8.h"

#include <cctype>
#include <cstdio>

namespace PixEMV {

namespace {

// Latin-1 letters U+00C0..U+00FF without their marks; '?' where none fits.
constexpr std::string_view kSemAcento = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
static_assert(kSemAcento.size() == 64);

// Plain printable ASCII: accented Latin letters lose their marks, anything
// else outside ASCII becomes a blank.
std::string Ascii(std::string_view texto) {
    std::string out;
    for (char32_t cp : Utf8::Decode(texto)) {
        if (cp >= 0x20 && cp < 0x7F) {
            out += char(cp);
        } else if (cp >= 0xC0 && cp <= 0xFF) {
            // The range test keeps the index within 0..63: U+00C7 (Ç) gives index 7, "C".
            out += kSemAcento[cp - 0xC0];
        } else {
            out += ' ';
        }
    }
    return out;
}

// Counts bytes, so it must run after Ascii; on raw UTF-8 it could split a letter.
std::string Corta(std::string texto, size_t maximo) {
    if (texto.size() > maximo) {
        texto.resize(maximo);
    }
    return texto;
}

// Integer arithmetic avoids rounding: 1234 gives "12.34" and 5 gives "0.05". A negative is refused
// because the remainder would carry its own sign, -150 coming out as "-1.-50".
std::string Valor(int64_t centavos) {
    if (centavos < 0) {
        throw EConvertError("Valor negativo não cabe no BR Code");
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(centavos / 100),
                  static_cast<long long>(centavos % 100));
    return buf;
}

std::string Hex4(uint16_t crc) {
    char buf[5];
    std::snprintf(buf, sizeof buf, "%04X", unsigned(crc));
    return buf;
}

}  // namespace

uint16_t CRC16(std::string_view bytes) {
    uint16_t crc = 0xFFFF;
    for (unsigned char c : bytes) {
        crc ^= uint16_t(c) << 8;
        for (int bit = 0; bit < 8; ++bit) {
            // The top bit decides before the shift loses it; the cast drops what passes 16 bits.
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
        }
    }
    return crc;
}

std::string Campo(std::string_view id, std::string_view valor) {
    // The length has just two digits, so a 100-character value would misplace every field after
    // it.
    if (id.size() != 2 || valor.size() > 99) {
        throw EConvertError("Campo " + std::string(id) + " do BR Code com tamanho inválido");
    }
    char len[3];
    std::snprintf(len, sizeof len, "%02u", unsigned(valor.size()));
    return std::string(id) + len + std::string(valor);
}

std::string MontaBRCode(const TDadosBRCode& dados) {
    if (dados.ChavePix.empty() && dados.Location.empty()) {
        throw EConvertError("BR Code sem chave Pix nem URL da cobrança");
    }
    const std::string nome = Corta(Ascii(dados.NomeRecebedor), 25);
    const std::string cidade = Corta(Ascii(dados.CidadeRecebedor), 15);
    if (nome.empty() || cidade.empty()) {
        throw EConvertError("BR Code sem nome ou cidade do recebedor");
    }
    std::string conta = Campo("00", "br.gov.bcb.pix");
    if (!dados.Location.empty()) {
        conta += Campo("25", Ascii(dados.Location));
    } else {
        conta += Campo("01", Ascii(dados.ChavePix));
    }
    if (!dados.InfoAdicional.empty()) {
        conta += Campo("02", Ascii(dados.InfoAdicional));
    }

    std::string payload = Campo("00", "01");
    if (!dados.Location.empty()) {
        payload += Campo("01", "12");
    }
    // The limit of 99 covers the nested fields too: the first takes 18 characters, leaving 77 for
    // a key or URL without additional text.
    payload += Campo("26", conta);
    payload += Campo("52", "0000");
    payload += Campo("53", "986");
    if (dados.ValorCentavos) {
        payload += Campo("54", Valor(*dados.ValorCentavos));
    }
    payload += Campo("58", "BR");
    payload += Campo("59", nome);
    payload += Campo("60", cidade);
    if (!dados.CEPRecebedor.empty()) {
        payload += Campo("61", Ascii(dados.CEPRecebedor));
    }
    // Without a TxId this yields "62070503***".
    payload += Campo("62", Campo("05", dados.TxId.empty() ? std::string("***") : Ascii(dados.TxId)));
    payload += "6304";
    return payload + Hex4(CRC16(payload));
}

bool CRCConfere(std::string_view payload) {
    if (payload.size() < 8 || payload.substr(payload.size() - 8, 4) != "6304") {
        return false;
    }
    // Drops only the four digits; "6304" stays, as it was when MontaBRCode computed the CRC.
    const std::string_view corpo = payload.substr(0, payload.size() - 4);
    std::string informado(payload.substr(payload.size() - 4));
    for (char& c : informado) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return informado == Hex4(CRC16(corpo));
}

}  // namespace PixEMV
