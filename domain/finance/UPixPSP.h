#pragma once
// PIX payment-service providers (PSPs) of a financial account (table
// TPixPSP, key IdEmpresa and IdPSP): the PIX key, the API credentials, the
// cached access token and the client certificate the PSP's API asks for.
//
// The columns keep the form the ERP reads and writes them in: the client
// secret, the token, the certificate and its private key are plain texts
// there (the ERP's own screens and PIX client read them so); the PFX
// password (SenhaPFX) is kept scrambled and deciphered only to open the
// file. None of them is ever logged or shown.

#include "foundation/DovTableRecord.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TMemDataSet;

// The kinds of provider (TipoPSP).
namespace UPixPSP {
constexpr uint8_t PSPNenhum = 0;  // none chosen: a generic certificate provider
constexpr uint8_t PSPSicredi = 1;
constexpr uint8_t PSPSicoob = 2;
constexpr uint8_t PSPBancoDoBrasil = 3;
constexpr uint8_t PSPSantander = 4;
constexpr uint8_t PSPTEF = 5;  // PIX through the card service: no client, no certificate
constexpr uint8_t PSPItau = 6;

// The display name of a kind ("Outro" for kinds beyond the table).
std::string_view NomeTipoPSP(uint8_t tipo);

// The stored form of a PFX password for a kind, and back. The scrambling
// keeps the password unreadable in the table; it is not encryption.
std::string CifraSenhaPFX(uint8_t tipo, std::string_view senha);
std::string DecifraSenhaPFX(uint8_t tipo, std::string_view cifrada);
}  // namespace UPixPSP

struct TDadosPKCS12 {
    std::string Certificado;
    std::string ChavePrivada;
};

// Opens the PFX file with the password: false for a blank name or
// password, a file that cannot be read, a wrong password, or anything else
// that goes wrong; the texts are set only on success.
bool LeArquivoPFX(const std::string& arquivo, const std::string& senha, TDadosPKCS12& dados);

// A provider's certificate, its private key and its expiry.
class TCertificadoDigital {
public:
    std::string NumeroSerie;
    TDateTime Vencimento;  // 0: not known yet
    std::string Senha;
    std::string ChavePrivada;

    const std::string& Certificado() const { return FCertificado; }
    // Stores the text, then CarregaCertificado.
    void SetCertificado(std::string texto);
    // A non-blank text is read (with or without its PEM lines): serial and
    // expiry come from it; a text that is no certificate leaves both empty.
    void CarregaCertificado(std::string_view texto);
    // The known expiry; else the parameter DFeCertificadoVcto when set and
    // ahead; else LeVencimento, stored in that parameter.
    TDateTime GetVencimento();
    // 0 without a serial number; else today plus 30 days.
    TDateTime LeVencimento();

private:
    std::string FCertificado;
};

class TPSP : public TTableRecord<TPSP> {
    DOV_ACTIVE_RECORD(TPSP, TTableRecord<TPSP>)
public:
    int IdEmpresa = 0;
    int IdPSP = 0;
    int IdContaFinanceira = 0;
    int IdOperacaoFinanceira = 0;
    uint8_t TipoPSP = 0;
    std::string ChavePix;
    std::string ClientId;
    std::string ClientSecret;
    std::string Token;
    TDateTime ValidadeToken;
    std::string DevAppKey;

    static const TRecordSchema<TPSP>& Schema();

    // A provider of the kind in the current company.
    static std::unique_ptr<TPSP> Create(uint8_t tipo);
    static std::unique_ptr<TPSP> CreateCopia(const TPSP& outro);
    static std::unique_ptr<TPSP> CreateDataSet(TMemDataSet& dataSet);
    using TTableRecord<TPSP>::Create;

    // True for kind 5; otherwise the stored flag.
    bool GetOcultarQrCode() const;
    // False on a kind-5 provider changes nothing; otherwise stores true only
    // for true on kinds 0 and 5.
    void SetOcultarQrCode(bool valor);

    TCertificadoDigital& Certificado() { return *FCertificado; }
    const TCertificadoDigital& Certificado() const { return *FCertificado; }

    // The provider of this company with the id; nothing when it is already
    // the one loaded; ERecordNotFound "PSP não encontrado! (Id PSP: <id>) ".
    void Carrega(int idPSP);
    // A new provider read by Carrega; nullptr when there is none.
    static std::unique_ptr<TPSP> CarregaPorId(int idPSP);

    bool UsaCertificado() const { return TipoPSP != UPixPSP::PSPTEF; }

    // The PIX client's handlers: the cached token while it is valid for
    // more than 60 seconds, else empty (the client authenticates); a new
    // token is stored and written at once.
    void AntesAutenticar(std::string& token, TDateTime& validade);
    void DepoisAutenticar(const std::string& token, TDateTime validade);
    // Writes Token and ValidadeToken of the provider's row.
    void GravaToken();

    void AssignTo(TActiveRecord& dest) const override;
    void Initialize() override;
    // Validate (EValidationError); with an IdPSP an UPDATE, without one
    // IdPSP := the highest of the table plus one and an INSERT.
    bool Save() override;
    // The columns; for kinds other than 0 the certificate and key, taken
    // from the PFX file when both columns are empty.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    bool Validate() override;

protected:
    void AssignNewKey() override;

private:
    std::unique_ptr<TCertificadoDigital> FCertificado;
    bool FOcultarQrCode = false;
};

// The providers of one account; a new list holds one new provider of kind 0.
class TPSPs {
public:
    TPSPs();
    ~TPSPs();
    TPSPs(const TPSPs&) = delete;
    TPSPs& operator=(const TPSPs&) = delete;

    // The account's providers of the current company; none raises
    // ERecordNotFound "Configuração de PSP não encontrada para conta
    // financeira <id>" (the list is then left as it was).
    void CarregaDaConta(int idConta);
    // With an empty list a new kind-0 provider is added and answered.
    TPSP& GetItem(int indice);
    int Count() const { return int(FItens.size()); }
    void Add(std::unique_ptr<TPSP> psp);
    void Remove(int indice);
    // Saves every provider under the account, then deletes the account's
    // rows of providers no longer in the list.
    void Grava(int idConta);
    TPSP* PrimeiroComTipo();
    TPSP* PrimeiroSemTipo();
    void Limpa();
    // Deletes every provider's row; the objects stay in the list.
    void ExcluiTodos();
    void AdicionaCopias(const TPSPs& outros);

private:
    std::vector<std::unique_ptr<TPSP>> FItens;
};
