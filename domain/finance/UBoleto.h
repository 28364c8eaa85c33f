#pragma once
// One issued boleto of a receivable instalment (table TCobBoleto, key
// Empresa and IdBoleto): its numbers as the bank built them, amount, dates,
// early-payment discount, a snapshot of the payer, its status and its
// instruction texts. Every save writes a new row, queues its register
// occurrence and cancels the instalment's other boletos.

#include "domain/masterdata/UPessoa.h"
#include "foundation/DovActiveRecord.h"
#include "platform/BoletoBancario.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TParcelaReceber;
class TTipoDocumento;
class TCobrancaBancaria;
class TCliente;

namespace UBoleto {

// Origins, stored as "NOR", "IBA" and "AJU"; any other text reads as 0.
inline constexpr uint8_t OrigemSistema = 0;
inline constexpr uint8_t OrigemInternetBanking = 1;
inline constexpr uint8_t OrigemImportacao = 2;
std::string TextoDeOrigem(uint8_t origem);
uint8_t OrigemDeTexto(std::string_view texto);
std::string NomeDaOrigem(uint8_t origem);

// Status codes 0 .. 9.
inline constexpr uint8_t SituacaoRemessaPendente = 0;
inline constexpr uint8_t SituacaoCancelado = 1;
inline constexpr uint8_t SituacaoRegistrado = 2;
inline constexpr uint8_t SituacaoRemessaGerada = 7;
std::string NomeDaSituacao(uint8_t situacao);
std::string NomeDaFormaEntrega(uint8_t forma);

}  // namespace UBoleto

// The payer as the boleto was issued. TipoPessoa: 0 legal, 1 natural,
// 2 foreign, stored as "J", "F", "E". The billing rules are not stored.
struct RSacado {
    int IdPessoa = 0;
    uint8_t TipoPessoa = 0;
    std::string Nome;
    std::string CPFCNPJ;
    std::string Endereco;
    std::string Numero;
    std::string Bairro;
    std::string Cidade;
    std::string UF;
    std::string CEP;
    TJurosMulta Cobranca;
};

class TBoleto : public TActiveRecord {
    DOV_ACTIVE_RECORD(TBoleto, TActiveRecord)
public:
    int Empresa = 0;
    int IdBoleto = 0;
    int IdParcela = 0;
    int IdTipoDocumento = 0;
    int IdContaFinanceira = 0;
    std::string NossoNumeroSeq;
    std::string NossoNumero;
    TDateTime Emissao;
    TDateTime Vencimento;
    Currency Valor;
    uint8_t Origem = UBoleto::OrigemSistema;
    uint8_t Situacao = UBoleto::SituacaoRemessaPendente;
    uint8_t TipoDesconto = 0;
    Currency AntecipacaoValor;
    TDateTime AntecipacaoData;
    int NumeroNota = 0;
    std::string MensagemInstrucao;
    std::string Detalhamento;
    std::string LinhaDigitavel;
    uint8_t FormaEntrega = 0;
    std::string EMV;
    RSacado Sacado;

    static std::string GetTableName() { return "TCobBoleto"; }

    // Takes over copies of the instalment and the type.
    static std::unique_ptr<TBoleto> Create(const TParcelaReceber& parcela, const TTipoDocumento& tipo,
                                           uint8_t origem);
    ~TBoleto() override;

    void Initialize() override;
    // Every save inserts a new row.
    bool Save() override;
    // ERecordNotFound "Boleto não encontrado! (ID: %d)" when missing.
    void Load(int id) override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    TActiveRecord& Refresh() override;

    // Issues and saves a boleto for the instalment with the type's settings.
    static std::unique_ptr<TBoleto> GeraBoleto(int idParcela, int idTipoDocumento);
    // The latest boleto of the instalment and type that is not cancelled.
    static std::unique_ptr<TBoleto> LocalizaDaParcela(int empresa, int idParcela, int idTipoDocumento);
    static RSacado DadosSacado(TCliente& cliente);

    void Cancela();
    TParcelaReceber& GetParcela();
    TTipoDocumento& TipoDocumento() const { return *FTipoDocumento; }
    // Fills a title of the component; none means the settings of the
    // boleto's own type.
    void PreencheTitulo(TACBrTitulo& titulo, const TCobrancaBancaria* cobranca = nullptr);

private:
    void GravaBoleto();
    void AtualizaParcela();
    void CancelaOutros();
    void ExcluiOcorrenciasPendentes();
    void GeraInstrucoes(TACBrTitulo& titulo, const TCobrancaBancaria& cobranca);

    std::unique_ptr<TTipoDocumento> FTipoDocumento;
    std::shared_ptr<TParcelaReceber> FParcela;
};
