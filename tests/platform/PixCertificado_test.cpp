// Reading the PIX client's certificates: PEM texts and PKCS#12 files.
#include "platform/PixCertificado.h"

#include "platform/SysUtils.h"
#include "tests/platform/PixTestePKI.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

// Feeds the certificate reader with certificates made in memory and compares what it returns with
// what went in. Input is PEM text or PKCS#12 bytes; bad input must come back as an empty result or
// false, not as an exception. SemCabecalhos keeps the text between the first line break and the
// END marker, the bare base64 that the reader must accept as well.
std::string SemCabecalhos(const std::string& pem) {
    std::string out;
    size_t inicio = pem.find('\n') + 1;
    size_t fim = pem.find("-----END");
    return pem.substr(inicio, fim - inicio);
}

TEST(PixCertificado, ReadsACertificateWithOrWithoutItsPemLines) {
    const auto ca = PixTeste::NovoCertificado("CA", nullptr, true);
    // The serial 0x1A2B must come out as the hexadecimal text 1A2B, and the 30 days as the expiry
    // checked below.
    const auto cert = PixTeste::NovoCertificado("loja", &ca, false, {}, 30, 0x1A2B);
    const std::string pem = cert.PEM();
    for (const std::string& texto : {pem, SemCabecalhos(pem)}) {
        auto info = PixCertificado::LeCertificado(texto);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->NumeroSerie, "1A2B");
        // A TDateTime counts days, so 1.0 / 24 allows one hour of difference.
        EXPECT_NEAR(double(info->Vencimento), double(SysUtils::Now()) + 30, 1.0 / 24);
        EXPECT_NE(info->Titular.find("CN=loja"), std::string::npos);
    }
}

TEST(PixCertificado, ATextThatIsNotACertificateGivesNothing) {
    const auto cert = PixTeste::NovoCertificado("loja", nullptr, false);
    // 200 characters keep the BEGIN line but lose the END line, so the PEM block is never closed.
    std::string truncado = cert.PEM().substr(0, 200);
    for (const std::string& texto : {std::string(), std::string("não é certificado"), std::string("QUJDRA=="),
                                     truncado, cert.Chave.PEM(), std::string(5000, '\xff')}) {
        EXPECT_FALSE(PixCertificado::LeCertificado(texto).has_value());
    }
}

TEST(PixCertificado, OpensAPfxWithItsPasswordOnly) {
    TestSupport::TempDir dir;
    const auto cert = PixTeste::NovoCertificado("loja", nullptr, false);
    const std::string arquivo = dir.File("loja.pfx");
    // The ofstream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before it is read below.
    std::ofstream(arquivo, std::ios::binary) << PixTeste::PKCS12Bytes(cert, "s3nha");

    auto conteudo = PixCertificado::LeArquivoPKCS12(arquivo, "s3nha");
    ASSERT_TRUE(conteudo.has_value());
    EXPECT_EQ(conteudo->Certificado, cert.PEM());
    EXPECT_TRUE(PixCertificado::ChaveConfere(conteudo->Certificado, conteudo->ChavePrivada));

    EXPECT_FALSE(PixCertificado::LeArquivoPKCS12(arquivo, "errada").has_value());
    EXPECT_FALSE(PixCertificado::LeArquivoPKCS12(arquivo, "").has_value());
    EXPECT_FALSE(PixCertificado::LeArquivoPKCS12(dir.File("nenhum.pfx"), "s3nha").has_value());
    EXPECT_FALSE(PixCertificado::LePKCS12(cert.PEM(), "s3nha").has_value());
    EXPECT_FALSE(PixCertificado::LePKCS12("", "s3nha").has_value());
}

TEST(PixCertificado, AKeyMatchesOnlyItsOwnCertificate) {
    const auto a = PixTeste::NovoCertificado("a", nullptr, false);
    const auto b = PixTeste::NovoCertificado("b", nullptr, false);
    EXPECT_TRUE(PixCertificado::ChaveConfere(a.PEM(), a.Chave.PEM()));
    EXPECT_FALSE(PixCertificado::ChaveConfere(a.PEM(), b.Chave.PEM()));
    EXPECT_FALSE(PixCertificado::ChaveConfere("x", a.Chave.PEM()));
    EXPECT_FALSE(PixCertificado::ChaveConfere(a.PEM(), "x"));
}

}  // namespace
