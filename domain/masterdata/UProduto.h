#pragma once
// The ERP's product record: one product of the catalogue (TEstProduto),
// every packaging and grid variant a row of its own sharing the main
// product's IdProdutoPrincipal.
//
// The record owns what hangs on the product: packagings, stock, costs,
// commission, batches, NCM and CEST, the ICMS group. The rest (classes,
// sub-group, flavours, photos, nutrition facts, serial numbers, the
// composition, the grid variants, the operational load, the PIS/COFINS
// group, the add-ons) is made on first use and owned too.
//
// Pricing: the sale price rests on the replacement cost, the tax burden of
// the ICMS group, the operational load and the margin. Prices computed from
// a margin are cut, not rounded, to Decimais places.
//
// Saving writes one TEstProduto row per packaging (new rows draw the
// highest id plus one and try again, 100 ms apart, up to ten times when a
// concurrent writer took it), then the satellites, the company row and the
// categories. It opens no transaction of its own: the caller's covers it.

#include "domain/masterdata/UProdutoIntf.h"
#include "domain/masterdata/UNaturezaOperacaoIntf.h"
#include "foundation/DovEventBus.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovTableRecord.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TAliquotasICMS;
class TCEST;
class TCargaOperacional;
class TClasseProduto;
class TComissaoProduto;
class TComplementosProduto;
class TComposicaoProduto;
class TCustos;
class TDetItem;
class TEmbalagem;
class TEmbalagens;
class TEstoque;
class TEstoques;
class TFotos;
class TGradeProduto;
class TGrupoICMS;
class TGrupoPisCofins;
class TInfoNutricionais;
class TLotesProduto;
class TNCM;
class TNcmItemNota;
class TNumerosSerieProduto;
class TSaboresDoProduto;
class TSubGrupoProduto;
class TQueryBuilder;
namespace DovClasses {
class TStringList;
}

// Published after every product save, in every state.
class TProdutoAtualizado : public TEvent {
    DOV_CLASS(TProdutoAtualizado, TEvent)
public:
    int32_t IdProduto = 0;
    TRecordState Estado = rsInserting;  // the record's state after the save
};

// A barcode is already used by another product row.
class EDuplicidadeCodigoBarras : public DovException {
public:
    using DovException::DovException;
};

// Valor + Base x Percentual / 100, cut to 5 decimals.
double AcrescentaPercentual(double valor, double base, double percentual);
// AcrescentaPercentual(AcrescentaPercentual(valor, base, percentual2), base, percentual1).
double AcrescentaPercentuais(double valor, double base, double percentual1, double percentual2);
// The price of which the three percentages are shares and the cost the
// rest: custo / (1 - (p1 + p2 + p3) / 100), 0 when that divisor is not
// above 0.
double PrecoPorDivisor(double custo, double p1, double p2, double p3);

class TProduto;
namespace UProduto {
// Frees a satellite of the product: the satellites' classes stay out of
// this header.
struct TLibera {
    template <class T>
    void operator()(T* objeto) const;
};
template <class T>
using TSatelite = std::unique_ptr<T, TLibera>;

// The class the product objects are made of (Localiza, and the items of
// orders and invoices): TProduto.
using TProdutoFactory = std::unique_ptr<TProduto> (*)();
extern TProdutoFactory ClasseProduto;
}  // namespace UProduto

class TProduto : public TTableRecord<TProduto>, public IProdutoPrecos, public IProduto {
    DOV_ACTIVE_RECORD(TProduto, TTableRecord<TProduto>)
public:
    ~TProduto() override;

