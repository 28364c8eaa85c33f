#pragma once
// Fiscal operations (TEstNatureza): chosen for every order and fiscal
// document, an operation says whether the document is an entry or an exit,
// which order kind it makes, whether it moves stock, money and statistics,
// which documents it may issue, which price the items take, the documents'
// default texts and series, and, through its tax classification, which CST
// and CFOP each item gets. It can also name, per operation type
// (TEstTipoOperacao), the ICMS group to use (TEstNaturezaTipoOperacao).
//
// Every operation in memory follows the last save of the same operation:
// each save publishes TNaturezaAtualizada and the other copies take its
// values.

#include "domain/masterdata/UICMS.h"
#include "domain/masterdata/UNaturezaOperacaoIntf.h"
#include "domain/masterdata/UNaturezaTributacao.h"
#include "foundation/DovActiveCollection.h"
#include "foundation/DovEventBus.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"
#include "platform/NFeTipos.h"

#include <cstdint>
#include <memory>
#include <string>

// ---------------------------------------------------------------------------
// Operation types

class TTipoDeOperacao : public TTableRecord<TTipoDeOperacao> {
    DOV_ACTIVE_RECORD(TTipoDeOperacao, TTableRecord<TTipoDeOperacao>)
public:
    int32_t IdOperacao = 0;
    std::string Descricao;

    // Inserting: a new IdOperacao (highest plus one) and the acting user's
    // name; any other state: an UPDATE by IdOperacao.
    static const TRecordSchema<TTipoDeOperacao>& Schema();

    // Id 0: Limpa. Otherwise editing, and, unless it is the id held,
    // IdOperacao := the larger of id and 1 and its row, or ERecordNotFound
    // "Tipo de Operação <id> não encontrada !!!".
    void Load(int id) override;
    bool Save() override;

    virtual void Limpa();
};

// ---------------------------------------------------------------------------
// The ICMS group of an operation for one operation type

class TTributacaoOperacao : public TTableRecord<TTributacaoOperacao> {
    DOV_ACTIVE_RECORD(TTributacaoOperacao, TTableRecord<TTributacaoOperacao>)
public:
    int32_t IdOperacao = 0;
    int32_t IdGrupoIcms = 0;
    int32_t IdNatureza = 0;

    // Every save inserts the row, whatever the state.
    static const TRecordSchema<TTributacaoOperacao>& Schema();

    void Initialize() override;
    // The three ids; marks the record loaded.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The three ids, then the target's operation type and ICMS group from
    // this one's (each read first when not yet loaded). The target must be
    // a TTributacaoOperacao.
    void AssignTo(TActiveRecord& dest) const override;

    // The group of IdGrupoIcms, read when not yet loaded.
    TGrupoICMS& GetGrupoICMS();
    // The operation type of IdOperacao, read when not yet loaded.
    TTipoDeOperacao& GetTipoDeOperacao();

private:
    std::unique_ptr<TGrupoICMS> FGrupoICMS;
    std::unique_ptr<TTipoDeOperacao> FTipoDeOperacao;
};

class TTributacaoOperacoes : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TTributacaoOperacoes, TActiveCollection)
public:
    void Initialize() override;
};

// ---------------------------------------------------------------------------
// The fiscal operation

class TNaturezaOperacao;

// Published after every save of an operation.
class TNaturezaAtualizada : public TEvent {
    DOV_CLASS(TNaturezaAtualizada, TEvent)
public:
    TNaturezaOperacao* Natureza = nullptr;  // the saved operation itself, not owned
};

