#pragma once
// The order header: one row of TVdaPedido keyed by Empresa and IdPedido,
// the owner of the order's items, of the records it refers to (fiscal
// operation, payment terms, client, seller, consumer, supplier, instalment
// plan, delivery) and of its financial object. Every order kind derives
// from it; a kind gives its own financial object (CriaFinanceiro).
//
// Money on the record is floating point, as the row keeps it; the items
// and the financial object hold fixed point with four decimals, and every
// change between the two rounds to the fourth decimal, a half to even.
//
// The writes of the status operations (registration, cancelling, undoing
// a cancellation, cancelling a registration) run in one transaction: the
// caller's (under a savepoint) or one of their own; a failure in the middle
// leaves the target and the order as they were.

#include "domain/orders/UPedidoIntf.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCliente;
class TComissionado;
class TCondicaoPagto;
class TConsumidor;
class TDescontosPorClasse;
class TEntrega;
class TFinanceiro;
class TFornecedor;
class TItemPedido;
class TItensPedido;
class TMemDataSet;
class TNaturezaOperacao;
class TParcelamento;
class TPrecosDiferenciados;
class TQueryBuilder;
class TSQLConnection;

namespace UPedido {

// The company's ISSQN rate (percent) for the month of a date. The service
// notes' configuration answers it once it is built; until then the rate
// is 0 (no ISS withheld).
using TAliquotaISSQNDoMes = std::function<double(TDateTime data)>;
void SetAliquotaISSQNDoMes(TAliquotaISSQNDoMes fonte);
double AliquotaISSQNDoMes(TDateTime data);

// Recomputes the quantities and status of a consignment from its movement
// rows, once the consignments are built (they install it); nothing for an
// id of 0 or below.
using TAtualizaSituacaoCondicional = std::function<void(int32_t empresa, int32_t idPedido)>;
void SetAtualizaSituacaoCondicional(TAtualizaSituacaoCondicional atualiza);
void AtualizaSituacaoCondicional(int32_t empresa, int32_t idPedido);

// Runs the writes of one operation as one unit: inside the caller's
// transaction under a savepoint of its own (each level of nesting its own
// name, so an inner unit never replaces an outer one), else in a
// transaction of its own. A failure undoes every write of the unit and
// passes on. Every order kind's units nest through this one counter.
void EmUmaUnidade(TSQLConnection* conexao, const std::function<void()>& escreve);

// Frees an object the order owns: the owned classes stay out of this
// header.
struct TLibera {
    template <class T>
    void operator()(T* objeto) const;
};
template <class T>
using TProprio = std::unique_ptr<T, TLibera>;

// The generator of the orders of a company: "TVDAPEDIDO_EMPRESA_" + the
// company in decimal + "_GEN".
std::string GeradorPedidos(int32_t empresa);

// Whether an order in that status, made by an operation of that kind that
// moves finance or not, may be cancelled.
bool PodeCancelar(uint8_t status, uint8_t tipoOperacao, bool movimentaFinanceiro);

}  // namespace UPedido

class TPedido : public TTableRecord<TPedido>, public IPedido {
    DOV_ACTIVE_RECORD(TPedido, TTableRecord<TPedido>)
public:
    ~TPedido() override;

    // --- stored fields (TVdaPedido) ---
    int32_t Empresa = 0;
    int32_t IdPedido = 0;
    int32_t IdPedidoOrigem = 0;
    int32_t IdNatureza = 0;
    uint8_t TipoVenda = 1;
    uint8_t Status = spAguardandoRegistro;
    TDateTime Data;  // stored as the date in Data and the time of day in Hora
    int32_t IdCliente = 0;
    int32_t IdConveniado = 0;
    int32_t IdConsumidor = 0;
    TIdentBeneficiario IdentBeneficiario;  // FidelidadeDocumento, FidelidadeTelefone
    int32_t IdCondicao = 0;
    int32_t IdComissionado = 0;
    int32_t IdRegistro = 0;
    int32_t IdFornecedor = 0;
    int32_t IdTransportador = 0;
    int32_t Nota = 0;
    int32_t IdNotaEletronica = 0;
    int32_t IdNotaServico = 0;
    std::string ClienteNome = "CONSUMIDOR";
    std::string Comprador;
    std::string Inf_Adicionais;
    std::string Observacao;
    std::string ObsInterna;
    double TotalBruto = 0;
    double Frete = 0;
    double Desconto = 0;
    double TotalLiquido = 0;
    double TotalTributos = 0;
    double TotalIssRetido = 0;
    double TaxaIssRetido = 0;  // written, never read back
    double ComissaoInformada = 0;
    double Entrada = 0;
    std::string Terminal;
    bool MovimentaEstoque = false;      // read; written from the operation
    bool MovimentaEstatistica = false;  // read; written from the operation
    std::string IdRegistroPDV;
    int32_t Id_Externo = 0;
    int32_t Origem = 0;

    // --- in memory ---
    uint8_t TipoVendaCarregado = 0;
    TDateTime DataCarregada;
    int32_t IdConveniadoCarregado = 0;
    bool PermiteDescontoTerceiros = false;

