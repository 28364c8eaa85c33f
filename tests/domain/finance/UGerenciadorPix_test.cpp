// The PIX charge manager: provider checks, cancellations (locally, through
// the card service, and at a PSP served by a local HTTPS test server), and
// logs that never hold a secret.
#include "domain/finance/UGerenciadorPix.h"

#include "domain/finance/UTransacaoPix.h"
#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "platform/PixCliente.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/platform/PixTestePKI.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace UPixPSP;
using namespace UTransacaoPix;
using PixTeste::TPedido;
using PixTeste::TRespostaServidor;

// These two values are given to the provider and returned by the test server. They are distinctive
// so that a search of the logs cannot match them by chance.
constexpr const char* kSegredo = "segredo-cliente-4d2e";
constexpr const char* kToken = "token-acesso-a81f";

TEST(TipoChavePixTest, ClassifiesAKeyByItsForm) {
    // Punctuation does not matter for a CPF or CNPJ. Text that fits no stricter form is told apart
    // by length: 12 or 13 digits count as a phone, while 14 digits that are no valid CNPJ count as
    // a random key. An unfinished address such as "loja@" is not an e-mail and ends up as a phone.
    const struct {
        const char* Chave;
        UGerenciadorPix::TTipoChavePix Tipo;
    } casos[] = {
        {"", UGerenciadorPix::tchNenhuma},
        {"   ", UGerenciadorPix::tchNenhuma},
        {"loja@example.com", UGerenciadorPix::tchEmail},
        {"529.982.247-25", UGerenciadorPix::tchCPF},
        {"52998224725", UGerenciadorPix::tchCPF},
        {"11.222.333/0001-81", UGerenciadorPix::tchCNPJ},
        {"556599887766", UGerenciadorPix::tchCelular},  // 12 digits
        {"+5565998877665", UGerenciadorPix::tchCelular},  // 13 digits
        {"123e4567-e12b-12d1-a456-426655440000", UGerenciadorPix::tchAleatoria},
        {"12345678901234", UGerenciadorPix::tchAleatoria},  // 14 digits, no valid CNPJ
        {"loja@", UGerenciadorPix::tchCelular},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(TipoChavePix(caso.Chave), caso.Tipo) << caso.Chave;
    }
}

