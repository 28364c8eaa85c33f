#pragma once
// The items of the converter's purchase invoice: each one received product,
// with the ERP product it refers to, the product as the supplier's XML
// described it, its taxes and its costs. An item is written as one stock
// movement of the ERP (TEstProdutoMovimento) and one row of TNFNProduto
// with its taxes and the XML's values (the xml_ columns), and it updates
// its product's NCM, CEST, PIS/COFINS group and, when asked, supplier.
//
// The list numbers its items, writes them and sums them for the invoice.
// An item's tax classification and CEST choice, and its tax and cost
// figures (converter/engine/UCalculosNFEntrada.h), read its invoice through
// INotaFiscalEntrada; an item that belongs to no invoice has none of them.

#include "converter/engine/ULeitorNFe.h"
#include "domain/masterdata/UNaturezaOperacaoIntf.h"
#include "domain/orders/UPedidoIntf.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovActiveRecord.h"
#include "foundation/DovMath.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"
#include "platform/NFeImposto.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class INotaFiscalEntrada;
class TABCFarma;
class TCEST;
class TCFOP;
class TCustos;
class TFCPST;
class TGrupoICMS;
class TMemDataSet;
class TNcmItemNota;
class TProduto;
class TProdutoFornecedor;
class TTributacao;
class TTributacaoICMS;
class TTributacaoIPI;
class TTributacaoItem;
namespace ULoteProduto {
class TLotesUtilizados;
}

// The product as the supplier's XML described it (the prod group).
struct TProdutoXML {
    int32_t nItem = 0;
    std::string cProd, cEAN, xProd, NCM, CEST, CFOP, uCom, cEANTrib, uTrib;
    Currency qCom, vUnCom, vProd, qTrib, vUnTrib;
};

// A medicine as the XML described it.
struct TMedicamentoXML {
    std::string cProdANVISA;
    Currency vPMC;
};

// Whether the DIFAL of a supplier's product applies for a recipient
// (TEstProdutoDestinatario).
class TProdutoDestinatario : public TTableRecord<TProdutoDestinatario> {
    DOV_ACTIVE_RECORD(TProdutoDestinatario, TTableRecord<TProdutoDestinatario>)
public:
    int32_t IdEmitente = 0;
    int32_t IdDestinatario = 0;
    std::string CodigoProduto;
    bool DIFALAplica = false;

    // UPDATE OR INSERT matching the three keys.
    static const TRecordSchema<TProdutoDestinatario>& Schema();
    // Only with both ids above 0 and a code.
    bool Save() override;
};

// The row of the three values (bound), loaded into registro; false for an
// empty code or none.
bool LocalizaProdutoDestinatario(TProdutoDestinatario& registro, int32_t idEmitente, int32_t idDestinatario,
                                 std::string_view codigoProduto);

// The ICMS group as an item stores it.
struct TGrupoIcmsItem {
    int32_t IdGrupo = 0;
    std::string Descricao;
    uint8_t Origem = 0;  // 1 product, 2 NCM, 3 door-to-door parameter, 4 supplier link
};

class TItemNFEntradaBase : public TActiveRecord, public IItemPedido {
    DOV_ACTIVE_RECORD(TItemNFEntradaBase, TActiveRecord)
public:
    ~TItemNFEntradaBase() override;

    int32_t NumeroItem = 0;
    int32_t IdProduto = 0;
    int32_t IdProdutoPrincipal = 0;
    uint8_t GrupoTipo = 0;
    int32_t IdMovimento = 0;
    int32_t IdMovimentoOrigem = 0;
    std::string Descricao;
    double Qtde = 1;
    double Valor = 0;
    double PrecoPraticado = 0;
    double TotalBruto = 0;
    double Acrescimo = 0;
    TDesconto Desconto;
    double Margem = 0;
    double PrecoVenda = 0;
    std::string Codigo;
    uint8_t OrigMercadoria = 0;
    std::string NumeroSerie;
    bool AtualizaCusto = false;
    bool ProdutoIdentificado = false;
    std::string CFOP;
    TGrupoIcmsItem GrupoIcms;
    double Despesas = 0;
    double Seguro = 0;
    double BaseIsentas = 0;
    double Outros = 0;
    double FreteNota = 0;
    double FreteExtra = 0;
    double FreteNotaAliquota = 0;
    double FreteNotaIcms = 0;
    double VarejoAjuste = 0;
    int32_t IdGrupoICMS = 0;
    std::string CodTipoCredito;
    std::string CodMSaude;
    uint8_t Lista = 3;  // the list code of a medicine ("N")
    bool MovimentaEstoqueContabil = false;
    bool MovimentaEstoque = false;
    bool ItemRetalho = false;
    TProdutoXML ProdutoXML;
    TMedicamentoXML MedicamentoXML;
    TImposto Imposto;