class TNaturezaOperacao : public TTableRecord<TNaturezaOperacao>,
                          public IEventSubscriber,
                          public INaturezaOperacao {
    DOV_ACTIVE_RECORD(TNaturezaOperacao, TTableRecord<TNaturezaOperacao>)
public:
    ~TNaturezaOperacao() override;

    int32_t IdNatureza = 0;
    uint8_t EntradaSaida = 0;  // 0 none, 1 entry, 2 exit (StrToEntradaSaida)
    uint8_t TipoOperacao = tvVenda;  // the order kind it makes (TipoVenda)
    uint8_t Destinatario = 1;  // NomesDestinatarioOperacao
    std::string Descricao;
    std::string DescricaoNF;  // printed on documents; without accents once loaded
    std::string Mensagem;
    bool Ativa = true;
    bool MovimentaFinanceiro = false;
    bool MovimentaEstatistica = false;
    bool MovimentaEstoque = false;
    bool NotaEntradaRef = false;  // needs a referenced entry document
    bool InformarTributos = false;
    bool ZerarValorAproximadoTributos = false;
    // The operation's own flags; EmiteNotaEletronica() and EmiteCupomFiscal()
    // weigh them against the system parameters.
    bool EmiteNotaEletronicaMarcado = false;
    bool EmiteCupomFiscalMarcado = false;
    bool EmiteNFSe = false;
    int32_t SerieNFe = 0;
    int32_t SerieNFCe = 0;
    bool PermiteVdaConsumidor = false;
    TPresencaComprador indicador_presenca = pcNao;
    int32_t IdTransportador = 0;
    bool Informa_Transportador = false;
    std::string cclasstrib_ibs_cbs;
    uint8_t PrecoUtilizado = PrecoDeVenda;  // PrecosUtilizados
    bool UtilizaArquivo = false;
    std::string NomeArquivoImpressao;
    std::string NomeArquivoFechamento;
    int32_t IdListaProduto = 0;  // the price catalogue

    // The columns of TEstNatureza; an INSERT adds the acting user's name.
    static const TRecordSchema<TNaturezaOperacao>& Schema();

    // Order kind 1, destination 1, the sale price, active; subscribed to
    // TNaturezaAtualizada until destroyed.
    void Initialize() override;
    // Id 0: Limpa. Otherwise editing, and, unless it is the id held,
    // IdNatureza := the larger of id and 1 and its row, or ERecordNotFound
    // "Natureza de operação <id> não encontrada!" (with the id asked).
    void Load(int id) override;
    // The columns; DescricaoNF without accents (Descricao's when empty);
    // kind 15 always moves stock and kind 4 always moves money.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    bool Validate() override;
    // Validate (EValidationError with the messages when it fails; nothing
    // written), the row (inserting: a new IdNatureza and an INSERT; any
    // other state: an UPDATE), the classification when it was asked for,
    // the taxation list when one was given (its rows replaced), then
    // TNaturezaAtualizada.
    bool Save() override;
    // Every column's field; the classification and the taxation list of
    // this operation when it has them.
    void AssignTo(TActiveRecord& dest) const override;
    // Descricao in proper case.
    std::string ToString() const override;

    // IdNatureza 0, no descriptions, active, an exit of order kind 1,
    // price code 0, every "moves" and "issues" flag off, series 0; the
    // other fields stay.
    virtual void Limpa();

    // The classification, made on first use and read for IdNatureza (once
    // per operation).
    TClassificacaoFiscal& GetClassificacao();
    bool TemClassificacao() const { return FClassificacao != nullptr; }
    // The taxation list; none until one is given.
    TTributacaoOperacoes* GetTributacoes() const { return FTributacoes.get(); }
    void SetTributacoes(std::unique_ptr<TTributacaoOperacoes> tributacoes) { FTributacoes = std::move(tributacoes); }

    // The flag and the parameter DFeEmiteNFCe (or DFeEmiteNFe) both on.
    bool EmiteCupomFiscal() const;
    bool EmiteNotaEletronica() const;

    // The operation of that id, or nullptr when there is none; other
    // errors pass.
    static std::unique_ptr<TNaturezaOperacao> Localiza(int idNatureza);

    // --- IEventSubscriber ---
    // Another object's save of the same operation: its values are taken.
    void Handle(TEvent& event) override;

    // --- INaturezaOperacao ---
    std::string GetDescricao() override { return Descricao; }
    std::string GetDescricaoNF() override { return DescricaoNF; }
    std::string GetMensagem() override { return Mensagem; }
    uint8_t GetTipoOperacao() override { return TipoOperacao; }
    int32_t GetSerieNFe() override { return SerieNFe; }
    int32_t GetSerieNFCe() override { return SerieNFCe; }
    uint8_t GetDestinatario() override { return Destinatario; }
    bool GetZerarValorAproximadoTributos() override { return ZerarValorAproximadoTributos; }
    bool GetInformarTributos() override { return InformarTributos; }
    uint8_t GetPrecoUtilizado() override { return PrecoUtilizado; }
    TNaturezaTributacao* ClassificacaoTributaria(const TChaveTributacao& chave) override;
    std::string GetCClassTribIbsCbs() override { return cclasstrib_ibs_cbs; }

private:
    std::unique_ptr<TClassificacaoFiscal> FClassificacao;
    std::unique_ptr<TTributacaoOperacoes> FTributacoes;
};

// The suggested price of the product in the current company's price
// catalogue, to four decimals; 0 when the catalogue does not list it.
Currency PrecoSugeridoDoCatalogo(int32_t idProduto, int32_t idCatalogo);
