/*
 * Carries a sale from its payment set-up to its stored row, adds the rules of quotes, future
 * deliveries and dispatches, and picks the class that stands for each order kind.
 * PreparaFechamento fills the receipt from the installments and the payment terms, Validate checks
 * it against the client's permissions, and the save hooks write the sale's columns, payment forms
 * and rental contract once the order has its id. Finaliza then settles the quotes the sale came
 * from and announces the sale. The factory at the end reads an order's kind first, because the
 * class must be known before the order can be loaded.
 */
#include "domain/orders/UPedidoVenda.h"

#include "domain/finance/UCheque.h"
#include "domain/finance/UContaReceber.h"
#include "domain/finance/UTransacaoCartao.h"
#include "domain/finance/UTransacaoFinanceira.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UClienteRec.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UModuloSistema.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/orders/UCondicaoPagto.h"
#include "domain/orders/UDevolucaoCompra.h"
#include "domain/orders/UDevolucaoVenda.h"
#include "domain/orders/UEntrega.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/ULocacao.h"
#include "domain/orders/UOrdemServico.h"
#include "domain/orders/UParcelamento.h"
#include "domain/orders/UPedidoCompra.h"
#include "domain/orders/UPedidoCondicional.h"
#include "domain/orders/UPedidoCondicionalFaturamento.h"
#include "domain/orders/URecebimentoPedido.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovMath.h"
#include "foundation/DovMessages.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <functional>
#include <utility>

namespace {

bool ligado(TParametroEnum parametro) { return Parametro(parametro).AsBoolean(); }
int inteiro(TParametroEnum parametro) { return Parametro(parametro).AsInteger(); }

constexpr int ModuloRegistradora = 27;
constexpr int ModuloEntregaFutura = 29;
constexpr int ModuloLocacao = 33;
constexpr uint8_t FinalidadeLocacao = 7;
constexpr uint8_t FormaCrediario = fpCrediario;
constexpr uint8_t FormaCheque = fpCheque;

}  // namespace

// ---------------------------------------------------------------------------
// TPedidoVenda

TPedidoVenda::~TPedidoVenda() = default;

// The sale's own columns of the order's row, built once on first use and shared by LoadFromDataSet
// and AdicionaCamposGravacao, so a column added here is both read and, unless it is read-only,
// written.
const TRecordSchema<TPedidoVenda>& TPedidoVenda::SchemaVenda() {
    using V = TPedidoVenda;
    // The empty setters of the two key columns keep a load from touching the key.
    // Expedicao_Controla is uneven on purpose of its lambdas: reading fills the member, but
    // writing takes the answer of ControlaExpedicao(), so the member's value does not reach the
    // row.
    static const TRecordSchema<V> schema{
        "TVdaPedido",
        // The header's key, which the header itself reads and writes.
        {ColFn<V>("Empresa", [](V& v) { return v.Empresa; }, [](V&, const Variant&) {}, uint32_t(Key | ReadOnly)),
         ColFn<V>("IdPedido", [](V& v) { return v.IdPedido; }, [](V&, const Variant&) {}, uint32_t(Key | ReadOnly)),
         Col("Cupom", &V::Cupom),
         Col("NumeroCaixa", &V::NumeroCaixa, ReadOnly | Optional),
         Col("NumeroCOO", &V::NumeroCOO, ReadOnly | Optional),
         Col("IdVendedorExterno", &V::IdVendedorExterno),
         Col("Expedicao_IdForma", &V::Expedicao_IdForma),
         ColFn<V>("Expedicao_Controla", [](V& v) { return v.ControlaExpedicao(); },
                  [](V& v, const Variant& valor) { v.Expedicao_Controla = DovPersistent::TextIsTrue(VarToStr(valor)); }),
         Col("Expedicao_Situacao", &V::Expedicao_Situacao, ReadOnly | Optional)}};
    return schema;
}

// The sale owns the consignment from now on. A null pointer turns Save back into the plain order
// save.
void TPedidoVenda::SetCondicionalFaturado(std::unique_ptr<TPedido> consignacao) {
    FCondicionalFaturado = std::move(consignacao);
}

