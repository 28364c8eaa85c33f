// PIX providers, their certificates and the token cache against the target
// schema.
#include "domain/finance/UPixPSP.h"

#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/platform/PixTestePKI.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace UPixPSP;

// GoogleTest builds a new fixture object for each test, so the database, services and temporary
// directory are set up again each time. Members are constructed in declared order and destroyed in
// reverse, so Db is there before Servicos and outlives it.
class PixPSPTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    TestSupport::TempDir Dir;

    // A provider of the kind that passes validation.
    std::unique_ptr<TPSP> Valido(uint8_t tipo, int conta = 10) {
        // Fills each field that some kind asks for in EachKindAsksForItsOwnCredentials, so one
        // helper serves them all. The provider is not saved here: IdPSP is given out by the first
        // Save.
        auto psp = TPSP::Create(tipo);
        psp->ChavePix = "loja@example.com";
        psp->IdOperacaoFinanceira = 1;
        psp->IdContaFinanceira = conta;
        psp->ClientId = "cliente";
        psp->ClientSecret = "segredo";
        psp->DevAppKey = "chave-dev";
        psp->Certificado().SetCertificado(Cert.PEM());
        psp->Certificado().ChavePrivada = Cert.Chave.PEM();
        return psp;
    }
    // Runs SQL behind the provider objects' backs, to plant rows or to change one that an object
    // already holds.
    void Exec(const std::string& sql) { Db.Connection().ExecuteDirect(sql); }
    std::string Texto(const std::string& sql) {
        IQueryPtr q = NewQuery();
        q->SQL().SetText(sql);
        q->Open();
        return q->IsEmpty() ? "<none>" : q->Fields(0).AsString();
    }
    // A provider row holding no certificate, only a PFX file and its
    // scrambled password.
    void InsereComPFX(int id, uint8_t tipo, const std::string& arquivo, const std::string& senha) {
        IQueryPtr q = NewQuery();
        q->SQL().SetText(
            "INSERT INTO TPixPSP (IdEmpresa, IdPSP, IdContaFinanceira, IdOperacaoFinanceira, TipoPSP, ChavePix, "
            "ClientId, ClientSecret, SenhaPFX, ArquivoPFX) VALUES (1, :Id, 10, 1, :Tipo, 'k', 'c', 's', :Senha, "
            ":Arquivo)");
        q->ParamByName("Id").SetAsInteger(id);
        q->ParamByName("Tipo").SetAsInteger(tipo);
        // The password is scrambled with the row's own kind, because reading it back takes the
        // same kind.
        q->ParamByName("Senha").SetAsString(CifraSenhaPFX(tipo, senha));
        q->ParamByName("Arquivo").SetAsString(arquivo);
        q->ExecSQL();
    }

    // Static, so one certificate is made for the whole run and the tests can compare against the
    // same PEM. 0x77 is the serial, which the provider reports as the hexadecimal text "77", and
    // 200 is the validity in days.
    static inline PixTeste::TCertificado Cert = PixTeste::NovoCertificado("loja", nullptr, false, {}, 200, 0x77);
};

TEST_F(PixPSPTest, ACachedTokenIsReusedOnlyWhileItHasAMinuteLeft) {
    const struct {
        const char* Nome;
        double Segundos;
        bool Reusa;
    } casos[] = {{"10 minutes left", 600, true}, {"30 seconds left", 30, false}, {"expired", -3600, false}};
    auto psp = TPSP::Create(PSPSicoob);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        psp->Token = "tok";
        // TDateTime counts in days, so seconds are divided by 86400: 600 seconds become about
        // 0.0069 of a day.
        psp->ValidadeToken = TDateTime(double(SysUtils::Now()) + caso.Segundos / 86400);
        // The starting values "x" and 5 match no expected result, so the checks pass only if
        // AntesAutenticar sets both outputs, also when it refuses the cached token and must hand
        // back "" and 0.
        std::string token = "x";
        TDateTime validade(5);
        psp->AntesAutenticar(token, validade);
        EXPECT_EQ(token, caso.Reusa ? "tok" : "");
        EXPECT_EQ(double(validade), caso.Reusa ? double(psp->ValidadeToken) : 0.0);
    }
}

