#pragma once
// The converter's purchase invoice ("nota de entrada"): one row of TNFNNota
// with its items (converter/engine/UItemNFEntradaVorn.h), each a row of
// TNFNProduto and a stock movement. The purchase-invoice import finds an
// invoice by its access key or makes one, fills it, adds an item per
// product and saves it; an invoice can also be filled from a supplier's
// NF-e XML, registering the supplier and the recipient when unknown.
//
// Saving rewrites the items whole (their rows and movements are deleted and
// written again; the import, which adds one item at a time, writes the new
// ones only) and opens no transaction of its own: the import's savepoint
// around each row undoes a failed one.

#include "domain/purchasing/UNotaFiscalEntradaIntf.h"
#include "foundation/DovActiveRecord.h"
#include "foundation/DovExceptions.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TCliente;
class TContribuinte;
class TEstoque;
class TFornecedor;
class TGrupoPisCofinsColecao;
class TItemNFEntrada;
class TItemNFEntradaBase;
class TItensNFEntrada;
class TMemDataSet;
class TNaturezaOperacaoEnt;
class TNotaAquisicaoServico;
class TDetNFe;
class TItemPedido;
class TPedidos;
class TProdutosComDiferenca;
struct TFreteNota;
struct TNFe;

namespace UNotaFiscalEntradaVorn {
// Frees the invoice's linked orders and differences: their classes stay
// out of this header.
struct TLibera {
    void operator()(TPedidos* objeto) const;
    void operator()(TProdutosComDiferenca* objeto) const;
};
}  // namespace UNotaFiscalEntradaVorn

// An NF-e file that cannot be read.
class EArquivoDFeInvalido : public DovException {
public:
    using DovException::DovException;
};
// An invoice that cannot be concluded as it stands (its CFOPs).
class EErroSincronia : public DovException {
public:
    using DovException::DovException;
};
// An invoice that lacks what a saved invoice needs.
class EErroValidacao : public DovException {
public:
    using DovException::DovException;
};

class TNotaFiscalEntradaVorn : public TActiveRecord, public INotaFiscalEntrada {
    DOV_ACTIVE_RECORD(TNotaFiscalEntradaVorn, TActiveRecord)
public:
    ~TNotaFiscalEntradaVorn() override;

    static std::string GetTableName() { return "TNFNNota"; }

    // A new invoice of the model ordinal: series "1", open, an entry,
    // operation 1 (not loaded), the default stock place, dated now, CFOP
    // "1102", payables pending, goods in hand, this month's accounting.
    static std::unique_ptr<TNotaFiscalEntradaVorn> Create(int modelo);
    // The invoice of the current company with that access key (bound), or
    // none.
    static std::unique_ptr<TNotaFiscalEntradaVorn> LocalizaPorChave(std::string_view chaveAcesso);
    // A paper invoice (its number standing for the access key it lacks) of
    // the current company and that supplier, or none: two suppliers' paper
    // invoices may share a number.
    static std::unique_ptr<TNotaFiscalEntradaVorn> LocalizaPorNumeroDoFornecedor(std::string_view numero,
                                                                                  int32_t idFornecedor);
    // Whether the key is an electronic invoice's access key (44 digits),
    // which names one document whoever issued it.
    static bool EhChaveEletronica(std::string_view chave);