void TPedidoVenda::AssignTo(TActiveRecord& dest) const {
    TPedido::AssignTo(dest);
    // A destination that is not a sale keeps just the part TPedido copied. The rental contract and
    // the consignment to settle are not copied here.
    auto* outra = dynamic_cast<TPedidoVenda*>(&dest);
    if (outra == nullptr) {
        return;
    }
    outra->NumeroCaixa = NumeroCaixa;
    outra->NumeroCOO = NumeroCOO;
    outra->Cupom = Cupom;
    outra->IdVendedorExterno = IdVendedorExterno;
    outra->Expedicao_IdForma = Expedicao_IdForma;
    outra->Expedicao_Controla = Expedicao_Controla;
    outra->Expedicao_Situacao = Expedicao_Situacao;
    outra->OrcamentosOrigem = OrcamentosOrigem;
}

bool TPedidoVenda::Save() {
    if (!FCondicionalFaturado) {
        return TPedido::Save();
    }
    // The consignment is settled inside the sale's own unit: a sale that
    // fails to save leaves the consignment open, in the target and here.
    TPedido& consignacao = *FCondicionalFaturado;
    // BaixaCondicional changes the status in memory, which undoing the database work does not
    // restore; the old value is kept for the catch below.
    const uint8_t statusAnterior = consignacao.Status;
    bool gravou = false;
    try {
        UPedido::EmUmaUnidade(Connection(), [&] {
            BaixaCondicional(consignacao);
            gravou = TPedido::Save();
        });
    } catch (...) {
        consignacao.Status = statusAnterior;
        throw;
    }
    return gravou;
}

void TPedidoVenda::LoadFromDataSet(TMemDataSet& dataSet) {
    TPedido::LoadFromDataSet(dataSet);
    DovTableRecord::LoadColumns(SchemaVenda(), dataSet, this);
}

// The argument points to one of the client's permission flags, so a single test serves both credit
// and cheque. Without a client the answer is no.
bool TPedidoVenda::clientePermite(bool TCliente::*forma) {
    TCliente* cliente = GetCliente();
    return cliente != nullptr && cliente->*forma;
}

// The checks run in a fixed order and the first one that fails ends the validation. The discount
// message is only a warning: the sale goes on to the next check.
bool TPedidoVenda::Validate() {
    if (PossuiDescontoAcimaDoMaximo() && inteiro(TParametroEnum::VdaModeloFechamento) == 2) {
        Mensagem("Há produto com desconto superior ao máximo permitido !!!", mkWarning, 0);
    }
    TCondicaoPagto* condicao = GetCondicaoPagto();
    if (condicao != nullptr && (condicao->Tipo == tcMensal || condicao->Tipo == tcParcelado ||
                                condicao->Tipo == tcPeriodico) &&
        condicao->FormaPrincipal != fpCartao) {
        // Compared after rounding to cents, so floating-point residue does not matter. For 100.00
        // to be split, three installments of 33.33 add up to 99.99; the difference of 0.01 refuses
        // the sale.
        const double diferenca = GetValorAParcelar().ToDouble() - GetParcelamento().ValorTotal;
        if (RoundDecimals(diferenca, 2) != 0) {
            Mensagem("O Total das parcelas não confere com o total parcelado", mkWarning, 0);
            return false;
        }
    }
    TNaturezaOperacao* operacao = GetNaturezaOperacao();
    // An operation that moves no finance skips the client's credit and cheque permissions.
    if (operacao == nullptr || !operacao->MovimentaFinanceiro) {
        return true;
    }
    TRecebimentoPedido* recebimento = GetRecebimento();
    if (recebimento == nullptr) {
        return true;
    }
    if (recebimento->Crediario().GetTotal() > 0 && !clientePermite(&TCliente::FormaCrediario)) {
        Mensagem("Cliente não autorizado para compra no Crediário !!!", mkWarning, 0);
        return false;
    }
    if (recebimento->ChequesRecebidos().Total > Currency(0) && !clientePermite(&TCliente::FormaCheque)) {
        Mensagem("Cliente não autorizado para compra no Cheque !!!", mkWarning, 0);
        return false;
    }
    return true;
}