TEST_F(PixPSPTest, ANewTokenIsWrittenAtOnceAndAnUnchangedOneIsNot) {
    auto psp = Valido(PSPSicoob);
    // The row has to exist before DepoisAutenticar can be seen to write its token without a
    // further Save.
    psp->Save();
    const TDateTime validade(double(SysUtils::Now()) + 1.0 / 24);
    psp->DepoisAutenticar("novo-token", validade);
    EXPECT_EQ(Texto("SELECT Token FROM TPixPSP WHERE IdPSP = " + std::to_string(psp->IdPSP)), "novo-token");
    EXPECT_EQ(psp->Token, "novo-token");

    // Changes the row while the object still holds "novo-token". The next call brings the same
    // token and expiry, so if it wrote to the table, this text would be overwritten.
    Exec("UPDATE TPixPSP SET Token = 'mudado por fora'");
    psp->DepoisAutenticar("novo-token", validade);
    EXPECT_EQ(Texto("SELECT Token FROM TPixPSP"), "mudado por fora");
}

// PSPTEF answers true whatever was set, PSPNenhum keeps the value it was given, and the two bank
// kinds tried here answer false even after being set to true.
TEST_F(PixPSPTest, HidingTheQrCodeFollowsTheKind) {
    const struct {
        uint8_t Tipo;
        bool Valor;
        bool Esperado;
    } casos[] = {
        {PSPTEF, false, true},  {PSPTEF, true, true},   {PSPNenhum, true, true},
        {PSPNenhum, false, false}, {PSPSicoob, true, false}, {PSPItau, true, false},
    };
    for (const auto& caso : casos) {
        auto psp = TPSP::Create(caso.Tipo);
        psp->SetOcultarQrCode(caso.Valor);
        EXPECT_EQ(psp->GetOcultarQrCode(), caso.Esperado) << int(caso.Tipo) << " " << caso.Valor;
    }
    // Read from the row through the same rules.
    Exec("INSERT INTO TPixPSP (IdEmpresa, IdPSP, TipoPSP, OcultarQrCode) VALUES (1, 1, 2, 'S')");
    // The first row stores 'S' but its kind 2 still answers false; this one is of kind 0, which
    // honours the stored '1'.
    Exec("INSERT INTO TPixPSP (IdEmpresa, IdPSP, TipoPSP, OcultarQrCode) VALUES (1, 2, 0, '1')");
    EXPECT_FALSE(TPSP::CarregaPorId(1)->GetOcultarQrCode());
    EXPECT_TRUE(TPSP::CarregaPorId(2)->GetOcultarQrCode());
}

// Validate gathers every missing item instead of stopping at the first, joined by CRLF with none
// at the end. The order counts, since the whole text is compared: the common fields come first,
// then those of the kind. PSPTEF skips the Pix key, and PSPSicoob does not ask for the
// ClientSecret that PSPSicredi needs.
TEST_F(PixPSPTest, EachKindAsksForItsOwnCredentials) {
    const struct {
        uint8_t Tipo;
        const char* Erros;
    } casos[] = {
        {PSPNenhum, "Falta informar chave Pix\r\nFalta informar operação financeira\r\nFalta informar Conta Financeira"},
        {PSPSicredi,
         "Falta informar chave Pix\r\nFalta informar operação financeira\r\nFalta informar Conta Financeira\r\n"
         "Falta informar ClientId\r\nFalta informar ClientSecret\r\nFalta adicionar Certificado\r\n"
         "Falta adicionar Chave Privada"},
        {PSPSicoob,
         "Falta informar chave Pix\r\nFalta informar operação financeira\r\nFalta informar Conta Financeira\r\n"
         "Falta informar ClientId\r\nFalta adicionar Certificado\r\nFalta adicionar Chave Privada"},
        {PSPBancoDoBrasil,
         "Falta informar chave Pix\r\nFalta informar operação financeira\r\nFalta informar Conta Financeira\r\n"
         "Falta informar Developer Application Key para PSP do Banco do Brasil\r\nFalta informar ClientId"},
        {PSPTEF, "Falta informar operação financeira\r\nFalta informar Conta Financeira"},
        {PSPItau, "Falta informar chave Pix\r\nFalta informar operação financeira\r\nFalta informar Conta Financeira"},
    };
    for (const auto& caso : casos) {
        auto psp = TPSP::Create(caso.Tipo);
        EXPECT_FALSE(psp->Validate());
        EXPECT_EQ(psp->ErrorList().GetText(), caso.Erros) << int(caso.Tipo);
        // Save applies the same checks and throws before writing; the row count after the loop
        // confirms that none of the six kinds left a row.
        EXPECT_THROW(psp->Save(), EValidationError);
    }
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM TPixPSP"), "0");

    // Banco do Brasil without a certificate saves; Sicoob does not.
    auto bb = TPSP::Create(PSPBancoDoBrasil);
    bb->ChavePix = "k";
    bb->IdOperacaoFinanceira = bb->IdContaFinanceira = 1;
    bb->DevAppKey = "dev";
    bb->ClientId = "id";
    EXPECT_NO_THROW(bb->Save());
    auto sicoob = Valido(PSPSicoob);
    // Replacing the whole object empties both the certificate and its private key, which is why
    // exactly two messages are expected from an otherwise complete provider.
    sicoob->Certificado() = TCertificadoDigital{};
    try {
        sicoob->Save();
        // Reached only if Save did not throw; FAIL then ends the test.
        FAIL();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.Message(), "Falta adicionar Certificado\r\nFalta adicionar Chave Privada");
    }
}