    // --- fields ---
    int32_t IdNota = 0;
    int32_t IdNotaOrigem = 0;
    uint8_t EntradaSaida = esnEntrada;
    uint8_t Situacao = snAberta;
    int32_t Nota = 0;
    std::string Serie;
    std::string Modelo;
    std::string CFOP;
    std::string ChaveAcesso;
    TDateTime DataEmissao, DataChegada, DataConclusao;
    std::string TipoPagamento;
    uint8_t Financeiro = fnPendente;
    uint8_t Finalidade = 0;
    long double TotalNota = 0, TotalProdutos = 0, Quantidade = 0;
    long double Acrescimos = 0, Descontos = 0;
    int32_t IdOperacao = 0;
    int32_t IdDestinatario = 0;
    int32_t IdFornecedor = 0;
    int32_t IdAlmoxarifado = 0;
    int32_t IdTransportadora = 0;
    int32_t IdSPED = 0;
    long double Despesas = 0, Seguro = 0, Outros = 0;
    long double IPIValor = 0;
    std::string IcmsCST;
    long double IcmsBaseCalculo = 0, IcmsAliquota = 0, IcmsValor = 0;
    long double IcmsSTValor = 0, IcmsSTBaseCalculo = 0, IcmsSTExtraNota = 0;
    long double IcmsDesonValor = 0;
    bool IcmsDesonIncluso = false;
    long double FCPSTRecolhidoValor = 0;
    long double ValorPis = 0, ValorCofins = 0;
    bool ProdutosEmMaos = true;
    int16_t CompetenciaAno = 0;
    uint8_t CompetenciaMes = 0;
    bool SeguroIncluso = false, IcmsSTIncluso = false, IPIIncluso = false;
    bool OutrosDistribui = false, DescontosDistribui = false, DeduzirDescBaseIcms = false;
    std::string TranspConhecimento, TranspObservacao;
    bool Carregando = false;
    bool EntradaComXML = false;
    bool FornecedorCadastrado = false;
    bool FinanceiroLancado = false;
    uint8_t Origem = 0;
    TDateTime DataSPED;
    std::string XML;
    // The ids of the purchase orders linked to the invoice (TNFNPedidoDeCompra).
    std::vector<int32_t> IdsPedidos;
    std::function<void(TNotaFiscalEntradaVorn&, TItemNFEntrada&)> OnItemAdicionado;

    // --- owned parts ---
    TItensNFEntrada& Itens() const { return *FItens; }
    TItensNFEntrada& ItensRetalho() const { return *FItensRetalho; }
    TFreteNota& Frete() const { return *FFrete; }
    TEstoque& Estoques(int index) const { return *FEstoques.at(size_t(index)); }
    int QuantidadeEstoques() const { return int(FEstoques.size()); }
    TNotaAquisicaoServico& NotaAquisicaoServico() const { return *FNotaAquisicaoServico; }
    // The purchase orders linked to the invoice, read with it (in the order
    // of IdsPedidos), and their items, which the list does not own.
    TPedidos& Pedidos() const { return *FPedidos; }
    const std::vector<TItemPedido*>& ItensPedidos() const { return FItensPedidos; }
    // What the invoice fell short of against its linked orders.
    TProdutosComDiferenca& ProdutosComDiferenca() const { return *FProdutosComDiferenca; }