    void Initialize() override;
    // Create, then the description and the quantity.
    static std::unique_ptr<TItemNFEntradaBase> CreateComDescricao(std::string_view descricao, double qtde);

    // --- owned parts ---
    TProduto& Produto() const { return *FProduto; }
    TTributacaoICMS& ICMS() const { return *FICMS; }
    TTributacaoIPI& IPI() const { return *FIPI; }
    TTributacao& PIS() const { return *FPIS; }
    TTributacao& COFINS() const { return *FCOFINS; }
    TFCPST& FCPST() const { return *FFCPST; }
    TNcmItemNota& NCM() const { return *FNCM; }
    TCEST& CEST() const { return *FCEST; }
    TCFOP& CFOPRegistro() const { return *FCFOPRegistro; }
    TTributacaoItem& Tributacao() const { return *FTributacao; }
    TABCFarma& AbcFarma() const { return *FAbcFarma; }
    ULoteProduto::TLotesUtilizados& Lotes() const { return *FLotes; }
    TProdutoDestinatario& ProdutoDestinatario() const { return *FProdutoDestinatario; }
    TCustos& GetCustos();
    TCustos& GetCustosAnteriores();
    TProdutoFornecedor& GetProdutoFornecedor();
    TGrupoICMS& GetGrupoICMS();

    // --- the invoice ---
    INotaFiscalEntrada* Nota = nullptr;  // not owned; none for a free item

    // --- the record ---
    // The product of that id (nothing when it is the one held): its ids,
    // group purpose, description, margin, manufacturer code and NCM.
    void Load(int idProduto) override;
    // A row of the invoice's items query.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The error list cleared, then ValidaItem.
    bool Validate() override;
    std::string ToString() const override;
    void AssignTo(TActiveRecord& dest) const override;

    virtual double GetQuantidade() const { return Qtde; }
    virtual double GetTotalBruto() const { return TotalBruto; }
    double GetTotalLiquido() const { return TotalBruto - Desconto.Valor; }
    // Descricao, else the XML's name, else "NÃO IDENTIFICADO" (kept).
    std::string GetDescricaoItem();
    // The product's sale price, when it differs and the item may update it.
    virtual void AtualizaCustoProduto();
    void RecarregaProduto();

    // --- setters ---
    void SetIdProduto(int32_t id);
    void SetMargem(double margem);
    void SetPrecoVenda(double preco);
    void SetUnidade(const TUndMedidaRec& unidade);
    void SetCFOP(const TCFOP& cfop);
    // The CFOP row of CFOP (looked up again when CFOP changed).
    TCFOP& GetCFOP();
    void SetNCM(const TNcmItemNota& ncm);
    void SetCEST(const TCEST& cest);
    bool ControlaLote() const;

    // --- writing (the invoice's save) ---
    void Grava(TTipoMovimentoProduto tipo);

    // --- tax classification and CEST ---
    void SincronizaNCM();
    void DefineOrigemNCM();
    void DefineGrupoICMS(int32_t idGrupo);
    void DefineOrigemGrupoICMS(uint8_t origem);
    void AplicaTributacaoOperacao();
    void AplicaGrupoPisCofins();
    bool EhSubstituicao();
    void SincronizaCEST();
    void DefineOrigemCEST(uint8_t origem);
    bool ValidaItem(TErrorList& erros);

    // --- tax and cost figures ---
    void CalculaICMSST();
    void CalculaDIFAL();
    void CalculaFCPST();
    void CalculaCustos();
    void CalculaPrecoVenda();
    void PreparaPMC();

