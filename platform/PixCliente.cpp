/*
 * Revises immediate PIX charges at a PSP over HTTPS with libcurl. RevisarCobrancaImediata first
 * obtains a bearer token through GaranteToken, which accepts one supplied by a callback or calls
 * Autenticar, and then sends its PATCH. Both requests go through Executa, which checks the
 * configuration, limits the answer's size and classifies transport failures, while the callers
 * judge the HTTP status and the JSON. Failures are described in FErro and the caller gets false or
 * nothing. The log receives request URLs without their query and answer bodies only after masking.
 */
#include "platform/PixCliente.h"

#include "platform/PixCertificado.h"
#include "platform/SafeFile.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <string_view>

namespace PixCliente {

std::string ScopesPadrao() {
    return "cob.write cob.read pix.write pix.read webhook.write webhook.read payloadlocation.write "
           "payloadlocation.read";
}

}  // namespace PixCliente

using PixCliente::TFalha;

namespace {

// Folds only ASCII A to Z, so the result doesn't depend on the process locale.
bool IguaisSemCaixa(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        auto minuscula = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (minuscula(a[i]) != minuscula(b[i])) {
            return false;
        }
    }
    return true;
}

// Members of a JSON answer whose values are never logged, whatever the
// letter case a PSP writes them in: the secrets, and the payers' and
// receivers' personal data (a person member is masked whole).
bool MembroSecreto(std::string_view nome) {
    // Names are compared whole, so a new sensitive member needs its own entry here.
    static constexpr std::string_view secretos[] = {
        "access_token", "refresh_token", "id_token", "client_secret", "password", "senha",
        "devedor", "pagador", "recebedor", "nome", "cpf", "cnpj", "email", "telefone", "logradouro", "cep",
        "infoPagador",
    };
    for (std::string_view secreto : secretos) {
        if (IguaisSemCaixa(nome, secreto)) {
            return true;
        }
    }
    return false;
}

// Whether the text nests arrays and objects deeper than the limit (what is
// inside strings does not count). Checked before parsing, so that no
// deeper answer is ever parsed, walked or written out.
bool AninhadoDemais(std::string_view texto, int limite) {
    int profundidade = 0;
    bool emTexto = false;
    for (size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (emTexto) {
            // Skips the escaped character, so that \" inside a string doesn't count as its end.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                emTexto = false;
            }
        } else if (c == '"') {
            emTexto = true;
        } else if (c == '{' || c == '[') {
            // With a limit of 2, "[[1]]" reaches depth 2 and passes, while "[[[" is rejected at
            // its third bracket.
            if (++profundidade > limite) {
                return true;
            }
        } else if (c == '}' || c == ']') {
            --profundidade;
        }
    }
    return false;
}