TEST_F(PixPSPTest, SavesLoadsAndSaysWhenAProviderIsMissing) {
    Exec("INSERT INTO TPixPSP (IdEmpresa, IdPSP, TipoPSP) VALUES (2, 7, 0)");  // another company's
    auto psp = Valido(PSPSicoob);
    psp->Token = "t";
    psp->Save();
    EXPECT_EQ(psp->IdPSP, 8);  // the highest of the whole table plus one

    auto lido = TPSP::CarregaPorId(8);
    // CarregaPorId gives a null pointer for an id it cannot find, so the test must stop here
    // rather than go on to dereference it.
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->ClientSecret, "segredo");
    EXPECT_EQ(lido->Certificado().Certificado(), Cert.PEM());
    EXPECT_EQ(lido->Certificado().NumeroSerie, "77");
    EXPECT_EQ(lido->Certificado().ChavePrivada, Cert.Chave.PEM());

    lido->ChavePix = "outra";
    // A loaded provider updates its own row: the count stays at 2, this one and the other
    // company's.
    lido->Save();
    EXPECT_EQ(Texto("SELECT ChavePix FROM TPixPSP WHERE IdPSP = 8"), "outra");
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM TPixPSP"), "2");

    auto outro = TPSP::Create(PSPNenhum);
    try {
        // Carrega throws for a missing provider, while CarregaPorId returns null. A row of another
        // company counts as missing. The expected message ends in a space, which is part of the
        // comparison.
        outro->Carrega(7);  // exists, but in company 2
        FAIL();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "PSP não encontrado! (Id PSP: 7) ");
    }
    EXPECT_FALSE(TPSP::CarregaPorId(99));

    auto copia = TPSP::CreateCopia(*lido);
    // The copy keeps the source's id as well as its certificate and kind, so it stands for the
    // same provider and not for a new one.
    EXPECT_EQ(copia->IdPSP, 8);
    EXPECT_EQ(copia->Certificado().ChavePrivada, Cert.Chave.PEM());
    EXPECT_EQ(copia->TipoPSP, PSPSicoob);
}