    // Totals not stored.
    Currency TotalAcrescimo;
    double PercentualDesconto = 0;
    double TotalProdutos = 0;
    double TotalServicos = 0;
    double TotalTerceiros = 0;
    double TotalCargaOperacional = 0;
    double PercentualCargaOperacional = 0;
    // Quantity x each cost of the items' snapshots.
    double TotalCustoReposicao = 0;
    double TotalCustoReposicaoMedio = 0;
    double TotalCustoNota = 0;
    double TotalCustoNotaMedio = 0;
    double TotalCustoFabrica = 0;
    double TotalCustoFabricaMedio = 0;
    double TotalLucro = 0;
    double PercentualLucro = 0;
    double PercentualCusto = 0;
    double TotalPrecoCusto = 0;
    double TotalDescontoMaximo = 0;
    double PercentualDescontoMaximo = 0;

    // Change notifications, fired on the order's thread.
    std::function<void(TPedido&)> OnAlterado;
    std::function<void(TPedido&, TCliente&)> OnClienteAlterado;
    std::function<void(TPedido&, TItemPedido&)> OnItemAlterado;
    std::function<void(TPedido&, int)> OnItemRemovido;
    std::function<void(TPedido&)> OnCondicaoAlterada;
    // Called with each item merged into an existing line.
    std::vector<std::function<void(TItemPedido&)>> ItemAdicionadoListeners;

    // The row's columns; Data and Hora, PrevisaoEntrega, IdPedidoOrigem and
    // the movement flags are written by the order itself.
    static const TRecordSchema<TPedido>& Schema();

    // --- the record ---
    void AssignTo(TActiveRecord& dest) const override;
    // Defaults from the parameters, fresh owned objects; again on Limpa.
    void Initialize() override;
    // See the .cpp: the detail rows, the header, the financial record, the
    // delivery, the items, the related orders, then the change event. A
    // failure gives a new order its id 0 back and passes on.
    bool Save() override;
    // Nothing for 0 or below or the id held; no row: ERecordNotFound
    // "Pedido %d não encontrado !!!" and the order unchanged.
    void Load(int idPedido) override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    bool Validate() override { return true; }
    std::string ToString() const override;

    // --- operations the kinds override ---
    virtual Currency GetValorSubsidio();
    virtual Currency GetValorAParcelar();
    virtual Currency GetTotalAPagar();
    virtual bool MovimentaFinanceiro();
    // The kind's financial object; the base raises DovException.
    virtual std::unique_ptr<TFinanceiro> CriaFinanceiro();
    virtual bool PossuiItensAtivos();
    virtual bool PossuiValorAPagar();
    Currency GetTotalLiquido() override;
    virtual void InsereItem(std::unique_ptr<TItemPedido> item);
    virtual void AdicionaCamposGravacao(TQueryBuilder& builder);
    virtual void AdicionaCamposMovimentacao(TQueryBuilder& builder);
    virtual void CarregaCamposAdicionais(TMemDataSet& dataSet);
    virtual void ItemAlterado(TItemPedido& item);
    virtual void ItemRemovido(int index);
    virtual void ExcluiDetalhesAdicionais() {}
    virtual void SetCliente(const TCliente& cliente);
    void SetIdCliente(int32_t idCliente) override;
    virtual void SetIdCondicao(int32_t idCondicao);
    virtual void SetIdComissionado(int32_t idComissionado);
    virtual void SetStatus(uint8_t status);
    virtual void SomaItem(TItemPedido& item);
    virtual void CarregaDetalhes();
    virtual void CarregaFinanceiro() {}
    virtual void ZeraTotais();
    virtual void GravaFinanceiro() {}
    virtual void ValidaCancelamentoRegistro();
    virtual void GravaEntrega();
    virtual void GravaCabecalho();
    virtual void ExcluiPedido();
    virtual void Finaliza();
    virtual void ValidaAbertura();
    virtual void Cancela(const std::string& motivo);
    virtual void AnulaCancelamento();
    virtual void AdicionaItem(std::unique_ptr<TItemPedido> item);
    virtual void RemoveItem(TItemPedido& item);
    virtual void AlternaCancelamentoItem(TItemPedido& item);
    virtual bool PermiteAdicionarItem() { return true; }
    virtual void AjustaQuantidadeItem(TItemPedido& item) { (void)item; }
    virtual void PreparaFechamento();
    // SetCliente with the client, which the order then frees.
    virtual void AssumeCliente(std::unique_ptr<TCliente> cliente);
    virtual void DocumentoFiscalEmitido() {}
    virtual void CancelaRegistro();
    virtual bool PodeSerRegistrado(std::string& mensagem);
    virtual bool PermiteEmitirDocumentoFiscal();
    virtual void Limpa();
    virtual void CopiaPedido(TPedido& origem);
    virtual void CalculaTotais();
    virtual void AtualizaFinanceiro();

