#pragma once
// The PIX client: what this program uses of a PSP's PIX API (the Central
// Bank's standard API, v2), over HTTPS with mutual TLS. It authenticates by
// OAuth2 client credentials (HTTP basic with the client id and secret,
// scopes in the form body) and revises an immediate charge
// ("PATCH /cob/{txid}"). The server's certificate and host name are always
// checked; the client certificate and its key are given as PEM texts and
// never touch the disk.
//
// Its log (ArqLOG, written when NivelLog is 1 or more; a new file is
// readable by its user only) holds requests, answers and failures; no
// level writes a secret: the client secret, the access token, the
// developer key and the private key never reach it, and the secret and
// personal members of JSON answers (tokens, payers' names and tax ids...)
// are masked whatever the letter case of their names.
//
// An answer is read up to TamanhoMaximoResposta bytes and
// ProfundidadeMaximaJson levels of nesting, and each member the client
// uses must be of its type and range; an answer that is not is an error of
// its request (TFalha::Resposta), never an exception.

#include "platform/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PixCliente {

// What went wrong with a request.
enum class TFalha : uint8_t {
    Nenhuma,
    Configuracao,  // a missing URL, a URL that is not https, an unreadable certificate
    Certificado,   // the TLS handshake failed: the server's certificate or ours refused
    Conexao,       // the server could not be reached
    Tempo,         // no answer within the timeout
    Resposta,      // the PSP answered with an error (Codigo is its HTTP status)
};

struct TErroPix {
    int Codigo = 0;  // the HTTP status of a PSP's refusal, else 0
    std::string Mensagem;
    TFalha Falha = TFalha::Nenhuma;

    void Limpa() { *this = TErroPix{}; }
};

// The charge as the PSP answers it after a revision.
struct TCobRevisada {
    std::string TxId;
    std::string Status;  // "ATIVA", "CONCLUIDA", "REMOVIDA_PELO_USUARIO_RECEBEDOR", "REMOVIDA_PELO_PSP"
    uint32_t Revisao = 0;
};

// The scopes the client asks for, as the API names them.
std::string ScopesPadrao();

// Arrays and objects nested deeper than this make an answer invalid.
inline constexpr int ProfundidadeMaximaJson = 64;

}  // namespace PixCliente

class TPixCliente {
public:
    TPixCliente();
    ~TPixCliente();
    TPixCliente(const TPixCliente&) = delete;
    TPixCliente& operator=(const TPixCliente&) = delete;

    std::string URLBase;   // the API root, "https://host/api/v2"
    std::string URLToken;  // the OAuth2 token endpoint
    std::string ClientID;
    std::string ClientSecret;
    std::string Scopes = PixCliente::ScopesPadrao();
    std::string ChavePIX;
    // The client certificate and its private key (PEM); both or none.
    std::string Certificado;
    std::string ChavePrivada;
    // Trust anchors of the server's certificate (PEM); empty: the system's.
    std::string CAConfiavel;
    // Query parameters some PSPs require on every call (a developer key).
    // Their values are treated as secrets: never logged.
    std::vector<std::pair<std::string, std::string>> ParametrosURL;
    long TimeoutMs = 30000;
    // An answer longer than this is not read: the request fails.
    size_t TamanhoMaximoResposta = 4 * 1024 * 1024;
    int NivelLog = 0;    // 0 none ... 5 requests and answers
    std::string ArqLOG;  // the log file; empty: no log

    // Before authenticating the client asks for a cached token: a token
    // handed out with a validity still ahead is used as it is.
    std::function<void(std::string& token, TDateTime& validade)> OnAntesAutenticar;
    // After authenticating: the token obtained and its validity.
    std::function<void(const std::string& token, TDateTime validade)> OnDepoisAutenticar;

    // Obtains a token from the PSP (no cache asked); false with Erro set.
    bool Autenticar();
    // The token to use: the cached one when still valid, else a new one.
    bool GaranteToken();
    // PATCH /cob/{txid} with the new status; the charge answered, or
    // nothing with Erro set.
    std::optional<PixCliente::TCobRevisada> RevisarCobrancaImediata(std::string_view txId, std::string_view status);

    const PixCliente::TErroPix& Erro() const { return FErro; }

private:
    struct TResposta;
    TResposta Executa(const std::string& metodo, const std::string& url, const std::string& corpo,
                      const std::vector<std::string>& cabecalhos, bool basicAuth);
    // Whether the log writes texts of that level (build them only then).
    bool Registra(int nivel) const;
    void Log(int nivel, std::string_view texto);
    // FErro := an invalid answer of status; logged.
    void RespostaInvalida(long status, const std::string& motivo);
    std::string ComParametros(const std::string& url) const;

    std::string FToken;
    TDateTime FValidade;
    PixCliente::TErroPix FErro;
};
