/*
 * Keeps an order in memory with its items, client, terms and instalment plan, and stores it with
 * its details as one database unit. Setters and item notifications change the order and mostly end
 * in CalculaTotais, which sums the items, adds the freight and passes the result to the financial
 * record and the plan. Initialize has to run first, since it creates the objects the other methods
 * use without a check. IniciaAtualizacao and FinalizaAtualizacao enclose a bulk load so that
 * totals are worked out once, at its end. Registering, cancelling and undoing either one write
 * inside EmUmaUnidade and put the fields in memory back when a write fails.
 */
#include "domain/orders/UPedido.h"

#include "domain/finance/UFinanceiro.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UComposicaoProduto.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UFornecedor.h"
#include "domain/masterdata/UModuloSistema.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/masterdata/UPrecosDiferenciados.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/UComissionado.h"
#include "domain/orders/UCondicaoPagto.h"
#include "domain/orders/UConsumidor.h"
#include "domain/orders/UDescontoPorClasse.h"
#include "domain/orders/UEntrega.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UParcelamento.h"
#include "foundation/DovDatabaseEvents.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovLog.h"
#include "foundation/DovMath.h"
#include "foundation/DovPhoneNumber.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/DovSystem.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/NFeTipos.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <cmath>
#include <utility>

using SysUtils::DateOf;
using SysUtils::Now;
using SysUtils::TimeOf;

// ---------------------------------------------------------------------------
// What other models answer

namespace UPedido {

// The delete stands here because the includes above make the types complete; on a type that is
// merely declared it could not run the destructor.
template <class T>
void TLibera::operator()(T* objeto) const {
    delete objeto;
}
// A template defined in a .cpp is out of reach for other units, so each type they free through
// TLibera needs its own line here; without it the program does not link.
template void TLibera::operator()(TItensPedido*) const;
template void TLibera::operator()(TNaturezaOperacao*) const;
template void TLibera::operator()(TCondicaoPagto*) const;
template void TLibera::operator()(TCliente*) const;
template void TLibera::operator()(TComissionado*) const;
template void TLibera::operator()(TFinanceiro*) const;
template void TLibera::operator()(TDescontosPorClasse*) const;
template void TLibera::operator()(TEntrega*) const;
template void TLibera::operator()(TConsumidor*) const;
template void TLibera::operator()(TFornecedor*) const;
template void TLibera::operator()(TParcelamento*) const;
template void TLibera::operator()(TPrecosDiferenciados*) const;

namespace {

// The function object lives inside a function so that it exists at first use, even when it is set
// while other static objects are still being built.
TAliquotaISSQNDoMes& fonteAliquota() {
    static TAliquotaISSQNDoMes fonte;
    return fonte;
}

TAtualizaSituacaoCondicional& atualizaCondicional() {
    static TAtualizaSituacaoCondicional atualiza;
    return atualiza;
}

}  // namespace

void SetAliquotaISSQNDoMes(TAliquotaISSQNDoMes fonte) { fonteAliquota() = std::move(fonte); }

// Without a source set the rate is 0, so Initialize works before anyone has called
// SetAliquotaISSQNDoMes.
double AliquotaISSQNDoMes(TDateTime data) { return fonteAliquota() ? fonteAliquota()(data) : 0.0; }

void SetAtualizaSituacaoCondicional(TAtualizaSituacaoCondicional atualiza) {
    atualizaCondicional() = std::move(atualiza);
}

// Does nothing for an order without an origin (id 0 or less) or while no callback is set.
void AtualizaSituacaoCondicional(int32_t empresa, int32_t idPedido) {
    if (idPedido > 0 && atualizaCondicional()) {
        atualizaCondicional()(empresa, idPedido);
    }
}

// The name carries the company, so each company numbers its orders by itself and two of them may
// hold the same IdPedido. That is why the statements on orders filter by Empresa as well.
std::string GeradorPedidos(int32_t empresa) { return "TVDAPEDIDO_EMPRESA_" + std::to_string(empresa) + "_GEN"; }

// The status decides first, the operation afterwards. For a status that none of the first tests
// settles, such as registered, returns and transfers may be cancelled and other kinds may be only
// if they move no finances; a registered sale with finances must go through CancelaRegistro first.
bool PodeCancelar(uint8_t status, uint8_t tipoOperacao, bool movimentaFinanceiro) {
    if (status == spCancelada || status == spBaixada) {
        return false;
    }
    if (status == spPendente || status == spAguardandoRegistro) {
        return true;
    }
    if (tipoOperacao == tvDevolucaoVenda || tipoOperacao == tvTransferencia || tipoOperacao == tvDevolucaoCompra) {
        return true;
    }
    return !movimentaFinanceiro;
}

// Runs escreve so that its writes stand or fall together, and passes its exception on after
// undoing them. Without an open transaction it starts and ends its own; inside one it sets a
// savepoint, so that a failure undoes just this unit and the outer work can go on. A null
// connection simply runs escreve.
void EmUmaUnidade(TSQLConnection* conexao, const std::function<void()>& escreve) {
    if (conexao == nullptr) {
        escreve();
        return;
    }
    if (conexao->InTransaction()) {
        // How deep the units of the calling thread are nested: a savepoint
        // of the same name would replace an outer one, so each level has
        // its own.
        static thread_local int nivelDeSavepoint = 0;
        int& nivel = nivelDeSavepoint;
        // When CancelaRegistro opens its own transaction and calls Cancela within it, the inner
        // unit gets PEDIDO_OPERACAO_1; a unit nested in that one would get PEDIDO_OPERACAO_2.
        const std::string ponto = "PEDIDO_OPERACAO_" + std::to_string(++nivel);
        try {
            conexao->StartSavepoint(ponto);
        } catch (...) {
            // No savepoint exists at this point, so there is just the level to give back before
            // the error goes on.
            --nivel;
            throw;
        }
        try {
            escreve();
        } catch (...) {
            // The level drops before the database calls, so it stays right even if one of them
            // throws in turn.
            --nivel;
            conexao->RollbackToSavepoint(ponto);
            // Rolling back to a savepoint undoes the work after it but keeps the savepoint itself,
            // hence the separate release.
            conexao->ReleaseSavepoint(ponto);
            throw;
        }
        --nivel;
        conexao->ReleaseSavepoint(ponto);
        return;
    }
    conexao->StartTransaction();
    try {
        escreve();
    } catch (...) {
        conexao->Rollback();
        throw;
    }
    conexao->Commit();
}

}  // namespace UPedido

namespace {

bool parametroLigado(TParametroEnum parametro) { return Parametro(parametro).AsBoolean(); }
int parametroInteiro(TParametroEnum parametro) { return Parametro(parametro).AsInteger(); }

std::string usuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }

template <class T>
UPedido::TProprio<T> proprio(std::unique_ptr<T> objeto) {
    // Moves the ownership over; an empty pointer stays empty, which the getters rely on when a
    // search finds no record.
    return UPedido::TProprio<T>(objeto.release());
}

// Two amounts are equal when they differ by no more than the larger of
// 1e-12 and 1e-12 times the smaller magnitude.
bool iguais(double a, double b) {
    // Near 100 the tolerance is about 1e-10: floating point noise passes as equal, while a
    // difference of one cent counts as a change.
    const double menor = std::min(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= std::max(1e-12, 1e-12 * menor);
}

double trunca(double valor, int casas) { return double(TruncDecimals(valor, casas)); }

double divide(double dividendo, double divisor) { return double(SafeDivide(dividendo, divisor, Currency(0), -1)); }

// A money value of the record as fixed point: rounded to the fourth
// decimal, a half to even.
Currency fixo(double valor) { return Currency(RoundDecimals(valor, 4)); }

// One millisecond, as a fraction of a day.
constexpr double UmMilissegundo = 1.0 / 86400000.0;


// What an operation changes of the order in memory, put back when its
// writes fail.
struct TEstadoPedido {
    uint8_t Status;
    std::string Observacao;
    int32_t IdRegistro;
};

}  // namespace

// ---------------------------------------------------------------------------
// The row

const TRecordSchema<TPedido>& TPedido::Schema() {
    // Built at the first call and shared by all orders. The IdFornecedor column is read through
    // SetIdFornecedor, which ends in Alterado; during Load the updating flag keeps that call
    // silent.
    static const TRecordSchema<TPedido> schema{
        "TVdaPedido",
        {
            Col("IdPedido", &TPedido::IdPedido, Key),
            Col("TipoVenda", &TPedido::TipoVenda),
            Col("Status", &TPedido::Status),
            Col("IdNatureza", &TPedido::IdNatureza),
            Col("IdCondicao", &TPedido::IdCondicao),
            Col("IdCliente", &TPedido::IdCliente),
            Col("IdConsumidor", &TPedido::IdConsumidor),
            Col("IdComissionado", &TPedido::IdComissionado),
            // An agreement client read with the order stays stored while the
            // order's own is 0.
            ColFn<TPedido>(
                "IdConveniado",
                [](TPedido& p) { return p.IdConveniado > 0 ? p.IdConveniado : p.IdConveniadoCarregado; },
                [](TPedido& p, const Variant& v) { p.IdConveniado = v.IsNullOrEmpty() ? 0 : v.AsInteger(); }),
            ColFn<TPedido>(
                "IdFornecedor", [](TPedido& p) { return p.IdFornecedor; },
                [](TPedido& p, const Variant& v) { p.SetIdFornecedor(v.IsNullOrEmpty() ? 0 : v.AsInteger()); }),
            Col("IdTransportador", &TPedido::IdTransportador),
            Col("ClienteNome", &TPedido::ClienteNome),
            Col("Comprador", &TPedido::Comprador),
            Col("Inf_Adicionais", &TPedido::Inf_Adicionais),
            Col("Observacao", &TPedido::Observacao),
            Col("ObsInterna", &TPedido::ObsInterna),
            Col("TotalBruto", &TPedido::TotalBruto),
            Col("Frete", &TPedido::Frete),
            Col("Desconto", &TPedido::Desconto),
            Col("TotalLiquido", &TPedido::TotalLiquido),
            Col("TotalTributos", &TPedido::TotalTributos),
            Col("TotalIssRetido", &TPedido::TotalIssRetido),
            Col("TaxaIssRetido", &TPedido::TaxaIssRetido, WriteOnly),
            Col("ComissaoInformada", &TPedido::ComissaoInformada),
            Col("Entrada", &TPedido::Entrada),
            Col("Nota", &TPedido::Nota),
            Col("IdNotaEletronica", &TPedido::IdNotaEletronica),
            Col("IdNotaServico", &TPedido::IdNotaServico),
            Col("Empresa", &TPedido::Empresa, Key),
            ColFn<TPedido>("Usuario", [](TPedido&) { return usuarioAtual(); }),
            Col("Terminal", &TPedido::Terminal),
            Col("IdRegistro", &TPedido::IdRegistro),
            Col("IdRegistroPDV", &TPedido::IdRegistroPDV),
            Col("Id_Externo", &TPedido::Id_Externo),
            Col("Origem", &TPedido::Origem),
            ColFn<TPedido>(
                "TipoEntrega", [](TPedido& p) { return p.FEntrega->TipoEntrega; },
                [](TPedido& p, const Variant& v) { p.FEntrega->TipoEntrega = v.IsNullOrEmpty() ? 0 : v.AsInteger(); }),
            Col("FidelidadeDocumento", &TPedido::IdentBeneficiario, &TIdentBeneficiario::Documento),
            Col("FidelidadeTelefone", &TPedido::IdentBeneficiario, &TIdentBeneficiario::Telefone),
            // Written by the order itself (AdicionaCamposCondicionais and
            // AdicionaCamposMovimentacao), read here.
            ColFn<TPedido>(
                "Data", [](TPedido& p) { return DateOf(p.Data); },
                [](TPedido& p, const Variant& v) {
                    // Date and time are two columns but one field: the whole part of Data counts
                    // days, the fraction is the time of day. This one replaces the days and keeps
                    // the fraction.
                    p.Data = TDateTime(double(DateOf(v.IsNullOrEmpty() ? TDateTime() : v.AsDateTime())) +
                                       double(TimeOf(p.Data)));
                },
                ReadOnly),
            ColFn<TPedido>(
                "Hora", [](TPedido& p) { return TimeOf(p.Data); },
                [](TPedido& p, const Variant& v) {
                    // The counterpart for the time: it replaces the fraction and keeps the days,
                    // so the two columns may be read in either order.
                    p.Data = TDateTime(double(DateOf(p.Data)) +
                                       double(TimeOf(v.IsNullOrEmpty() ? TDateTime() : v.AsDateTime())));
                },
                ReadOnly),
            ColFn<TPedido>(
                "PrevisaoEntrega", [](TPedido& p) { return p.FEntrega->PrevisaoEntrega; },
                [](TPedido& p, const Variant& v) {
                    p.FEntrega->PrevisaoEntrega = v.IsNullOrEmpty() ? TDateTime() : v.AsDateTime();
                },
                ReadOnly),
            Col("IdPedidoOrigem", &TPedido::IdPedidoOrigem, ReadOnly),
            Col("MovimentaEstoque", &TPedido::MovimentaEstoque, ReadOnly),
            Col("MovimentaEstatistica", &TPedido::MovimentaEstatistica, ReadOnly),
        },
        TWriteOptions{TWriteForm::ByState, {}, TValidation::Ignore}};
    return schema;
}