// The answer's JSON; a discarded value when it is not JSON or nests too
// deep.
nlohmann::json LeJson(const std::string& corpo) {
    if (AninhadoDemais(corpo, PixCliente::ProfundidadeMaximaJson)) {
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    // The false argument turns off exceptions: a syntax error gives a discarded value, which
    // callers must test for.
    return nlohmann::json::parse(corpo, nullptr, false);
}

// Works in place and recurses only into members that aren't secret:
// {"devedor":{"nome":"X"},"status":"ATIVA"} becomes {"devedor":"***","status":"ATIVA"}. The depth
// limit in LeJson bounds the recursion.
void Mascara(nlohmann::json& valor) {
    if (valor.is_object()) {
        for (auto it = valor.begin(); it != valor.end(); ++it) {
            if (MembroSecreto(it.key())) {
                it.value() = "***";
            } else {
                Mascara(it.value());
            }
        }
    } else if (valor.is_array()) {
        for (auto& item : valor) {
            Mascara(item);
        }
    }
}

// An answer as it may be logged: JSON with its secret members masked;
// anything that is not JSON only by its size (it could hold anything).
std::string ParaLog(const std::string& corpo) {
    if (corpo.empty()) {
        return {};
    }
    nlohmann::json json = LeJson(corpo);
    if (json.is_discarded()) {
        return "(" + std::to_string(corpo.size()) + " bytes que não são JSON)";
    }
    Mascara(json);
    return json.dump();
}

// The URL as it may be logged: without its query.
std::string SemQuery(const std::string& url) { return url.substr(0, url.find('?')); }

// Where an answer is read into, up to its limit.
struct TDestinoResposta {
    std::string* Corpo;
    size_t Limite;
    bool Excedeu = false;
};

// The libcurl write callback, called once for each piece received. Returning a count other than
// the one offered makes libcurl abort the transfer.
size_t Acumula(char* dados, size_t tamanho, size_t n, void* destino) {
    auto* d = static_cast<TDestinoResposta*>(destino);
    const size_t bytes = tamanho * n;
    // Compares with the room left, and the min keeps that subtraction from wrapping below zero.
    // With a limit of 100 and 90 bytes held, a piece of 10 fits and one of 11 ends the transfer.
    if (bytes > d->Limite - std::min(d->Limite, d->Corpo->size())) {
        d->Excedeu = true;
        return 0;  // ends the transfer
    }
    d->Corpo->append(dados, bytes);
    return bytes;
}

// The global initialisation runs once per process, even when several threads create clients at the
// same time.
void IniciaCurl() {
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Percent-encodes a text for use in a URL or form body. The result of libcurl is copied and then
// released with curl_free; a failed escape gives an empty string.
std::string Escapa(CURL* curl, std::string_view texto) {
    char* escapado = curl_easy_escape(curl, texto.data(), int(texto.size()));
    std::string out = escapado ? escapado : "";
    curl_free(escapado);
    return out;
}

bool ComecaHttps(const std::string& url) {
    return url.size() > 8 && (url.compare(0, 8, "https://") == 0 || url.compare(0, 8, "HTTPS://") == 0);
}

}  // namespace

// What Executa hands back. Callers must test Ok before they look at Status or Corpo, because a
// transfer that failed can still have set either.
struct TPixCliente::TResposta {
    long Status = 0;
    std::string Corpo;
    bool Ok = false;  // the exchange happened (whatever the status)
};

TPixCliente::TPixCliente() { IniciaCurl(); }
TPixCliente::~TPixCliente() = default;

// Lower levels matter more: failures use 2, the steps of a request 4 and answer bodies 5. With
// NivelLog at 4, failures and steps are written but bodies are not. An empty ArqLOG turns logging
// off.
bool TPixCliente::Registra(int nivel) const { return !ArqLOG.empty() && nivel <= NivelLog; }

void TPixCliente::Log(int nivel, std::string_view texto) {
    if (!Registra(nivel)) {
        return;
    }
    std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    char quando[32];
    std::strftime(quando, sizeof quando, "%d/%m/%Y %H:%M:%S", &local);
    std::string linha = std::string(quando) + " - ";
    linha.append(texto);
    linha += '\n';
    // The log holds what PSPs answer: a new one is readable by its user only.
    SafeFile::AppendToLog(ArqLOG, linha);
}

// For answers that arrived but can't be used; the HTTP status is kept in FErro beside the reason.
void TPixCliente::RespostaInvalida(long status, const std::string& motivo) {
    FErro = {int(status), "Resposta do PSP inválida: " + motivo, TFalha::Resposta};
    Log(2, FErro.Mensagem);
}

// Appends the configured extra parameters, with names and values escaped. Executa applies it to
// each request, the token request included.
std::string TPixCliente::ComParametros(const std::string& url) const {
    if (ParametrosURL.empty()) {
        return url;
    }
    CURL* curl = curl_easy_init();
    std::string out = url;
    char separador = url.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [nome, valor] : ParametrosURL) {
        out += separador + Escapa(curl, nome) + "=" + Escapa(curl, valor);
        separador = '&';
    }
    curl_easy_cleanup(curl);
    return out;
}