    // --- fields ---
    int32_t IdProduto = 0;
    int32_t IdProdutoPrincipal = 0;
    std::string DescComum;  // the description without the packaging's complement
    std::string Descricao;
    std::string CodBarras;  // the main packaging's barcode
    std::string CodFabricante;
    std::string CodReferencia;
    std::string Matricula;
    int32_t IdSubGrupo = 0;
    int32_t IdClasse = 0;
    int32_t IdMarca = 0;
    TDateTime DataCadastro;
    int32_t DiasValidade = 0;
    std::string Complemento;
    std::string InfoAdicionais;
    int32_t Decimais = 2;  // decimal places of the sale price
    double Multiplicador = 0;
    bool Ativo = true;
    bool Visivel = true;
    double PesoBruto = 0;
    double PesoLiquido = 0;
    double VarejoPreco = 0;  // the sale price
    double PrecoVenda = 0;   // as loaded
    double PrecoVendaAnterior = 0;
    TDateTime DataPrecoAtual;
    double VarejoAjuste = 0;
    double AtacadoPreco = 0;
    double AtacadoAjuste = 0;
    double AtacadoQtde = 0;
    double MargemLucro = 0;  // percent of the price
    bool DescontoMaximo = false;
    double DescontoVendaVista = 0;
    double Desconto = 0;
    bool PrecoLivre = false;
    bool ProdutoBalanca = false;  // no column: an order item reads its barcode as a scale label
    bool Fracionado = false;
    bool Generico = false;
    bool ControlaNumSerie = false;
    bool InfoNutricionais = false;
    bool ControlaLote = false;
    bool ControlaFabricacao = false;
    bool Fabricacao = false;
    bool Importacao = false;
    bool Nacional = false;
    int32_t IdFornecedor = 0;
    int32_t IdInventario = 0;
    int32_t IdCarga = 0;
    TTipoMovimentoProduto TipoMovimentoInicial = tmInventario;  // kind of the initial-stock count
    std::string CClassTribIBSCBS;
    bool EstoqueAutomatico = false;
    double EstoqueInicial = 0;  // counted in when a new product is saved
    int32_t IdTributacao = 0;   // the product's own ICMS group
    int32_t IdGrupoPisCofins = 0;
    bool VendeMeiaPorcao = false;
    double ValorMeiaPorcao = 0;
    std::string IdsComplementos;
    std::vector<int32_t> IdsImpressoras;
    std::string Categorias;  // comma-separated IdCategoria list
    bool DescricaoEditavel = false;
    double PontosFidelidade = 0;
    double Media_vICMSSTRet = 0;
    double Media_vBCSTRet = 0;
    TUndMedidaRec UnidadeMedida{"UN", 1};
    TUndMedidaRec UnidadeTributavel{"UN", 1};
    int32_t Altura = 0;
    int32_t Comprimento = 0;
    int32_t Largura = 0;
    int32_t CA_Numero = 0;
    TDateTime CA_Vencimento;
    int32_t IdGradeModelo = 0;  // the product has a grid model when above 0

    // The columns of the product's own row as it is read.
    static const TRecordSchema<TProduto>& Schema();
    static std::string GetTableName() { return "TEstProduto"; }

    // --- owned satellites ---
    TNCM& NCM() const { return *FNCM; }
    TCEST& CEST() const { return *FCEST; }
    TEstoque& Estoque() const { return *FEstoque; }
    TEmbalagens& Embalagens() const { return *FEmbalagens; }
    DovClasses::TStringList& Aplicacao() const { return *FAplicacao; }
    TComissaoProduto& Comissao() const { return *FComissao; }
    TCustos& Custos() const { return *FCustos; }
    TLotesProduto& Lotes() const { return *FLotes; }
    TAliquotasICMS& AliquotasICMS() const { return *FAliquotasICMS; }
    TParticularidadesDoProduto& Particularidades() { return FParticularidades; }

    // --- satellites made on first use ---
    TEstoques& GetEstoques();
    TSaboresDoProduto& GetSabores();
    TComplementosProduto& GetComplementos();
    TComposicaoProduto& GetComposicao();
    TNumerosSerieProduto& GetNumerosSerie();
    TInfoNutricionais& GetInfoNutricionais();
    TFotos& GetFotos();
    TGradeProduto& GetGrade();
    // The operational load of IdCarga; none without one.
    TCargaOperacional* GetCargaOperacional();
    TClasseProduto& GetClasse();
    TSubGrupoProduto& GetSubGrupo();
    TGrupoPisCofins& GetGrupoPisCofins();
    TGrupoICMS& GetGrupoICMS();
    // Whether each was made already (a save writes the composition, the
    // grid, the add-ons and the serial numbers only once made).
    bool TemComposicao() const { return FComposicao != nullptr; }
    bool TemGrade() const { return FGrade != nullptr; }
    bool TemComplementos() const { return FComplementos != nullptr; }
    bool TemNumerosSerie() const { return FNumerosSerie != nullptr; }
    bool TemFotos() const { return FFotos != nullptr; }
    bool TemSubGrupo() const { return FSubGrupo != nullptr; }
    // The sub-group object when it holds IdSubGrupo already (GetSubGrupo
    // would read nothing); nullptr otherwise.
    const TSubGrupoProduto* SubGrupoLido() const;

