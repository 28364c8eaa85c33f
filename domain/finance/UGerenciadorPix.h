#pragma once
// The PIX charge manager: builds the PIX client for one provider and
// cancels transactions (a charge not yet created is deleted locally, one
// made through the card service is handed to that service, an immediate
// charge at a PSP is revised to "removed by the receiver"). Also the
// classification of a PIX key.

#include "domain/finance/UPixPSP.h"
#include "foundation/DovErrorList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TPixCliente;
class TTransacaoPix;
class TLogger;

namespace UGerenciadorPix {

// The kinds of PIX key.
enum TTipoChavePix : uint8_t { tchNenhuma = 0, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };

// The names of the card-payment gateway kinds, 0 to 11.
std::string_view NomeGatewayTEF(int tipo);

// The endpoints of one PSP in one environment.
struct TEnderecoPSP {
    std::string URLBase;   // the PIX API root
    std::string URLToken;  // its OAuth2 token endpoint
};

// Settings of the manager. The PSP endpoints are per kind and environment
// (0 test, 1 production, 2 pre-production) and start empty: a PSP without
// endpoints is refused by the client with a message, nothing is guessed.
struct TConfiguracaoPix {
    std::string PastaLog = "Logs/Pix";
    std::string NomeSoftwareHouse;
    std::string CNPJSoftwareHouse;
    std::string CidadePadrao = "NAO INFORMADO";
    std::array<std::array<TEnderecoPSP, 3>, 7> Enderecos;
    std::string CAConfiavel;  // PEM trust anchors of the PSPs; empty: the system's
    long TimeoutMs = 30000;
};
extern TConfiguracaoPix ConfiguracaoPix;

}  // namespace UGerenciadorPix

// The key's kind: blank 0; an e-mail 1; a CPF 2; a CNPJ 3; then 5 with
// more than 13 digits, else 4.
UGerenciadorPix::TTipoChavePix TipoChavePix(std::string_view chave);

struct TErroPix {
    int Codigo = 0;
    std::string Mensagem;
};

// What the manager hands to the PIX client about the program and the
// receiver.
struct TDadosAutomacaoPix {
    std::string NomeSoftwareHouse;
    std::string CNPJSoftwareHouse;
    std::string NomeAplicacao;
    std::string VersaoAplicacao;
};
struct TRecebedorPix {
    std::string Nome;
    std::string CEP;
    std::string Cidade;
    std::string UF;
};

// The card service a kind-5 cancellation is handed to.
struct TServicoTEFPix {
    bool CancelamentoSolicitado = false;
};

// A thread that watches charges; suspended while a cancel request runs.
class IMonitorPix {
public:
    virtual ~IMonitorPix() = default;
    virtual void Suspende() = 0;
    virtual void Retoma() = 0;
    virtual void Termina() = 0;
};

class TGerenciadorPix {
public:
    // Takes the provider. An invalid one (Valida) raises DovException with
    // the problems; then the log and the client are set up.
    explicit TGerenciadorPix(std::unique_ptr<TPSP> psp);
    ~TGerenciadorPix();
    TGerenciadorPix(const TGerenciadorPix&) = delete;
    TGerenciadorPix& operator=(const TGerenciadorPix&) = delete;

    // "PSP não cadastrado", "Chave Pix não configurada", "Certificado do
    // PSP vencido" (kinds other than 0 and 5) into Erros; true when none.
    bool Valida(TPSP* psp);
    bool CancelaTransacao(TTransacaoPix& transacao);
    bool CancelaCobrancaImediata(TTransacaoPix& transacao);

    TErrorList& Erros() { return FErros; }
    const TErroPix& UltimoErro() const { return FUltimoErro; }
    TPSP& PSP() { return *FPSP; }
    // nullptr for a kind-5 provider.
    TPixCliente* Cliente() { return FCliente.get(); }
    int Ambiente() const { return FAmbiente; }
    const TDadosAutomacaoPix& DadosAutomacao() const { return FDadosAutomacao; }
    const TRecebedorPix& Recebedor() const { return FRecebedor; }

    // Neither is owned; nothing in this program sets them.
    TServicoTEFPix* ServicoTEF = nullptr;
    IMonitorPix* Monitor = nullptr;

private:
    void criaCliente();

    std::unique_ptr<TPSP> FPSP;
    std::unique_ptr<TPixCliente> FCliente;
    TErrorList FErros;
    TErroPix FUltimoErro;
    TLogger* FLogger = nullptr;
    int FAmbiente = 0;
    TDadosAutomacaoPix FDadosAutomacao;
    TRecebedorPix FRecebedor;
};
