/*
 * Reads certificates and private keys with OpenSSL for the PIX client. LeCertificado turns base64
 * text into DER and extracts the details, while LePKCS12 opens a password-protected container and
 * returns its certificate and key as PEM. ChaveConfere takes such a PEM pair and tells whether the
 * two belong together. OpenSSL objects are held by smart pointers with matching free functions, so
 * early returns release them.
 */
#include "platform/PixCertificado.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cctype>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace PixCertificado {

namespace {

struct FreeX509 {
    void operator()(X509* p) const { X509_free(p); }
};
struct FreeKey {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
// Frees the whole chain of BIOs, not just the first.
struct FreeBio {
    void operator()(BIO* p) const { BIO_free_all(p); }
};
struct FreeP12 {
    void operator()(PKCS12* p) const { PKCS12_free(p); }
};
// Frees the certificates in the stack as well as the stack itself.
struct FreeStack {
    void operator()(STACK_OF(X509) * p) const { sk_X509_pop_free(p, X509_free); }
};
using X509Ptr = std::unique_ptr<X509, FreeX509>;
using KeyPtr = std::unique_ptr<EVP_PKEY, FreeKey>;
using BioPtr = std::unique_ptr<BIO, FreeBio>;

// OpenSSL keeps its failures in a per-thread queue: a failed read must not
// leave them for the next caller (the TLS layer reads that queue).
struct LimpaErros {
    ~LimpaErros() { ERR_clear_error(); }
};

// Drops line breaks, spaces and other characters outside the base64 alphabet before decoding. An
// empty result means that nothing usable was found.
std::string Base64Decode(std::string_view texto) {
    std::string limpo;
    for (char c : texto) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=') {
            limpo += c;
        }
    }
    if (limpo.empty() || limpo.size() % 4 != 0) {
        return {};
    }
    std::string out(limpo.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(limpo.data()), int(limpo.size()));
    if (n < 0) {
        return {};
    }
    // EVP_DecodeBlock counts padding as zero bytes, so these are cut off: 8 characters ending in
    // one "=" decode to 6 bytes, of which 5 are data.
    size_t pad = 0;
    for (size_t i = limpo.size(); i > 0 && limpo[i - 1] == '='; --i) {
        ++pad;
    }
    out.resize(size_t(n) - pad);
    return out;
}

// The text without its "-----BEGIN ...-----" and "-----END ...-----" lines.
std::string SemCabecalho(std::string_view texto) {
    std::string out;
    std::istringstream linhas{std::string(texto)};
    std::string linha;
    while (std::getline(linhas, linha)) {
        if (linha.find("-----") != std::string::npos) {
            continue;
        }
        out += linha;
    }
    return out;
}

std::string ParaPEM(X509* certificado) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), certificado) != 1) {
        return {};
    }
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &dados);
    // Copied because the memory belongs to the BIO, which is freed on return.
    return std::string(dados, size_t(n));
}

std::string ParaPEM(EVP_PKEY* chave) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    // The null cipher writes the key unencrypted, so the returned text must be handled as a
    // secret.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), chave, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return {};
    }
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &dados);
    return std::string(dados, size_t(n));
}

