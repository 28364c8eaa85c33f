#pragma once
// Test-only PKI and HTTPS server for the PIX client's tests: keys and
// certificates made in memory with OpenSSL (nothing on disk, no openssl
// command), and a TLS server on a loopback port the kernel picks, run in a
// thread of the test. Nothing here leaves the machine.

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace PixTeste {

struct TChave {
    std::shared_ptr<EVP_PKEY> Key;
    std::string PEM() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(bio, Key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        char* p = nullptr;
        long n = BIO_get_mem_data(bio, &p);
        std::string s(p, size_t(n));
        BIO_free(bio);
        return s;
    }
};

inline TChave NovaChave() { return {std::shared_ptr<EVP_PKEY>(EVP_EC_gen("P-256"), EVP_PKEY_free)}; }

struct TCertificado {
    std::shared_ptr<X509> Cert;
    TChave Chave;
    std::string PEM() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, Cert.get());
        char* p = nullptr;
        long n = BIO_get_mem_data(bio, &p);
        std::string s(p, size_t(n));
        BIO_free(bio);
        return s;
    }
};

inline void Extensao(X509* cert, X509* emissor, int nid, const char* valor) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emissor, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    if (!ext) {
        throw std::runtime_error("extension");
    }
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for cn signed by emissor (itself when none), valid from
// one day ago for validoDias days; san as OpenSSL writes it
// ("IP:127.0.0.1,DNS:localhost"), empty for none.
inline TCertificado NovoCertificado(const std::string& cn, const TCertificado* emissor, bool ca,
                                    const std::string& san = {}, long validoDias = 365, long serial = 1) {
    TCertificado c{std::shared_ptr<X509>(X509_new(), X509_free), NovaChave()};
    X509* x = c.Cert.get();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    X509_gmtime_adj(X509_getm_notBefore(x), -86400);
    X509_gmtime_adj(X509_getm_notAfter(x), validoDias * 86400);
    X509_set_pubkey(x, c.Chave.Key.get());
    X509_NAME* nome = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1,
                               -1, 0);
    X509* emissorCert = emissor ? emissor->Cert.get() : x;
    X509_set_issuer_name(x, X509_get_subject_name(emissorCert));
    Extensao(x, emissorCert, NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE");
    if (ca) {
        Extensao(x, emissorCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    if (!san.empty()) {
        Extensao(x, emissorCert, NID_subject_alt_name, san.c_str());
    }
    X509_sign(x, emissor ? emissor->Chave.Key.get() : c.Chave.Key.get(), EVP_sha256());
    return c;
}

// The PKCS#12 bytes of the certificate and its key under senha.
inline std::string PKCS12Bytes(const TCertificado& c, const std::string& senha) {
    PKCS12* p12 = PKCS12_create(senha.c_str(), "pix", c.Chave.Key.get(), c.Cert.get(), nullptr, 0, 0, 0, 0, 0);
    BIO* bio = BIO_new(BIO_s_mem());
    i2d_PKCS12_bio(bio, p12);
    char* p = nullptr;
    long n = BIO_get_mem_data(bio, &p);
    std::string s(p, size_t(n));
    BIO_free(bio);
    PKCS12_free(p12);
    return s;
}

struct TPedido {
    std::string Linha;  // "PATCH /api/cob/x HTTP/1.1"
    std::string Cabecalhos;
    std::string Corpo;
};

struct TRespostaServidor {
    int Status = 200;
    std::string Corpo;
    // No Content-Length: the body ends where the connection does.
    bool SemTamanho = false;
};

// An HTTPS server that asks for a client certificate issued by clientCA.
// Modo Responde answers each request through Responder; Cala completes
// the handshake and never answers.
class TServidorTLS {
public:
    enum TModo { Responde, Cala };

    TServidorTLS(const TCertificado& servidor, const TCertificado& clientCA, TModo modo = Responde)
        : FModo(modo) {
        // A client that hangs up before the answer is written must not end
        // the test process.
        signal(SIGPIPE, SIG_IGN);
        FCtx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(FCtx, servidor.Cert.get());
        SSL_CTX_use_PrivateKey(FCtx, servidor.Chave.Key.get());
        X509_STORE_add_cert(SSL_CTX_get_cert_store(FCtx), clientCA.Cert.get());
        SSL_CTX_set_verify(FCtx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
        FSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (bind(FSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(FSocket, 8) != 0) {
            throw std::runtime_error("bind");
        }
        socklen_t len = sizeof addr;
        getsockname(FSocket, reinterpret_cast<sockaddr*>(&addr), &len);
        FPorta = ntohs(addr.sin_port);
        FThread = std::thread([this] { Roda(); });
    }
    ~TServidorTLS() {
        FParar = true;
        FThread.join();
        close(FSocket);
        SSL_CTX_free(FCtx);
    }

    std::string URL() const { return "https://127.0.0.1:" + std::to_string(FPorta); }
    // How the server answers from now on (the server's thread reads it).
    void DefineResposta(std::function<TRespostaServidor(const TPedido&)> responder) {
        std::lock_guard<std::mutex> lock(FLock);
        FResponder = std::move(responder);
    }
    std::vector<TPedido> Pedidos() {
        std::lock_guard<std::mutex> lock(FLock);
        return FPedidos;
    }
    int Handshakes() const { return FHandshakes; }

private:
    void Roda() {
        while (!FParar) {
            pollfd p{FSocket, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) {
                continue;
            }
            int cliente = accept(FSocket, nullptr, nullptr);
            if (cliente < 0) {
                continue;
            }
            timeval tv{2, 0};
            setsockopt(cliente, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            Atende(cliente);
            close(cliente);
        }
    }
    void Atende(int cliente) {
        SSL* ssl = SSL_new(FCtx);
        SSL_set_fd(ssl, cliente);
        if (SSL_accept(ssl) == 1) {
            ++FHandshakes;
            if (FModo == Cala) {
                while (!FParar) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            } else {
                TPedido pedido;
                if (Le(ssl, pedido)) {
                    std::function<TRespostaServidor(const TPedido&)> responder;
                    {
                        std::lock_guard<std::mutex> lock(FLock);
                        FPedidos.push_back(pedido);
                        responder = FResponder;
                    }
                    TRespostaServidor r = responder(pedido);
                    std::string resposta = "HTTP/1.1 " + std::to_string(r.Status) +
                                           " X\r\nContent-Type: application/json\r\nConnection: close\r\n" +
                                           (r.SemTamanho ? std::string()
                                                         : "Content-Length: " + std::to_string(r.Corpo.size()) +
                                                               "\r\n") +
                                           "\r\n" + r.Corpo;
                    SSL_write(ssl, resposta.data(), int(resposta.size()));
                }
            }
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ERR_clear_error();
    }
    static bool Le(SSL* ssl, TPedido& pedido) {
        std::string dados;
        char buf[4096];
        size_t fim = std::string::npos;
        while ((fim = dados.find("\r\n\r\n")) == std::string::npos) {
            int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0) {
                return false;
            }
            dados.append(buf, size_t(n));
        }
        const std::string cab = dados.substr(0, fim);
        pedido.Linha = cab.substr(0, cab.find("\r\n"));
        pedido.Cabecalhos = cab;
        size_t tamanho = 0;
        for (const char* nome : {"Content-Length: ", "content-length: "}) {
            size_t p = cab.find(nome);
            if (p != std::string::npos) {
                tamanho = std::stoul(cab.substr(p + 16));
            }
        }
        pedido.Corpo = dados.substr(fim + 4);
        while (pedido.Corpo.size() < tamanho) {
            int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0) {
                return false;
            }
            pedido.Corpo.append(buf, size_t(n));
        }
        return true;
    }

    TModo FModo;
    SSL_CTX* FCtx = nullptr;
    int FSocket = -1;
    int FPorta = 0;
    std::atomic<bool> FParar{false};
    std::atomic<int> FHandshakes{0};
    std::mutex FLock;
    std::vector<TPedido> FPedidos;
    std::function<TRespostaServidor(const TPedido&)> FResponder = [](const TPedido&) {
        return TRespostaServidor{404, R"({"title":"Não encontrado"})"};
    };
    std::thread FThread;
};

// The PKI of a test: a CA, the server's certificate under it for the
// loopback address, one for another host, a client certificate, and a
// second CA with a server and a client certificate of its own.
struct TPKI {
    TCertificado CA = NovoCertificado("CA de teste", nullptr, true);
    TCertificado Servidor = NovoCertificado("127.0.0.1", &CA, false, "IP:127.0.0.1,DNS:localhost", 365, 2);
    TCertificado OutroHost = NovoCertificado("outro.example", &CA, false, "DNS:outro.example", 365, 3);
    TCertificado Cliente = NovoCertificado("cliente pix", &CA, false, {}, 365, 4);
    TCertificado OutraCA = NovoCertificado("Outra CA", nullptr, true, {}, 365, 5);
    TCertificado ServidorOutraCA = NovoCertificado("127.0.0.1", &OutraCA, false, "IP:127.0.0.1", 365, 6);
    TCertificado ClienteOutraCA = NovoCertificado("intruso", &OutraCA, false, {}, 365, 7);
};

}  // namespace PixTeste