TEST_F(PixPSPTest, AnEmptyCertificateIsTakenFromThePfxFile) {
    const std::string arquivo = Dir.File("loja.pfx");
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // provider reads it. Binary mode keeps the bytes from being changed by newline translation.
    std::ofstream(arquivo, std::ios::binary) << PixTeste::PKCS12Bytes(Cert, "s3nha");
    InsereComPFX(1, PSPSicoob, arquivo, "s3nha");
    InsereComPFX(2, PSPSicoob, arquivo, "errada");
    InsereComPFX(3, PSPNenhum, arquivo, "s3nha");

    auto bom = TPSP::CarregaPorId(1);
    EXPECT_EQ(bom->Certificado().Certificado(), Cert.PEM());
    EXPECT_FALSE(bom->Certificado().ChavePrivada.empty());

    // A wrong password does not make the load fail. The provider comes back without a certificate,
    // and the problem shows only when it is validated.
    auto errado = TPSP::CarregaPorId(2);
    EXPECT_TRUE(errado->Certificado().Certificado().empty());
    EXPECT_FALSE(errado->Validate());
    EXPECT_NE(errado->ErrorList().GetText().find("Falta adicionar Certificado"), std::string::npos);

    EXPECT_TRUE(TPSP::CarregaPorId(3)->Certificado().Certificado().empty());  // kind 0 reads none

    // The stored password is unreadable; the plain one opens the file.
    const std::string cifrada = Texto("SELECT SenhaPFX FROM TPixPSP WHERE IdPSP = 1");
    EXPECT_EQ(cifrada.find("s3nha"), std::string::npos);
    EXPECT_EQ(DecifraSenhaPFX(PSPSicoob, cifrada), "s3nha");
    // The kind takes part in the scrambling, so the same password gives different text for two
    // kinds. Changing TipoPSP on a stored row without scrambling the password again would break
    // its reading.
    EXPECT_NE(CifraSenhaPFX(PSPSicoob, "s3nha"), CifraSenhaPFX(PSPSicredi, "s3nha"));
}

TEST_F(PixPSPTest, LeArquivoPFXAnswersFalseForAnythingButTheRightPassword) {
    const std::string arquivo = Dir.File("loja.pfx");
    std::ofstream(arquivo, std::ios::binary) << PixTeste::PKCS12Bytes(Cert, "s3nha");
    const std::string lixo = Dir.File("lixo.pfx");
    // PEM text under a .pfx name: the file exists and can be read, but is not PKCS#12.
    std::ofstream(lixo, std::ios::binary) << Cert.PEM();
    const struct {
        std::string Arquivo, Senha;
        bool Esperado;
    } casos[] = {{arquivo, "s3nha", true}, {arquivo, "errada", false}, {arquivo, "", false},
                 {"", "s3nha", false},     {lixo, "s3nha", false},     {Dir.File("nenhum.pfx"), "s3nha", false}};
    for (const auto& caso : casos) {
        // A new structure for each case, so a certificate read in an earlier round cannot hide a
        // failure. It must be filled exactly when the answer is true.
        TDadosPKCS12 dados;
        EXPECT_EQ(LeArquivoPFX(caso.Arquivo, caso.Senha, dados), caso.Esperado) << caso.Arquivo << caso.Senha;
        EXPECT_EQ(dados.Certificado.empty(), !caso.Esperado);
    }
}

TEST_F(PixPSPTest, ACertificateIsReadWithOrWithoutItsPemLines) {
    const std::string pem = Cert.PEM();
    // Cuts from just after the first newline up to "-----END", which leaves only the Base64 body
    // without its BEGIN and END lines.
    const size_t inicio = pem.find('\n') + 1;
    const std::string corpo = pem.substr(inicio, pem.find("-----END") - inicio);
    for (const std::string& texto : {pem, corpo}) {
        TCertificadoDigital certificado;
        certificado.SetCertificado(texto);
        EXPECT_EQ(certificado.NumeroSerie, "77");
        // The certificate was made a little before this check, hence the tolerance of one hour
        // around 200 days from now.
        EXPECT_NEAR(double(certificado.GetVencimento()), double(SysUtils::Now()) + 200, 1.0 / 24);
    }
    // A text that is no certificate clears what the last one gave.
    TCertificadoDigital certificado;
    certificado.SetCertificado(pem);
    certificado.SetCertificado("isto não é um certificado");
    EXPECT_EQ(certificado.NumeroSerie, "");
    // Reads the field and not GetVencimento, because the getter can fall back on the stored
    // parameter and hide a date that was not cleared.
    EXPECT_EQ(double(certificado.Vencimento), 0.0);
}

