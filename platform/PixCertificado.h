#pragma once
// Certificates of the PIX client, read with OpenSSL: an X.509 certificate
// given as PEM text (with or without its header and footer lines) and a
// PKCS#12 (PFX) file opened with its password. Whatever the input, these
// functions answer nothing or false instead of failing: a text that is not
// a certificate, a wrong password or a damaged file never raises.

#include "platform/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace PixCertificado {

struct TInfoCertificado {
    std::string NumeroSerie;  // upper-case hexadecimal
    TDateTime Vencimento;     // the end of validity, local time
    std::string Titular;      // the subject, one line
};

// The certificate's serial, expiry and subject; nothing when the text holds
// no readable certificate. The header and footer lines, when present, are
// dropped and the rest is read as base64 of the DER form.
std::optional<TInfoCertificado> LeCertificado(std::string_view texto);

struct TConteudoPKCS12 {
    std::string Certificado;   // PEM
    std::string ChavePrivada;  // PEM, PKCS#8, not enciphered
};

// The certificate and private key of the PKCS#12 bytes under the password;
// nothing for a wrong password, bytes that are not PKCS#12, or a file
// without a certificate or key.
std::optional<TConteudoPKCS12> LePKCS12(std::string_view bytes, std::string_view senha);
// The same for a file; nothing as well when it cannot be read.
std::optional<TConteudoPKCS12> LeArquivoPKCS12(const std::string& arquivo, std::string_view senha);

// True when the PEM private key belongs to the PEM certificate.
bool ChaveConfere(std::string_view certificadoPEM, std::string_view chavePEM);

}  // namespace PixCertificado