    // --- the record ---
    void Initialize() override;
    // The invoice row, its items, linked orders and stock snapshot, then
    // the differences against those orders; a row that is not there raises
    // ERecordNotFound "Nota de entrada não encontrada !!!".
    void Load(int idNota) override;
    TPrimaryKey GetPrimaryKey() const override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The key check, the conclusion checks, then (for an open or concluded
    // stored invoice, or a service-acquisition model) the items deleted and
    // header and items written; the negative-stock check in every case.
    bool Save() override;
    // The save of an invoice that grows one item at a time (the
    // purchase-invoice import): Save's checks and header, but of the items
    // only those not written yet (no movement of their own) are written; the
    // stored ones stay as they are, and a new invoice is a stored one
    // afterwards. Once it has written the header, a further call writes of
    // it only what new items change (the items' totals) and the conclusion
    // date: the import changes nothing else of a header in between.
    bool SalvaItensNovos();
    std::string ToString() const override;

    // An empty invoice: no items, no linked orders, no differences.
    void Limpa();
    void CarregaPorSQL(int idNota, const std::string& sql, const std::vector<Variant>& valores);
    void CarregaPorConsulta(const std::string& sql, const std::vector<Variant>& valores);
    // Adds an item of some quantity; one without a CFOP takes its CFOP
    // record's code, or the header's when that record has none.
    void AdicionaItem(std::unique_ptr<TItemNFEntrada> item);
    void ValidaConclusao();
    void ValidaCFOPItens();
    void RecalculaItens();
    void RateiaValores();
    void AplicaTributacaoItens();
    // With linked orders: the differences made again from their items. A
    // product the invoice holds less of (over all its items) than the
    // orders ask for gives one entry (invoiced and ordered quantities, the
    // first item's description); an ordered item whose product the invoice
    // does not hold gives one (invoiced 0, its own quantity). Without linked
    // orders the list is left as it is.
    void CalculaDiferencas();

    // --- setters ---
    void SetIdDestinatario(int32_t id);
    void SetIdFornecedor(int32_t id);
    void SetIdAlmoxarifado(int32_t id) { IdAlmoxarifado = id; }
    void SetIdOperacao(int32_t id);
    void SetTotalNota(long double valor) { TotalNota = valor; }
    void SetTotalProdutos(long double valor);
    void SetModelo(std::string_view codigo);
    void SetTipoPagamento(std::string_view codigo);
    int GetModelo() const;

    // --- the supplier's XML ---
    // The whole note, its supplier and recipient (registered when unknown)
    // and one item per det; a text that is not an NF-e raises
    // EArquivoDFeInvalido "Arquivo XML Inválido: " + what is wrong, having
    // registered nothing. origem names the text's file in that message.
    void CarregaXML(std::string_view xml, std::string_view origem = "XML");
    void CarregaDadosPrincipais(const TNFe& nfe);
    void ImportaItemXML(TItemNFEntradaBase& item, const TDetNFe& det);

    // --- INotaFiscalEntrada ---
    int32_t GetIdNota() override { return IdNota; }
    int32_t GetNumero() override { return Nota; }
    TSituacaoNotaEntrada GetSituacao() override { return TSituacaoNotaEntrada(Situacao); }
    uint8_t GetOrigem() override { return Origem; }
    uint8_t GetEntradaSaida() override { return EntradaSaida; }
    TDateTime GetDataChegada() override { return DataChegada; }
    TNaturezaOperacaoEnt& GetNaturezaOperacao() override { return *FOperacao; }
    TGrupoPisCofinsColecao& GetGruposPisCofins() override;
    int32_t GetIdFornecedor() override { return IdFornecedor; }
    int32_t GetIdDestinatario() override { return IdDestinatario; }
    TFornecedor& GetFornecedor() override { return *FFornecedor; }
    TCliente& GetDestinatario() override { return *FDestinatario; }
    int32_t GetIdAlmoxarifado() override { return IdAlmoxarifado; }
    bool MovimentaEstoque() override;
    bool MovimentaEstoqueContabil() override;
    bool GetIPIIncluso() override { return IPIIncluso; }
    bool GetFreteInclusoICMS() override;
    bool GetSeguroIncluso() override { return SeguroIncluso; }
    std::string GetUFEmpresa() override;
    std::string GetUFFornecedor() override;
    bool GetCreditoOutorgado() override;
    TContribuinte& GetContribuinte() override;
    bool Interestadual() override;
    uint8_t GetFinalidade() override { return Finalidade; }
    void AtualizaTotais() override { RecalculaItens(); }

private:
    std::unique_ptr<TNotaAquisicaoServico> FNotaAquisicaoServico;
    std::unique_ptr<TNaturezaOperacaoEnt> FOperacao;
    std::unique_ptr<TItensNFEntrada> FItens;
    std::unique_ptr<TItensNFEntrada> FItensRetalho;
    std::unique_ptr<TFornecedor> FFornecedor;
    std::unique_ptr<TCliente> FDestinatario;
    std::vector<std::unique_ptr<TEstoque>> FEstoques;
    std::unique_ptr<TFreteNota> FFrete;
    std::unique_ptr<TGrupoPisCofinsColecao> FGruposPisCofins;
    std::unique_ptr<TContribuinte> FContribuinte;
    std::unique_ptr<TPedidos, UNotaFiscalEntradaVorn::TLibera> FPedidos;
    std::vector<TItemPedido*> FItensPedidos;
    std::unique_ptr<TProdutosComDiferenca, UNotaFiscalEntradaVorn::TLibera> FProdutosComDiferenca;

    void carregaItens();
    void carregaPedidos();
    void liberaPedidos();
    void carregaEstoques();
    void finalizaCarga();
    // The header was written whole by SalvaItensNovos since the invoice
    // was made or loaded.
    bool FCabecalhoEscrito = false;
    // What SalvaItensNovos last wrote of the header: the key and id it
    // checked, the situation, and the values of the totals' UPDATE.
    std::string FChaveEscrita;
    int32_t FIdNotaEscrita = 0;
    TSituacaoNotaEntrada FSituacaoEscrita{};
    std::vector<Variant> FTotaisEscritos;

    bool grava(bool soItensNovos);
    void gravaTotais();
    // The values gravaTotais writes (in its order), as the items' totals
    // make them now.
    std::vector<Variant> totaisDoCabecalho() const;
    void excluiItensGravados();
    void gravaCabecalho();
    void verificaEstoqueNegativo();
    void rateiaValor(int tipo, long double valor);
    void carregaEmitente(const TNFe& nfe);
    void carregaDestinatario(const TNFe& nfe);
    void carregaItensXML(const TNFe& nfe);
};