// Performs one HTTPS exchange. Ok means that an answer arrived within the size limit, even with an
// error status such as 404; otherwise FErro says why. It doesn't clear FErro, which the public
// operations do at their start.
TPixCliente::TResposta TPixCliente::Executa(const std::string& metodo, const std::string& url,
                                            const std::string& corpo, const std::vector<std::string>& cabecalhos,
                                            bool basicAuth) {
    TResposta resposta;
    if (!ComecaHttps(url)) {
        FErro = {0, "URL do PSP não configurada ou não é https: \"" + SemQuery(url) + "\"", TFalha::Configuracao};
        Log(2, FErro.Mensagem);
        return resposta;
    }
    // Client certificate and key must be given together or not at all, and must match. Checking
    // here reports a configuration error instead of an obscure TLS failure.
    if (Certificado.empty() != ChavePrivada.empty() ||
        (!Certificado.empty() && !PixCertificado::ChaveConfere(Certificado, ChavePrivada))) {
        FErro = {0, "Certificado ou chave privada do PSP inválidos", TFalha::Configuracao};
        Log(2, FErro.Mensagem);
        return resposta;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        FErro = {0, "Falha ao iniciar o cliente HTTPS", TFalha::Configuracao};
        return resposta;
    }
    curl_slist* lista = nullptr;
    for (const std::string& cabecalho : cabecalhos) {
        lista = curl_slist_append(lista, cabecalho.c_str());
    }
    char erroCurl[CURL_ERROR_SIZE] = {};
    // Kept apart from url, which is the one logged, so the configured parameters stay out of the
    // log.
    const std::string urlCompleta = ComParametros(url);
    curl_easy_setopt(curl, CURLOPT_URL, urlCompleta.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // A redirect is returned as its 3xx status instead of being followed, so credentials and body
    // go only to the configured address.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which would be unsuitable in a multithreaded
    // process.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the server certificate to match the host name.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // This sets the lowest version accepted; newer ones can still be negotiated.
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, TimeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, TimeoutMs);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erroCurl);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, metodo.c_str());
    // A request other than GET sets the body even when empty, so its length is sent as 0. libcurl
    // doesn't copy the body, so corpo must stay alive until the transfer ends.
    if (!corpo.empty() || metodo != "GET") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, corpo.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(corpo.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lista);
    TDestinoResposta destino{&resposta.Corpo, TamanhoMaximoResposta};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Acumula);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &destino);
    // Lets libcurl refuse at once an answer whose announced length is too large; Acumula covers
    // those that announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(TamanhoMaximoResposta));
    curl_blob cert{}, chave{}, ca{};
    if (!Certificado.empty()) {
        // With NOCOPY libcurl reads straight from these member strings, so they must not change
        // before curl_easy_perform returns.
        cert = {Certificado.data(), Certificado.size(), CURL_BLOB_NOCOPY};
        chave = {ChavePrivada.data(), ChavePrivada.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(curl, CURLOPT_SSLCERT_BLOB, &cert);
        curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "PEM");
        curl_easy_setopt(curl, CURLOPT_SSLKEY_BLOB, &chave);
        curl_easy_setopt(curl, CURLOPT_SSLKEYTYPE, "PEM");
    }
    if (!CAConfiavel.empty()) {
        ca = {CAConfiavel.data(), CAConfiavel.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &ca);
    }
    // Used for the token request only; the charge request carries its bearer token in a header.
    if (basicAuth) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, ClientID.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, ClientSecret.c_str());
    }

    Log(4, metodo + " " + SemQuery(url));
    const CURLcode codigo = curl_easy_perform(curl);
    // The status must be read before the handle is released. It stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &resposta.Status);
    curl_slist_free_all(lista);
    curl_easy_cleanup(curl);

    // Tested before the general failures, because the abort by Acumula also surfaces as a libcurl
    // error and would be reported as a connection problem.
    if (destino.Excedeu || codigo == CURLE_FILESIZE_EXCEEDED) {
        resposta.Corpo.clear();
        RespostaInvalida(resposta.Status, "mais de " + std::to_string(TamanhoMaximoResposta) + " bytes");
        return resposta;
    }
    if (codigo != CURLE_OK) {
        TFalha falha = TFalha::Conexao;
        switch (codigo) {
            case CURLE_OPERATION_TIMEDOUT:
                falha = TFalha::Tempo;
                break;
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_SSL_CERTPROBLEM:
            case CURLE_SSL_CACERT_BADFILE:
            case CURLE_SSL_CIPHER:
            case CURLE_SSL_ISSUER_ERROR:
            case CURLE_RECV_ERROR:
            case CURLE_SEND_ERROR:
                // A server that refuses our certificate ends the handshake;
                // with TLS 1.3 that shows as a failed receive.
                falha = TFalha::Certificado;
                break;
            default:
                break;
        }
        // The buffer holds the more specific message when libcurl filled it; otherwise the generic
        // text for the code is used.
        const std::string detalhe = erroCurl[0] ? erroCurl : curl_easy_strerror(codigo);
        FErro = {0, "Falha na comunicação com o PSP: " + detalhe, falha};
        Log(2, FErro.Mensagem);
        return resposta;
    }
    resposta.Ok = true;
    // Tested beforehand to avoid parsing and masking the body when it won't be logged.
    if (Registra(5)) {
        Log(5, "HTTP " + std::to_string(resposta.Status) + " " + ParaLog(resposta.Corpo));
    }
    return resposta;
}