X509Ptr LePEM(std::string_view pem) {
    BioPtr bio(BIO_new_mem_buf(pem.data(), int(pem.size())));
    return X509Ptr(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

}  // namespace

std::optional<TInfoCertificado> LeCertificado(std::string_view texto) {
    // Declared first so that it is destroyed last, clearing the error queue after the OpenSSL
    // objects are freed, on every return path.
    LimpaErros limpa;
    const std::string der = Base64Decode(SemCabecalho(texto));
    if (der.empty()) {
        return std::nullopt;
    }
    // d2i_X509 advances the pointer it is given, hence a separate variable.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
    X509Ptr certificado(d2i_X509(nullptr, &p, long(der.size())));
    if (!certificado) {
        return std::nullopt;
    }
    TInfoCertificado info;
    // A serial or subject that can't be converted leaves its field empty; an unreadable expiry,
    // further down, rejects the certificate.
    if (const ASN1_INTEGER* serial = X509_get0_serialNumber(certificado.get())) {
        if (BIGNUM* bn = ASN1_INTEGER_to_BN(serial, nullptr)) {
            if (char* hex = BN_bn2hex(bn)) {
                info.NumeroSerie = hex;
                OPENSSL_free(hex);
            }
            BN_free(bn);
        }
    }
    std::tm tm{};
    const ASN1_TIME* fim = X509_get0_notAfter(certificado.get());
    if (!fim || ASN1_TIME_to_tm(fim, &tm) != 1) {
        return std::nullopt;
    }
    // The certificate states its expiry in UTC, which timegm respects. With a local offset of
    // -10800 seconds, 23:59:59 UTC becomes 20:59:59.
    info.Vencimento = SysUtils::UnixToDateTime(int64_t(timegm(&tm)) + [] {
        // The local clock's offset from UTC now, as UnixToDateTime reads
        // local seconds.
        std::time_t agora = std::time(nullptr);
        std::tm local{};
        localtime_r(&agora, &local);
        return int64_t(local.tm_gmtoff);
    }());
    // With a null buffer OpenSSL allocates the text, which must be released with OPENSSL_free.
    if (char* nome = X509_NAME_oneline(X509_get_subject_name(certificado.get()), nullptr, 0)) {
        info.Titular = nome;
        OPENSSL_free(nome);
    }
    return info;
}

std::optional<TConteudoPKCS12> LePKCS12(std::string_view bytes, std::string_view senha) {
    LimpaErros limpa;
    if (bytes.empty()) {
        return std::nullopt;
    }
    BioPtr bio(BIO_new_mem_buf(bytes.data(), int(bytes.size())));
    if (!bio) {
        return std::nullopt;
    }
    std::unique_ptr<PKCS12, FreeP12> p12(d2i_PKCS12_bio(bio.get(), nullptr));
    if (!p12) {
        return std::nullopt;
    }
    // PKCS12_parse needs a null-terminated password, which a string_view doesn't guarantee.
    const std::string senhaTexto(senha);
    EVP_PKEY* chave = nullptr;
    X509* certificado = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    if (PKCS12_parse(p12.get(), senhaTexto.c_str(), &chave, &certificado, &cadeia) != 1) {
        return std::nullopt;
    }
    // The three results belong to the caller and are taken over before any check can return. The
    // additional certificates are only released; the result carries just the main certificate and
    // its key.
    KeyPtr chavePtr(chave);
    X509Ptr certificadoPtr(certificado);
    std::unique_ptr<STACK_OF(X509), FreeStack> cadeiaPtr(cadeia);
    if (!chavePtr || !certificadoPtr) {
        return std::nullopt;
    }
    TConteudoPKCS12 conteudo{ParaPEM(certificadoPtr.get()), ParaPEM(chavePtr.get())};
    if (conteudo.Certificado.empty() || conteudo.ChavePrivada.empty()) {
        return std::nullopt;
    }
    return conteudo;
}

std::optional<TConteudoPKCS12> LeArquivoPKCS12(const std::string& arquivo, std::string_view senha) {
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // Read whole and in binary mode, as the container is DER and not text.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LePKCS12(bytes, senha);
}

// Compares the certificate's public key with that of the private key. Text that can't be parsed as
// PEM on either side gives false; unlike LeCertificado, this needs the header and footer lines.
bool ChaveConfere(std::string_view certificadoPEM, std::string_view chavePEM) {
    LimpaErros limpa;
    X509Ptr certificado = LePEM(certificadoPEM);
    BioPtr bio(BIO_new_mem_buf(chavePEM.data(), int(chavePEM.size())));
    KeyPtr chave(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    return certificado && chave && X509_check_private_key(certificado.get(), chave.get()) == 1;
}

}  // namespace PixCertificado