TPedido::~TPedido() = default;

// Gives the order its defaults and replaces the objects it owns with new ones. Finishing with
// CriaFinanceiro means that it throws for an order kind that has no financial record of its own to
// create.
void TPedido::Initialize() {
    Empresa = CodigoEmpresaAtual();
    IdPedido = 0;
    Data = Now();
    TipoVenda = tvVenda;
    Status = spAguardandoRegistro;
    IdCliente = parametroInteiro(TParametroEnum::VdaClienteConsumidor);
    IdCondicao = parametroInteiro(TParametroEnum::VdaCondicaoPadrao);
    IdNatureza = parametroInteiro(TParametroEnum::VdaNaturezaPadrao);
    IdComissionado = parametroInteiro(TParametroEnum::VdaVendedorPadrao);
    Inf_Adicionais.clear();
    Observacao.clear();
    ObsInterna.clear();
    Comprador.clear();
    ClienteNome = "CONSUMIDOR";
    Terminal = ComputerName();
    // Asks for the rate at the order's date, so Data has to be set before this line.
    TaxaIssRetido = UPedido::AliquotaISSQNDoMes(Data);
    // Listeners do not survive this call, nor Limpa, which runs it: they have to be added again
    // afterwards.
    ItemAdicionadoListeners.clear();
    TipoVendaCarregado = 0;
    // A zero date tells AdicionaCamposCondicionais that no stored date is known, so the save
    // writes the order's own.
    DataCarregada = TDateTime();
    PermiteDescontoTerceiros = parametroLigado(TParametroEnum::VdaPermiteDescontoTerceiros);

    FItens = proprio(TItensPedido::Create(this));
    // The list reports back through these three callbacks, and this is how a change made directly
    // on an item reaches the totals. They hold a pointer to this order, so the list must not be
    // used after the order is gone.
    FItens->OnAlterado = [this](TItensPedido&) { ItensAlterados(); };
    FItens->OnItemAdicionado = [this](TItemPedido& item) { ItemAlterado(item); };
    FItens->OnItemRemovido = [this](int index) { ItemRemovido(index); };
    FNaturezaOperacao = proprio(TNaturezaOperacao::Create());
    FCondicaoPagto = proprio(TCondicaoPagto::Create());
    FCliente = proprio(TCliente::Create());
    FComissionado = proprio(TComissionado::Create());
    // Receives the list's pointer, so it is created after the list and has to be renewed whenever
    // the list is.
    FDescontosPorClasse = proprio(TDescontosPorClasse::Create(this, FItens.get()));
    // These stay empty until needed: the getters create the consumer, the agreement client, the
    // supplier and the plan at first use, and SetCliente creates the price table.
    FConsumidor.reset();
    FConveniado.reset();
    FFornecedor.reset();
    FParcelamento.reset();
    FPrecosDiferenciados.reset();
    FEntrega = proprio(std::make_unique<TEntrega>());
    FFinanceiro = proprio(CriaFinanceiro());
}

// Reached when an order kind supplies no financial record; Initialize then ends with this
// exception.
std::unique_ptr<TFinanceiro> TPedido::CriaFinanceiro() {
    throw DovException("Financeiro para a classe TPedido não implementado");
}

void TPedido::SetFinanceiro(std::unique_ptr<TFinanceiro> financeiro) { FFinanceiro = proprio(std::move(financeiro)); }

std::string TPedido::ToString() const { return LegendaPedido(TipoVenda, IdPedido); }

// --- loading ----------------------------------------------------------------