// Requests a token with the OAuth 2.0 client credentials grant. FToken and FValidade change only
// after the whole answer has been validated, so a failed attempt leaves the earlier ones in place.
bool TPixCliente::Autenticar() {
    FErro.Limpa();
    CURL* curl = curl_easy_init();
    // The scopes are separated by spaces, which must be escaped in a form body: "cob.write
    // cob.read" is sent as "cob.write%20cob.read".
    const std::string corpo = "grant_type=client_credentials&scope=" + Escapa(curl, Scopes);
    curl_easy_cleanup(curl);
    Log(4, "Autenticando no PSP");
    TResposta resposta = Executa("POST", URLToken, corpo, {"Content-Type: application/x-www-form-urlencoded"}, true);
    if (!resposta.Ok) {
        return false;
    }
    const nlohmann::json json = LeJson(resposta.Corpo);
    // Only status 200 with a textual token counts as success. Otherwise the PSP's
    // "error_description", when it is text, is added to the message.
    if (resposta.Status != 200 || !json.is_object() || !json.contains("access_token") ||
        !json["access_token"].is_string()) {
        std::string mensagem = "Falha na autenticação com o PSP";
        if (json.is_object() && json.contains("error_description") && json["error_description"].is_string()) {
            mensagem += ": " + json["error_description"].get<std::string>();
        }
        FErro = {int(resposta.Status), mensagem, TFalha::Resposta};
        Log(2, FErro.Mensagem);
        return false;
    }
    if (json["access_token"].get_ref<const std::string&>().empty()) {
        RespostaInvalida(resposta.Status, "\"access_token\" vazio");
        return false;
    }
    // A validity of at most a year, in whole seconds.
    constexpr int64_t validadeMaxima = 366 * 86400;
    // The validity assumed when the answer omits "expires_in".
    int64_t segundos = 3600;
    if (json.contains("expires_in")) {
        const nlohmann::json& validade = json["expires_in"];
        // A positive whole number is read as unsigned; anything else is no validity.
        if (!validade.is_number_unsigned() || validade.get<uint64_t>() == 0 ||
            validade.get<uint64_t>() > uint64_t(validadeMaxima)) {
            RespostaInvalida(resposta.Status, "\"expires_in\" não é um número de segundos válido");
            return false;
        }
        segundos = validade.get<int64_t>();
    }
    FToken = json["access_token"].get<std::string>();
    // TDateTime counts in days, so 3600 seconds add 3600 / 86400, about 0.0417.
    FValidade = TDateTime(double(SysUtils::Now()) + double(segundos) / 86400.0);
    Log(4, "Autenticado no PSP");
    // Lets the application keep the token and hand it back later through OnAntesAutenticar.
    if (OnDepoisAutenticar) {
        OnDepoisAutenticar(FToken, FValidade);
    }
    return true;
}

