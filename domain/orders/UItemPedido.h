#pragma once
// The items of an order. TItemPedido is one product line with its
// quantity, price, discount, surcharge and derived values, stored as one
// row of TEstProdutoMovimento; TItensPedido is the order's collection of
// them, which loads them, numbers them, totals them, spreads an order
// discount over them, applies price lists and promotions, checks them and
// writes them when the order is saved. Both see the order only through
// IPedido.
//
// Money: Desconto, Acrescimo and DescontoEmBaixa are fixed point with four
// decimals, the gross and net totals too; prices, quantities and percents
// are floating point. The gross total is Qtde x Valor rounded to cents by
// ABNT NBR 5891 (a kept digit followed by exactly 5 goes to even, by more
// goes up); "rounded" elsewhere is to the nearest with a half to even, and
// "truncated" cuts after the decimals.

#include "domain/masterdata/UCustos.h"
#include "domain/orders/UPedidoIntf.h"
#include "foundation/DovActiveCollection.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCliente;
class TComissoesDoItem;
class TComposicaoItem;
class TCondicaoPagto;
class TItemPedidoDefensivos;
class TItensPedido;
class TNaturezaOperacao;
class TPrecosDiferenciados;
class TProduto;
class TTributacaoItem;

namespace UItemPedido {
// Frees a satellite of the item: the satellites' classes stay out of this
// header.
struct TLibera {
    template <class T>
    void operator()(T* objeto) const;
};
template <class T>
using TSatelite = std::unique_ptr<T, TLibera>;
}  // namespace UItemPedido

// An item the order may not take, or an order whose items may not be
// written as they stand.
class EItemInvalido : public DovException {
public:
    using DovException::DovException;
};

// The stock-movement kind written for an order of the operation's kind
// (TipoOperacao); kinds without a movement of their own give 0.
uint8_t TipoMovimentoDoPedido(uint8_t tipoOperacao);

class TItemPedido : public TTableRecord<TItemPedido>, public IItemPedido {
    DOV_ACTIVE_RECORD(TItemPedido, TTableRecord<TItemPedido>)
public:
    ~TItemPedido() override;

    int32_t Numero = 0;  // 1-based position in the collection
    int32_t IdMovimento = 0;
    uint8_t IdTipoMovimento = 0;
    int32_t IdProduto = 0;
    std::string Descricao;
    std::string Complemento;
    std::string InfoAdicionais;
    TDateTime Data;  // stored as the date in Data and the time in Hora
    double Qtde = 0;
    double QtdeEmbalagem = 0;
    double QtdeEntregue = 0;
    double QtdeEntregueNaVenda = 0;
    double QtdeDevolvida = 0;
    double QtdeCancelada = 0;
    double QtdeRetornada = 0;  // read only
    double QtdeFaturada = 0;   // read only
    double ValorTabela = 0;    // reference price chosen by the operation
    double PrecoComAcrescimo = 0;
    double Valor = 0;  // unit price
    double UnitarioLiquido = 0;
    Currency Desconto;
    double PercentualDesconto = 0;
    char TipoDesconto = ' ';  // 'V' kept as a value, 'P' kept as a percent, ' ' none
    Currency Acrescimo;
    double PercentualAcrescimo = 0;
    bool AcrescimoEmValor = false;
    Currency DescontoEmBaixa;  // read only
    bool PrecoEditado = false;
    bool PromocaoAplicada = false;
    bool Garantia = false;
    bool Valido = true;
    bool Cancelado = false;
    bool Componente = false;
    bool MovimentaEstoque = false;
    std::string NumeroDeSerie;
    std::vector<std::string> NumerosSerie;
    int32_t IdPedidoOrigem = 0;
    int32_t IdMovimentoOrigem = 0;
    int32_t IdLocacao = 0;
    int32_t IdAlmox = 0;
    int32_t IdExpedicaoPesagem = 0;
    int32_t IdResponsavel = 0;
    double PontoEquilibrio = 0;
    double MargemContribuicao = 0;
    TCustoProduto Custo;
    double Custo_Terceiros = 0;
    TItensPedido* Itens = nullptr;  // the owning collection (not owned)
    bool Atualizando = false;
    bool ForcaPreco = false;
    // The quantity the item held when it was loaded.
    double QtdeCarregada = 0;

    // The movement row's columns as the order-items query reads them
    // ("item_" before each name) and as the item writes them.
    static const TRecordSchema<TItemPedido>& Schema();

    // An item of the product (owned from now on) and quantity, its
    // description, packaging, information and retail price taken from the
    // product; a kit product gets its components.
    static std::unique_ptr<TItemPedido> CreateProduto(std::unique_ptr<TProduto> produto, double quantidade);
    static std::unique_ptr<TItemPedido> CreateCopia(const TItemPedido& outro);

