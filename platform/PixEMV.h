#pragma once
// The BR Code of a PIX charge: the EMV QR Code merchant-presented payload
// (EMVCo QRCPS-MPM) with the Brazilian Central Bank's PIX template, as the
// BCB's "Manual de Padrões para Iniciação do Pix" lays it out. Every field
// is ID (2 digits), length (2 digits, characters) and value; the payload
// ends with the CRC field "6304" and four upper-case hexadecimal digits of
// CRC16/CCITT-FALSE (poly 0x1021, init 0xFFFF, no reflection, no final
// XOR) computed over everything before them, "6304" included.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace PixEMV {

// CRC16/CCITT-FALSE of the bytes ("123456789" gives 0x29B1).
uint16_t CRC16(std::string_view bytes);

// One field: ID, two-digit length and the value. A value of more than 99
// characters raises EConvertError: no field can hold it.
std::string Campo(std::string_view id, std::string_view valor);

struct TDadosBRCode {
    // Field 26, sub-field 01: the receiver's PIX key (static charge) ...
    std::string ChavePix;
    // ... or sub-field 25: the charge's payload URL at the PSP (dynamic
    // charge), without the scheme. When set it takes the key's place and the
    // payload is marked for one use (field 01 "12").
    std::string Location;
    // Field 26, sub-field 02: a free text for the payer (optional).
    std::string InfoAdicional;
    // Field 54: the amount, written with a point and two decimals; none:
    // the payer types it.
    std::optional<int64_t> ValorCentavos;
    std::string NomeRecebedor;    // field 59, cut to 25 characters
    std::string CidadeRecebedor;  // field 60, cut to 15 characters
    std::string CEPRecebedor;     // field 61 (optional)
    // Field 62, sub-field 05: the conciliation id; empty gives "***".
    std::string TxId;
};

// The whole payload with its CRC. Names and cities lose their accents
// (the payload is plain ASCII); a missing key and location, name or city
// raises EConvertError, as does a field that would not fit.
std::string MontaBRCode(const TDadosBRCode& dados);

// True when the payload ends in "6304" and a CRC that matches the rest.
bool CRCConfere(std::string_view payload);

}  // namespace PixEMV