// Leaves a usable token in FToken or returns false. The token already held in FToken isn't
// consulted: reuse depends on OnAntesAutenticar supplying it, and without that handler each call
// authenticates.
bool TPixCliente::GaranteToken() {
    std::string token;
    TDateTime validade;
    if (OnAntesAutenticar) {
        OnAntesAutenticar(token, validade);
    }
    // A supplied token must expire strictly later than now; an empty or expired one leads to a new
    // authentication.
    if (!token.empty() && double(validade) > double(SysUtils::Now())) {
        FToken = token;
        FValidade = validade;
        return true;
    }
    return Autenticar();
}

// Sends the new status for one charge and returns what the PSP reports of it. Nothing is returned
// on failure, with the reason in FErro.
std::optional<PixCliente::TCobRevisada> TPixCliente::RevisarCobrancaImediata(std::string_view txId,
                                                                             std::string_view status) {
    FErro.Limpa();
    if (txId.empty()) {
        FErro = {0, "TxId da cobrança não informado", TFalha::Configuracao};
        return std::nullopt;
    }
    if (!GaranteToken()) {
        return std::nullopt;
    }
    CURL* curl = curl_easy_init();
    // Escaped so that a character such as "/" in the identifier can't alter the path.
    const std::string url = URLBase + "/cob/" + Escapa(curl, txId);
    curl_easy_cleanup(curl);
    const std::string corpo = nlohmann::json{{"status", std::string(status)}}.dump();
    TResposta resposta = Executa("PATCH", url, corpo,
                                 {"Content-Type: application/json", "Authorization: Bearer " + FToken}, false);
    if (!resposta.Ok) {
        return std::nullopt;
    }
    const nlohmann::json json = LeJson(resposta.Corpo);
    const bool aceita = resposta.Status >= 200 && resposta.Status <= 299;
    // A successful status with an unusable body is still a failure, since the outcome can't be
    // read. This also ensures that the member lookups below work on an object.
    if (aceita && !json.is_object()) {
        RespostaInvalida(resposta.Status, "a cobrança não veio como um objeto JSON");
        return std::nullopt;
    }
    if (!aceita) {
        // The API's problem form: title and detail.
        std::string mensagem;
        if (json.is_object()) {
            // Joins whichever of the two are present as text, such as "title - detail"; with
            // neither, a message with the HTTP status is used.
            for (const char* membro : {"title", "detail"}) {
                if (json.contains(membro) && json[membro].is_string()) {
                    mensagem += (mensagem.empty() ? "" : " - ") + json[membro].get<std::string>();
                }
            }
        }
        if (mensagem.empty()) {
            mensagem = "O PSP recusou a revisão da cobrança (HTTP " + std::to_string(resposta.Status) + ")";
        }
        FErro = {int(resposta.Status), mensagem, TFalha::Resposta};
        Log(2, FErro.Mensagem);
        return std::nullopt;
    }
    PixCliente::TCobRevisada cob;
    // The requested identifier stands when the answer has no "txid"; one that is present replaces
    // it.
    cob.TxId = std::string(txId);
    for (auto [membro, destino] : {std::pair{"txid", &cob.TxId}, std::pair{"status", &cob.Status}}) {
        if (!json.contains(membro)) {
            continue;
        }
        if (!json[membro].is_string()) {
            RespostaInvalida(resposta.Status, "\"" + std::string(membro) + "\" não é um texto");
            return std::nullopt;
        }
        *destino = json[membro].get<std::string>();
    }
    if (json.contains("revisao")) {
        const nlohmann::json& revisao = json["revisao"];
        // The revision is kept in an integer column of the charge.
        if (!revisao.is_number_unsigned() || revisao.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())) {
            RespostaInvalida(resposta.Status, "\"revisao\" não é um número de revisão válido");
            return std::nullopt;
        }
        cob.Revisao = uint32_t(revisao.get<uint64_t>());
    }
    return cob;
}