// Gives each test a database, a temporary folder and a clean PIX configuration, plus builders for
// providers and charges. Tests that reach a PSP also start their own local server and point the
// configuration at it.
class GerenciadorPixTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The configuration is global, so it is emptied before each test and again afterwards;
        // otherwise an address or trusted CA from one test would reach the next.
        UGerenciadorPix::ConfiguracaoPix = {};
        UGerenciadorPix::ConfiguracaoPix.PastaLog = Dir.File("Logs/Pix");
        // The local server's certificate comes from this test CA, so HTTPS calls to it succeed
        // only while this CA is the trusted one.
        UGerenciadorPix::ConfiguracaoPix.CAConfiavel = PKI.CA.PEM();
        UGerenciadorPix::ConfiguracaoPix.TimeoutMs = 5000;
    }
    void TearDown() override { UGerenciadorPix::ConfiguracaoPix = {}; }

    // Returns a provider that is already saved, since callers need its IdPSP for their charges.
    // Passing null for the certificate leaves it without one, as for the card service and for kind
    // zero.
    std::unique_ptr<TPSP> Provedor(uint8_t tipo, const PixTeste::TCertificado* cert) {
        auto psp = TPSP::Create(tipo);
        psp->ChavePix = "loja@example.com";
        psp->IdOperacaoFinanceira = 1;
        psp->IdContaFinanceira = 10;
        psp->ClientId = "cliente";
        psp->ClientSecret = kSegredo;
        psp->DevAppKey = "dev";
        if (cert) {
            psp->Certificado().SetCertificado(cert->PEM());
            psp->Certificado().ChavePrivada = cert->Chave.PEM();
        }
        psp->Save();
        return psp;
    }
    // The flag criada decides whether the charge looks as if it exists at the PSP, with a status
    // and a location. Without it only the local row exists. The kind is ignored in that case.
    std::unique_ptr<TTransacaoPix> Transacao(int idPSP, bool criada, uint8_t tipo = tcoCob) {
        auto t = TTransacaoPix::Create();
        t->IdPSP = idPSP;
        t->IdConta = 10;
        t->TxId = "TX1";
        t->ChavePix = "loja@example.com";
        t->Valor = Currency(25);
        if (criada) {
            t->Cobranca().TipoCobranca = tipo;
            t->Cobranca().Status = stcATIVA;
            t->Cobranca().Location = "pix.example.com/qr/1";
        }
        t->Save();
        return t;
    }
    // The second index, 1, is the environment, the same value that Ambiente() returns in the
    // cancellation test. The pair holds the API base address and the token address.
    void Aponta(PixTeste::TServidorTLS& servidor, uint8_t tipo) {
        UGerenciadorPix::ConfiguracaoPix.Enderecos[tipo][1] = {servidor.URL() + "/api/v2",
                                                               servidor.URL() + "/oauth/token"};
    }
    std::string Texto(const std::string& sql) {
        IQueryPtr q = NewQuery();
        q->SQL().SetText(sql);
        q->Open();
        return q->IsEmpty() ? "<none>" : q->Fields(0).AsString();
    }
    // Joins the files directly inside the log folder. The iterator throws if the folder does not
    // exist, so a run that logged nothing at all does not pass unnoticed.
    std::string Logs() {
        std::string tudo;
        for (const auto& arquivo : std::filesystem::directory_iterator(UGerenciadorPix::ConfiguracaoPix.PastaLog)) {
            std::ifstream in(arquivo.path());
            std::stringstream s;
            s << in.rdbuf();
            tudo += s.str();
        }
        return tudo;
    }

    // Answers by request line, in this order: a token request gets the token, a charge whose path
    // holds RECUSADA gets a 400, and anything else is reported as removed. A test therefore picks
    // a refusal simply by its TxId.
    static TRespostaServidor PSP(const TPedido& pedido) {
        if (pedido.Linha.rfind("POST /oauth/token", 0) == 0) {
            return {200, std::string(R"({"access_token":")") + kToken + R"(","expires_in":3600})"};
        }
        if (pedido.Linha.find("/cob/RECUSADA") != std::string::npos) {
            return {400, R"({"title":"Cobrança não pode ser removida","status":400})"};
        }
        return {200, R"({"txid":"TX1","status":"REMOVIDA_PELO_USUARIO_RECEBEDOR","revisao":1})"};
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    TestSupport::TempDir Dir;
    // Static, so one set of keys and certificates serves all the tests. It must stay above
    // Vencido, whose initialiser uses its CA.
    static inline PixTeste::TPKI PKI;
    static inline PixTeste::TCertificado Vencido =
        PixTeste::NovoCertificado("vencido", &PKI.CA, false, {}, -2, 9);
};

TEST_F(GerenciadorPixTest, RefusesAProviderThatCannotCharge) {
    {
        TGerenciadorPix gerenciador(Provedor(PSPSicoob, &PKI.Cliente));
        // A null provider is reported as an error line, not dereferenced.
        EXPECT_FALSE(gerenciador.Valida(nullptr));
        EXPECT_EQ(gerenciador.Erros().GetText(), "PSP não cadastrado");

        // Never saved and without a key, so both faults are listed, one per line. The text holds
        // only this call's errors, which shows that Valida starts its list anew each time.
        auto semId = TPSP::Create(PSPTEF);
        EXPECT_FALSE(gerenciador.Valida(semId.get()));
        EXPECT_EQ(gerenciador.Erros().GetText(), "PSP não cadastrado\r\nChave Pix não configurada");

        auto vencido = Provedor(PSPSicoob, &Vencido);
        EXPECT_FALSE(gerenciador.Valida(vencido.get()));
        EXPECT_EQ(gerenciador.Erros().GetText(), "Certificado do PSP vencido");
        // The same object with its expired certificate now passes, so the certificate check
        // depends on the provider's kind.
        vencido->TipoPSP = PSPTEF;  // the card service has no certificate to check
        EXPECT_TRUE(gerenciador.Valida(vencido.get()));
    }
    try {
        // The constructor applies the same check and throws, so no manager can exist for a
        // provider with an expired certificate.
        TGerenciadorPix gerenciador(Provedor(PSPSicoob, &Vencido));
        FAIL();
    } catch (const DovException& e) {
        EXPECT_EQ(e.Message(), "Certificado do PSP vencido");
    }
    // A certificate that was lost on the way (a wrong PFX password): the
    // provider cannot be saved, and a manager refuses it.
    auto psp = TPSP::Create(PSPSicoob);
    // Id and key are filled in by hand so that neither of those two checks is the cause: what the
    // provider still lacks is a certificate.
    psp->IdPSP = 5;
    psp->ChavePix = "k";
    EXPECT_THROW(TGerenciadorPix{std::move(psp)}, DovException);
}

TEST_F(GerenciadorPixTest, AChargeNeverCreatedIsDeletedLocally) {
    TGerenciadorPix gerenciador(Provedor(PSPSicoob, &PKI.Cliente));
    // No server is running in this test. A charge that was never created has nothing to cancel at
    // the PSP, so success means its local row is gone.
    auto t = Transacao(gerenciador.PSP().IdPSP, false);
    EXPECT_TRUE(gerenciador.CancelaTransacao(*t));
    EXPECT_FALSE(TTransacaoPix::Existe(t->Id));
}

TEST_F(GerenciadorPixTest, ACardServiceChargeIsHandedToThatService) {
    // The manager is built for another provider than the charge's. The provider stored in the
    // charge decides the route, so the request still goes to the card service.
    auto tef = Provedor(PSPTEF, nullptr);
    TGerenciadorPix gerenciador(Provedor(PSPSicoob, &PKI.Cliente));
    EXPECT_EQ(TGerenciadorPix(Provedor(PSPTEF, nullptr)).Cliente(), nullptr);
    auto t = Transacao(tef->IdPSP, true);
    EXPECT_FALSE(gerenciador.CancelaTransacao(*t));  // no service: nothing to raise
    TServicoTEFPix servico;
    gerenciador.ServicoTEF = &servico;
    // The result is false although the request was handed over: the card service has only been
    // asked to cancel, and the charge stays in the database. Callers cannot read false here as a
    // failed request.
    EXPECT_FALSE(gerenciador.CancelaTransacao(*t));
    EXPECT_TRUE(servico.CancelamentoSolicitado);
    EXPECT_TRUE(TTransacaoPix::Existe(t->Id));
}

TEST_F(GerenciadorPixTest, AKindZeroProviderAndADueDateChargeGiveBothLinesInOrder) {
    // The provider has kind zero and the charge is of the due-date kind, so two rules are broken
    // at once. Both messages must arrive in a single exception, each ending in a line break.
    TGerenciadorPix gerenciador(Provedor(PSPNenhum, nullptr));
    auto t = Transacao(gerenciador.PSP().IdPSP, true, tcoCobV);
    try {
        gerenciador.CancelaTransacao(*t);
        FAIL();
    } catch (const DovException& e) {
        EXPECT_EQ(e.Message(),
                  "Tipo do PSP inválido. O Tipo dever ser diferente de \"Nenhum\"\r\n"
                  "Tipo de Cobrança da transação Pix inválido. O tipo deve ser \"imediata\"\r\n");
    }
}

// Writes one letter per call, so comparing a short string checks both which calls were made and
// their order.
class Monitor : public IMonitorPix {
public:
    std::string Chamadas;
    void Suspende() override { Chamadas += "S"; }
    void Retoma() override { Chamadas += "R"; }
    void Termina() override { Chamadas += "T"; }
};

TEST_F(GerenciadorPixTest, CancelsAnImmediateChargeAtThePspAndKeepsItsToken) {
    PixTeste::TServidorTLS servidor(PKI.Servidor, PKI.CA);
    servidor.DefineResposta(PSP);
    Aponta(servidor, PSPSicoob);
    TGerenciadorPix gerenciador(Provedor(PSPSicoob, &PKI.Cliente));
    Monitor monitor;
    gerenciador.Monitor = &monitor;
    // Must agree with the index used in Aponta, or the manager would look up an address that was
    // never set.
    EXPECT_EQ(gerenciador.Ambiente(), 1);
    EXPECT_EQ(gerenciador.Recebedor().Cidade.empty(), false);

    auto t = Transacao(gerenciador.PSP().IdPSP, true);
    // The first cancellation makes two requests: a POST for the token and a PATCH for the charge.
    // The new status, the revision and the token are all saved to the database.
    ASSERT_TRUE(gerenciador.CancelaTransacao(*t)) << gerenciador.UltimoErro().Mensagem;
    EXPECT_EQ(Texto("SELECT Status || '|' || Revisao FROM TPixTransacao"), "REMOVIDA_PELO_USUARIO_RECEBEDOR|1");
    EXPECT_EQ(Texto("SELECT Token FROM TPixPSP"), kToken);
    // The monitor is suspended for the cancellation and then ended, because the charge is gone.
    // After a refusal it is resumed instead, giving "SR".
    EXPECT_EQ(monitor.Chamadas, "ST");

    // A second cancellation reuses the stored token.
    auto outra = Transacao(gerenciador.PSP().IdPSP, true);
    ASSERT_TRUE(gerenciador.CancelaTransacao(*outra));
    const auto pedidos = servidor.Pedidos();
    // One token request and two PATCHes make three. Asking for a token again would make four, and
    // the third request would then be a POST.
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(pedidos[2].Linha.substr(0, 5), "PATCH");
}

TEST_F(GerenciadorPixTest, ARefusalLeavesThePspsAnswerAndChangesNothing) {
    PixTeste::TServidorTLS servidor(PKI.Servidor, PKI.CA);
    servidor.DefineResposta(PSP);
    Aponta(servidor, PSPSicoob);
    TGerenciadorPix gerenciador(Provedor(PSPSicoob, &PKI.Cliente));
    Monitor monitor;
    gerenciador.Monitor = &monitor;
    auto t = Transacao(gerenciador.PSP().IdPSP, true);
    // Changed in memory only, so that the request path contains the word the test server refuses.
    // The stored charge still has the status ATIVA.
    t->TxId = "RECUSADA";
    EXPECT_FALSE(gerenciador.CancelaTransacao(*t));
    EXPECT_EQ(gerenciador.UltimoErro().Codigo, 400);
    // The text comes from the title in the PSP's JSON answer, so the user sees the PSP's own
    // reason.
    EXPECT_EQ(gerenciador.UltimoErro().Mensagem, "Cobrança não pode ser removida");
    EXPECT_EQ(Texto("SELECT Status FROM TPixTransacao"), "ATIVA");
    EXPECT_EQ(monitor.Chamadas, "SR");

    // A PSP without endpoints, or whose server certificate is not trusted.
    UGerenciadorPix::ConfiguracaoPix.Enderecos[PSPSicoob][1] = {};
    TGerenciadorPix semEndereco(Provedor(PSPSicoob, &PKI.Cliente));
    t->TxId = "TX1";
    EXPECT_FALSE(semEndereco.CancelaTransacao(*t));
    EXPECT_FALSE(semEndereco.UltimoErro().Mensagem.empty());
    Aponta(servidor, PSPSicoob);
    // The server still presents a certificate from the first CA, but now only another CA is
    // trusted. The connection has to fail even though the address is right.
    UGerenciadorPix::ConfiguracaoPix.CAConfiavel = PKI.OutraCA.PEM();
    TGerenciadorPix desconfiado(Provedor(PSPSicoob, &PKI.Cliente));
    EXPECT_FALSE(desconfiado.CancelaTransacao(*t));
    // Checked after all the failed attempts: none of them may alter the stored status.
    EXPECT_EQ(Texto("SELECT Status FROM TPixTransacao"), "ATIVA");
}

TEST_F(GerenciadorPixTest, TheLogsAtTheirMostDetailedLevelHoldNoSecret) {
    PixTeste::TServidorTLS servidor(PKI.Servidor, PKI.CA);
    servidor.DefineResposta(PSP);
    Aponta(servidor, PSPSicoob);
    const std::string senhaPFX = "senha-pfx-c0ffee";
    {
        TGerenciadorPix gerenciador(Provedor(PSPSicoob, &PKI.Cliente));
        // Set after the provider was saved, so the password is held by the manager while it works
        // and logs.
        gerenciador.PSP().Certificado().Senha = senhaPFX;
        auto t = Transacao(gerenciador.PSP().IdPSP, true);
        ASSERT_TRUE(gerenciador.CancelaTransacao(*t));
        // A refusal follows the success, so that the log also holds the error path, where request
        // details are most likely to be written out.
        t->TxId = "RECUSADA";
        EXPECT_FALSE(gerenciador.CancelaTransacao(*t));
    }
    // Read after the block has ended, when the manager no longer exists and has nothing more to
    // write.
    const std::string logs = Logs();
    // These lines must be present first. Without them the search for secrets would also pass on an
    // empty log.
    EXPECT_NE(logs.find("Solicitando cancelamento de Cobrança Pix Imediata (TxId: TX1)"), std::string::npos);
    EXPECT_NE(logs.find("Falha ao cancelar Cobrança Pix Imediata (TxId=\"RECUSADA\""), std::string::npos);
    EXPECT_NE(logs.find("PATCH"), std::string::npos);
    const std::string chave = PKI.Cliente.Chave.PEM();
    // For the private key, the first line is skipped because it is only the PEM header. The next
    // 40 characters are key material within a single line, so a logged key would match without a
    // line break getting in the way.
    for (const std::string& segredo :
         {std::string(kSegredo), std::string(kToken), senhaPFX, chave.substr(chave.find('\n') + 1, 40)}) {
        EXPECT_EQ(logs.find(segredo), std::string::npos) << segredo;
    }
}

}  // namespace