// The order of the steps matters, since they share one stored parameter: first a future date,
// which is used; then a past one, which is not; then a certificate with a serial, whose date
// replaces it.
TEST_F(PixPSPTest, AnUnknownExpiryComesFromTheParameterOrIsReadAndKept) {
    TCertificadoDigital semNada;
    const TDateTime adiante(double(SysUtils::Now()) + 5);
    GravaParametro(TParametroEnum::DFeCertificadoVcto, SysUtils::DateTimeToStr(adiante));
    // The date passes through text, so it is compared to within one second.
    EXPECT_NEAR(double(semNada.GetVencimento()), double(adiante), 1.0 / 86400);

    GravaParametro(TParametroEnum::DFeCertificadoVcto, SysUtils::DateTimeToStr(TDateTime(double(SysUtils::Now()) - 1)));
    // The same object answered with the future date just above, so a zero here also shows that it
    // did not keep the parameter's value as its own.
    EXPECT_EQ(double(semNada.GetVencimento()), 0.0);  // no serial: nothing to read

    TCertificadoDigital comSerie;
    comSerie.NumeroSerie = "ABC";
    const TDateTime lido = comSerie.GetVencimento();
    // The parameter still holds yesterday's date, so this one does not come from there. It is
    // midnight today plus 30 days, and the checks below find it stored in the parameter.
    EXPECT_EQ(double(lido), double(SysUtils::Date()) + 30);
    TDateTime guardado;
    ASSERT_TRUE(SysUtils::TryStrToDateTime(Parametro(TParametroEnum::DFeCertificadoVcto).AsString(), guardado));
    EXPECT_NEAR(double(guardado), double(lido), 1.0 / 86400);
}

TEST_F(PixPSPTest, TheAccountsListSavesAndDropsItsProviders) {
    TPSPs lista;
    // A new list is not empty: it starts with one provider of kind PSPNenhum, which
    // PrimeiroSemTipo finds and PrimeiroComTipo passes over.
    ASSERT_EQ(lista.Count(), 1);
    EXPECT_EQ(lista.GetItem(0).TipoPSP, PSPNenhum);
    EXPECT_EQ(lista.PrimeiroSemTipo(), &lista.GetItem(0));
    EXPECT_EQ(lista.PrimeiroComTipo(), nullptr);
    lista.Limpa();
    EXPECT_EQ(lista.GetItem(3).TipoPSP, PSPNenhum);  // an empty list adds one
    EXPECT_EQ(lista.Count(), 1);

    lista.Limpa();
    lista.Add(Valido(PSPSicoob, 99));
    lista.Add(Valido(PSPItau, 99));
    lista.Add(Valido(PSPTEF, 99));
    // The three providers were built for account 99, yet are counted under account 10 below: Grava
    // puts the account it is given on each of them.
    lista.Grava(10);
    // A row on account 11 that the saves for account 10 must leave alone.
    Exec("INSERT INTO TPixPSP (IdEmpresa, IdPSP, IdContaFinanceira, TipoPSP) VALUES (1, 50, 11, 2)");
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM TPixPSP WHERE IdContaFinanceira = 10"), "3");
    EXPECT_EQ(lista.PrimeiroComTipo()->TipoPSP, PSPSicoob);

    TPSPs lidos;
    lidos.CarregaDaConta(10);
    ASSERT_EQ(lidos.Count(), 3);
    // The id is taken before Remove, after which the item can no longer be asked for it.
    const int removido = lidos.GetItem(1).IdPSP;
    lidos.Remove(1);
    // Grava makes the table match the list: the two remaining providers stay and the row of the
    // removed one is deleted.
    lidos.Grava(10);
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM TPixPSP WHERE IdContaFinanceira = 10"), "2");
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM TPixPSP WHERE IdPSP = " + std::to_string(removido)), "0");

    TPSPs copias;
    // Without this the default provider of a new list would be counted too, giving 3 instead of 2.
    copias.Limpa();
    copias.AdicionaCopias(lidos);
    EXPECT_EQ(copias.Count(), 2);
    EXPECT_EQ(copias.GetItem(0).ClientSecret, "segredo");

    lidos.Limpa();
    lidos.Grava(10);  // an empty list: every row of the account goes
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM TPixPSP WHERE IdContaFinanceira = 10"), "0");
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM TPixPSP WHERE IdContaFinanceira = 11"), "1");

    try {
        // An account without rows raises an error naming the account, and does not simply give an
        // empty list.
        lidos.CarregaDaConta(10);
        FAIL();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Configuração de PSP não encontrada para conta financeira 10");
    }

    TPSPs outra;
    outra.CarregaDaConta(11);
    outra.ExcluiTodos();
    // The rows are gone, but the list still holds one provider, as a new list does.
    EXPECT_EQ(outra.Count(), 1);
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM TPixPSP"), "0");
}

}  // namespace