void TPedido::Load(int idPedido) {
    // Asking for the id already held changes nothing, so this is no way to refresh an order from
    // the database.
    if (idPedido <= 0 || idPedido == IdPedido) {
        return;
    }
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText("SELECT * FROM TVdaPedido WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    q->ParamByName("Empresa").SetAsInteger(Empresa);
    q->ParamByName("IdPedido").SetAsInteger(idPedido);
    q->Open();
    if (q->Eof()) {
        throw ERecordNotFound(SysUtils::Format("Pedido %d não encontrado !!!", {idPedido}));
    }
    BeginWaitCursor();
    try {
        // Silences totals and notifications while the row and the items come in one by one;
        // FinalizaAtualizacao works them out once, with everything in place.
        IniciaAtualizacao();
        LoadFromDataSet(q->DataSet());
        // Follows the row, because IdPedido is filled by LoadFromDataSet.
        FItens->Carrega(IdPedido);
        // A pending order takes the client's discount as it stands today; an order in another
        // status keeps the one stored in its items.
        if (Status == spPendente) {
            AplicaDescontoCliente();
        }
        CarregaDetalhes();
        FinalizaAtualizacao();
    } catch (...) {
        // The flags are lowered by hand because FinalizaAtualizacao would calculate and announce
        // an order that is half read.
        FCarregando = false;
        FAtualizando = false;
        EndWaitCursor();
        throw;
    }
    EndWaitCursor();
}

// Data is zeroed first because its two columns each fill one half and would otherwise keep the
// other half of the previous order. The values remembered at the end let the save tell what
// changed: the kind for ExcluiDetalhes, the date for AdicionaCamposCondicionais and the agreement
// client for its column.
void TPedido::LoadFromDataSet(TMemDataSet& dataSet) {
    Data = TDateTime();
    TTableRecordBase::LoadFromDataSet(dataSet);
    State = rsEditing;
    TipoVendaCarregado = TipoVenda;
    DataCarregada = Data;
    IdConveniadoCarregado = IdConveniado;
    CarregaCamposAdicionais(dataSet);
}

// Called last by LoadFromDataSet, when the order's own columns are already filled; it reads
// nothing here.
void TPedido::CarregaCamposAdicionais(TMemDataSet& dataSet) { (void)dataSet; }

// Load calls this after the items, with IdPedido known, since the delivery address is looked up by
// it.
void TPedido::CarregaDetalhes() {
    CarregaFinanceiro();
    FEntrega->CarregaEndereco(IdPedido);
}

// --- saving -----------------------------------------------------------------

bool TPedido::Save() {
    // The order kinds tell the user their problems themselves: the answer
    // does not stop the save.
    TActiveRecord::Save();
    // GravaCabecalho gives a new order its id in the middle of the unit. If a later step fails,
    // the old id comes back, so that the next Save inserts again instead of updating a row that
    // was undone.
    const int32_t idAnterior = IdPedido;
    FGravandoNovo = idAnterior == 0;
    FSoMovimentosDaGravacao = false;
    try {
        // The order, its items' stock, its financial record and its
        // receivables are written as one unit: a failure leaves none of it.
        UPedido::EmUmaUnidade(Connection(), [this] {
            // The order of the steps matters. ExcluiDetalhes runs while a new order still has id
            // 0, its sign that there is nothing to delete; consumer and client come before the
            // header, which stores their ids; the finances and the delivery need the order's id.
            FItens->PreparaGravacao();
            ExcluiDetalhes();
            GravaConsumidor();
            PreCadastraCliente();
            GravaCabecalho();
            GravaFinanceiro();
            GravaEntrega();
            // Inside an import, the id a new order has just drawn above every
            // one the movements held has no movement but those written next.
            FSoMovimentosDaGravacao =
                FGravandoNovo && DovKeys::NoneStoredUnder(Connection(), "TEstProdutoMovimento", "IdPedido", IdPedido);
            FItens->Grava();
            FItens->ValidaExpedicao();
            // Comes last because it derives the relations from the item movements that Grava has
            // just written.
            GravaPedidosRelacionados();
        });
    } catch (...) {
        // Both flags describe this one save; left standing, they would let the next save skip
        // deletes and searches it needs.
        FGravandoNovo = false;
        FSoMovimentosDaGravacao = false;
        IdPedido = idAnterior;
        if (idAnterior == 0) {
            State = rsInserting;
        }
        throw;
    }
    FGravandoNovo = false;
    FSoMovimentosDaGravacao = false;
    // Sent after the unit has ended, so a failed save announces nothing.
    PostDatabaseEvent("EVT_PEDIDO_ATUALIZADO");
    return true;
}

void TPedido::GravaCabecalho() {
    // A new order draws its id from the company's generator inside its own
    // INSERT, in one step with the row.
    const bool novo = IdPedido == 0;
    // novo is worked out once before the write, because IdPedido changes further down. The three
    // helpers add the columns that the schema leaves to the order.
    DovTableRecord::Write(Builder(), Schema(), novo ? qkInsert : qkUpdate, this, [this, novo](TQueryBuilder& b) {
        AdicionaCamposCondicionais(b);
        AdicionaCamposMovimentacao(b);
        AdicionaCamposGravacao(b);
        if (novo) {
            b.AddGeneratedKey("IdPedido", UPedido::GeradorPedidos(Empresa));
        }
    });
    if (novo) {
        // The insert returns the id drawn from the generator, so it can be read once the statement
        // has run.
        IdPedido = int32_t(Builder().GetReturningInteger());
    }
    State = rsEditing;
}

void TPedido::AdicionaCamposCondicionais(TQueryBuilder& builder) {
    // A loaded order whose date did not change keeps the stored one.
    if (IdPedido == 0 || std::fabs(double(Data) - double(DataCarregada)) >= UmMilissegundo ||
        double(DataCarregada) == 0) {
        // The comparison allows for a millisecond, because splitting a date into two columns and
        // joining it again may alter its last digits. Day and time are written together, so the
        // row cannot mix an old day with a new time.
        builder.AddField("Data", DateOf(Data));
        builder.AddField("Hora", TimeOf(Data));
    }
    // A zero forecast or origin is left out of the statement, so an update keeps what the row
    // holds.
    if (double(FEntrega->PrevisaoEntrega) > 0) {
        builder.AddField("PrevisaoEntrega", FEntrega->PrevisaoEntrega);
    }
    if (IdPedidoOrigem > 0) {
        builder.AddField("IdPedidoOrigem", IdPedidoOrigem);
    }
}

// The flags come from the operation as it is at this save, not from the order's fields of the same
// name, and the row keeps them even if the operation's record is changed later.
void TPedido::AdicionaCamposMovimentacao(TQueryBuilder& builder) {
    TNaturezaOperacao* op = GetNaturezaOperacao();
    builder.AddField("MovimentaEstoque", BoolToSN(op->MovimentaEstoque));
    builder.AddField("MovimentaFinanceiro", BoolToSN(op->MovimentaFinanceiro));
    builder.AddField("MovimentaEstatistica", BoolToSN(op->MovimentaEstatistica));
}

// Called last while the statement is being built, after the columns common to all orders; it adds
// none here.
void TPedido::AdicionaCamposGravacao(TQueryBuilder& builder) { (void)builder; }

void TPedido::GravaEntrega() { FEntrega->Grava(IdPedido); }

// Clears the detail rows of an order about to be saved again, so that the new ones do not pile up
// on the old. It has to run before GravaCabecalho, which gives a new order its id.
void TPedido::ExcluiDetalhes() {
    // A consignment turned into a sale or an invoicing keeps its rows.
    if ((TipoVenda == tvVenda || TipoVenda == tvFaturamentoCondicional) && TipoVendaCarregado == tvCondicional) {
        return;
    }
    // An order not saved before has no id yet, and so no rows: the deletes
    // would only reach rows stored under id 0, which belong to no order.
    if (IdPedido == 0) {
        ExcluiDetalhesAdicionais();
        return;
    }
    std::vector<std::string> tabelas{"TVdaComissaoLiberada", "TVdaPedidoComissao", "TEstProdutoMovimentoTributos",
                                     "TVdaPedidoForma"};
    // The tables of these two modules take part only while the module is active.
    if (ModuloAtivo(43)) {
        tabelas.push_back("TGerControleFidelidade");
    }
    if (ModuloAtivo(33)) {
        tabelas.push_back("TVdaPedidoLocacaoItem");
    }
    TQueryBuilder& b = Builder();
    for (const std::string& tabela : tabelas) {
        b.Start(qkDelete, tabela);
        // Both columns are needed, as another company may have an order with the same number.
        b.AddWhere("Empresa", Empresa);
        b.AddWhere("IdPedido", IdPedido);
        b.Execute();
    }
    FItens->ExcluiMovimentos();
    ExcluiDetalhesAdicionais();
}

// Applies just to the consumer client: the buyer's own data is saved first, because the header
// stores the resulting IdConsumidor. An order for any other client keeps its IdConsumidor.
void TPedido::GravaConsumidor() {
    if (!ClienteConsumidor()) {
        return;
    }
    TConsumidor& consumidor = GetConsumidor();
    consumidor.Save();
    IdConsumidor = consumidor.IdConsumidor;
}

// Turns a document or phone given on the order into a client record, provided the current client
// has PreCadastro set. Both are reduced to digits first, so a text without digits counts as
// absent. The new id goes into IdCliente, and for that reason this runs before the header is
// written.
void TPedido::PreCadastraCliente() {
    TCliente* cliente = GetCliente();
    const std::string documento = DigitsOnly(IdentBeneficiario.Documento);
    const std::string telefone = DigitsOnly(IdentBeneficiario.Telefone);
    if (cliente == nullptr || !cliente->PreCadastro || (documento.empty() && telefone.empty())) {
        return;
    }
    if (ClienteConsumidor()) {
        // A new client, never the consumer client changed.
        cliente->State = rsInserting;
    }
    if (!documento.empty()) {
        cliente->CPFCNPJ = documento;
    }
    if (!telefone.empty()) {
        cliente->Endereco().SetTelefone(telefone);
    }
    // The document has precedence for the name; the phone is used when there is no document.
    // Either one appears formatted after "PRE-CADASTRO - ".
    const std::string formatado = !documento.empty() ? FormatCpfCnpjText(documento) : FormatPhone(telefone);
    const std::string nome = formatado.empty() ? std::string("PRE-CADASTRO") : "PRE-CADASTRO - " + formatado;
    cliente->Nome = nome;
    cliente->Fantasia = nome;
    ClienteNome = nome;
    cliente->Save();
    IdCliente = cliente->IdCliente;
}

void TPedido::GravaPedidosRelacionados() {
    // A new order's parents come only from origins its own movements name:
    // when it holds no movement but this save's (FSoMovimentosDaGravacao)
    // and no item names an origin or writes a kit's components (which name the
    // kit's movement), it has no parent and no relation to replace.
    if (FSoMovimentosDaGravacao) {
        bool temOrigem = false;
        // One item with an origin, or one kit, settles the answer, so the search stops there.
        for (int i = 0; i < FItens->Count() && !temOrigem; ++i) {
            TItemPedido& item = *FItens->GetItem(i);
            temOrigem = item.IdMovimentoOrigem != 0 || item.EhKit();
        }
        if (!temOrigem) {
            return;
        }
    }
    // The order's own company: an order of another company than the current
    // one keeps its relations under its own. Inside an import, the fresh id
    // of a new order above every one the relations held has none to delete
    // (a fresh id is no earlier order's, so no relation written in the
    // import holds it either).
    IQueryPtr q;
    // The stored relations are removed and derived again at each save, so a parent whose items
    // have left the order disappears with them.
    if (!FGravandoNovo || !DovKeys::NoneStoredUnder(Connection(), "TVDAPEDIDORELACIONADO", "IDPEDIDO_FILHO", IdPedido)) {
        q = NewQuery(Connection());
        q->SQL().SetText("DELETE FROM TVDAPEDIDORELACIONADO WHERE EMPRESA = :Empresa AND IDPEDIDO_FILHO = :IdPedido");
        q->ParamByName("Empresa").SetAsInteger(Empresa);
        q->ParamByName("IdPedido").SetAsInteger(IdPedido);
        q->ExecSQL();
    }
    // Each movement of this order leads through its origin movement to the order it came from.
    // DISTINCT keeps one row per parent: three items from order 10 and one from order 12 give two
    // relations.
    q = NewQuery(Connection());
    // The order's own movements lead, through their index: as an inner join
    // the engine may walk every movement of the table for each order saved
    // instead (the time of a save then grows with the table). The left join
    // keeps that order; a movement without an origin row is no parent.
    q->SQL().SetText(
        "INSERT INTO TVDAPEDIDORELACIONADO (empresa, idpedido_filho, idpedido_pai) "
        "SELECT DISTINCT filho.empresa, filho.idpedido, pai.idpedido AS idpedidopai "
        "FROM TEstProdutoMovimento filho LEFT JOIN TEstProdutoMovimento pai "
        "ON pai.empresa = filho.empresa AND pai.idmovimento = filho.idmovimentoorigem "
        "WHERE filho.empresa = :Empresa AND filho.idpedido = :IdPedido AND pai.idmovimento IS NOT NULL");
    q->ParamByName("Empresa").SetAsInteger(Empresa);
    q->ParamByName("IdPedido").SetAsInteger(IdPedido);
    q->ExecSQL();
}

// One UPDATE of the order's row.
void TPedido::atualizaPedido(const std::vector<std::pair<std::string, Variant>>& campos) {
    // Changes the stored row and nothing else: the callers keep the fields in memory in step and
    // put them back if the unit fails.
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TVdaPedido");
    for (const auto& [coluna, valor] : campos) {
        b.AddField(coluna, valor);
    }
    b.AddWhere("Empresa", Empresa);
    b.AddWhere("IdPedido", IdPedido);
    b.Execute();
}

// Writes Status and IdRegistro from memory, so a caller sets both first. Day and time come from a
// single reading of the server's clock: two readings around midnight could pair the old day with
// the new time.
void TPedido::GravaRegistro() {
    const TDateTime agora = ServerNow();
    atualizaPedido({{"Status", Variant(int(Status))},
                    {"IdRegistro", Variant(IdRegistro)},
                    {"RegistroData", Variant(DateOf(agora))},
                    {"RegistroHora", Variant(TimeOf(agora))},
                    {"EstatProcessada", Variant(std::string("N"))}});
}

// Writes the status alone, without touching the items. A registration goes through GravaRegistro,
// which reads the field, so Status changes before the write and is restored on failure. Any other
// status clears the registration columns of the row, and the field changes after the write has
// succeeded.
void TPedido::GravaStatus(uint8_t status) {
    if (status == spRegistrada) {
        const uint8_t anterior = Status;
        Status = status;
        try {
            GravaRegistro();
        } catch (...) {
            Status = anterior;
            throw;
        }
    } else {
        atualizaPedido({{"Status", Variant(int(status))},
                        {"IdRegistro", Variant::Null()},
                        {"RegistroData", Variant::Null()},
                        {"RegistroHora", Variant::Null()}});
    }
    Status = status;
}

// Ties an electronic invoice to the order and to its stock movements. For a purchase return, a
// shipment or a shipment's return, the invoice also marks the order as registered. The order must
// have been saved, since the movements are found by its id.
void TPedido::VinculaNotaEletronica(int32_t idNotaEletronica) {
    IdNotaEletronica = idNotaEletronica;
    if (TipoVenda == tvDevolucaoCompra || TipoVenda == tvRemessa || TipoVenda == tvRetornoRemessa) {
        Status = spRegistrada;
    }
    GravaCabecalho();
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TEstProdutoMovimento");
    b.AddField("IdNotaEletronica", IdNotaEletronica);
    b.AddWhere("IdPedido", IdPedido);
    b.AddWhere("Empresa", Empresa);
    b.Execute();
}

// Asks the database and not an order in memory, so it sees a status that another terminal has
// changed in the meantime.
uint8_t TPedido::LeStatus(int32_t empresa, int32_t idPedido) {
    return uint8_t(SelectValueParams("SELECT Status FROM TVdaPedido WHERE Empresa = ? AND IdPedido = ?",
                                     {empresa, idPedido})
                       .AsInteger());
}

// Removes the movements and the registration before the order's own row, so that neither is left
// pointing at an order that is gone. The object in memory keeps its values.
void TPedido::ExcluiPedido() {
    TQueryBuilder& b = Builder();
    for (const char* tabela : {"TEstProdutoMovimento", "TRegRegistro", "TVdaPedido"}) {
        b.Start(qkDelete, tabela);
        b.AddWhere("Empresa", Empresa);
        b.AddWhere("IdPedido", IdPedido);
        b.Execute();
    }
}

// --- copies -----------------------------------------------------------------

void TPedido::CopiaPedido(TPedido& origem) {
    // The id comes along too, so this object then stands for the same stored order and not for a
    // duplicate. TipoVenda is not taken over: this order keeps its own kind.
    IdPedido = origem.IdPedido;
    IdPedidoOrigem = origem.IdPedidoOrigem;
    Data = origem.Data;
    IdCondicao = origem.IdCondicao;
    IdCliente = origem.IdCliente;
    ClienteNome = origem.ClienteNome;
    Comprador = origem.Comprador;
    IdComissionado = origem.IdComissionado;
    TotalBruto = origem.TotalBruto;
    Frete = origem.Frete;
    Desconto = origem.Desconto;
    TotalLiquido = origem.TotalLiquido;
    TotalTributos = origem.TotalTributos;
    TotalIssRetido = origem.TotalIssRetido;
    TotalAcrescimo = origem.TotalAcrescimo;
    PercentualDesconto = origem.PercentualDesconto;
    TotalProdutos = origem.TotalProdutos;
    TotalServicos = origem.TotalServicos;
    TotalTerceiros = origem.TotalTerceiros;
    TotalDescontoMaximo = origem.TotalDescontoMaximo;
    MovimentaEstoque = origem.MovimentaEstoque;
    MovimentaEstatistica = origem.MovimentaEstatistica;
    Observacao = origem.Observacao;
    ObsInterna = origem.ObsInterna;
    Inf_Adicionais = origem.Inf_Adicionais;
    Terminal = origem.Terminal;
    IdRegistroPDV = origem.IdRegistroPDV;
    IdRegistro = origem.IdRegistro;
    ComissaoInformada = origem.ComissaoInformada;
    Entrada = origem.Entrada;
    IdConveniado = origem.IdConveniado;
    IdConveniadoCarregado = origem.IdConveniadoCarregado;
    // Assigned directly, because SetIdFornecedor would announce a change while the order is half
    // copied.
    IdFornecedor = origem.IdFornecedor;
    IdTransportador = origem.IdTransportador;
    // Together with this order's own TipoVenda this lets ExcluiDetalhes recognise a consignment
    // that became a sale, whose rows have to stay.
    TipoVendaCarregado = origem.TipoVendaCarregado;
    DataCarregada = origem.DataCarregada;
    // A source that was never saved makes this order an insert, a stored one an update.
    State = origem.IdPedido != 0 ? rsEditing : rsInserting;

    // Holds back the list's notifications while its items are replaced.
    FItens->IniciaAtualizacao();
    FItens->Assign(origem.FItens.get());
    FItens->FinalizaAtualizacao();
    FEntrega->Copia(*origem.FEntrega);
    if (TipoVenda != tvOrcamento && origem.TipoVenda != tvOrcamento) {
        FItens->ForcaRepreco(false);
    }
    // Goes through the getter so that the terms match the source's IdCondicao even if the source
    // had not read them yet.
    FCondicaoPagto->Assign(*origem.GetCondicaoPagto());
    if (origem.FConsumidor) {
        GetConsumidor().Assign(*origem.FConsumidor);
    }
    if (origem.GetComissionado() != nullptr) {
        FComissionado->Assign(*origem.FComissionado);
    }
    // Copied only if the source has already read it; otherwise this order's getter finds it by id
    // when it is needed.
    if (origem.FConveniado) {
        FConveniado = proprio(TCliente::Create());
        FConveniado->Assign(*origem.FConveniado);
    }
    if (origem.FFornecedor) {
        FFornecedor = proprio(TFornecedor::Create());
        FFornecedor->Assign(*origem.FFornecedor);
    }
    // Works the totals out again from the copied items, so the amounts taken over above merely
    // serve until here.
    CalculaTotais();
}

// For another order this adds what the common copy does not settle: fields that the schema
// restricts, converts or does not list, and the owned objects. Totals are copied and not
// recalculated, so both orders show the same amounts. Both must have been initialized, as their
// operation, terms, client and seller are used without a check.
void TPedido::AssignTo(TActiveRecord& dest) const {
    auto* outro = dynamic_cast<TPedido*>(&dest);
    if (outro == nullptr) {
        TTableRecordBase::AssignTo(dest);
        return;
    }
    TTableRecordBase::AssignTo(dest);
    outro->Data = Data;
    outro->IdPedidoOrigem = IdPedidoOrigem;
    outro->TaxaIssRetido = TaxaIssRetido;
    outro->MovimentaEstoque = MovimentaEstoque;
    outro->MovimentaEstatistica = MovimentaEstatistica;
    outro->IdConveniado = IdConveniado;
    outro->IdFornecedor = IdFornecedor;
    outro->TipoVendaCarregado = TipoVendaCarregado;
    outro->DataCarregada = DataCarregada;
    outro->IdConveniadoCarregado = IdConveniadoCarregado;
    outro->PermiteDescontoTerceiros = PermiteDescontoTerceiros;
    outro->TotalAcrescimo = TotalAcrescimo;
    outro->PercentualDesconto = PercentualDesconto;
    outro->TotalProdutos = TotalProdutos;
    outro->TotalServicos = TotalServicos;
    outro->TotalTerceiros = TotalTerceiros;
    outro->TotalCargaOperacional = TotalCargaOperacional;
    outro->PercentualCargaOperacional = PercentualCargaOperacional;
    outro->TotalCustoReposicao = TotalCustoReposicao;
    outro->TotalCustoReposicaoMedio = TotalCustoReposicaoMedio;
    outro->TotalCustoNota = TotalCustoNota;
    outro->TotalCustoNotaMedio = TotalCustoNotaMedio;
    outro->TotalCustoFabrica = TotalCustoFabrica;
    outro->TotalCustoFabricaMedio = TotalCustoFabricaMedio;
    outro->TotalLucro = TotalLucro;
    outro->PercentualLucro = PercentualLucro;
    outro->PercentualCusto = PercentualCusto;
    outro->TotalPrecoCusto = TotalPrecoCusto;
    outro->TotalDescontoMaximo = TotalDescontoMaximo;
    outro->PercentualDescontoMaximo = PercentualDescontoMaximo;
    // A copy taken in the middle of a load stays as silent as its source.
    outro->FCarregando = FCarregando;
    outro->FAtualizando = FAtualizando;
    outro->State = State;

    outro->FNaturezaOperacao->Assign(*FNaturezaOperacao);
    outro->FCondicaoPagto->Assign(*FCondicaoPagto);
    outro->FCliente->Assign(*FCliente);
    outro->FComissionado->Assign(*FComissionado);
    if (FFinanceiro && outro->FFinanceiro) {
        outro->FFinanceiro->Assign(*FFinanceiro);
    }
    outro->FItens->IniciaAtualizacao();
    outro->FItens->Assign(FItens.get());
    // The list ends with the updating flag of the source's list, instead of leaving the update
    // that was begun two lines above.
    outro->FItens->Atualizando = FItens->Atualizando;
    if (FConsumidor) {
        outro->GetConsumidor().Assign(*FConsumidor);
    }
    if (FConveniado) {
        outro->FConveniado = proprio(TCliente::Create());
        outro->FConveniado->Assign(*FConveniado);
    }
    if (FFornecedor) {
        outro->FFornecedor = proprio(TFornecedor::Create());
        outro->FFornecedor->Assign(*FFornecedor);
    }
    if (FParcelamento) {
        // Copia appends, so without Clear the old instalments would stay and ValorTotal would
        // count both plans.
        outro->GetParcelamento().Clear();
        outro->GetParcelamento().Copia(*FParcelamento);
    }
    outro->FEntrega->Copia(*FEntrega);
}

// --- the records the order refers to ----------------------------------------

TNaturezaOperacao* TPedido::GetNaturezaOperacao() {
    // The record is read again when the id has changed. If the id is not found, the previous
    // record stays, so the result is not null after Initialize but may belong to another id. A
    // later change frees the object, so do not keep the pointer across setters.
    if (FNaturezaOperacao->IdNatureza != IdNatureza) {
        if (auto op = TNaturezaOperacao::Localiza(IdNatureza)) {
            FNaturezaOperacao = proprio(std::move(op));
        }
    }
    return FNaturezaOperacao.get();
}

// Works like GetNaturezaOperacao: searched again when the id differs, with the previous terms kept
// if none are found.
TCondicaoPagto* TPedido::GetCondicaoPagto() {
    if (FCondicaoPagto->IdCondicao != IdCondicao) {
        if (auto condicao = TCondicaoPagto::Localiza(IdCondicao)) {
            FCondicaoPagto = proprio(std::move(condicao));
        }
    }
    return FCondicaoPagto.get();
}

// Loads into the object already there, and an id that is not found raises no error. A caller who
// must know whether the client was really read compares the result's IdCliente with the order's,
// as Limpa does.
TCliente* TPedido::GetCliente() {
    if (IdCliente > 0 && FCliente->IdCliente != IdCliente) {
        try {
            FCliente->Load(IdCliente);
        } catch (const ERecordNotFound&) {
        }
    }
    return FCliente.get();
}

// Follows GetCliente: a missing seller is tolerated, and an id of 0 or less returns the object as
// it stands.
TComissionado* TPedido::GetComissionado() {
    if (IdComissionado > 0 && FComissionado->IdComissionado != IdComissionado) {
        try {
            FComissionado->Load(IdComissionado);
        } catch (const ERecordNotFound&) {
        }
    }
    return FComissionado.get();
}

// Created at the first call: loaded when the order has a stored consumer, otherwise blank and
// ready to be filled in. Later calls return the same object, so data typed into it lasts until the
// save.
TConsumidor& TPedido::GetConsumidor() {
    if (!FConsumidor) {
        FConsumidor = proprio(TConsumidor::Create());
        if (IdConsumidor > 0) {
            FConsumidor->Load(IdConsumidor);
        }
    }
    return *FConsumidor;
}

// May return null, either without an id or when no client is found. A failed search is not
// remembered, so the next call tries again.
TCliente* TPedido::GetConveniado() {
    if (!FConveniado && IdConveniado > 0) {
        FConveniado = proprio(TCliente::Localiza(IdConveniado));
    }
    return FConveniado.get();
}

// Null without a supplier, so callers test it; GetDestinatario then falls back to the consumer or
// the client.
TFornecedor* TPedido::GetFornecedor() {
    if (!FFornecedor && IdFornecedor > 0) {
        FFornecedor = proprio(TFornecedor::Localiza(IdFornecedor));
    }
    return FFornecedor.get();
}

TParcelamento& TPedido::GetParcelamento() {
    if (!FParcelamento) {
        FParcelamento = proprio(std::make_unique<TParcelamento>(GetCondicaoPagto()));
    }
    // Renewed at each call because GetCondicaoPagto may have replaced the terms and freed the
    // object to which the plan was pointing.
    FParcelamento->CondicaoPagto = GetCondicaoPagto();
    return *FParcelamento;
}

// Decides whose data the order's documents and tax questions use. The supplier needs both a record
// and an operation with Destinatario 2; next comes the consumer's own data for the consumer
// client, and last the client.
IDestinatario* TPedido::GetDestinatario() {
    TFornecedor* fornecedor = GetFornecedor();
    if (fornecedor != nullptr && GetNaturezaOperacao()->Destinatario == 2) {
        return fornecedor;
    }
    if (ClienteConsumidor()) {
        return &GetConsumidor();
    }
    return GetCliente();
}

// With "SP" for the company and "RJ" for the recipient the answer is true. A state left empty, or
// no current company or address, counts as the same state.
bool TPedido::EhInterestadual() {
    IDestinatario* destinatario = GetDestinatario();
    if (destinatario == nullptr || EmpresaAtual == nullptr || EmpresaAtual->GetEndereco() == nullptr) {
        return false;
    }
    const std::string uf = destinatario->GetEndereco().GetUF();
    return !uf.empty() && uf != EmpresaAtual->GetEndereco()->GetUF();
}

// Three conditions together: module 32 active, an operation that issues a service invoice, and a
// recipient marked as tax substitute. The recipient is looked up once the first two hold.
bool TPedido::RetemISS() {
    if (!ModuloAtivo(32) || !GetNaturezaOperacao()->EmiteNFSe) {
        return false;
    }
    IDestinatario* destinatario = GetDestinatario();
    return destinatario != nullptr && destinatario->GetSubstitutoTributario();
}

// The consumer client is an ordinary client whose id is named by a parameter, so changing that
// parameter changes which orders count as sales to the consumer.
bool TPedido::ClienteConsumidor() const {
    return IdCliente == parametroInteiro(TParametroEnum::VdaClienteConsumidor);
}

bool TPedido::PossuiDescontoAcimaDoMaximo() const { return FItens->PossuiDescontoAcimaDoMaximo; }

// ---------------------------------------------------------------------------
// Amounts

Currency TPedido::GetValorSubsidio() { return Currency(0); }

// The field keeps four decimals; this is the amount in cents on which the amounts due are built.
Currency TPedido::GetTotalLiquido() { return Currency(RoundABNT(TotalLiquido, 2)); }

// Taxes are added and the withheld ISS is taken off: 100.00 with 5.00 of taxes and 2.00 withheld
// leaves 103.00 to pay.
Currency TPedido::GetTotalAPagar() { return GetTotalLiquido() + fixo(TotalTributos) - fixo(TotalIssRetido); }

// What the instalments have to cover: 103.00 to pay with 20.00 down leaves 83.00.
Currency TPedido::GetValorAParcelar() { return GetTotalAPagar() - fixo(Entrada); }

bool TPedido::MovimentaFinanceiro() { return GetNaturezaOperacao()->MovimentaFinanceiro; }

// An order whose items are all cancelled answers like one without items.
bool TPedido::PossuiItensAtivos() {
    for (int i = 0; i < FItens->Count(); ++i) {
        if (!FItens->GetItem(i)->EstaCancelado()) {
            return true;
        }
    }
    return false;
}

bool TPedido::PossuiValorAPagar() { return GetTotalAPagar() != Currency(0); }

Currency TPedido::GetValorEntradaMinima() {
    // The percent of the total worked out exactly, then rounded once to the
    // fourth decimal, a half to even.
    const __int128 produto = __int128(GetTotalLiquido().Scaled()) * GetCondicaoPagto()->EntradaMinima.Scaled();
    constexpr __int128 divisor = __int128(100) * 10000;
    __int128 quociente = produto / divisor;
    const __int128 resto = produto % divisor;
    const __int128 dobro = (resto < 0 ? -resto : resto) * 2;
    // Compares twice the remainder with the divisor to find the half without fractions. 0.5
    // percent of 0.01 lies halfway between 0 and 1 and stays at 0; of 0.03 it lies between 1 and 2
    // and goes to 2.
    if (dobro > divisor || (dobro == divisor && quociente % 2 != 0)) {
        quociente += produto < 0 ? -1 : 1;
    }
    return Currency::FromScaled(int64_t(quociente));
}

// What the registration has already taken in, which aplicaTotalFinanceiro subtracts. An order
// without a registration, or one whose registration has no payment rows, gives 0.
Currency TPedido::GetValorRegistrado() {
    if (IdRegistro == 0) {
        return Currency(0);
    }
    const Variant soma = SelectValueParams(
        "SELECT SUM(Valor) FROM TRegRegistroForma WHERE Empresa = ? AND IdRegistro = ?", {CodigoEmpresaAtual(), IdRegistro});
    return soma.IsNullOrEmpty() ? Currency(0) : Currency(soma.AsDouble());
}

bool TPedido::PermiteEmitirDocumentoFiscal() {
    TNaturezaOperacao* op = GetNaturezaOperacao();
    return op->EmiteNotaEletronica() || op->EmiteCupomFiscal();
}

// ---------------------------------------------------------------------------
// Totals

void TPedido::ZeraTotais() {
    // Desconto is cleared too, as CalculaTotais adds it up again from the items. Frete and Entrada
    // stay, since they are entered on the order and no item could give them back.
    TotalBruto = 0;
    TotalAcrescimo = Currency(0);
    Desconto = 0;
    TotalLiquido = 0;
    TotalTributos = 0;
    TotalIssRetido = 0;
    TotalProdutos = 0;
    TotalServicos = 0;
    TotalTerceiros = 0;
    TotalCargaOperacional = 0;
    PercentualCargaOperacional = 0;
    TotalCustoReposicao = 0;
    TotalCustoReposicaoMedio = 0;
    TotalCustoNota = 0;
    TotalCustoNotaMedio = 0;
    TotalCustoFabrica = 0;
    TotalCustoFabricaMedio = 0;
    TotalLucro = 0;
    PercentualLucro = 0;
    PercentualCusto = 0;
    TotalPrecoCusto = 0;
    TotalDescontoMaximo = 0;
    PercentualDescontoMaximo = 0;
    FDescontosPorClasse->ZeraTotais();
    FItens->ZeraTotais();
}

namespace {
// A sum of amounts of four decimals, kept free of the floating point's
// noise so that its rounding to cents sees the true value.
void soma(double& total, double valor) { total = RoundDecimals(total + valor, 4); }
}  // namespace

// Adds one item to the totals; CalculaTotais has zeroed them before and leaves cancelled items
// out. The class of the item's product gets its share as well, for the discounts by class.
void TPedido::SomaItem(TItemPedido& item) {
    const double total = item.GetValorTotal().ToDouble();
    soma(TotalBruto, total);
    TotalAcrescimo = TotalAcrescimo + item.Acrescimo;
    soma(Desconto, item.Desconto.ToDouble());
    soma(TotalLiquido, item.GetValorTotalLiquido().ToDouble());
    TotalTributos += item.GetValorTributos();
    soma(TotalIssRetido, item.GetValorIssRetido().ToDouble());
    // Each item falls into exactly one of three groups, with the service test first, so together
    // they make up the gross total before freight.
    if (item.GetTipoSubGrupo() == 1) {
        soma(TotalServicos, total);
    } else if (item.GetFinalidadeGrupo() == 9) {
        soma(TotalTerceiros, total);
    } else {
        soma(TotalProdutos, total);
    }
    // Costs and margins are per unit and count times the quantity: 3 units at 2.50 add 7.50.
    const double q = item.Qtde;
    const TCustoProduto& custo = item.Custo;
    TotalCargaOperacional += q * custo.CargaOperacional;
    TotalCustoReposicao += q * custo.ReposicaoAtual;
    TotalCustoReposicaoMedio += q * custo.ReposicaoMedioAtual;
    TotalCustoNota += q * custo.NotaAtual;
    TotalCustoNotaMedio += q * custo.NotaMedioAtual;
    TotalCustoFabrica += q * custo.FabricaAtual;
    TotalCustoFabricaMedio += q * custo.FabricaMedioAtual;
    TotalLucro += q * item.MargemContribuicao;
    TotalPrecoCusto += q * item.PontoEquilibrio;
    soma(TotalDescontoMaximo, item.GetValorDescontoMaximo().ToDouble());
    FDescontosPorClasse->Localiza(item.Produto().IdClasse).SomaItem(item);
}

// Rebuilds every amount from the items, so calling it again gives the same result. It does nothing
// during a load or a bulk update, when the list may be incomplete.
void TPedido::CalculaTotais() {
    if (FCarregando || FAtualizando) {
        return;
    }
    ZeraTotais();
    for (int i = 0; i < FItens->Count(); ++i) {
        TItemPedido& item = *FItens->GetItem(i);
        if (!item.EstaCancelado()) {
            SomaItem(item);
        }
    }
    // The parameter settles what the discount is measured against: with 80 in products, 20 in
    // services and 8 of discount it is 8 percent of 100 or 10 percent of 80.
    const double base = parametroLigado(TParametroEnum::VdaPermiteDescontoServico) ? TotalBruto : TotalProdutos;
    PercentualDesconto = base > 0 ? trunca(Desconto / base * 100, 4) : 0;
    // These percentages are taken before the freight is added below, so they speak of the items
    // alone and the freight does not dilute the margin.
    PercentualDescontoMaximo = RoundDecimals(divide(TotalDescontoMaximo, TotalBruto) * 100, 2);
    PercentualCargaOperacional = trunca(divide(TotalCargaOperacional, TotalLiquido) * 100, 4);
    PercentualLucro = trunca(divide(TotalLucro, TotalLiquido) * 100, 4);
    // Cost and profit are complements: a profit of 30 percent of the net total gives a cost of 70.
    PercentualCusto = TotalBruto > 0 ? trunca(100 - PercentualLucro, 4) : 0;
    // The freight is entered on the order, not on its items; the net total
    // takes it as it is (the items' discounts already tell the discount).
    TotalBruto += Frete;
    TotalLiquido += Frete;
    // The financial record and the plan come last because both start from the net total with the
    // freight in it.
    aplicaTotalFinanceiro();
    recalculaParcelamento();
}

// Passes on what is still open: with 103.00 to pay and 40.00 already registered the record gets
// 63.00. The down payment is not taken off here.
void TPedido::aplicaTotalFinanceiro() {
    if (!FFinanceiro) {
        return;
    }
    FFinanceiro->Valor = GetTotalLiquido() + fixo(TotalTributos) - fixo(TotalIssRetido) - GetValorRegistrado();
}

// Cheap to call after each change, since Calcula leaves a plan for the same amount, and so its due
// dates, as it is.
void TPedido::recalculaParcelamento() { GetParcelamento().Calcula(GetValorAParcelar().ToDouble()); }

// An operation without finances still shows its net total, in a field kept apart from the value to
// be collected.
void TPedido::AtualizaFinanceiro() {
    if (FFinanceiro && !GetNaturezaOperacao()->MovimentaFinanceiro) {
        FFinanceiro->ValorSemFinanceiro = GetTotalLiquido();
    }
}

// ---------------------------------------------------------------------------
// Discounts and amounts

void TPedido::SetValorEntrada(double valor) {
    // With the entry already at this value, the plan and any split made by hand remain.
    if (valor == Entrada) {
        return;
    }
    Entrada = valor;
    // Redistribui keeps the instalments and their due dates and shares the new amount among them:
    // 100 with 20 down spreads 80. ValorTotal then matches, so the next CalculaTotais does not
    // rebuild the plan.
    GetParcelamento().Redistribui(-1, GetValorAParcelar().ToDouble());
}

void TPedido::SetValorDesconto(double valor) {
    if (iguais(valor, Desconto)) {
        return;
    }
    // The base holds the groups that may carry the discount: products in any case, services by
    // parameter and third-party items by the order's own setting.
    double base = TotalProdutos;
    if (parametroLigado(TParametroEnum::VdaPermiteDescontoServico)) {
        base += TotalServicos;
    }
    if (PermiteDescontoTerceiros) {
        base += TotalTerceiros;
    }
    FItens->AplicaDesconto(fixo(valor), fixo(base), fixo(TotalDescontoMaximo));
    // Valid until CalculaTotais, which adds Desconto up again from the items; what counts in the
    // end is what they have taken.
    Desconto = valor;
    for (int i = 0; i < FItens->Count(); ++i) {
        // Marks the discount as given in money; SetPercentualDesconto marks it with 'P' instead.
        FItens->GetItem(i)->TipoDesconto = 'V';
    }
    CalculaTotais();
    Alterado();
}

void TPedido::SetPercentualDesconto(double percentual) {
    if (iguais(percentual, PercentualDesconto)) {
        return;
    }
    // Items on promotion leave the base unless the parameter lets them take a further discount.
    double base = parametroLigado(TParametroEnum::VdaPermiteDescontoServico) ? TotalBruto : TotalProdutos;
    if (!parametroLigado(TParametroEnum::VdaPermiteDescontoItemPromocao)) {
        base -= FItens->TotalEmPromocao().ToDouble();
    }
    PercentualDesconto = percentual;
    // Cut to cents and not rounded, so the discount does not exceed the percentage: 10 percent of
    // 33.33 is 3.333 and gives 3.33.
    Desconto = trunca(base * percentual / 100, 2);
    FItens->AplicaDesconto(fixo(Desconto), fixo(base), fixo(TotalDescontoMaximo));
    for (int i = 0; i < FItens->Count(); ++i) {
        FItens->GetItem(i)->TipoDesconto = 'P';
    }
    CalculaTotais();
    Alterado();
}

void TPedido::SetTotalLiquido(double valor) {
    if (iguais(valor, TotalLiquido)) {
        return;
    }
    TotalLiquido = valor;
    // A typed total becomes a discount. TotalBruto already includes the freight: 100 in items plus
    // 10 of freight, with 99 typed, asks for a discount of 11.
    SetValorDesconto(RoundDecimals(TotalBruto - valor, 2));
}

// A client without a discount changes nothing here, so discounts left by a previous client have to
// be removed beforehand, as SetCliente does. The totals are up to the caller.
void TPedido::AplicaDescontoCliente() {
    TCliente* cliente = GetCliente();
    if (cliente != nullptr && cliente->TemDescontoNaVenda()) {
        FItens->AplicaDescontoCliente(cliente->DescontoAplicar);
    }
}

void TPedido::RemovePromocoes() {
    FItens->RemovePromocoes();
    CalculaTotais();
}

// Removing first lets the call be repeated without one promotion piling up on another. If the same
// product may repeat on the order, the method leaves before that and touches nothing.
void TPedido::AplicaPromocoes() {
    if (parametroLigado(TParametroEnum::VdaRepetirMesmoItem)) {
        return;
    }
    RemovePromocoes();
    const TFormaPagamento forma = GetCondicaoPagto()->FormaPrincipal;
    // With these payment forms, or an operation using price 9, the order stays without promotions:
    // they have just been removed and are not applied again.
    if (forma == fpCrediario || forma == fpCartao || forma == fpCheque || forma == fpConvenio ||
        GetNaturezaOperacao()->PrecoUtilizado == 9) {
        return;
    }
    FItens->AplicaPromocoes();
    CalculaTotais();
}

// Evaluates the promotions once more before closing, when items and terms are settled.
void TPedido::PreparaFechamento() { AplicaPromocoes(); }

// ---------------------------------------------------------------------------
// Items

void TPedido::AdicionaItem(std::unique_ptr<TItemPedido> item) {
    // The entry point for a new item, which the order owns from here on. A zero quantity is an
    // error reported to the user; a negative one gets past this test and is dropped later by
    // InsereItem.
    if (item->Qtde == 0) {
        throw EValidationError("Produto com quantidade zero !!!. Verifique !!!");
    }
    // A kit is replaced by its components, each of which comes back through this method, so a kit
    // within a kit is taken apart too.
    if (item->Produto().GetComposicao().TipoComposicao == 2) {
        DesmembraKit(std::move(item));
        return;
    }
    FItens->CompartilhaSubGrupo(*item);
    // Generic products, services and third-party items get a line of their own, as does everything
    // when the parameter allows repeats. Other products are joined with a line already on the
    // order.
    const bool insere = item->IdProduto == parametroInteiro(TParametroEnum::VdaProdutoGenerico) ||
                        item->GetTipoSubGrupo() == 1 || item->GetFinalidadeGrupo() == 9 ||
                        parametroLigado(TParametroEnum::VdaRepetirMesmoItem);
    if (insere) {
        InsereItem(std::move(item));
    } else {
        AgrupaItem(std::move(item));
    }
}

// Joins the item with the existing line of the same product, provided the unit price is the same;
// at another price it becomes a separate line.
void TPedido::AgrupaItem(std::unique_ptr<TItemPedido> item) {
    TItemPedido* existente = FItens->LocalizaProduto(item->IdProduto);
    if (existente == nullptr || !iguais(existente->Valor, item->Valor)) {
        InsereItem(std::move(item));
        return;
    }
    FItens->ValidaItem(*item);
    existente->CarregaEstoque();
    // The quantity follows from the totals: 2 and 3 units at 5.00 make 25.00, and divided by the
    // price that gives 5.
    const double total = existente->GetValorTotal().ToDouble() + item->GetValorTotal().ToDouble();
    existente->SetQuantidade(total / item->Valor);
    item.reset();
    CalculaTotais();
    // The listeners receive the line that grew, as the item passed in no longer exists.
    for (const auto& ouvinte : ItemAdicionadoListeners) {
        ouvinte(*existente);
    }
}

// Validation comes before anything is added. A quantity that is not above zero, including one that
// is not a number, ends here without a message.
void TPedido::InsereItem(std::unique_ptr<TItemPedido> item) {
    FItens->ValidaItem(*item);
    if (!(item->Qtde > 0)) {
        return;
    }
    if (item->Produto().ControlaNumSerie && !item->NumerosSerie.empty()) {
        DesmembraNumerosSerie(std::move(item));
        return;
    }
    FItens->Adiciona(std::move(item));
}

// Makes one line of quantity 1 for each serial number, so three numbers give three lines. The
// copies go straight into the list because InsereItem has already validated the item as a whole.
void TPedido::DesmembraNumerosSerie(std::unique_ptr<TItemPedido> item) {
    for (const std::string& numero : item->NumerosSerie) {
        auto novo = TItemPedido::CreateCopia(*item);
        novo->NumerosSerie.clear();
        novo->NumeroDeSerie = numero;
        novo->SetQuantidade(1);
        FItens->Adiciona(std::move(novo));
    }
}

// Spreads the difference between the components' total and the kit's price over the components, in
// proportion to their prices. With one unit each at 60 and 40 and a kit price of 90: the first
// takes 60/100 of 10 and costs 54, the second 40/40 of the remaining 4 and costs 36.
void TPedido::DesmembraKit(std::unique_ptr<TItemPedido> item) {
    TComposicaoProduto& composicao = item->Produto().GetComposicao();
    Currency restante = composicao.ValorTotal();
    Currency descontoRestante = restante - Currency(item->Valor);
    for (int i = 0; i < composicao.Count(); ++i) {
        const TProdutoComponente& componente = *composicao.GetComponente(i);
        auto produto = TProduto::Localiza(componente.IdProduto);
        if (!produto) {
            continue;
        }
        auto novo = TItemPedido::CreateProduto(std::move(produto), componente.Qtde * item->Qtde);
        // The price rules run with the line tied to this order's list; the tie is undone before
        // AdicionaItem, which may still join or split the line.
        novo->Itens = FItens.get();
        novo->AplicaRegrasPreco(GetNaturezaOperacao(), GetCondicaoPagto(), GetCliente());
        novo->Itens = nullptr;
        const Currency preco(novo->Valor);
        // Dividing by what remains, not by the full total, hands the last component the cents cut
        // off from the earlier ones.
        const double parte = restante > Currency(0) ? preco.ToDouble() / restante.ToDouble() : 0.0;
        const Currency desconto(trunca(parte * descontoRestante.ToDouble(), 2));
        novo->SetValorUnitario((preco - desconto).ToDouble());
        AdicionaItem(std::move(novo));
        // preco and desconto were copied out before the move, since novo is empty by now.
        descontoRestante = descontoRestante - desconto;
        restante = restante - preco;
    }
}

void TPedido::RemoveItem(TItemPedido& item) { FItens->Remove(&item); }

void TPedido::AlternaCancelamentoItem(TItemPedido& item) { item.SetCancelado(!item.EstaCancelado()); }

// ---------------------------------------------------------------------------
// Notifications

void TPedido::ItemAlterado(TItemPedido& item) {
    // The client's discount goes in before the totals, so they already contain it, and the outside
    // callback runs last and sees final amounts.
    AplicaDescontoCliente();
    CalculaTotais();
    if (OnItemAlterado) {
        OnItemAlterado(*this, item);
    }
}

// Reports the index only, and after the totals, so a listener can read the order as it stands
// without the item.
void TPedido::ItemRemovido(int index) {
    CalculaTotais();
    if (OnItemRemovido) {
        OnItemRemovido(*this, index);
    }
}

void TPedido::ItensAlterados() {
    CalculaTotais();
    Alterado();
}

// Recalculates the items' taxes before the listener runs, and does neither during a bulk update.
void TPedido::Alterado() {
    if (FAtualizando) {
        return;
    }
    FItens->CalculaTributos();
    if (OnAlterado) {
        OnAlterado(*this);
    }
}

// Keeps quiet while loading, when a client being set is no choice of the user's.
void TPedido::NotificaCliente() {
    if (FCarregando || FAtualizando) {
        return;
    }
    if (OnClienteAlterado) {
        OnClienteAlterado(*this, *GetCliente());
    }
}

// Calls the listener straight away: unlike Alterado it calculates no taxes and ignores the
// updating flag.
void TPedido::NotificaAlteracao() {
    if (OnAlterado) {
        OnAlterado(*this);
    }
}

// The flags are plain booleans and not counters, so pairs do not nest: the first
// FinalizaAtualizacao ends the silence for an outer pair too.
void TPedido::IniciaAtualizacao() {
    FCarregando = true;
    FAtualizando = true;
    FItens->IniciaAtualizacao();
}

// Lowers the flags first, because CalculaTotais and Alterado return at once while they are set.
void TPedido::FinalizaAtualizacao() {
    FCarregando = false;
    FAtualizando = false;
    FItens->FinalizaAtualizacao();
    CalculaTotais();
    Alterado();
}

// Turns the object into a blank new order for reuse. FCarregando is raised after Initialize so
// that setting the default client neither recalculates nor notifies, and Initialize removes the
// added listeners.
void TPedido::Limpa() {
    Initialize();
    FCarregando = true;
    IdConveniado = 0;
    IdConveniadoCarregado = 0;
    IdPedidoOrigem = 0;
    IdFornecedor = 0;
    Nota = 0;
    IdNotaEletronica = 0;
    IdNotaServico = 0;
    IdConsumidor = 0;
    State = rsInserting;
    // IdCliente already has this value, but the client object is new and empty; SetIdCliente
    // notices the difference and fills it.
    SetIdCliente(parametroInteiro(TParametroEnum::VdaClienteConsumidor));
    TCliente* cliente = GetCliente();
    // The ids are compared because GetCliente returns its object even when the client was not
    // found; the default name then stays.
    if (cliente != nullptr && cliente->IdCliente == IdCliente) {
        ClienteNome = cliente->Nome;
    }
    // Cleared after the client, whose own terms may have put a minimum down payment into Entrada.
    ComissaoInformada = 0;
    Entrada = 0;
    ZeraTotais();
    Frete = 0;
    PercentualDesconto = 0;
    FCarregando = false;
}

// ---------------------------------------------------------------------------
// Client, terms, operation, seller, supplier

void TPedido::SetIdCliente(int32_t idCliente) {
    // Both ids have to match: a field set directly, as Initialize does, leaves the client object
    // behind.
    if (idCliente == IdCliente && FCliente->IdCliente == idCliente) {
        return;
    }
    auto cliente = TCliente::Localiza(idCliente);
    if (!cliente) {
        return;
    }
    SetCliente(*cliente);
}

void TPedido::SetCliente(const TCliente& cliente) {
    // An inactive client stops a new choice, but an order carrying an IdRegistroPDV still accepts
    // it.
    if (!cliente.Ativo && IdRegistroPDV.empty()) {
        throw ECadastroInativo(cliente.ToString());
    }
    // The previous client's discount only matters to the items already on
    // the order: without any, that client is not read.
    const TCliente* anterior = FItens->Count() > 0 ? GetCliente() : nullptr;
    // Asked before the client is replaced, as the old record is gone afterwards.
    const bool descontoAnterior = anterior != nullptr && anterior->IdCliente != 0 && anterior->TemDescontoNaVenda();
    auto copia = TCliente::Create();
    // The copy is complete before FCliente is replaced, so the argument may even be the order's
    // current client.
    copia->Assign(cliente);
    FCliente = proprio(std::move(copia));
    IdCliente = FCliente->IdCliente;
    ClienteNome = FCliente->Nome;
    // A consumer who gave a name keeps it on the order instead of the general name of the consumer
    // client.
    if (ClienteConsumidor() && FConsumidor && !FConsumidor->EhAnonimo() && !FConsumidor->Nome.empty()) {
        ClienteNome = FConsumidor->Nome;
    }
    // On a registered order just the client and the name change; terms, seller and prices remain
    // as registered.
    if (Status != spRegistrada) {
        if (GetNaturezaOperacao()->MovimentaFinanceiro) {
            // The client's own terms and seller take over if the client's record demands them and
            // the operation moves finances.
            if (FCliente->CondicaoEspecifica && FCliente->IdCondicao > 0) {
                SetIdCondicao(FCliente->IdCondicao);
            }
            if (FCliente->VendedorEspecifico && FCliente->IdComissionado > 0) {
                SetIdComissionado(FCliente->IdComissionado);
            }
        }
        if (descontoAnterior) {
            // The order of the steps counts: the old client's discounts go first, then come the
            // new client's special prices, then the new discount on top of those, and finally the
            // totals.
            FItens->LimpaDescontosProdutos();
        }
        FPrecosDiferenciados = proprio(TPrecosDiferenciados::Create(IdCliente));
        FItens->AplicaPrecosDiferenciados(FPrecosDiferenciados.get());
        AplicaDescontoCliente();
        CalculaTotais();
    }
    NotificaCliente();
}

// SetCliente works on a copy, so the object passed in is freed when this returns.
void TPedido::AssumeCliente(std::unique_ptr<TCliente> cliente) { SetCliente(*cliente); }

void TPedido::SetIdCondicao(int32_t idCondicao) {
    if (idCondicao == IdCondicao && FCondicaoPagto->IdCondicao == idCondicao) {
        return;
    }
    std::unique_ptr<TCondicaoPagto> condicao;
    try {
        condicao = TCondicaoPagto::Localiza(idCondicao);
    } catch (const ERecordNotFound&) {
        // Unknown terms leave the order as it was, without a message.
        return;
    }
    if (condicao) {
        SetCondicaoPagto(*condicao);
    }
}

void TPedido::SetCondicaoPagto(const TCondicaoPagto& condicao) {
    // A registered order ignores the call silently, whereas changing its operation raises an
    // error.
    if (Status == spRegistrada) {
        return;
    }
    if (!condicao.Ativa) {
        throw ECadastroInativo("Condição de Pagamento \"" + condicao.Descricao + "\"");
    }
    auto copia = TCondicaoPagto::Create();
    copia->Assign(condicao);
    FCondicaoPagto = proprio(std::move(copia));
    IdCondicao = FCondicaoPagto->IdCondicao;
    // The new terms set the down payment: their minimum percentage of the total, or nothing. With
    // a total of 200 and a minimum of 25 percent that is 50.
    SetValorEntrada(FCondicaoPagto->Com_Entrada && FCondicaoPagto->EntradaMinima > Currency(0)
                        ? GetValorEntradaMinima().ToDouble()
                        : 0.0);
    if (parametroLigado(TParametroEnum::VdaLimpaDescontoCondicao)) {
        FItens->LimpaDescontosProdutos();
        CalculaTotais();
    }
    // Needed besides AplicaPromocoes, which removes nothing when the same product may repeat on
    // the order.
    RemovePromocoes();
    AplicaPromocoes();
    FItens->AtualizaPrecos();
    // Without Clear, Calcula would find the amount unchanged and keep the instalments of the old
    // terms.
    GetParcelamento().Clear();
    GetParcelamento().Calcula(GetValorAParcelar().ToDouble());
    // The prices may have changed with the terms, so the totals follow, and through them the plan
    // if its amount differs.
    CalculaTotais();
    Alterado();
    if (OnCondicaoAlterada) {
        OnCondicaoAlterada(*this);
    }
}

// An unknown operation is an error here, while unknown terms or an unknown seller are ignored:
// kind, price and movements of the order all depend on it.
void TPedido::SetIdNatureza(int32_t idNatureza) {
    auto operacao = TNaturezaOperacao::Localiza(idNatureza);
    if (!operacao) {
        throw DovException(SysUtils::Format("Natureza de operação %d não encontrada !!!", {idNatureza}));
    }
    SetNaturezaOperacao(*operacao);
}

void TPedido::SetNaturezaOperacao(const TNaturezaOperacao& operacao) {
    if (Status == spRegistrada) {
        throw EOperacaoInvalida("Não é permitido mudar a Natureza de Operação de um pedido registrado!");
    }
    // Kept before the operation is replaced, to tell below whether the items need new prices.
    const uint8_t precoAnterior = FNaturezaOperacao->PrecoUtilizado;
    auto copia = TNaturezaOperacao::Create();
    copia->Assign(operacao);
    FNaturezaOperacao = proprio(std::move(copia));
    IdNatureza = FNaturezaOperacao->IdNatureza;
    // The kind of order follows from the operation, so the two change together.
    TipoVenda = FNaturezaOperacao->TipoOperacao;
    if (precoAnterior == FNaturezaOperacao->PrecoUtilizado) {
        CalculaTotais();
    } else {
        FItens->ForcaRepreco(true);
        FItens->AtualizaPrecos();
        // The new prices reach the order by no notification of their own:
        // without this the totals and the receipt keep the old prices.
        CalculaTotais();
    }
    Alterado();
}

// An id of 0 or less, or one that is not found, leaves the current seller in place.
void TPedido::SetIdComissionado(int32_t idComissionado) {
    if (idComissionado <= 0) {
        return;
    }
    std::unique_ptr<TComissionado> comissionado;
    try {
        comissionado = TComissionado::Localiza(idComissionado);
    } catch (const ERecordNotFound&) {
        return;
    }
    if (comissionado) {
        SetComissionado(*comissionado);
    }
}

// An inactive seller is refused before anything changes; an active one is copied and then set on
// the items as well.
void TPedido::SetComissionado(const TComissionado& comissionado) {
    if (!comissionado.Ativo) {
        throw ECadastroInativo("Comissionado " + comissionado.Nome);
    }
    FComissionado = proprio(TComissionado::CreateCopia(comissionado));
    IdComissionado = FComissionado->IdComissionado;
    FItens->DefineComissionado(*FComissionado);
    Alterado();
}

// The supplier is searched again only if one had been read; otherwise GetFornecedor does it at
// first use. ClienteNome follows just in the first case, so reading the column into a fresh order
// leaves the stored name alone.
void TPedido::SetIdFornecedor(int32_t idFornecedor) {
    IdFornecedor = idFornecedor;
    if (FFornecedor) {
        FFornecedor = proprio(TFornecedor::Localiza(idFornecedor));
        if (FFornecedor) {
            ClienteNome = FFornecedor->Nome;
        }
    }
    Alterado();
}

// The name also goes to the consumer, created here if needed; SetCliente later prefers it to the
// consumer client's general name.
void TPedido::SetClienteNome(const std::string& nome) {
    ClienteNome = nome;
    GetConsumidor().Nome = nome;
}

// ---------------------------------------------------------------------------
// Status

void TPedido::SetStatus(uint8_t status) {
    // Any status other than registered changes in memory alone and reaches the row with the next
    // write.
    if (status != spRegistrada) {
        Status = status;
        return;
    }
    const uint8_t anterior = Status;
    Status = status;
    try {
        // Registering writes the order and its items together, with the IdRegistro that the caller
        // has set beforehand. If either fails, neither is stored and the old status returns.
        UPedido::EmUmaUnidade(Connection(), [&] {
            GravaRegistro();
            FItens->Registra(IdRegistro);
        });
    } catch (...) {
        Status = anterior;
        throw;
    }
}

// The message is filled in only when the answer is false.
bool TPedido::PodeSerRegistrado(std::string& mensagem) {
    if (TipoVendaRegistravel(TipoVenda)) {
        return true;
    }
    mensagem = SysUtils::Format("%s não pode ser registrado !!!", {ToString()});
    return false;
}

void TPedido::ValidaAbertura() {
    if (Status == spRegistrada) {
        throw EOperacaoInvalida(
            SysUtils::Format("O pedido %d não pode ser aberto porque já está Registrado.", {IdPedido}));
    }
    if (Status == spCancelada) {
        throw EOperacaoInvalida(
            SysUtils::Format("O pedido %d não pode ser aberto porque já está Cancelado.", {IdPedido}));
    }
}

// Chooses the status with which a finished order is left, by the operation's kind; it writes
// nothing, so a save has to follow. A registered order keeps its status.
void TPedido::Finaliza() {
    if (Status == spRegistrada) {
        return;
    }
    TNaturezaOperacao* op = GetNaturezaOperacao();
    switch (op->TipoOperacao) {
        case tvVenda:
        case tvEntregaFutura:
        case tvDevolucaoVenda:
        case tvTransferencia:
        case tvCompraInsumo:
        case tvExpedicao:
        case tvExpedicaoBalanca:
        case tvFaturamentoCondicional:
            Status = spAguardandoRegistro;
            break;
        case tvOrcamento:
        case tvOrdemServico:
        case tvCompra:
        case tvVendaCozia:
            Status = spPendente;
            break;
        case tvDevolucaoCondicional:
            Status = spRegistrada;
            break;
        default:
            // Other kinds wait as pending if they move finances or the parameter demands
            // registration; otherwise there is nothing to collect and they count as registered at
            // once.
            Status = op->MovimentaFinanceiro || parametroLigado(TParametroEnum::VdaRegistraVendaSemFinanceiro)
                         ? spPendente
                         : spRegistrada;
            break;
    }
}

void TPedido::ValidaCancelamento() {
    TNaturezaOperacao* op = GetNaturezaOperacao();
    if (UPedido::PodeCancelar(Status, op->TipoOperacao, op->MovimentaFinanceiro)) {
        return;
    }
    throw DovException(SysUtils::Format(
        "Não foi possível cancelar !!! \r\nPedido..: %.7d\r\nCliente.: %.5d - %s\r\nValor...: %s\r\n"
        "O Pedido não está disponível para cancelamento",
        {IdPedido, IdCliente, ClienteNome, FormatNumber(GetTotalAPagar().ToDouble(), 2)}));
}

// Looks for an order that names this one as its origin and stops the cancellation if there is one.
// If there are several, the message shows the lowest id.
void TPedido::ValidaDevolucaoVinculada() {
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText("SELECT IdPedido FROM TVdaPedido WHERE Empresa = :Empresa AND IdPedidoOrigem = :IdPedido "
                     "AND TipoVenda = 6 AND Status <> 4 ORDER BY IdPedido");
    q->ParamByName("Empresa").SetAsInteger(Empresa);
    q->ParamByName("IdPedido").SetAsInteger(IdPedido);
    q->Open();
    if (!q->Eof()) {
        throw DovException(SysUtils::Format("O pedido está vinculado a uma devolução N°: %d !!!",
                                            {q->FieldByName("IdPedido").AsInteger()}));
    }
}

// Notes who cancelled the order. AnulaCancelamento removes this row again, so an order cancelled a
// second time does not leave two.
void TPedido::RegistraCancelamento() {
    TQueryBuilder& b = Builder();
    b.Start(qkInsert, "TVdaPedidoCancelado");
    b.AddField("Empresa", Empresa);
    b.AddField("IdPedido", IdPedido);
    b.AddField("Usuario", usuarioAtual());
    b.Execute();
}

void TPedido::ExcluiRegistroCancelamento() {
    TQueryBuilder& b = Builder();
    b.Start(qkDelete, "TVdaPedidoCancelado");
    b.AddWhere("Empresa", Empresa);
    b.AddWhere("IdPedido", IdPedido);
    b.Execute();
}

// Both checks run before anything is written. Then movements, status, reason and the cancellation
// record go in as one unit; on failure Status and Observacao return to their former values and the
// error goes on.
void TPedido::Cancela(const std::string& motivo) {
    ValidaCancelamento();
    ValidaDevolucaoVinculada();
    const TEstadoPedido antes{Status, Observacao, IdRegistro};
    try {
        UPedido::EmUmaUnidade(Connection(), [&] {
            FItens->CancelaMovimentos();
            Status = spCancelada;
            // The reason is added on a new line after an existing note, so earlier text is not
            // lost.
            Observacao = Observacao.empty() ? motivo : Observacao + "\r\n" + motivo;
            atualizaPedido({{"Status", Variant(int(Status))}, {"Observacao", Variant(Observacao)}});
            if (IdPedidoOrigem > 0) {
                // Called after this order's row reads cancelled, so whatever works out the
                // origin's situation can take that into account.
                UPedido::AtualizaSituacaoCondicional(Empresa, IdPedidoOrigem);
            }
            RegistraCancelamento();
        });
    } catch (...) {
        Status = antes.Status;
        Observacao = antes.Observacao;
        throw;
    }
}

void TPedido::AnulaCancelamento() {
    if (Status != spCancelada) {
        throw DovException(SysUtils::Format(
            "Não foi possível anular o cancelamento !!! \r\nPedido..: %.7d\r\nCliente.: %.5d - %s\r\n"
            "Valor...: %s\r\nO Pedido não está cancelado",
            {IdPedido, IdCliente, ClienteNome, FormatNumber(GetTotalLiquido().ToDouble(), 2)}));
    }
    try {
        UPedido::EmUmaUnidade(Connection(), [&] {
            // The order returns as pending, whatever its status was before the cancellation, and
            // the reason stays in Observacao.
            Status = spPendente;
            atualizaPedido({{"Status", Variant(int(Status))}});
            FItens->AnulaCancelamento();
            ExcluiRegistroCancelamento();
        });
    } catch (...) {
        Status = spCancelada;
        throw;
    }
}

// Lets only a registered order pass; the other statuses differ merely in the message the user
// gets.
void TPedido::ValidaCancelamentoRegistro() {
    switch (Status) {
        case spPendente:
            throw DovException("Pedido pendente, não é possível cancelar o registro. verifique !!!");
        case spAguardandoRegistro:
            throw DovException("Pedido não registrado, não é possível cancelar o registro. verifique !!!");
        case spCancelada:
            throw DovException("Este pedido ja está cancelado. verifique !!!");
        case spRegistrada:
            return;
        default:
            throw DovException(
                "A situação atual do pedido não permite que seja cancelado o registro. verifique !!!");
    }
}

// Undoes a registration: the row first, then the items, then the finances, all as one unit. The
// three fields are remembered beforehand because the steps change them one by one.
void TPedido::CancelaRegistro() {
    LogInfo("Verificando se o pedido pode ser cancelado...");
    ValidaCancelamentoRegistro();
    const TEstadoPedido antes{Status, Observacao, IdRegistro};
    try {
        UPedido::EmUmaUnidade(Connection(), [&] {
            LogInfo("Mudando status do pedido...");
            atualizaPedido({{"Status", Variant(int(spAguardandoRegistro))},
                            {"IdRegistro", Variant::Null()},
                            {"RegistroData", Variant::Null()},
                            {"RegistroHora", Variant::Null()}});
            FItens->CancelaRegistro();
            if (FFinanceiro) {
                // The financial record needs the old registration to undo it, so IdRegistro is
                // zeroed further down and not before.
                FFinanceiro->IdRegistro = IdRegistro;
                FFinanceiro->Desfaz();
            }
            // Changes just the field, as the row was updated at the start of the unit.
            SetStatus(spAguardandoRegistro);
            // The row holds no registration any more: a later save must not
            // write the old one back.
            IdRegistro = 0;
            if (parametroLigado(TParametroEnum::VdaCancelaPedidoAutomatico)) {
                // The status now awaits registration, which PodeCancelar accepts. Cancela's own
                // unit becomes a savepoint inside this one, and since its error passes through, a
                // failure there also undoes the cancelled registration.
                Cancela("");
            }
        });
    } catch (...) {
        Status = antes.Status;
        Observacao = antes.Observacao;
        IdRegistro = antes.IdRegistro;
        throw;
    }
}