    // --- construction and loading ---
    void Initialize() override;
    // Create; description and price; AtacadoPreco the price, sub-group 1,
    // ICMS group 600.
    static std::unique_ptr<TProduto> CreateComDescricao(std::string_view descricao, double preco);
    // CreateComDescricao; barcode and NCM code, the barcode also the main
    // packaging's (whose unit text stays "UN").
    static std::unique_ptr<TProduto> CreateCompleto(std::string_view descricao, std::string_view codBarras,
                                                    std::string_view ncm, double preco);
    // A product of the unit's class loaded by id; none when there is no row.
    static std::unique_ptr<TProduto> Localiza(int32_t idProduto);

    // ERecordNotFound "Produto Nº %d não encontrado !!!" without a row.
    void Load(int idProduto) override;
    TPrimaryKey GetPrimaryKey() const override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    void AssignTo(TActiveRecord& dest) const override;
    // Clears the satellites, opens sql; false without a row, else loads it
    // and stands editing.
    virtual bool CarregaPorSQL(const std::string& sql);
    // LimpaSatelites, then Load(IdProduto) when IdProduto > 0.
    void Recarrega();
    virtual void LimpaSatelites();
    // Fills a new product from an NF-e item.
    virtual void PreencheDoItemNota(const TDetItem& item);

    // Hooks for descendants (empty here).
    virtual void LeCamposAdicionais(TMemDataSet& dataSet) { (void)dataSet; }
    virtual void GravaAdicionais() {}
    void AdicionaCampos(TQueryBuilder& builder) override { (void)builder; }

    // --- pricing ---
    // The sale price; the margin recomputed from it; the main packaging's
    // price.
    void DefinePrecoVenda(double preco) override;
    // The margin; the price computed from it, cut to Decimais places.
    void DefineMargemLucro(double margem);
    virtual double GetMargemLucro();
    // The tax burden for pricing, by the kind of the ICMS group.
    double PercentualCargaTributaria();
    double ValorCarga();
    double CustoComImpostos();
    double CustoTotal();
    // The product's own row: margin, prices, today's price date; a
    // price-history row when editing.
    virtual void GravaPrecos();
    // One TEstHistoricoPreco row (costs: the previous value of each cost
    // group, none: those columns left out).
    static void GravaHistoricoPreco(int32_t idProduto, const TCustos* custos, double precoAnterior);

    // --- saving ---
    bool Validate() override;
    bool Save() override;
    // UPDATE OR INSERT of TEstProdutoEmpresa for the current company.
    virtual void GravaDadosEmpresa();
    // Supplier, NCM and CEST onto every row of the product; then the
    // company row.
    virtual void AtualizaVariacoes();

    // --- small operations ---
    void AtribuiSubGrupo(const TSubGrupoProduto& subGrupo);
    void SetIdSubGrupo(int32_t id);
    void AtribuiNCM(const TNcmItemNota& ncm);
    void AtribuiCEST(const TCEST& cest);
    void SetCodBarras(std::string_view codigo);
    void DefineIdProdutoPrincipal(int32_t id);
    uint8_t FinalidadeGrupo() override;
    uint8_t TipoProduto() override;
    bool PossuiModeloGrade() const { return IdGradeModelo > 0; }

    // Whether the product is the main product of a grid: it has variant
    // rows in TEstProdutoGrade.
    static bool PossuiGrade(int32_t idProduto);
    // Whether the product is a grid variant.
    static bool EVariacaoGrade(int32_t idProduto);