    // A new product record, the default location, a commission list bound
    // to the item, dated now, valid.
    void Initialize() override;
    void AssignTo(TActiveRecord& dest) const override;
    // The product of that id, unless it is the item's already; the price
    // is left alone.
    void Load(int idProduto) override;
    // One row of the order-items query: the product's columns and the
    // item's under "item_".
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The movement row of the owning order (EMovimentoEstoqueInvalido, of
    // the stock model, "Id
    // do Pedido não está definido!" without one), a new item drawing its
    // id from "TEstProdutoMovimento_Gen"; then the kit's components, the
    // commissions and the pesticide prescriptions.
    bool Save() override;
    // "%d - %s" with the product and the description; a serial-numbered
    // product shows "description (serial)".
    std::string ToString() const override;

    // Hooks of the order kinds.
    virtual void CarregaCamposAdicionais(TMemDataSet& dataSet) { (void)dataSet; }
    virtual void AdicionaCamposGravacao(TQueryBuilder& builder) { (void)builder; }
    virtual void AposCarregar() {}
    virtual Currency GetValorDescontoMaximo();
    virtual int32_t GetIdTributacao();
    virtual bool EmPromocao();
    // Deletes the commissions and the movement row, and audits it.
    virtual void Exclui();
    virtual void AtualizaPreco();
    virtual void Recalcula();
    // The product's stock balances.
    virtual void CarregaEstoque();
    // The taxes of the item in memory: the tax record follows the net
    // total; a record typed by hand keeps its values.
    virtual void CalculaTributos();

    // Description, product, packaging and information from the product,
    // the price its retail price.
    void CopiaDoProduto(TProduto& produto);
    void SetQuantidade(double valor);
    // Rounded by ABNT NBR 5891 to the item's price decimals; typed by hand.
    void SetValorUnitario(double valor);
    void SetValorDesconto(Currency valor);
    void SetPercentualDesconto(double percentual);
    void LimpaDesconto(bool forcar);
    void RestauraPreco();
    // The price by the operation, the surcharge, the promotion and the
    // cash discount; each argument the order's when not given.
    void AplicaRegrasPreco(TNaturezaOperacao* operacao = nullptr, TCondicaoPagto* condicao = nullptr,
                           TCliente* cliente = nullptr);
    void VerificaPromocao(TCondicaoPagto* condicao);
    void IniciaAtualizacao() { Atualizando = true; }
    void FinalizaAtualizacao();
    void NotificaAlteracao();
    void SetCancelado(bool valor);

    Currency GetValorTotal() const;
    Currency GetValorTotalLiquido() const;
    double GetDescontoMaximo();
    double GetPercentualDescontoVista();
    Currency ValorDescontoExcedente();
    double GetValorTributos();
    Currency GetValorIssRetido();
    bool TemSaldoEstoque();
    bool PermiteEditarPreco();
    int GetDecimais();
    bool EstaCancelado() const { return Cancelado || !Valido; }
    bool EhKit() const;
    bool MovimentaEstoqueNaGravacao();

    TProduto& Produto() const { return *FProduto; }
    TComissoesDoItem& GetComissoes();
    TComposicaoItem& GetComposicao();
    bool TemComposicao() const { return FComposicao != nullptr; }
    TItemPedidoDefensivos& Defensivos() const { return *FDefensivos; }
    TTributacaoItem& GetTributacao();
    // The owning order; none for an item of no collection.
    IPedido* Pedido() const;

    // --- IItemPedido ---
    int32_t GetIdPedido() override;
    int32_t GetIdMovimento() override { return IdMovimento; }
    int32_t GetEmpresa() override;
    int32_t GetIdProduto() override { return IdProduto; }
    std::string GetDescricao() override { return Descricao; }
    double GetQuantidade() override { return Qtde; }
    double GetValorUnitario() override { return Valor; }
    uint8_t GetFinalidadeGrupo() override;
    uint8_t GetTipoSubGrupo() override;
    Currency GetValorDesconto() override { return Desconto; }
    Currency GetValorAcrescimo() override { return Acrescimo; }

protected:
    void AdicionaCampos(TQueryBuilder& builder) override;

private:
    // Gives the product the sub-group another item of the same order has
    // read already, when they share it.
    void subGrupoDoPedido();
    void gravaMovimento();
    TNaturezaOperacao* operacao() const;
    TCondicaoPagto* condicao() const;
    TCliente* cliente() const;

    UItemPedido::TSatelite<TProduto> FProduto;
    UItemPedido::TSatelite<TComissoesDoItem> FComissoes;
    UItemPedido::TSatelite<TComposicaoItem> FComposicao;
    UItemPedido::TSatelite<TItemPedidoDefensivos> FDefensivos;
    UItemPedido::TSatelite<TTributacaoItem> FTributacao;
};

// The totals of one kind of items.
struct TTotaisProdutosServicos {
    std::string Descricao;
    Currency Total;
    Currency Desconto;
    double PercentualDesconto = 0;
    Currency DescontoMaximo;
    Currency Liquido;
    Currency Garantia;
    int Quantidade = 0;
    uint8_t Tipo = 0;  // 1 products, 2 services, 3 goods and services on behalf of others
};

class TItensPedido : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TItensPedido, TActiveCollection)
public:
    ~TItensPedido() override;

    IPedido* Pedido = nullptr;
    bool Atualizando = false;
    std::function<void(TItemPedido&)> OnItemAdicionado;
    std::function<void(TItensPedido&)> OnAlterado;
    // Called once with the former index of each item taken out of the list
    // one by one (Remove, Delete), outside a bracket.
    std::function<void(int index)> OnItemRemovido;
    TPrecosDiferenciados* PrecosDiferenciados = nullptr;  // the client's price list last applied (not owned)
    Currency TotalQuantidade;
    int QuantidadeItens = 0;
    bool PossuiDescontoAcimaDoMaximo = false;
    bool VendaAbaixoDoPontoEquilibrio = false;

    // An empty collection of the order.
    static std::unique_ptr<TItensPedido> Create(IPedido* pedido);
    void Initialize() override;

    // The order's items of the current company, components under their kit.
    void Carrega(int32_t idPedido);
    TItemPedido* GetItem(int index) const { return Item<TItemPedido>(index); }
    // ERecordNotFound "Item não encontrado! IdMovimento %d" when none.
    TItemPedido& GetItemPorMovimento(int32_t idMovimento) const;
    TItemPedido* LocalizaProduto(int32_t idProduto) const;
    // Gives the item's product the sub-group an item of this order has read
    // already when they share it and the product holds none (no reading).
    void CompartilhaSubGrupo(TItemPedido& item) const;
    // The item joins the order: priced outside a bracket, given the price
    // list, numbered, totalled.
    int Adiciona(std::unique_ptr<TItemPedido> item);
    int Add(std::unique_ptr<TActiveRecord> item) override;
    // Renumbers and notifies: OnItemRemovido, then OnAlterado.
    int Remove(TActiveRecord* item) override;
    // As Remove of the item at index (the list's own Delete would take the
    // item out without renumbering or notifying).
    void Delete(int index);
    // Inside a bracket: cleared, then a copy of every item of the other
    // collection.
    void Assign(const TActiveCollection* source) override;
    void IniciaAtualizacao() { Atualizando = true; }
    void FinalizaAtualizacao();
    void Atualiza();
    void NotificaAlteracao();
    void ZeraTotais();
    bool Recalcula();

    TTotaisProdutosServicos Totaliza() const;
    TTotaisProdutosServicos TotalizaServicos() const;
    TTotaisProdutosServicos TotalizaTerceiros() const;
    Currency TotalDescontoVista() const;
    Currency TotalDescontavel() const;
    Currency TotalDescontoMaximo() const;
    Currency TotalEmPromocao() const;
    Currency BaseDesconto() const;

    // Spreads an order discount over the items, cut to cents item by item,
    // the last eligible item taking the rest.
    void AplicaDesconto(Currency valor, Currency base, Currency descontoMaximo);
    void AplicaDescontoCliente(double percentual);
    void LimpaDescontos(bool forcar);
    void LimpaDescontosProdutos();
    void VerificaDescontoMaximo();
    void AtualizaPrecos();
    void ForcaRepreco(bool valor);
    void AplicaPrecosDiferenciados(TPrecosDiferenciados* lista);
    void AplicaPrecoDiferenciado(TItemPedido& item);
    void RestauraPrecos();
    void AplicaPromocoes();
    void RemovePromocoes();
    void MarcaPromocoes();
    void DefineComissionado(const class TComissionado& comissionado);
    void CalculaTributos();
    // EItemInvalido with the first rule the item breaks.
    void ValidaItem(TItemPedido& item);
    void PreparaGravacao();
    void Grava();
    // Only for an expedition: DovException when a movement it comes from
    // would be left with a negative quantity to withdraw.
    void ValidaExpedicao();
    // Deletes the order's movement rows outside location 99.
    void ExcluiMovimentos();
    // 2 for a future delivery, else the order's delivery kind.
    uint8_t TipoEntrega() const;

    // The status of the order's movement rows and batch rows, by the kind
    // of the order: registered at a cash register, unregistered, cancelled
    // (the serial numbers sold become free again) and restored. Cancelling
    // and restoring need the order's id (EMovimentoEstoqueInvalido "Id do
    // Pedido não está definido!").
    void Registra(int32_t idRegistro);
    void CancelaRegistro();
    void CancelaMovimentos();
    void AnulaCancelamento();
    void DevolveNumerosSerie();

private:
    void descontoVista(Currency valor, Currency base);
    void descontoSimples(Currency valor);
    void renumera();
    uint8_t tipoOperacao() const;
    void exigeIdPedido() const;
    // Runs sql with the order's company and id bound to :Empresa and :IdPedido.
    void atualizaLinhas(const std::string& sql);
};
