// The PIX client against a local HTTPS server started by the test: mutual
// TLS, the server's certificate and host checked, timeouts, the PSP's
// answers, and a log that never holds a secret.
#include "platform/PixCliente.h"

#include "platform/SysUtils.h"
#include "tests/platform/PixTestePKI.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string_view>

namespace {

using PixCliente::TFalha;
using PixTeste::TPedido;
using PixTeste::TRespostaServidor;
using PixTeste::TServidorTLS;

// Drives TPixCliente over real TLS connections to a TServidorTLS in a thread of the test, then
// looks at the client's result or Erro(), the requests the server recorded, and the log file. A
// test starts a server, points the client at it through Configura and only then changes single
// fields, because Configura would overwrite them. PSP gives the ordinary answers; tests on
// refusals and hostile bodies put their own in its place with DefineResposta. These constants are
// secrets that the log tests search for.
constexpr const char* kSegredo = "segredo-do-cliente-7f3a";
constexpr const char* kToken = "token-de-acesso-91bc";
constexpr const char* kChaveDev = "chave-dev-55e1";

// A PSP that hands out kToken and revises any charge it is asked to.
TRespostaServidor PSP(const TPedido& pedido) {
    if (pedido.Linha.rfind("POST /oauth/token", 0) == 0) {
        return {200, std::string(R"({"access_token":")") + kToken + R"(","token_type":"Bearer","expires_in":600})"};
    }
    if (pedido.Linha.rfind("PATCH /api/v2/cob/", 0) == 0) {
        // The token is checked before the txid, so a 404 or a 200 for a charge also shows that the
        // client sent the right Bearer token.
        if (pedido.Cabecalhos.find(std::string("Authorization: Bearer ") + kToken) == std::string::npos) {
            return {401, R"({"title":"Não autorizado"})"};
        }
        if (pedido.Linha.find("/cob/NAOEXISTE") != std::string::npos) {
            return {404, R"({"title":"Cobrança não encontrada","detail":"Não há cobrança com o txid informado."})"};
        }
        return {200, R"({"txid":"TX1","status":"REMOVIDA_PELO_USUARIO_RECEBEDOR","revisao":3,"calendario":{}})"};
    }
    return {404, "{}"};
}

// PKI is static: its keys and certificates are made once and shared by the tests, while Dir and
// Cliente are new for each. Members are destroyed in reverse order, so Cliente is gone before the
// folder its log is written in.
class PixClienteTest : public ::testing::Test {
protected:
    // A client set up for server, with our client certificate cert.
    void Configura(TServidorTLS& servidor, const PixTeste::TCertificado& cert) {
        Cliente.URLBase = servidor.URL() + "/api/v2";
        Cliente.URLToken = servidor.URL() + "/oauth/token";
        Cliente.ClientID = "cliente-1";
        Cliente.ClientSecret = kSegredo;
        Cliente.Certificado = cert.PEM();
        Cliente.ChavePrivada = cert.Chave.PEM();
        Cliente.CAConfiavel = PKI.CA.PEM();
        Cliente.TimeoutMs = 5000;
        Cliente.NivelLog = 5;
        Cliente.ArqLOG = Dir.File("pix.log");
    }
    std::string Log() {
        std::ifstream in(Cliente.ArqLOG);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static inline PixTeste::TPKI PKI;
    TestSupport::TempDir Dir;
    TPixCliente Cliente;
};

TEST_F(PixClienteTest, AuthenticatesAndRevisesAChargeOverMutualTls) {
    TServidorTLS servidor(PKI.Servidor, PKI.CA);
    servidor.DefineResposta(PSP);
    Configura(servidor, PKI.Cliente);
    std::string tokenGravado;
    Cliente.OnDepoisAutenticar = [&](const std::string& token, TDateTime validade) {
        tokenGravado = token;
        // TDateTime counts days: the 600 seconds of expires_in are 600 / 86400 of a day, and the
        // check allows 30 seconds either way.
        EXPECT_NEAR(double(validade), double(SysUtils::Now()) + 600.0 / 86400, 30.0 / 86400);
    };

    // One call makes two requests: the client holds no token yet, so it authenticates before it
    // sends the PATCH.
    auto cob = Cliente.RevisarCobrancaImediata("TX1", "REMOVIDA_PELO_USUARIO_RECEBEDOR");
    ASSERT_TRUE(cob.has_value()) << Cliente.Erro().Mensagem;
    EXPECT_EQ(cob->Status, "REMOVIDA_PELO_USUARIO_RECEBEDOR");
    EXPECT_EQ(cob->Revisao, 3u);
    EXPECT_EQ(tokenGravado, kToken);

    // Pedidos returns a copy made under the server's lock, in order of arrival: index 0 is the
    // token request, index 1 the PATCH.
    const auto pedidos = servidor.Pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_NE(pedidos[0].Cabecalhos.find("Authorization: Basic "), std::string::npos);
    EXPECT_NE(pedidos[0].Corpo.find("grant_type=client_credentials&scope=cob.write%20cob.read"), std::string::npos);
    EXPECT_EQ(pedidos[1].Linha, "PATCH /api/v2/cob/TX1 HTTP/1.1");
    EXPECT_EQ(pedidos[1].Corpo, R"({"status":"REMOVIDA_PELO_USUARIO_RECEBEDOR"})");
}

TEST_F(PixClienteTest, ACachedTokenStillValidSkipsAuthentication) {
    TServidorTLS servidor(PKI.Servidor, PKI.CA);
    servidor.DefineResposta(PSP);
    Configura(servidor, PKI.Cliente);
    Cliente.OnAntesAutenticar = [](std::string& token, TDateTime& validade) {
        token = kToken;
        validade = TDateTime(double(SysUtils::Now()) + 1.0 / 24);
    };
    ASSERT_TRUE(Cliente.RevisarCobrancaImediata("TX1", "REMOVIDA_PELO_USUARIO_RECEBEDOR").has_value());
    const auto pedidos = servidor.Pedidos();
    // PSP answers 401 without the right Bearer header, so the success above plus a single request
    // shows that the cached token was used.
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Linha.substr(0, 5), "PATCH");
}

TEST_F(PixClienteTest, ThePspsRefusalComesBackWithItsCodeAndText) {
    TServidorTLS servidor(PKI.Servidor, PKI.CA);
    servidor.DefineResposta(PSP);
    Configura(servidor, PKI.Cliente);
    EXPECT_FALSE(Cliente.RevisarCobrancaImediata("NAOEXISTE", "REMOVIDA_PELO_USUARIO_RECEBEDOR").has_value());
    EXPECT_EQ(Cliente.Erro().Falha, TFalha::Resposta);
    EXPECT_EQ(Cliente.Erro().Codigo, 404);
    EXPECT_EQ(Cliente.Erro().Mensagem, "Cobrança não encontrada - Não há cobrança com o txid informado.");

    // A token endpoint that refuses the credentials.
    servidor.DefineResposta([](const TPedido&) { return TRespostaServidor{401, R"({"error":"invalid_client"})"}; });
    // Autenticar must go to the server even though the call above already obtained a token with
    // 600 seconds to live; otherwise the new answer would not be seen.
    EXPECT_FALSE(Cliente.Autenticar());
    EXPECT_EQ(Cliente.Erro().Codigo, 401);
    // Not JSON at all.
    servidor.DefineResposta([](const TPedido&) { return TRespostaServidor{200, "<html>"}; });
    EXPECT_FALSE(Cliente.Autenticar());
    EXPECT_EQ(Cliente.Erro().Falha, TFalha::Resposta);
}

// A row names its certificates by pointers to members of TPKI, resolved with PKI.*, so the table
// copies no certificate. With SemCertificadoCliente the client is first set up with Cliente and
// then has certificate and key cleared.
struct CasoTLS {
    const char* Nome;
    PixTeste::TCertificado PixTeste::TPKI::*Servidor;
    PixTeste::TCertificado PixTeste::TPKI::*Cliente;
    bool SemCertificadoCliente;
};

TEST_F(PixClienteTest, NoRequestGoesThroughAHandshakeThatFails) {
    const CasoTLS casos[] = {
        {"server certificate of another CA", &PixTeste::TPKI::ServidorOutraCA, &PixTeste::TPKI::Cliente, false},
        {"server certificate for another host", &PixTeste::TPKI::OutroHost, &PixTeste::TPKI::Cliente, false},
        {"client certificate the server does not trust", &PixTeste::TPKI::Servidor,
         &PixTeste::TPKI::ClienteOutraCA, false},
        {"no client certificate", &PixTeste::TPKI::Servidor, &PixTeste::TPKI::Cliente, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // The server's certificate is fixed in its constructor, so each case needs a server of its
        // own, which also starts with no recorded requests.
        TServidorTLS servidor(PKI.*caso.Servidor, PKI.CA);
        servidor.DefineResposta(PSP);
        Configura(servidor, PKI.*caso.Cliente);
        // Both are cleared: a certificate left without its key is refused as Configuracao, as a
        // later test shows, and the handshake would not be reached.
        if (caso.SemCertificadoCliente) {
            Cliente.Certificado.clear();
            Cliente.ChavePrivada.clear();
        }
        EXPECT_FALSE(Cliente.Autenticar());
        // In TLS 1.3 the client may finish its side of the handshake before the server has judged
        // the client certificate, so the refusal can arrive on a later read. It still has to be
        // reported as Certificado.
        EXPECT_EQ(Cliente.Erro().Falha, TFalha::Certificado) << Cliente.Erro().Mensagem;
        EXPECT_TRUE(servidor.Pedidos().empty());
    }
}

TEST_F(PixClienteTest, AServerThatNeverAnswersTimesOut) {
    TServidorTLS servidor(PKI.Servidor, PKI.CA, TServidorTLS::Cala);
    Configura(servidor, PKI.Cliente);
    Cliente.TimeoutMs = 400;
    EXPECT_FALSE(Cliente.Autenticar());
    EXPECT_EQ(Cliente.Erro().Falha, TFalha::Tempo) << Cliente.Erro().Mensagem;
    // One completed handshake shows that the time ran out waiting for the answer, not while
    // connecting, and that no second connection got that far.
    EXPECT_EQ(servidor.Handshakes(), 1);
}

TEST_F(PixClienteTest, RefusesWhatItWouldNotSendSafely) {
    TServidorTLS servidor(PKI.Servidor, PKI.CA);
    servidor.DefineResposta(PSP);
    Configura(servidor, PKI.Cliente);
    const struct {
        const char* Nome;
        std::function<void(TPixCliente&)> Altera;
    } casos[] = {
        {"no URL", [](TPixCliente& c) { c.URLToken.clear(); }},
        {"plain http", [](TPixCliente& c) { c.URLToken = "http://127.0.0.1:1/oauth/token"; }},
        {"another scheme", [](TPixCliente& c) { c.URLToken = "file:///etc/passwd"; }},
        {"a key of another certificate", [](TPixCliente& c) { c.ChavePrivada = PKI.ClienteOutraCA.Chave.PEM(); }},
        {"a certificate without its key", [](TPixCliente& c) { c.ChavePrivada.clear(); }},
        {"a text that is no certificate", [](TPixCliente& c) { c.Certificado = "lixo"; }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // Undoes the previous case: the fields that the lambdas change are all set again here.
        Configura(servidor, PKI.Cliente);
        caso.Altera(Cliente);
        EXPECT_FALSE(Cliente.Autenticar());
        EXPECT_EQ(Cliente.Erro().Falha, TFalha::Configuracao);
    }
    EXPECT_TRUE(servidor.Pedidos().empty());
    EXPECT_FALSE(Cliente.RevisarCobrancaImediata("", "REMOVIDA_PELO_USUARIO_RECEBEDOR").has_value());
}

TEST_F(PixClienteTest, TheMostDetailedLogHoldsNoSecret) {
    TServidorTLS servidor(PKI.Servidor, PKI.CA);
    servidor.DefineResposta(PSP);
    Configura(servidor, PKI.Cliente);
    Cliente.ParametrosURL = {{"gw-dev-app-key", kChaveDev}};
    ASSERT_TRUE(Cliente.RevisarCobrancaImediata("TX1", "REMOVIDA_PELO_USUARIO_RECEBEDOR").has_value());
    EXPECT_FALSE(Cliente.RevisarCobrancaImediata("NAOEXISTE", "REMOVIDA_PELO_USUARIO_RECEBEDOR").has_value());
    EXPECT_NE(servidor.Pedidos()[0].Linha.find(kChaveDev), std::string::npos);  // it did go to the PSP

    const std::string log = Log();
    // These three checks come first because the search for secrets below would also pass on an
    // empty log.
    EXPECT_NE(log.find("PATCH"), std::string::npos);
    EXPECT_NE(log.find("Cobrança não encontrada"), std::string::npos);
    EXPECT_NE(log.find(R"("access_token":"***")"), std::string::npos);
    // The piece searched for skips the BEGIN line and takes 40 characters of the key's base64. PEM
    // lines hold 64, so it contains no line break and would match a key logged as it is.
    const std::string chave = PKI.Cliente.Chave.PEM();
    for (const std::string& segredo : {std::string(kSegredo), std::string(kToken), std::string(kChaveDev),
                                       chave.substr(chave.find('\n') + 1, 40)}) {
        EXPECT_EQ(log.find(segredo), std::string::npos) << segredo;
    }
}

// A charge answer nested that many levels deep.
std::string Aninhada(int niveis) {
    // The object itself is a level, so the depth is niveis + 1: Aninhada(2) puts [[]] inside the
    // object and is 3 deep. Aninhada(ProfundidadeMaximaJson) is thus just one level over the
    // limit.
    return R"({"txid":"TX1","status":"ATIVA","x":)" + std::string(size_t(niveis), '[') +
           std::string(size_t(niveis), ']') + "}";
}

TEST_F(PixClienteTest, AHostileAnswerIsAnErrorOfItsRequest) {
    const std::string token = std::string(R"({"access_token":")") + kToken + R"(","expires_in":600})";
    const std::string grande = R"({"txid":"TX1","status":"ATIVA","x":")" + std::string(5000, 'a') + R"("})";
    // A case pairs the token answer with the charge answer; where the token answer is the bad one,
    // the call must fail on it. The third value of a TRespostaServidor, true, leaves out
    // Content-Length, so the client cannot learn the size beforehand and has to count bytes as
    // they arrive.
    const struct Caso {
        const char* Nome;
        std::string Token;  // the token endpoint's answer
        TRespostaServidor Cob;
    } casos[] = {
        {"nested 100000 deep", token, {200, Aninhada(100000)}},
        {"nested one level too deep", token, {200, Aninhada(PixCliente::ProfundidadeMaximaJson)}},
        {"a refusal nested 100000 deep", token, {404, Aninhada(100000)}},
        {"txid of another type", token, {200, R"({"txid":5,"status":"ATIVA","revisao":1})"}},
        {"status of another type", token, {200, R"({"txid":"TX1","status":["ATIVA"],"revisao":1})"}},
        {"revisao as text", token, {200, R"({"txid":"TX1","status":"ATIVA","revisao":"3"})"}},
        {"revisao with decimals", token, {200, R"({"txid":"TX1","status":"ATIVA","revisao":3.5})"}},
        {"revisao negative", token, {200, R"({"txid":"TX1","status":"ATIVA","revisao":-1})"}},
        {"revisao out of range", token, {200, R"({"txid":"TX1","status":"ATIVA","revisao":99999999999})"}},
        {"revisao beyond 64 bits", token, {200, R"({"txid":"TX1","status":"ATIVA","revisao":1e30})"}},
        {"a charge that is no object", token, {200, R"(["TX1"])"}},
        {"over the size limit", token, {200, grande}},
        {"over the size limit, without a length", token, {200, grande, true}},
        {"a token of another type", R"({"access_token":7})", {200, "{}"}},
        {"an empty token", R"({"access_token":""})", {200, "{}"}},
        {"a validity as text", std::string(R"({"access_token":")") + kToken + R"(","expires_in":"600"})",
         {200, "{}"}},
        {"a negative validity", std::string(R"({"access_token":")") + kToken + R"(","expires_in":-5})",
         {200, "{}"}},
        {"a validity beyond a year", std::string(R"({"access_token":")") + kToken + R"(","expires_in":99999999999})",
         {200, "{}"}},
        {"a token answer nested 100000 deep", Aninhada(100000), {200, "{}"}},
        {"a token answer over the size limit", std::string(R"({"access_token":")") + std::string(5000, 't') + "\"}",
         {200, "{}"}},
    };
    TServidorTLS servidor(PKI.Servidor, PKI.CA);
    // Level 5 also passes the hostile body through the log's masking, which has to cope with the
    // same depth and types as the reader.
    for (int nivel : {0, 5}) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::string(caso.Nome) + " at log level " + std::to_string(nivel));
            // Captures caso by reference; casos is declared before servidor, so it outlives the
            // server thread that calls this.
            servidor.DefineResposta([&caso](const TPedido& pedido) {
                if (pedido.Linha.rfind("POST /oauth/token", 0) == 0) {
                    return TRespostaServidor{200, caso.Token};
                }
                return caso.Cob;
            });
            Configura(servidor, PKI.Cliente);
            Cliente.NivelLog = nivel;
            // A small limit where the case is about size; deep answers fit the default.
            if (std::string_view(caso.Nome).find("size limit") != std::string_view::npos) {
                Cliente.TamanhoMaximoResposta = 4096;
            }
            EXPECT_FALSE(Cliente.RevisarCobrancaImediata("TX1", "REMOVIDA_PELO_USUARIO_RECEBEDOR").has_value());
            EXPECT_EQ(Cliente.Erro().Falha, TFalha::Resposta) << Cliente.Erro().Mensagem;
            EXPECT_FALSE(Cliente.Erro().Mensagem.empty());
        }
    }
    // Within the limits, the same answers are read.
    servidor.DefineResposta([](const TPedido& pedido) {
        if (pedido.Linha.rfind("POST /oauth/token", 0) == 0) {
            return PSP(pedido);
        }
        // ProfundidadeMaximaJson - 1 arrays plus the outer object make exactly
        // ProfundidadeMaximaJson levels, the deepest answer that must still be read.
        return TRespostaServidor{200, R"({"txid":"TX1","status":"ATIVA","revisao":2147483647,"x":)" +
                                          std::string(size_t(PixCliente::ProfundidadeMaximaJson - 1), '[') +
                                          std::string(size_t(PixCliente::ProfundidadeMaximaJson - 1), ']') + "}"};
    });
    Configura(servidor, PKI.Cliente);
    auto cob = Cliente.RevisarCobrancaImediata("TX1", "REMOVIDA_PELO_USUARIO_RECEBEDOR");
    ASSERT_TRUE(cob.has_value()) << Cliente.Erro().Mensagem;
    EXPECT_EQ(cob->Revisao, 2147483647u);
}

TEST_F(PixClienteTest, PersonalDataIsMaskedWhateverTheLetterCaseAndTheLogIsTheUsersOnly) {
    TServidorTLS servidor(PKI.Servidor, PKI.CA);
    servidor.DefineResposta([](const TPedido& pedido) {
        if (pedido.Linha.rfind("POST /oauth/token", 0) == 0) {
            // There is no expires_in here, and the call must still succeed. The key also appears
            // in capitals, so the masking meets both spellings.
            return TRespostaServidor{200, std::string(R"({"ACCESS_TOKEN":"x","access_token":")") + kToken + "\"}"};
        }
        return TRespostaServidor{
            200, R"({"txid":"TX1","status":"ATIVA","revisao":1,)"
                 R"("devedor":{"cpf":"12345678909","nome":"FULANO DE TAL"},)"
                 R"("Devedor":{"Cpf":"98765432100","Nome":"CICLANO"},)"
                 R"("pix":[{"Pagador":{"NOME":"BELTRANO DA SILVA"},"CNPJ":"11222333000181","Nome":"MARIA DAS DORES",)"
                 R"("EMAIL":"maria@exemplo.com.br","InfoPagador":"pagamento de FULANA"}]})"};
    });
    Configura(servidor, PKI.Cliente);
    ASSERT_TRUE(Cliente.RevisarCobrancaImediata("TX1", "REMOVIDA_PELO_USUARIO_RECEBEDOR").has_value())
        << Cliente.Erro().Mensagem;
    const std::string log = Log();
    EXPECT_NE(log.find(R"("txid":"TX1")"), std::string::npos);  // the answer is logged
    // These values sit under keys in several spellings, such as cpf and Cpf, inside nested objects
    // and an array. FULANA is part of a longer text under InfoPagador, so finding it would mean
    // that free text is logged too.
    for (const char* pessoal : {"12345678909", "FULANO DE TAL", "98765432100", "CICLANO", "BELTRANO", "11222333000181",
                                "MARIA DAS DORES", "maria@exemplo", "FULANA", kToken}) {
        EXPECT_EQ(log.find(pessoal), std::string::npos) << pessoal;
    }
    struct stat info{};
    ASSERT_EQ(::stat(Cliente.ArqLOG.c_str(), &info), 0);
    // The mask 0777 drops the file type bits of st_mode; 0600 is read and write for the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