// GetRecebimento finds this object by its class. A derived kind that makes another class of
// financial object gets null there, which is why the callers test for it.
std::unique_ptr<TFinanceiro> TPedidoVenda::CriaFinanceiro() {
    auto recebimento = TRecebimentoPedido::Create();
    recebimento->Dono = static_cast<TPedido*>(this);
    return recebimento;
}

// The order's columns go in first, then those of the sale's schema that can be written.
void TPedidoVenda::AdicionaCamposGravacao(TQueryBuilder& builder) {
    TPedido::AdicionaCamposGravacao(builder);
    for (const TColumnDef& coluna : SchemaVenda().Columns) {
        if (coluna.Writes()) {
            DovTableRecord::AddColumn(builder, coluna, this);
        }
    }
}

TRecebimentoPedido* TPedidoVenda::GetRecebimento() {
    auto* recebimento = dynamic_cast<TRecebimentoPedido*>(GetFinanceiro());
    if (recebimento == nullptr) {
        return nullptr;
    }
    // Refreshed on each call, so the receipt follows a change of client or client name made since
    // the last one.
    recebimento->PelaRegistradora = ModuloAtivo(ModuloRegistradora);
    recebimento->SetCliente(ClienteRec(IdCliente, ClienteNome, ""));
    return recebimento;
}

void TPedidoVenda::CarregaFinanceiro() {
    TRecebimentoPedido* recebimento = GetRecebimento();
    if (recebimento == nullptr) {
        return;
    }
    recebimento->IdPedido = IdPedido;
    // A registered order takes its forms from the registration, by IdRegistro. The qualified call
    // picks the base class's loader rather than the one of TRecebimentoPedido, which goes by the
    // order's id.
    if (Status == spRegistrada) {
        // The forms of the registration, as finance wrote them.
        recebimento->TRecebimento::CarregaFormas(IdRegistro);
        return;
    }
    // Emptied first so that forms from an earlier load are not mixed with the ones read now.
    recebimento->Limpa();
    if (MovimentaFinanceiro()) {
        recebimento->CarregaFormas(IdPedido);
    } else {
        // With no finance to move there are no forms to read; the whole net total is held as the
        // amount without finance.
        recebimento->ValorSemFinanceiro = GetTotalLiquido();
    }
}

void TPedidoVenda::GravaFinanceiro() {
    TRecebimentoPedido* recebimento = GetRecebimento();
    if (recebimento == nullptr) {
        return;
    }
    // A new order draws its id during the save, so the receipt may still hold the old one.
    recebimento->IdPedido = IdPedido;
    recebimento->GravaFormas();
}

void TPedidoVenda::GravaEntrega() {
    TPedido::GravaEntrega();
    // The contract is written only when the sale has a rental item that is not cancelled.
    if (!TemItemLocacao()) {
        return;
    }
    // The contract built on this sale goes with it as it is: a new order has
    // only now drawn the id the contract must take, so it is not read again.
    TLocacao* locacao = FLocacao ? FLocacao.get() : GetLocacao();
    // With the ids equal, a later GetLocacao keeps this contract instead of reading another over
    // it.
    locacao->IdPedido = IdPedido;
    locacao->Save();
}

// Defined here because delete needs the complete TLocacao, which this file includes.
void TPedidoVenda::TApagaLocacao::operator()(TLocacao* locacao) const { delete locacao; }

// Keeps one contract per order id and reads again when the id has changed. The sale owns the
// result, and a pointer taken earlier is dead once a new contract replaces it.
TLocacao* TPedidoVenda::GetLocacao() {
    if (!FLocacao || FLocacao->IdPedido != IdPedido) {
        // A fresh contract each time: reading over the last one would keep
        // another order's contract for an order that has none.
        FLocacao.reset(TLocacao::Create().release());
        FLocacao->CarregaDoPedido(IdPedido);
        // Set whether or not the order had a contract, so that the next call recognises this one
        // and does not read again.
        FLocacao->IdPedido = IdPedido;
    }
    return FLocacao.get();
}