    // --- the supplier's XML ---
    void CarregaDoXML(const TDetNFe& det);

    // --- IItemPedido ---
    int32_t GetIdPedido() override { return -1; }
    int32_t GetIdMovimento() override { return IdMovimento; }
    int32_t GetEmpresa() override;
    int32_t GetIdProduto() override { return IdProduto; }
    std::string GetDescricao() override { return GetDescricaoItem(); }
    double GetQuantidade() override { return static_cast<const TItemNFEntradaBase*>(this)->GetQuantidade(); }
    double GetValorUnitario() override { return PrecoPraticado; }
    uint8_t GetFinalidadeGrupo() override;
    uint8_t GetTipoSubGrupo() override;
    Currency GetValorDesconto() override { return Currency(Desconto.Valor); }
    Currency GetValorAcrescimo() override { return Currency(Acrescimo); }

protected:
    void GravaMovimento(TTipoMovimentoProduto tipo);
    void AtualizaProduto();
    void GravaProdutoNota();

private:
    std::unique_ptr<TProduto> FProduto;
    std::unique_ptr<TTributacaoICMS> FICMS;
    std::unique_ptr<TTributacaoIPI> FIPI;
    std::unique_ptr<TTributacao> FPIS;
    std::unique_ptr<TTributacao> FCOFINS;
    std::unique_ptr<TFCPST> FFCPST;
    std::unique_ptr<TNcmItemNota> FNCM;
    std::unique_ptr<TCEST> FCEST;
    std::unique_ptr<TCFOP> FCFOPRegistro;
    std::unique_ptr<TTributacaoItem> FTributacao;
    std::unique_ptr<TABCFarma> FAbcFarma;
    std::unique_ptr<ULoteProduto::TLotesUtilizados> FLotes;
    std::unique_ptr<TProdutoDestinatario> FProdutoDestinatario;
    std::unique_ptr<TCustos> FCustos;
    std::unique_ptr<TCustos> FCustosAnteriores;
    std::unique_ptr<TProdutoFornecedor> FProdutoFornecedor;
    std::unique_ptr<TGrupoICMS> FGrupoICMS;

    bool notaInterestadual();
};

// The item class the invoices make.
class TItemNFEntrada : public TItemNFEntradaBase {
    DOV_ACTIVE_RECORD(TItemNFEntrada, TItemNFEntradaBase)
public:
    static std::unique_ptr<TItemNFEntrada> CreateComDescricao(std::string_view descricao, double qtde);
};

// The items of one invoice, in order; owns them.
class TItensNFEntrada {
public:
    explicit TItensNFEntrada(INotaFiscalEntrada* nota) : FNota(nota) {}
    TItensNFEntrada(const TItensNFEntrada&) = delete;
    TItensNFEntrada& operator=(const TItensNFEntrada&) = delete;

    // Appends, numbers it (the new count), binds it to the invoice, then
    // the on-add hook.
    void Adiciona(std::unique_ptr<TItemNFEntrada> item);
    TItemNFEntrada& GetItem(int index) const { return *FItens.at(size_t(index)); }
    int Count() const { return int(FItens.size()); }
    void Clear() { FItens.clear(); }
    // Kind 15 for a reversal invoice, else 9, for every item in order.
    void GravaItens();
    // As GravaItens, for the items not written yet (no movement of their
    // own) only.
    void GravaItensNovos();
    // Each item's ST, DIFAL, FCP-ST and costs, then the totals.
    void RecalculaTodos();
    void CalculaTotais();
    double FCPRecolher() const { return std::max(0.0, FCPSTDevido - FCPSTRecolhido); }

    std::function<void(TItemNFEntrada&)> OnAdiciona;

    // The sums CalculaTotais keeps.
    double TotalBruto = 0;
    double STRecolhido = 0;
    double STDevido = 0;
    double STAPagar = 0;
    double FCPSTRecolhidoSemDIFAL = 0;
    double DIFALRecolhido = 0;
    double DIFALDevido = 0;
    double DIFALAPagar = 0;
    double FCPSTRecolhido = 0;
    double FCPSTDevido = 0;

private:
    INotaFiscalEntrada* FNota;
    std::vector<std::unique_ptr<TItemNFEntrada>> FItens;
};