    // --- persistence ---
    // Deletes the rows a save writes again (not for a consignment turned
    // into a sale or an invoicing).
    void ExcluiDetalhes();
    void GravaPedidosRelacionados();
    void GravaConsumidor();
    void PreCadastraCliente();
    void GravaRegistro();
    void GravaStatus(uint8_t status);
    void VinculaNotaEletronica(int32_t idNotaEletronica) override;
    // The stored status of the order.
    static uint8_t LeStatus(int32_t empresa, int32_t idPedido);

    // --- in memory ---
    TItensPedido& Itens() const { return *FItens; }
    TNaturezaOperacao* GetNaturezaOperacao() override;
    TCondicaoPagto* GetCondicaoPagto() override;
    TCliente* GetCliente();
    TComissionado* GetComissionado();
    TConsumidor& GetConsumidor();
    TCliente* GetConveniado();
    TFornecedor* GetFornecedor();
    TParcelamento& GetParcelamento();
    TFinanceiro* GetFinanceiro() const { return FFinanceiro.get(); }
    TEntrega* GetEntrega() override { return FEntrega.get(); }
    TDescontosPorClasse& DescontosPorClasse() const { return *FDescontosPorClasse; }

    void SetIdFornecedor(int32_t idFornecedor);
    void SetClienteNome(const std::string& nome);
    void SetIdNatureza(int32_t idNatureza);
    void SetNaturezaOperacao(const TNaturezaOperacao& operacao);
    void SetCondicaoPagto(const TCondicaoPagto& condicao);
    void SetComissionado(const TComissionado& comissionado);
    void SetValorEntrada(double valor);
    void SetValorDesconto(double valor);
    void SetPercentualDesconto(double percentual);
    void SetTotalLiquido(double valor);
    void AplicaDescontoCliente();
    void RemovePromocoes();
    void AplicaPromocoes();
    void AgrupaItem(std::unique_ptr<TItemPedido> item);
    void DesmembraNumerosSerie(std::unique_ptr<TItemPedido> item);
    void DesmembraKit(std::unique_ptr<TItemPedido> item);
    void ItensAlterados();
    void Alterado();
    void NotificaCliente();
    void NotificaAlteracao();
    void IniciaAtualizacao();
    void FinalizaAtualizacao();
    bool Carregando() const { return FCarregando; }
    bool Atualizando() const { return FAtualizando; }

    Currency GetValorEntradaMinima();
    Currency GetValorRegistrado();
    bool ClienteConsumidor() const;
    bool PossuiDescontoAcimaDoMaximo() const;

    // --- IPedido ---
    int32_t GetIdPedido() override { return IdPedido; }
    int32_t GetEmpresa() override { return Empresa; }
    uint8_t GetStatus() override { return Status; }
    int32_t GetIdComissionado() override { return IdComissionado; }
    Currency GetValorEntrada() override { return Currency(Entrada); }
    IDestinatario* GetDestinatario() override;
    bool EhInterestadual() override;
    TPedido* GetPedido() override { return this; }
    double GetTaxaIssRetido() override { return TaxaIssRetido; }
    bool RetemISS() override;
    std::string ToString() override { return static_cast<const TPedido*>(this)->ToString(); }
    int32_t GetIdCliente() override { return IdCliente; }

protected:
    // The order's financial object, replaced by a kind.
    void SetFinanceiro(std::unique_ptr<TFinanceiro> financeiro);
    // One UPDATE of the order's TVdaPedido row (Empresa, IdPedido) setting
    // the columns; nothing in memory changes.
    void atualizaPedido(const std::vector<std::pair<std::string, Variant>>& campos);

private:
    void AdicionaCamposCondicionais(TQueryBuilder& builder);
    void ValidaCancelamento();
    void ValidaDevolucaoVinculada();
    void RegistraCancelamento();
    void ExcluiRegistroCancelamento();
    void aplicaTotalFinanceiro();
    void recalculaParcelamento();

    UPedido::TProprio<TItensPedido> FItens;
    UPedido::TProprio<TNaturezaOperacao> FNaturezaOperacao;
    UPedido::TProprio<TCondicaoPagto> FCondicaoPagto;
    UPedido::TProprio<TCliente> FCliente;
    UPedido::TProprio<TComissionado> FComissionado;
    UPedido::TProprio<TDescontosPorClasse> FDescontosPorClasse;
    UPedido::TProprio<TFinanceiro> FFinanceiro;
    UPedido::TProprio<TEntrega> FEntrega;
    UPedido::TProprio<TConsumidor> FConsumidor;
    UPedido::TProprio<TCliente> FConveniado;
    UPedido::TProprio<TFornecedor> FFornecedor;
    UPedido::TProprio<TParcelamento> FParcelamento;
    UPedido::TProprio<TPrecosDiferenciados> FPrecosDiferenciados;
    bool FCarregando = false;
    bool FAtualizando = false;
    // During Save: the order had no id when the save began, and (inside an
    // import) no movement of its id was stored before its items were written.
    bool FGravandoNovo = false;
    bool FSoMovimentosDaGravacao = false;
};