// The event goes out last, when the order is finalised and its quotes are settled. It only carries
// a pointer to the sale, which stays with its owner.
void TPedidoVenda::Finaliza() {
    TPedido::Finaliza();
    LiquidaOrcamentos(OrcamentosOrigem, Empresa);
    auto evento = std::make_unique<TEventoVendaFinalizada>();
    evento->Venda = this;
    EventBus().Publish(std::move(evento));
}

// Rebuilds the receipt from nothing: the amount to pay, then credit installments and cheques, then
// the card, then any Pix charge that was kept. Repeating it does not double the forms, since the
// receipt is emptied before it is filled.
void TPedidoVenda::PreparaFechamento() {
    TPedido::PreparaFechamento();
    TRecebimentoPedido* recebimento = GetRecebimento();
    if (recebimento == nullptr) {
        return;
    }
    std::unique_ptr<TTransacoesFinanceiras> mantidas;
    TTransacoesFinanceiras& transacoes = recebimento->Transacoes();
    if (transacoes.PossuiCobrancaPix()) {
        if (Mensagem(SysUtils::Format("Existe uma cobrança Pix no valor de R$ %.2f deseja cancelar?",
                                      {transacoes.TotalPix}),
                     mkQuestion, 0)) {
            transacoes.CancelaCobrancasPix();
        } else {
            // Limpa below would lose the transactions, so when the user keeps the Pix charge they
            // are copied first and put back at the end.
            mantidas = TTransacoesFinanceiras::CreateCopia(transacoes);
        }
    }
    recebimento->Limpa();
    recebimento->Valor = GetTotalAPagar();
    TParcelamento& parcelamento = GetParcelamento();
    for (int i = 0; i < parcelamento.Count(); ++i) {
        const TParcela& parcela = parcelamento.GetParcela(i);
        // Only credit and cheque installments become entries here; the other forms add nothing in
        // this loop.
        if (parcela.Forma == FormaCrediario) {
            recebimento->Crediario().Adiciona(
                TParcelaReceber::CreateVencimentoValor(parcela.Vencimento, Currency(parcela.Valor)));
        } else if (parcela.Forma == FormaCheque) {
            auto cheque = TCheque::Create();
            cheque->SetVencimento(parcela.Vencimento);
            cheque->Valor = parcela.Valor;
            // With the consumer client the cheque is marked as a third party's.
            cheque->Terceiro = ClienteConsumidor();
            if (TCliente* cliente = GetCliente()) {
                cheque->SetTitular(*cliente);
            }
            recebimento->ChequesRecebidos().Adiciona(std::move(cheque));
        }
    }
    TCondicaoPagto* condicao = GetCondicaoPagto();
    if (condicao != nullptr && condicao->FormaPrincipal == fpCartao) {
        // The card takes the net total less the down payment as one transaction, divided by its
        // installment count rather than entered once per installment: 150.00 with 30.00 down gives
        // a single 120.00.
        auto cartao = TTransacaoCartao::CreateValor(1, (GetTotalLiquido() - Currency(Entrada)).ToDouble());
        cartao->SetQtdeParcela(condicao->QtdeParcela);
        recebimento->Cartoes().Adiciona(std::move(cartao));
    }
    if (mantidas) {
        for (int i = 0; i < mantidas->Count(); ++i) {
            // An empty object of the transaction's own class is added first and filled by AssignTo
            // afterwards, so a derived transaction keeps its class and its fields.
            recebimento->Transacoes().Adiciona(
                std::unique_ptr<TTransacaoFinanceira>(static_cast<TTransacaoFinanceira*>(
                    mantidas->GetTransacao(i).ClassType()->Create().release())));
            mantidas->GetTransacao(i).AssignTo(
                recebimento->Transacoes().GetTransacao(recebimento->Transacoes().Count() - 1));
        }
        // The entries were still empty when they were added, so the totals have to be worked out
        // again from the filled ones.
        recebimento->Transacoes().RecalculaTotais();
    }
    // Must come after all the forms are in place, because the cash amount is what they leave over.
    AtualizaFinanceiro();
}