    // --- IProdutoPrecos / IProduto ---
    int32_t GetIdProduto() override { return IdProduto; }
    double GetPrecoVenda() override { return VarejoPreco; }
    int32_t GetIdProdutoPrincipal() override { return IdProdutoPrincipal; }
    int32_t GetDecimais() override { return Decimais; }
    std::string GetDescricao() override { return Descricao; }
    TUndMedidaRec GetUnidadeVenda() override { return UnidadeMedida; }
    TUndMedidaRec GetUnidadeTributavel() override { return UnidadeTributavel; }
    std::string GetCodBarras() override { return CodBarras; }
    TNCM& GetNCM() override;
    TCEST& GetCEST() override;
    std::string GetCClassTribIBSCBS() override { return CClassTribIBSCBS; }
    int32_t GetIdTributacao() override { return IdTributacao; }
    bool GetAtivo() override { return Ativo; }
    bool GetFracionado() override { return Fracionado; }
    bool GetControlaLote() override { return ControlaLote; }
    bool GetControlaFabricacao() override { return ControlaFabricacao; }
    bool GetControlaNumSerie() override { return ControlaNumSerie; }
    TPesoProduto GetPeso() override { return MontaPeso(PesoBruto, PesoLiquido); }
    IEstoqueProduto* GetEstoque() override;
    TParticularidadesProduto* CriaParticularidades(TParticularidadesProdutoClass classe) override;
    // The particularities registered for the product's type (made over the
    // product on first use), else none: none while nothing is registered.
    TParticularidadesProduto* GetParticularidades();
    // GetPrecoMaximoConsumidor of the registered particularities, else 0.
    double PrecoMaximoConsumidor();

    HRESULT QueryInterface(const TGUID& iid, void** obj) override;
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }

private:
    enum class TGravacao : uint8_t { Insert, Update, Delete };

    bool carregaDaQuery();
    void carregaDadosEmpresa();
    void carregaLotes();
    void carregaCategorias();
    void calculaAjustesEmbalagens();
    void gravaEmbalagens();
    void gravaEmbalagem(TEmbalagem& embalagem, TGravacao kind, bool primeira);
    void gravaLinhaEmbalagem(TEmbalagem& embalagem, TGravacao kind, bool primeira);
    void validaPrecoVenda(const TEmbalagem& embalagem) const;
    void verificaCodBarras(const TEmbalagem& embalagem);
    void gravaEstoqueInicial();
    void gravaLotes();
    void lancaInventarioLotes();
    void gravaCustos();
    void gravaInfoNutricionais();
    void gravaCodigoFornecedor();
    void gravaCategorias();
    // The flavours and photos, when not made yet, made empty (not read).
    void criaSemCarregar();

    UProduto::TSatelite<TNCM> FNCM;
    UProduto::TSatelite<TCEST> FCEST;
    UProduto::TSatelite<TEstoque> FEstoque;
    UProduto::TSatelite<TEmbalagens> FEmbalagens;
    UProduto::TSatelite<DovClasses::TStringList> FAplicacao;
    UProduto::TSatelite<TComissaoProduto> FComissao;
    UProduto::TSatelite<TCustos> FCustos;
    UProduto::TSatelite<TLotesProduto> FLotes;
    UProduto::TSatelite<TGrupoICMS> FGrupoICMS;
    UProduto::TSatelite<TAliquotasICMS> FAliquotasICMS;
    TParticularidadesDoProduto FParticularidades;

    UProduto::TSatelite<TEstoques> FEstoques;
    UProduto::TSatelite<TSaboresDoProduto> FSabores;
    UProduto::TSatelite<TComplementosProduto> FComplementos;
    UProduto::TSatelite<TComposicaoProduto> FComposicao;
    UProduto::TSatelite<TNumerosSerieProduto> FNumerosSerie;
    UProduto::TSatelite<TInfoNutricionais> FInfoNutricionais;
    UProduto::TSatelite<TFotos> FFotos;
    UProduto::TSatelite<TGradeProduto> FGrade;
    UProduto::TSatelite<TCargaOperacional> FCargaOperacional;
    UProduto::TSatelite<TClasseProduto> FClasse;
    UProduto::TSatelite<TSubGrupoProduto> FSubGrupo;
    UProduto::TSatelite<TGrupoPisCofins> FGrupoPisCofins;

    // During a save: whether the product is a grid variant.
    bool FEhVariacao = false;
};