void TPedidoVenda::CopiaPedido(TPedido& origem) {
    TPedido::CopiaPedido(origem);
    // Applies when the source is itself a sale. It takes fewer fields than AssignTo: the external
    // seller, the dispatch data and the source quotes are not copied here.
    if (auto* venda = dynamic_cast<TPedidoVenda*>(&origem)) {
        Cupom = venda->Cupom;
        NumeroCaixa = venda->NumeroCaixa;
        NumeroCOO = venda->NumeroCOO;
    }
}

// Gives cash the part of the net total that the other forms listed below do not cover. It does so
// only when the payment terms have bit 2 of Finalizadoras set and RegCentralizada is on; otherwise
// the cash amount stays as the base left it.
void TPedidoVenda::AtualizaFinanceiro() {
    TPedido::AtualizaFinanceiro();
    TCondicaoPagto* condicao = GetCondicaoPagto();
    TRecebimentoPedido* recebimento = dynamic_cast<TRecebimentoPedido*>(GetFinanceiro());
    if (condicao == nullptr || recebimento == nullptr || (condicao->Finalizadoras & 2) == 0 ||
        !ligado(TParametroEnum::RegCentralizada)) {
        return;
    }
    // A net total of 200.00 with 120.00 on card and 50.00 on credit leaves 30.00 in cash.
    recebimento->SetValorDinheiro(GetTotalLiquido() - recebimento->ValorConvenio - recebimento->ValorSemFinanceiro -
                                  recebimento->Cartoes().Total - Currency(recebimento->Crediario().GetTotal()) -
                                  recebimento->ChequesRecebidos().Total);
}

// Delivery type 1 is enough by itself, even with the module off. Otherwise the module must be
// active and the fiscal operation must be one of the two dispatch kinds. The answer is stored with
// each write of the sale.
bool TPedidoVenda::ControlaExpedicao() {
    if (GetEntrega() != nullptr && GetEntrega()->TipoEntrega == 1) {
        return true;
    }
    TNaturezaOperacao* operacao = GetNaturezaOperacao();
    return ModuloAtivo(ModuloEntregaFutura) && operacao != nullptr &&
           (operacao->TipoOperacao == tvExpedicao || operacao->TipoOperacao == tvExpedicaoBalanca);
}

// One item of the rental purpose that is not cancelled is enough. With the module off the items
// are not looked at.
bool TPedidoVenda::TemItemLocacao() {
    if (!ModuloAtivo(ModuloLocacao)) {
        return false;
    }
    TItensPedido& itens = Itens();
    for (int i = 0; i < itens.Count(); ++i) {
        TItemPedido& item = *itens.GetItem(i);
        if (!item.Cancelado && item.GetFinalidadeGrupo() == FinalidadeLocacao) {
            return true;
        }
    }
    return false;
}

// The client record wins over the name typed on the order, which is used, with an empty document,
// only when there is no client.
TIdentificacaoCliente TPedidoVenda::GetIdentificacaoCliente() {
    TCliente* cliente = GetCliente();
    if (cliente == nullptr) {
        return {ClienteNome, {}};
    }
    return {cliente->Nome, cliente->CPFCNPJ};
}

// ---------------------------------------------------------------------------
// Quotes, future deliveries, dispatches

void LiquidaOrcamentos(const std::vector<int32_t>& orcamentos, int32_t empresa) {
    // One update for each quote, whatever its present status. An empty list does nothing, and an
    // id that matches no row passes without an error.
    for (int32_t orcamento : orcamentos) {
        IQueryPtr q = NewQuery();
        q->SQL().SetText("UPDATE TVdaPedido SET Status = :Status WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
        q->ParamByName("Status").SetAsInteger(spBaixada);
        q->ParamByName("Empresa").SetAsInteger(empresa);
        q->ParamByName("IdPedido").SetAsInteger(orcamento);
        q->ExecSQL();
    }
}

void TOrcamento::AssignTo(TActiveRecord& dest) const {
    TPedido::AssignTo(dest);
    // The list of source quotes reaches another quote only; other order kinds get just the order's
    // part.
    if (auto* outro = dynamic_cast<TOrcamento*>(&dest)) {
        outro->OrcamentosOrigem = OrcamentosOrigem;
    }
}

void TOrcamento::Initialize() {
    TPedido::Initialize();
    TipoVenda = tvOrcamento;
    TPedido::SetStatus(spPendente);
}

std::unique_ptr<TFinanceiro> TOrcamento::CriaFinanceiro() {
    auto recebimento = TRecebimentoPedido::Create();
    recebimento->Dono = this;
    return recebimento;
}

// A quote must never wait for the cash register or be registered. The exception comes before the
// base call, so a refused change leaves the status as it was.
void TOrcamento::SetStatus(uint8_t status) {
    if (status == spAguardandoRegistro) {
        throw DovException("Orçamento não pode entrar no status \"Aguardando Registro\"");
    }
    if (status == spRegistrada) {
        throw DovException("Orçamento não pode entrar no status \"Registrado\"");
    }
    TPedido::SetStatus(status);
}

// A quote may itself be made from earlier quotes, which are settled with it.
void TOrcamento::Finaliza() {
    TPedido::Finaliza();
    LiquidaOrcamentos(OrcamentosOrigem, Empresa);
}

// The base check runs first, so an order that may not be opened is refused by its exception before
// its prices are touched. Promotions are marked last, after any discounts have been cleared, and
// whether or not prices were adjusted.
void TOrcamento::ValidaAbertura() {
    TPedido::ValidaAbertura();
    if (ligado(TParametroEnum::OrcAtualizaPreco)) {
        AjustaPrecosVencidos();
    }
    Itens().MarcaPromocoes();
}

void TOrcamento::AjustaPrecosVencidos() {
    // Dates count in days, so the validity is subtracted directly from the server's time. With a
    // validity of 10, a quote made 3 days ago is still valid and one made 12 days ago is not.
    const bool dentroDaValidade =
        double(Data) > double(ServerNow()) - double(inteiro(TParametroEnum::OrcValidade));
    // OrcAposExceder spares quotes that are still valid; with it off, the prices are adjusted at
    // any age.
    if (ligado(TParametroEnum::OrcAposExceder) && dentroDaValidade) {
        return;
    }
    AjustaPrecos();
}

// Drops both the discounts of the products and the discount of the whole order. When OrcPergunta
// is on and the user declines, neither is changed.
void TOrcamento::AjustaPrecos() {
    if (ligado(TParametroEnum::OrcPergunta) && !Confirma("Ajustar os preços dos produtos ?")) {
        return;
    }
    Itens().LimpaDescontosProdutos();
    SetValorDesconto(0);
}

void TOrcamento::CopiaPedido(TPedido& origem) {
    TPedido::CopiaPedido(origem);
    // A quote copied from a sale inherits the quotes that sale came from, so finalising the copy
    // settles them too.
    if (auto* venda = dynamic_cast<TPedidoVenda*>(&origem)) {
        OrcamentosOrigem = venda->OrcamentosOrigem;
    }
}

void TVendaEntregaFutura::Initialize() {
    TPedidoVenda::Initialize();
    TipoVenda = tvEntregaFutura;
}

bool TVendaEntregaFutura::Validate() {
    // The sale's checks run first, so their messages appear even when the consumer client is
    // refused next.
    const bool valido = TPedidoVenda::Validate();
    if (ClienteConsumidor()) {
        Mensagem("Venda não permitida para Consumidor !!!", mkWarning, 0);
        return false;
    }
    return valido;
}

// An id without a client is ignored and the order keeps the client it had. An inactive client or
// the consumer raises an exception before the base call, so the order is unchanged then too.
void TVendaEntregaFutura::SetIdCliente(int32_t idCliente) {
    std::unique_ptr<TCliente> cliente = TCliente::Localiza(idCliente);
    if (!cliente) {
        return;
    }
    if (!cliente->Ativo) {
        throw ECadastroInativo(cliente->Nome);
    }
    if (idCliente == inteiro(TParametroEnum::VdaClienteConsumidor)) {
        throw DovException("Venda não permitida para Consumidor !!!");
    }
    TPedidoVenda::SetIdCliente(idCliente);
}

void TPedidoExpedicao::Initialize() {
    TPedidoVenda::Initialize();
    TipoVenda = tvExpedicao;
    // A new dispatch starts with the default form from the parameters; loading a stored order
    // replaces it with the row's value.
    Expedicao_IdForma = inteiro(TParametroEnum::ExpIdFormaExpedicaoPadrao);
}

// ---------------------------------------------------------------------------
// The factory and the list

namespace {

using TCriador = std::unique_ptr<TPedido> (*)();

// Each class's Create returns a pointer to its own type; this wrapper gives them one signature so
// that they fit in the same table.
template <class C>
std::unique_ptr<TPedido> cria() {
    return C::Create();
}

// The class of each kind, 0 to 20.
constexpr TCriador Classes[] = {
    &cria<TPedidoVenda>,            // 0 Indefinido
    &cria<TPedidoVenda>,            // 1 Venda
    &cria<TOrcamento>,              // 2 Orçamento
    &cria<TCondicional>,            // 3 Condicional
    &cria<TVendaEntregaFutura>,     // 4 Entrega Futura
    &cria<TOrdemServico>,           // 5 Ordem de Serviço
    &cria<TDevolucaoVenda>,         // 6 Devolução de Venda
    &cria<TPedidoVenda>,            // 7 Transferência
    &cria<TDevolucaoCompra>,        // 8 Devolução de Compra
    &cria<TPedidoVenda>,            // 9 Remessa
    &cria<TPedidoVenda>,            // 10 Retorno de Remessa
    &cria<TPedidoCompra>,           // 11 Compra
    &cria<TPedidoVenda>,            // 12 Venda Porta a Porta
    &cria<TPedidoCompra>,           // 13 Compra de Insumo
    &cria<TPedidoVenda>,            // 14 Nota de Estorno
    &cria<TPedidoExpedicao>,        // 15 Expedição
    &cria<TPedidoVenda>,            // 16 Venda Cozia
    &cria<TPedidoVenda>,            // 17 Nota Complementar
    &cria<TDevolucaoCondicional>,   // 18 Devolução de Condicional
    &cria<TPedidoVenda>,            // 19 Expedição em Balança
    &cria<TFaturamentoCondicional>, // 20 Faturamento de Condicional
};

}  // namespace

// The kind is the index into Classes, and a kind beyond the table gets a plain sale. The argument
// only selects the class and is not stored in the new order: kinds 11 and 13 both give a
// TPedidoCompra in its initial state.
std::unique_ptr<TPedido> TPedidoFactory::CriaPedido(uint8_t tipoVenda) {
    if (tipoVenda >= std::size(Classes)) {
        return TPedidoVenda::Create();
    }
    return Classes[tipoVenda]();
}

// The caller vouches for the kind: it is not compared with the stored one before loading.
std::unique_ptr<TPedido> TPedidoFactory::CriaPedidoCarregado(int32_t idPedido, uint8_t tipoVenda) {
    std::unique_ptr<TPedido> pedido = CriaPedido(tipoVenda);
    pedido->Load(idPedido);
    return pedido;
}

// Reads just the kind, within the current company, and then loads the order through the matching
// class: a stored TipoVenda of 3 gives a TCondicional. An id that exists only in another company
// counts as missing and raises ERecordNotFound.
std::unique_ptr<TPedido> TPedidoFactory::CarregaPedido(int32_t idPedido) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText("SELECT TipoVenda FROM TVdaPedido WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("IdPedido").SetAsInteger(idPedido);
    q->Open();
    if (q->Eof()) {
        throw ERecordNotFound(SysUtils::Format("Pedido %d não existe!", {idPedido}));
    }
    const auto tipoVenda = uint8_t(q->FieldByName("TipoVenda").AsInteger());
    q->Close();
    return CriaPedidoCarregado(idPedido, tipoVenda);
}

// The list takes the order over and returns its index, so the first one added gets 0.
int TPedidos::Adiciona(std::unique_ptr<TPedido> pedido) {
    FPedidos.push_back(std::move(pedido));
    return int(FPedidos.size()) - 1;
}
