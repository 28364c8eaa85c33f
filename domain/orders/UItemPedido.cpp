/*
 * Prices the lines of an order, spreads discounts over them and writes them as stock movements. An
 * item reaches its order only through the list that holds it (Itens, then Pedido), so the fiscal
 * operation, the payment terms and the client are null until it is added. Adding prices an item
 * unless the list is in an update span, which is how loaded and copied lines keep their stored
 * prices. Changes run upwards: an item tells its list, the list works its flags out again and
 * calls OnAlterado. PreparaGravacao has to run before Grava, and the order needs its id before a
 * row is written.
 */
#include "domain/orders/UItemPedido.h"

#include "domain/finance/UAuditoria.h"
#include "domain/masterdata/UCargaOperacional.h"
#include "domain/masterdata/UClasseProduto.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UComposicaoProduto.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UEstoque.h"
#include "domain/masterdata/UModuloSistema.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/masterdata/UPrecosDiferenciados.h"
#include "domain/masterdata/UProduto.h"
#include "domain/masterdata/UPromocaoProduto.h"
#include "domain/masterdata/USubGrupoProduto.h"
#include "domain/masterdata/UTributacaoItem.h"
#include "domain/orders/UComissoesDoItem.h"
#include "domain/orders/UComposicaoItem.h"
#include "domain/orders/UCondicaoPagto.h"
#include "domain/orders/UEntrega.h"
#include "domain/orders/UItemPedidoDefensivo.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGenerators.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovLog.h"
#include "foundation/DovMath.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/NFeTipos.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace UItemPedido {

// The deleter's body stands here, where the satellite classes are whole, so the header can do with
// forward declarations. A new kind of satellite needs its own instantiation line below or the
// program will not link.
template <class T>
void TLibera::operator()(T* objeto) const {
    delete objeto;
}
template void TLibera::operator()(TProduto*) const;
template void TLibera::operator()(TComissoesDoItem*) const;
template void TLibera::operator()(TComposicaoItem*) const;
template void TLibera::operator()(TItemPedidoDefensivos*) const;
template void TLibera::operator()(TTributacaoItem*) const;

}  // namespace UItemPedido

namespace {

// Moves ownership from the ordinary unique_ptr to the one with the deleter above; the pointer is
// released first, so just one of them frees the object.
template <class T, class U>
UItemPedido::TSatelite<T> satelite(std::unique_ptr<U> objeto) {
    return UItemPedido::TSatelite<T>(objeto.release());
}

constexpr std::string_view PrefixoItem = "item_";
constexpr const char* GeradorMovimento = "TEstProdutoMovimento_Gen";

bool parametroLigado(TParametroEnum parametro) { return Parametro(parametro).AsBoolean(); }

// Cuts the extra decimals instead of rounding: 33.339 to 2 places gives 33.33.
double trunca(double valor, int casas) { return double(TruncDecimals(valor, casas)); }

Currency centavosABNT(double valor) { return Currency(RoundABNT(valor, 2)); }

// a x b / total worked out exactly and cut to cents: the share of an
// order discount an item takes (0 when the total is not above 0).
Currency parteTruncada(Currency a, Currency b, Currency total) {
    if (total <= Currency(0)) {
        return Currency(0);
    }
    // Currency counts in ten-thousandths, so the product of two scaled amounts can pass 64 bits
    // and is held in 128. For 10.00 x 5.00 / 30.00 it is 100000 x 50000 / 300000 = 16666, and
    // dropping the last two digits leaves 1.66.
    const __int128 escalado = __int128(a.Scaled()) * b.Scaled() / total.Scaled();
    const int64_t emCentavos = int64_t(escalado) - int64_t(escalado) % 100;
    return Currency::FromScaled(emCentavos);
}

bool ehDeTerceiros(uint8_t finalidade) { return finalidade == 9 || finalidade == 10; }
// Anything that is neither purpose 3 nor on behalf of others counts as a product for sale, so a
// new purpose falls in here unless it is excluded.
bool ehProdutoDeVenda(uint8_t finalidade) { return finalidade != 3 && !ehDeTerceiros(finalidade); }

// The value of the cash discount of an item, rounded to cents.
Currency descontoVistaDoItem(TItemPedido& item) {
    return Currency::PercentOf(Currency(item.GetPercentualDescontoVista()), item.GetValorTotal(), 2);
}

}  // namespace

// Several operations share one movement kind, so the operation cannot be read back from it.
// AdicionaCampos picks the stock column and its sign by this result; an operation not listed
// writes neither.
uint8_t TipoMovimentoDoPedido(uint8_t tipoOperacao) {
    switch (tipoOperacao) {
        case tvVenda:
        case tvExpedicaoBalanca:
            return tmVenda;
        case tvOrcamento:
            return tmOrcamento;
        case tvCondicional:
            return tmCondicional;
        case tvEntregaFutura:
            return tmEntregaFutura;
        case tvOrdemServico:
            return tmOrdemServico;
        case tvDevolucaoVenda:
            return tmDevolucaoVenda;
        case tvTransferencia:
            return tmTransferencia;
        case tvDevolucaoCompra:
            return tmDevolucaoCompra;
        case tvRemessa:
        case tvRetornoRemessa:
            return tmRemessa;
        case tvCompra:
        case tvCompraInsumo:
            return tmCompra;
        case tvExpedicao:
            return tmEntregaFuturaExpedicao;
        case tvDevolucaoCondicional:
            return tmDevolucaoCondicional;
        case tvFaturamentoCondicional:
            return tmFaturamentoCondicional;
        default:
            return tmNaoIdentificado;
    }
}

// ---------------------------------------------------------------------------
// TItemPedido

const TRecordSchema<TItemPedido>& TItemPedido::Schema() {
    using I = TItemPedido;
    // One list serves three uses: the columns written by gravaMovimento, those copied by AssignTo
    // and those selected by TItensPedido::Carrega. A column that loads must therefore exist in the
    // table, and a write-only one has to be copied by hand in AssignTo.
    static const TRecordSchema<I> schema{
        "TEstProdutoMovimento",
        {ColFn<I>("Empresa", [](I&) { return CodigoEmpresaAtual(); }, uint32_t(Key)),
         Col("IdMovimento", &I::IdMovimento, Key),
         Col("IdTipoMovimento", &I::IdTipoMovimento, WriteOnly),
         ColFn<I>("Data", [](I& i) { return SysUtils::DateOf(i.Data); },
                  [](I& i, const Variant& v) {
                      // Date and time are two columns over one field: each setter replaces its own
                      // half and keeps the other, so they can load in either order.
                      i.Data = SysUtils::DateOf(v.AsDateTime()).Value() + SysUtils::TimeOf(i.Data).Value();
                  }),
         ColFn<I>("Hora", [](I& i) { return SysUtils::TimeOf(i.Data); },
                  [](I& i, const Variant& v) {
                      i.Data = SysUtils::DateOf(i.Data).Value() + SysUtils::TimeOf(v.AsDateTime()).Value();
                  }),
         Col("IdProduto", &I::IdProduto),
         ColFn<I>("IdProdutoPrincipal",
                  [](I& i) {
                      // A product without a principal one is its own principal, so the column
                      // holds a product id in both cases.
                      const int32_t principal = i.FProduto->IdProdutoPrincipal;
                      return principal > 0 ? principal : i.IdProduto;
                  }),
         Col("Descricao", &I::Descricao),
         Col("NumeroDeSerie", &I::NumeroDeSerie),
         Col("Qtde", &I::Qtde),
         Col("QtdeDevolvida", &I::QtdeDevolvida),
         Col("QtdeCancelada", &I::QtdeCancelada),
         Col("QtdeEntregue", &I::QtdeEntregue),
         Col("QtdeEntregueNaVenda", &I::QtdeEntregueNaVenda),
         Col("QtdeEmbalagem", &I::QtdeEmbalagem),
         ColFn<I>("PrVenda", [](I& i) { return i.FProduto->VarejoPreco; }),
         Col("Valor", &I::Valor),
         Col("Acrescimo", &I::Acrescimo),
         Col("Desconto", &I::Desconto),
         ColFn<I>("DescontoEmValor", [](I& i) { return i.TipoDesconto == 'V'; },
                  [](I& i, const Variant& v) { i.TipoDesconto = v.AsString() == "S" ? 'V' : 'P'; }),
         Col("AcrescimoEmValor", &I::AcrescimoEmValor, Optional),
         Col("UnitarioLiquido", &I::UnitarioLiquido, WriteOnly),
         ColFn<I>("TotalBruto", [](I& i) { return i.GetValorTotal(); }),
         ColFn<I>("TotalLiquido", [](I& i) { return i.GetValorTotalLiquido(); }),
         Col("PontoEquilibrio", &I::PontoEquilibrio, WriteOnly),
         Col("Complemento", &I::Complemento),
         Col("InfoAdicionais", &I::InfoAdicionais),
         Col("Garantia", &I::Garantia),
         Col("PrecoEditado", &I::PrecoEditado),
         Col("Valido", &I::Valido),
         Col("Componente", &I::Componente),
         ColFn<I>("MovimentaEstoque", [](I& i) { return i.MovimentaEstoqueNaGravacao() ? 1 : 0; },
                  [](I& i, const Variant& v) { i.MovimentaEstoque = v.AsInteger() == 1; }),
         ColFn<I>("MovimentaFinanceiro",
                  [](I& i) {
                      // The flag is taken from the order's operation when the row is written, not
                      // kept on the item. A sale return sets these flags on the operation just
                      // before it writes its items.
                      TNaturezaOperacao* op = i.operacao();
                      return op != nullptr && op->MovimentaFinanceiro;
                  }),
         ColFn<I>("MovimentaEstatistica",
                  [](I& i) {
                      TNaturezaOperacao* op = i.operacao();
                      return op != nullptr && op->MovimentaEstatistica;
                  }),
         Col("IdAlmox", &I::IdAlmox, WriteOnly),
         ColFn<I>("IdPedido", [](I& i) { return i.GetIdPedido(); }),
         Col("IdMovimentoOrigem", &I::IdMovimentoOrigem),
         Col("IdLocacao", &I::IdLocacao),
         Col("IdExpedicaoPesagem", &I::IdExpedicaoPesagem, WriteOnly),
         Col("IdResponsavel", &I::IdResponsavel),
         Col("Fabrica_Atual", &I::Custo, &TCustoProduto::FabricaAtual, WriteOnly),
         Col("Fabrica_MedioAtual", &I::Custo, &TCustoProduto::FabricaMedioAtual, WriteOnly),
         Col("Nota_Atual", &I::Custo, &TCustoProduto::NotaAtual, WriteOnly),
         Col("Nota_MedioAtual", &I::Custo, &TCustoProduto::NotaMedioAtual, WriteOnly),
         Col("Reposicao_Atual", &I::Custo, &TCustoProduto::ReposicaoAtual, WriteOnly),
         Col("Reposicao_MedioAtual", &I::Custo, &TCustoProduto::ReposicaoMedioAtual, WriteOnly),
         // Written only for goods and services on behalf of others
         // (AdicionaCampos).
         Col("Custo_Terceiros", &I::Custo_Terceiros, ReadOnly),
         Col("QtdeRetornada", &I::QtdeRetornada, ReadOnly),
         Col("QtdeFaturada", &I::QtdeFaturada, ReadOnly),
         Col("DescontoEmBaixa", &I::DescontoEmBaixa, ReadOnly)},
        TWriteOptions{.Form = TWriteForm::UpdateOrInsert, .AnyState = true}};
    return schema;
}

TItemPedido::~TItemPedido() = default;

// Gives the item its product, pesticide data and commissions, which the rest of the class uses
// without testing for null. The components and the taxation are left out: GetComposicao and
// GetTributacao make them on first use.
void TItemPedido::Initialize() {
    inherited::Initialize();
    FProduto = satelite<TProduto>(UProduto::ClasseProduto());
    IdAlmox = Parametro(TParametroEnum::EstAlmoxPadrao).AsInteger();
    FDefensivos = satelite<TItemPedidoDefensivos>(std::make_unique<TItemPedidoDefensivos>());
    QtdeCarregada = 0;
    Garantia = false;
    FComissoes = satelite<TComissoesDoItem>(TComissoesDoItem::Create(this));
    Data = SysUtils::Now();
    Valido = true;
    ForcaPreco = false;
}

// Takes over the product. The quantity is set before a kit's components are built. The price is
// the plain retail one at this point, as there is no order yet; adding the item to a list applies
// the price rules.
std::unique_ptr<TItemPedido> TItemPedido::CreateProduto(std::unique_ptr<TProduto> produto, double quantidade) {
    auto item = Create();
    item->FProduto = satelite<TProduto>(std::move(produto));
    item->Qtde = quantidade;
    item->CopiaDoProduto(*item->FProduto);
    if (item->EhKit()) {
        item->GetComposicao().Monta();
    }
    return item;
}

// The copy is made from the item's run-time class, so a descendant is copied as itself and not cut
// down to TItemPedido.
std::unique_ptr<TItemPedido> TItemPedido::CreateCopia(const TItemPedido& outro) {
    auto item = std::unique_ptr<TItemPedido>(static_cast<TItemPedido*>(outro.ClassType()->Create().release()));
    item->Assign(outro);
    return item;
}

void TItemPedido::AssignTo(TActiveRecord& dest) const {
    auto* outro = dynamic_cast<TItemPedido*>(&dest);
    if (outro == nullptr) {
        inherited::AssignTo(dest);
        return;
    }
    // CopyColumns covers the columns that load; the write-only ones and the fields without a
    // column follow by hand. A new field of that sort must be added below or copies will lose it.
    DovTableRecord::CopyColumns(Schema(), this, outro);
    outro->Numero = Numero;
    outro->IdTipoMovimento = IdTipoMovimento;
    outro->Data = Data;
    outro->TipoDesconto = TipoDesconto;
    outro->ValorTabela = ValorTabela;
    outro->PrecoComAcrescimo = PrecoComAcrescimo;
    outro->UnitarioLiquido = UnitarioLiquido;
    outro->PercentualDesconto = PercentualDesconto;
    outro->PercentualAcrescimo = PercentualAcrescimo;
    outro->PromocaoAplicada = PromocaoAplicada;
    outro->Cancelado = Cancelado;
    outro->MovimentaEstoque = MovimentaEstoque;
    outro->NumerosSerie = NumerosSerie;
    outro->IdPedidoOrigem = IdPedidoOrigem;
    outro->IdAlmox = IdAlmox;
    outro->IdExpedicaoPesagem = IdExpedicaoPesagem;
    outro->PontoEquilibrio = PontoEquilibrio;
    outro->MargemContribuicao = MargemContribuicao;
    Custo.AssignTo(outro->Custo);
    outro->QtdeCarregada = QtdeCarregada;
    outro->ForcaPreco = ForcaPreco;
    outro->FProduto->Assign(*FProduto);
    // Tested on the field itself: asking through GetTributacao would create a taxation, and
    // perhaps read one, on the source just to copy it.
    if (FTributacao) {
        outro->GetTributacao().Assign(*FTributacao);
    }
    outro->FComissoes->Assign(FComissoes.get());
    outro->FDefensivos->Copia(*FDefensivos);
    // The copy points at the source's list until Adiciona sets its own, so a copy that is never
    // added must not outlive that list.
    outro->Itens = Itens;
    outro->State = State;
    // Components are rebuilt, not copied.
    if (outro->EhKit()) {
        outro->GetComposicao().Monta();
    }
}

// A description on the item that differs from the product's is kept. Valor starts at the retail
// price, which AplicaRegrasPreco may replace once the item is in an order.
void TItemPedido::CopiaDoProduto(TProduto& produto) {
    if (Descricao.empty() || Descricao == produto.Descricao) {
        Descricao = produto.Descricao;
    }
    IdProduto = produto.IdProduto;
    QtdeEmbalagem = produto.UnidadeMedida.Fator;
    InfoAdicionais = produto.InfoAdicionais;
    Valor = produto.VarejoPreco;
}

void TItemPedido::Load(int idProduto) {
    // Reads again only when the item or its product object holds another id. Unlike CopiaDoProduto
    // this leaves Valor alone, so the caller still has to price the item.
    if (idProduto == IdProduto && FProduto->IdProduto == idProduto) {
        return;
    }
    FProduto->Load(idProduto);
    if (Descricao.empty() || Descricao == FProduto->Descricao) {
        Descricao = FProduto->Descricao;
    }
    IdProduto = FProduto->IdProduto;
    QtdeEmbalagem = FProduto->UnidadeMedida.Fator;
    InfoAdicionais = FProduto->InfoAdicionais;
}

// Expects a row like the one Carrega selects: product columns under their own names, item columns
// behind the "item_" prefix, which keeps names found in both tables apart.
void TItemPedido::LoadFromDataSet(TMemDataSet& dataSet) {
    FProduto->LoadFromDataSet(dataSet);
    for (const TColumnDef& coluna : Schema().Columns) {
        if (!coluna.Loads()) {
            continue;
        }
        TField* campo = dataSet.FindField(std::string(PrefixoItem) + coluna.Name);
        if (campo == nullptr) {
            // A column missing from the data set is tolerated only when it is marked Optional, and
            // then it is set from an empty value; for another one the lookup by name raises the
            // error.
            if (!coluna.Is(Optional)) {
                dataSet.FieldByName(std::string(PrefixoItem) + coluna.Name);  // the data set's own error
            }
            coluna.Set(this, Variant());
            continue;
        }
        coluna.Set(this, campo->Value());
    }
    if (TField* origem = dataSet.FindField("item_IdPedidoOrigem")) {
        IdPedidoOrigem = origem->AsInteger();
    }
    // Kept so that TemSaldoEstoque can count what this line already held before the user changed
    // its quantity.
    QtdeCarregada = Qtde;
    // SetValorUnitario marks the price as edited, so the stored flag is put aside here and put
    // back after the rounding.
    const bool precoEditado = PrecoEditado;
    const bool outraEmpresa = EmpresaAtual != nullptr && EmpresaAtual->GetTipo() == 3;
    if (FProduto->Fracionado && !outraEmpresa) {
        // A fractional product's stored price may hold more decimals than
        // it is sold with.
        const double quantidade = Qtde;
        SetValorUnitario(Valor);
        Qtde = quantidade;
    }
    PrecoEditado = precoEditado;
    const Currency bruto = GetValorTotal();
    // The percentage is not a stored column and is worked back from the value: a surcharge of 5.00
    // on a gross of 150.00 gives 3.33, cut and not rounded. A gross of 0 gives 0, which avoids the
    // division.
    PercentualAcrescimo = bruto > Currency(0) ? trunca(Acrescimo.ToDouble() / bruto.ToDouble() * 100, 2) : 0;
    const char tipoDesconto = TipoDesconto;
    // Sets the stored value again to derive the discount percentage and, through Recalcula, the
    // costs and the margin.
    SetValorDesconto(Desconto);
    TipoDesconto = tipoDesconto;
    CarregaCamposAdicionais(dataSet);
    if (GetTipoSubGrupo() == 9) {
        FDefensivos->Carrega(IdMovimento);
    }
    AposCarregar();
    MarkLoaded();
    State = rsEditing;
}

std::string TItemPedido::ToString() const {
    if (FProduto->ControlaNumSerie) {
        if (SysUtils::Trim(NumeroDeSerie).empty()) {
            return Descricao;
        }
        return Descricao + " (" + NumeroDeSerie + ")";
    }
    return SysUtils::Format("%d - %s", {IdProduto, Descricao});
}

// Null for an item that is in no list or whose list has no order. The operation, terms and client
// lookups all start here, so their callers have to be ready for null as well.
IPedido* TItemPedido::Pedido() const { return Itens != nullptr ? Itens->Pedido : nullptr; }

TNaturezaOperacao* TItemPedido::operacao() const {
    IPedido* pedido = Pedido();
    return pedido != nullptr ? pedido->GetNaturezaOperacao() : nullptr;
}

TCondicaoPagto* TItemPedido::condicao() const {
    IPedido* pedido = Pedido();
    return pedido != nullptr ? pedido->GetCondicaoPagto() : nullptr;
}

TCliente* TItemPedido::cliente() const {
    // Only sales offer their client record.
    auto* venda = dynamic_cast<IPedidoVenda*>(Pedido());
    return venda != nullptr ? venda->GetCliente() : nullptr;
}

int32_t TItemPedido::GetIdPedido() {
    IPedido* pedido = Pedido();
    return pedido != nullptr ? pedido->GetIdPedido() : 0;
}

int32_t TItemPedido::GetEmpresa() {
    IPedido* pedido = Pedido();
    return pedido != nullptr ? pedido->GetEmpresa() : 0;
}

// The sub-group is first sought among the order's other items, so that ten lines of one sub-group
// need a single reading.
uint8_t TItemPedido::GetFinalidadeGrupo() {
    subGrupoDoPedido();
    return FProduto->FinalidadeGrupo();
}

uint8_t TItemPedido::GetTipoSubGrupo() {
    subGrupoDoPedido();
    return FProduto->TipoProduto();
}

void TItemPedido::subGrupoDoPedido() {
    if (Itens != nullptr) {
        Itens->CompartilhaSubGrupo(*this);
    }
}

int32_t TItemPedido::GetIdTributacao() { return FProduto->IdTributacao; }

// On a purchase return the unit price keeps 4 decimals whatever the product says: 1.23456 becomes
// 1.2346, where a product with 2 would give 1.23.
int TItemPedido::GetDecimais() {
    TNaturezaOperacao* op = operacao();
    if (op != nullptr && op->TipoOperacao == tvDevolucaoCompra) {
        return 4;
    }
    return FProduto->Decimais;
}

bool TItemPedido::EhKit() const { return FProduto->GetComposicao().TipoComposicao == 5; }

// An empty list stands for one not read yet, so a stored item without commissions is queried on
// each call. A caller that clears the list should keep the reference: asking again would bring the
// stored rows back.
TComissoesDoItem& TItemPedido::GetComissoes() {
    if (FComissoes->Count() == 0 && IdMovimento != 0) {
        FComissoes->Carrega(IdMovimento);
    }
    return *FComissoes;
}

TComposicaoItem& TItemPedido::GetComposicao() {
    if (!FComposicao) {
        FComposicao = satelite<TComposicaoItem>(std::make_unique<TComposicaoItem>(this));
    }
    return *FComposicao;
}

// The stored taxation is read only when the object is first made, and only for an item with a row
// that belongs to a list. An item asked before it has an id starts with an empty one and is not
// read later.
TTributacaoItem& TItemPedido::GetTributacao() {
    if (!FTributacao) {
        FTributacao = satelite<TTributacaoItem>(TTributacaoItem::Create());
        if (Itens != nullptr && IdMovimento != 0) {
            FTributacao->CarregaPorMovimento(IdMovimento);
        }
    }
    return *FTributacao;
}

// --- prices -----------------------------------------------------------------

void TItemPedido::AplicaRegrasPreco(TNaturezaOperacao* op, TCondicaoPagto* cond, TCliente* cli) {
    // A price typed by hand stands unless ForcaPreco is set. Otherwise the steps build on each
    // other: the table price, one surcharge, a promotion, then the cash discount if no promotion
    // took hold. Arguments left null are looked up through the order.
    if (PrecoEditado && !ForcaPreco) {
        return;
    }
    if (op == nullptr) {
        op = operacao();
    }
    if (cond == nullptr) {
        cond = condicao();
    }
    if (cli == nullptr) {
        cli = cliente();
    }
    TProduto& produto = *FProduto;
    // Without an order the item is priced as a sale.
    const uint8_t precoUtilizado = op != nullptr ? op->PrecoUtilizado : 6;
    // The operation's code picks the product price that serves as the table price; a code outside
    // 1 to 9 leaves ValorTabela as it was.
    switch (precoUtilizado) {
        case 1:
            ValorTabela = produto.Custos().Fabrica.Atual;
            break;
        case 2:
            ValorTabela = produto.Custos().Nota.Atual;
            break;
        case 3:
            ValorTabela = produto.Custos().Reposicao.Atual;
            break;
        case 4:
            ValorTabela = produto.CustoComImpostos();
            break;
        case 5:
            ValorTabela = produto.CustoTotal();
            break;
        case 6:
        case 9:
            ValorTabela = produto.VarejoPreco;
            break;
        case 7:
            ValorTabela = produto.AtacadoPreco;
            break;
        case 8:
            ValorTabela = PrecoSugeridoDoCatalogo(IdProduto, op != nullptr ? op->IdListaProduto : 0).ToDouble();
            break;
        default:
            break;
    }
    // The surcharges are not added up: the first that is not 0 wins, in the order client, terms,
    // product class. With a table price of 100, none for the client, 5 for the terms and 10 for
    // the class, the price is 105.
    double acrescimo = 0;
    if (cli != nullptr && cli->AcrescimoNaVenda) {
        acrescimo = cli->AcrescimoNaVendaValor.ToDouble();
    }
    if (acrescimo == 0 && cond != nullptr) {
        acrescimo = cond->Ajuste.ToDouble();
    }
    if (acrescimo == 0 && produto.IdClasse > 0) {
        acrescimo = produto.GetClasse().AjustePercentual.ToDouble();
    }
    PrecoComAcrescimo = ValorTabela + ValorTabela * acrescimo / 100;
    Valor = PrecoComAcrescimo;
    UnitarioLiquido = PrecoComAcrescimo;
    // An edited price gets here only when forced, and then no promotion is looked for.
    if (!PrecoEditado) {
        VerificaPromocao(cond);
    }
    // A promotional price takes the place of the cash discount; the two are not combined here.
    if (!PromocaoAplicada) {
        const double vista = GetPercentualDescontoVista();
        if (vista > 0) {
            TipoDesconto = 'P';
            SetPercentualDesconto(vista);
        }
    }
    // Still needed after SetPercentualDesconto, which returns early for a service that may not be
    // discounted and is not called at all without a cash discount.
    Recalcula();
}

void TItemPedido::VerificaPromocao(TCondicaoPagto* cond) {
    // Lowered first, so that each early return below leaves the item without a promotion. One
    // reserved for the discount club needs a known client who belongs to it.
    PromocaoAplicada = false;
    std::unique_ptr<TPromocaoProduto> promocao = TPromocaoProduto::Localiza(IdProduto);
    if (!promocao || !promocao->EmVigencia()) {
        return;
    }
    if (promocao->ClubeDesconto) {
        TCliente* cli = cliente();
        if (cli == nullptr || !cli->ClubeDesconto) {
            return;
        }
    }
    PromocaoAplicada = true;
    // Only Valor takes the promotional price; ValorTabela and PrecoComAcrescimo keep the regular
    // one. Without terms the instalment price applies.
    Valor = cond != nullptr && cond->Tipo == tcAVista ? promocao->PrecoVista : promocao->PrecoPrazo;
}

// Zero unless the order's terms are cash, so an item outside an order has no cash discount.
double TItemPedido::GetPercentualDescontoVista() {
    TCondicaoPagto* cond = condicao();
    if (cond == nullptr || cond->Tipo != tcAVista) {
        return 0;
    }
    return FProduto->DescontoVendaVista;
}

void TItemPedido::AtualizaPreco() {
    AplicaRegrasPreco();
    // The discount keeps its value and its percentage follows the new price: 10.00 is 10% of a
    // gross of 100.00 and 8% once the gross is 125.00.
    if (Desconto > Currency(0)) {
        SetValorDesconto(Desconto);
    }
    // With this parameter on, the discount is replaced by the cash discount, which is 0 on other
    // terms and so clears it.
    if (parametroLigado(TParametroEnum::VdaLimpaDescontoCondicao)) {
        SetValorDesconto(Currency::PercentOf(Currency(GetPercentualDescontoVista()), GetValorTotal(), 2));
    }
}

// The discount need not end at 0: on cash terms AplicaRegrasPreco grants the cash discount again.
// Items with an edited or free price are passed over unless forcar is set.
void TItemPedido::LimpaDesconto(bool forcar) {
    if ((PrecoEditado || FProduto->PrecoLivre) && !forcar) {
        return;
    }
    TipoDesconto = ' ';
    SetValorDesconto(Currency(0));
    AplicaRegrasPreco();
    PrecoEditado = false;
}

void TItemPedido::RestauraPreco() {
    if (PrecoEditado || FProduto->PrecoLivre) {
        return;
    }
    AplicaRegrasPreco();
    PrecoEditado = false;
}

// --- setters ----------------------------------------------------------------

void TItemPedido::SetValorUnitario(double valor) {
    // Rounds to the item's decimals and marks the price as edited, which shields it from
    // AplicaRegrasPreco. The net unit price and the discount are not worked out again here; that
    // is left to the caller.
    Valor = RoundABNT(valor, GetDecimais());
    PrecoEditado = true;
}

// The value rules and the percentage is derived from it, cut to 2 decimals: 10.00 on 30.00 is
// 33.33. TipoDesconto is left alone, so the caller decides whether the discount is one of value or
// of percentage.
void TItemPedido::SetValorDesconto(Currency valor) {
    Desconto = valor;
    const Currency bruto = GetValorTotal();
    PercentualDesconto = bruto > Currency(0) ? trunca(valor.ToDouble() / bruto.ToDouble() * 100, 2) : 0;
    Recalcula();
}

// A service that may not be discounted ignores the call without an error and keeps the discount it
// had. Otherwise the value follows the percentage: 33.33% of 30.00 is 9.999, written as 10.00.
void TItemPedido::SetPercentualDesconto(double percentual) {
    if (GetTipoSubGrupo() == 1 && !parametroLigado(TParametroEnum::VdaPermiteDescontoServico)) {
        return;
    }
    TipoDesconto = 'P';
    PercentualDesconto = percentual;
    Desconto = centavosABNT(GetValorTotal().ToDouble() * percentual / 100);
    Recalcula();
}

void TItemPedido::SetQuantidade(double valor) {
    Qtde = valor;
    const Currency bruto = GetValorTotal();
    // A discount by value keeps its value, any other its percentage. Going from 1 to 3 units of
    // 20.00 with a discount of 2.00, the first stays at 2.00 and falls from 10% to 3.33%, the
    // second stays at 10% and grows to 6.00.
    if (TipoDesconto == 'V') {
        PercentualDesconto = bruto > Currency(0) ? Desconto.ToDouble() / bruto.ToDouble() * 100 : 0;
    } else {
        Desconto = Currency(RoundDecimals(bruto.ToDouble() * PercentualDesconto / 100, 2));
    }
    // The components were built for the old quantity, so a kit builds them again.
    if (EhKit()) {
        GetComposicao().Monta();
    }
    Recalcula();
}

// The flag comes down before the notice, because NotificaAlteracao is mute while it is up. It is a
// flag and not a counter: ending an inner span ends the outer one too.
void TItemPedido::FinalizaAtualizacao() {
    Atualizando = false;
    Recalcula();
    NotificaAlteracao();
}

// Hands the change to the list, which recalculates and then tells its own listeners unless it is
// in an update span itself.
void TItemPedido::NotificaAlteracao() {
    if (!Atualizando && Itens != nullptr) {
        Itens->Atualiza();
    }
}

void TItemPedido::SetCancelado(bool valor) {
    Cancelado = valor;
    NotificaAlteracao();
}

// --- totals -----------------------------------------------------------------

Currency TItemPedido::GetValorTotal() const { return centavosABNT(Qtde * Valor); }

// The discount is measured by its size, and one larger than the gross gives 0 even with a
// surcharge. On a gross of 50.00 with a surcharge of 10.00, a discount of 5.00 leaves 55.00 and
// one of 60.00 leaves 0.
Currency TItemPedido::GetValorTotalLiquido() const {
    const Currency bruto = GetValorTotal();
    const Currency desconto = Desconto < Currency(0) ? -Desconto : Desconto;
    if (desconto > bruto) {
        return Currency(0);
    }
    return std::max(Currency(0), bruto + Acrescimo - Desconto);
}

// Works out everything derived from price, quantity, discount and product costs, without notifying
// anyone; the list's Recalcula can therefore call it for its items without coming back to itself.
void TItemPedido::Recalcula() {
    UnitarioLiquido = Qtde > 0 ? GetValorTotalLiquido().ToDouble() / Qtde : 0;
    const TCustos& custos = FProduto->Custos();
    // A cost of 0 is taken as unknown and recorded as the net unit price, so the row does not show
    // the whole price as profit.
    auto ouLiquido = [this](double valor) { return valor == 0 ? UnitarioLiquido : valor; };
    Custo.IdProduto = IdProduto;
    Custo.ReposicaoAtual = ouLiquido(custos.Reposicao.Atual);
    Custo.ReposicaoMedioAtual = ouLiquido(custos.Reposicao.MedioAtual);
    Custo.NotaAtual = ouLiquido(custos.Nota.Atual);
    Custo.NotaMedioAtual = ouLiquido(custos.Nota.MedioAtual);
    Custo.FabricaAtual = ouLiquido(custos.Fabrica.Atual);
    Custo.FabricaMedioAtual = ouLiquido(custos.Fabrica.MedioAtual);
    TCargaOperacional* carga = FProduto->GetCargaOperacional();
    const double percentualCarga = carga != nullptr ? carga->Percentual : 0.0;
    Custo.IdCarga = FProduto->IdCarga;
    Custo.CargaOperacional = RoundDecimals(UnitarioLiquido * percentualCarga / 100, 2);
    double custo = 0;
    // The break-even point starts from the first cost that is not 0, in the order replacement,
    // invoice, factory. Unlike the recorded costs above it stays 0 when the product has none of
    // the three.
    for (double atual : {custos.Reposicao.Atual, custos.Nota.Atual, custos.Fabrica.Atual}) {
        if (atual != 0) {
            custo = atual;
            break;
        }
    }
    // Taxes and operating load are percentages of the net unit price. With a cost of 60, a net
    // price of 100 and 12.5% in all, the share is 12.5, the break-even point 72.5 and the margin
    // 27.5. The intermediate results are cut, only the margin is rounded.
    const double percentuais = trunca(FProduto->PercentualCargaTributaria() + percentualCarga, 5);
    const double parcela = trunca(trunca(UnitarioLiquido * percentuais, 5) / 100, 5);
    PontoEquilibrio = trunca(custo + parcela, 4);
    MargemContribuicao = RoundDecimals(UnitarioLiquido - PontoEquilibrio, 4);
}

// The tightest limit wins: 10% from the terms, 5% from the client and 8% from the product allow
// 5%. A limit of 0 counts as a limit, and with no limit at all the answer is 0 too, which means no
// discount and not an unlimited one.
double TItemPedido::GetDescontoMaximo() {
    if (GetTipoSubGrupo() == 1 && !parametroLigado(TParametroEnum::VdaPermiteDescontoServico)) {
        return 0;
    }
    if (PromocaoAplicada && !parametroLigado(TParametroEnum::VdaPermiteDescontoItemPromocao)) {
        return 0;
    }
    bool algum = false;
    double menor = 0;
    auto considera = [&algum, &menor](double percentual) {
        if (!algum || percentual < menor) {
            menor = percentual;
        }
        algum = true;
    };
    if (TCondicaoPagto* cond = condicao()) {
        considera(cond->DescontoMaximo.ToDouble());
    }
    if (TCliente* cli = cliente(); cli != nullptr && cli->DescontoNaVenda) {
        considera(cli->DescontoNaVendaValor.ToDouble());
    }
    if (FProduto->DescontoMaximo) {
        considera(FProduto->Desconto);
    }
    if (FProduto->IdClasse > 0 && FProduto->GetClasse().Desconto) {
        considera(FProduto->GetClasse().DescontoPercentual.ToDouble());
    }
    return algum ? menor : 0;
}

// The limit as money: 5% of a gross of 80.00 is 4.00. An item without an order gets 0, and on a
// purchase return the whole gross may be discounted.
Currency TItemPedido::GetValorDescontoMaximo() {
    if (Pedido() == nullptr) {
        return Currency(0);
    }
    TNaturezaOperacao* op = operacao();
    if (op != nullptr && op->TipoOperacao == tvDevolucaoCompra) {
        return GetValorTotal();
    }
    return std::max(Currency(0), Currency::PercentOf(Currency(GetDescontoMaximo()), GetValorTotal(), 2));
}

// Compares the lowest net total allowed with the real one. On a gross of 100.00 with at most 10%,
// the floor is 90.00: a net of 85.00 exceeds it by 5.00, one of 95.00 gives 0.
Currency TItemPedido::ValorDescontoExcedente() {
    const Currency bruto = GetValorTotal();
    const Currency minimo = bruto - Currency::PercentOf(Currency(GetDescontoMaximo()), bruto, 2);
    const Currency excesso = (minimo - GetValorTotalLiquido()).RoundTo(2);
    return excesso >= Currency(0) ? excesso : Currency(0);
}

double TItemPedido::GetValorTributos() {
    TTributacaoItem& tributacao = GetTributacao();
    TImposto& imposto = tributacao.GetImposto();
    return (imposto.IPI.vIPI + imposto.ICMS.vICMSST + imposto.ICMS.vICMSSTRet + tributacao.Outras).ToDouble() +
           tributacao.vIPIDevol;
}

// Only sub-group type 1 in an order that withholds the tax has an amount here, taken on the net
// total: 5% of 200.00 is 10.00.
Currency TItemPedido::GetValorIssRetido() {
    IPedido* pedido = Pedido();
    if (pedido == nullptr || GetTipoSubGrupo() != 1 || !pedido->RetemISS()) {
        return Currency(0);
    }
    return Currency::PercentOf(Currency(pedido->GetTaxaIssRetido()), GetValorTotalLiquido(), 2);
}

bool TItemPedido::TemSaldoEstoque() {
    const uint8_t finalidade = GetFinalidadeGrupo();
    if (FProduto->Generico || finalidade == 3 || ehDeTerceiros(finalidade)) {
        return true;
    }
    // What the line held when it was loaded is added back, as the stored movement has already
    // taken it from the stock. With 3 available and 5 loaded, a change to 8 passes and one to 9
    // does not.
    return FProduto->Estoque().GetEstDisponivel() + QtdeCarregada >= Qtde;
}

bool TItemPedido::PermiteEditarPreco() {
    const uint8_t finalidade = GetFinalidadeGrupo();
    if (parametroLigado(TParametroEnum::VdaEditaPrecoServico) && GetTipoSubGrupo() == 1) {
        return true;
    }
    if (parametroLigado(TParametroEnum::VdaEditaPrecoProduto) && finalidade == 1) {
        return true;
    }
    return FProduto->PrecoLivre || ehDeTerceiros(finalidade);
}

// Tells whether the product has a wholesale price below the retail one, which is apart from
// PromocaoAplicada. Both are rounded to the product's decimals first: 9.999 against 10.00 with 2
// decimals is no promotion.
bool TItemPedido::EmPromocao() {
    const TProduto& produto = *FProduto;
    if (produto.PrecoLivre || produto.AtacadoPreco == 0 || produto.AtacadoQtde == 0) {
        return false;
    }
    return RoundDecimals(produto.AtacadoPreco, uint8_t(produto.Decimais)) <
           RoundDecimals(produto.VarejoPreco, uint8_t(produto.Decimais));
}

// The column is written from this answer and not from the MovimentaEstoque field. Purposes 3, 9
// and 10 and the kit's own row do not move stock, nor do the items of a cancelled order; an item
// without an order otherwise counts as moving it.
bool TItemPedido::MovimentaEstoqueNaGravacao() {
    const uint8_t finalidade = GetFinalidadeGrupo();
    if (finalidade == 3 || ehDeTerceiros(finalidade) || EhKit()) {
        return false;
    }
    IPedido* pedido = Pedido();
    if (pedido == nullptr) {
        return true;
    }
    TNaturezaOperacao* op = operacao();
    return pedido->GetStatus() != spCancelada && op != nullptr && op->MovimentaEstoque;
}

void TItemPedido::CarregaEstoque() { FProduto->Estoque().CarregaSaldo(); }

void TItemPedido::CalculaTributos() {
    if (Itens == nullptr) {
        return;
    }
    GetTributacao().TotalLiquido = GetValorTotalLiquido();
}

// --- writing ----------------------------------------------------------------

void TItemPedido::AdicionaCampos(TQueryBuilder& builder) {
    if (ehDeTerceiros(GetFinalidadeGrupo())) {
        builder.AddField("Custo_Terceiros", Custo_Terceiros);
    }
    const double q = Qtde;
    const uint8_t status = Pedido() != nullptr ? Pedido()->GetStatus() : 0;
    // The sign tells the direction: a sale of 3 writes -3 to EstDisponivel and a purchase of 3
    // writes 3. A sale return is in neither group, because its goods enter the stock only when
    // TItensPedido::Registra runs.
    switch (IdTipoMovimento) {
        case tmVenda:
        case tmTransferencia:
        case tmOrdemServico:
        case tmDevolucaoCompra:
        case tmRemessa:
        case tmEntregaFuturaExpedicao:
            builder.AddField("EstDisponivel", -q);
            break;
        case tmInventario:
        case tmCompra:
        case tmTransfAlmoxarifado:
        case tmComposicao:
            builder.AddField("EstDisponivel", q);
            break;
        case tmCompra2:
            builder.AddField("EstPedido", q);
            break;
        default:
            break;
    }
    // The quantity is also reserved while a service order is pending or a sale waits for its
    // registration; Registra sets the reservation back to 0.
    if ((IdTipoMovimento == tmOrdemServico && status == spPendente) ||
        (IdTipoMovimento == tmVenda && status == spAguardandoRegistro)) {
        builder.AddField("EstReservado", q);
    }
    AdicionaCamposGravacao(builder);
}

void TItemPedido::gravaMovimento() {
    if (GetIdPedido() == 0) {
        throw EMovimentoEstoqueInvalido("Id do Pedido não está definido!");
    }
    TNaturezaOperacao* op = operacao();
    // Set before the write because both the row and AdicionaCampos, which runs during the write,
    // depend on it.
    IdTipoMovimento = TipoMovimentoDoPedido(op != nullptr ? op->TipoOperacao : 0);
    // An item that already has an id keeps it. The statement inserts as well as updates, so the
    // row returns under the same id even when the order has deleted its rows just before.
    if (IdMovimento != 0) {
        DovTableRecord::Write(Builder(), Schema(), qkUpdateOrInsert, this,
                              [this](TQueryBuilder& b) { AdicionaCampos(b); });
        State = rsEditing;
        return;
    }
    // A movement without an id has no row yet: a plain INSERT that draws
    // the id from the generator in one step with the row (a generator made
    // just now starts at 1, as a second drawing would give).
    WriteCreatingGenerator(GeradorMovimento, [this] {
        DovTableRecord::Write(Builder(), Schema(), qkInsert, this, [this](TQueryBuilder& b) {
            AdicionaCampos(b);
            b.AddGeneratedKey("IdMovimento", GeradorMovimento);
        });
    });
    // The id drawn in the INSERT comes back with the statement; the rows that Save writes next
    // need it.
    IdMovimento = int32_t(Builder().GetReturningInteger());
    State = rsEditing;
}

// The movement goes first, since the components, commissions and pesticide data are stored under
// the IdMovimento it may only now receive.
bool TItemPedido::Save() {
    gravaMovimento();
    if (EhKit()) {
        GetComposicao().Grava();
    }
    FComissoes->Grava();
    if (GetTipoSubGrupo() == 9) {
        FDefensivos->Grava(IdMovimento);
    }
    return true;
}

// The commission rows go before the movement they refer to. The audit entry is made from the
// object, which still holds the description after its row is gone.
void TItemPedido::Exclui() {
    TQueryBuilder& b = Builder();
    b.Start(qkDelete, "TVdaProdutoComissionado");
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("Identificador", IdMovimento);
    b.Execute();
    b.Start(qkDelete, "TEstProdutoMovimento");
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("IdMovimento", IdMovimento);
    b.Execute();
    IPedido* pedido = Pedido();
    UAuditoria::RegistraAuditoriaFmt("Item \"%s\" removido (%s)",
                                     {ToString(), pedido != nullptr ? pedido->ToString() : ""});
}

// ---------------------------------------------------------------------------
// TItensPedido

TItensPedido::~TItensPedido() = default;

// The list keeps a plain pointer to its order and does not own it, so the order has to outlive the
// list.
std::unique_ptr<TItensPedido> TItensPedido::Create(IPedido* pedido) {
    auto itens = Create();
    itens->Pedido = pedido;
    return itens;
}

// Carrega makes its items from this class and casts them without a check, so a replacement must
// descend from TItemPedido.
void TItensPedido::Initialize() { ItemClass = TItemPedido::ClassInfo(); }

uint8_t TItensPedido::tipoOperacao() const {
    TNaturezaOperacao* op = Pedido != nullptr ? Pedido->GetNaturezaOperacao() : nullptr;
    return op != nullptr ? op->TipoOperacao : 0;
}

// The item columns in the SELECT are built from the schema, so the query and LoadFromDataSet
// cannot drift apart. The outer joins keep a line whose product or origin row is missing.
void TItensPedido::Carrega(int32_t idPedido) {
    Clear();
    std::string colunas;
    for (const TColumnDef& coluna : TItemPedido::Schema().Columns) {
        if (coluna.Loads()) {
            colunas += ", m." + coluna.Name + " AS " + std::string(PrefixoItem) + coluna.Name;
        }
    }
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText("SELECT p.*" + colunas +
                     ", m.IdAbastecimento, m.IdTrocaDeOleo, o.IdPedido AS item_IdPedidoOrigem "
                     "FROM TEstProdutoMovimento m "
                     "LEFT JOIN TEstProduto p ON p.IdProduto = m.IdProduto "
                     "LEFT JOIN TEstProdutoMovimento o "
                     "ON o.Empresa = m.Empresa AND o.IdMovimento = m.IdMovimentoOrigem "
                     "WHERE m.Empresa = :Empresa AND m.IdPedido = :IdPedido ORDER BY m.IdMovimento");
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("IdPedido").SetAsInteger(idPedido);
    q->Open();
    if (!q->Eof()) {
        // Inside the span Adiciona does not apply the price rules or raise OnItemAdicionado, so
        // the lines keep the prices they were stored with.
        IniciaAtualizacao();
        for (; !q->Eof(); q->Next()) {
            std::unique_ptr<TItemPedido> item(static_cast<TItemPedido*>(ItemClass->Create().release()));
            item->Itens = this;
            item->IniciaAtualizacao();
            item->LoadFromDataSet(q->DataSet());
            item->FinalizaAtualizacao();
            // A component goes into its kit instead of the list. This relies on the ORDER BY: the
            // kit's row has the lower id and must already be in the list, or GetItemPorMovimento
            // throws.
            if (item->Componente) {
                GetItemPorMovimento(item->IdMovimentoOrigem).GetComposicao().Adiciona(std::move(item));
            } else {
                Adiciona(std::move(item));
            }
        }
        FinalizaAtualizacao();
    }
    VerificaDescontoMaximo();
}

// Meant for stored ids: items not yet written share the id 0, and the first of them would be
// returned.
TItemPedido& TItensPedido::GetItemPorMovimento(int32_t idMovimento) const {
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->IdMovimento == idMovimento) {
            return *GetItem(i);
        }
    }
    throw ERecordNotFound(SysUtils::Format("Item não encontrado! IdMovimento %d", {idMovimento}));
}

void TItensPedido::CompartilhaSubGrupo(TItemPedido& item) const {
    // The items of one order being built share the sub-groups read for it:
    // a sub-group read for one item moments ago, on the same connection,
    // is what a reading for the next item would give. Each item keeps what
    // it holds for the order's life just the same; only the one reading is
    // shared. The copy is whole: the assignment leaves Ativo out.
    TProduto& produto = item.Produto();
    if (produto.IdSubGrupo <= 0 || produto.SubGrupoLido() != nullptr) {
        return;
    }
    for (int i = 0; i < Count(); ++i) {
        const TItemPedido* outro = GetItem(i);
        if (outro == &item || outro->Produto().IdSubGrupo != produto.IdSubGrupo) {
            continue;
        }
        if (const TSubGrupoProduto* lido = outro->Produto().SubGrupoLido()) {
            produto.AtribuiSubGrupo(*lido);
            produto.GetSubGrupo().Ativo = lido->Ativo;
            return;
        }
    }
}

// Returns the first line of the product, cancelled lines included; an order may hold several for
// the same product.
TItemPedido* TItensPedido::LocalizaProduto(int32_t idProduto) const {
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->IdProduto == idProduto) {
            return GetItem(i);
        }
    }
    return nullptr;
}

// The class is checked while the argument still owns the object, so a refused record is freed by
// the throw. Only then does ownership pass to the pointer of the right type.
int TItensPedido::Add(std::unique_ptr<TActiveRecord> item) {
    auto* comoItem = dynamic_cast<TItemPedido*>(item.get());
    if (comoItem == nullptr) {
        throw DovInvalidArgument("Um pedido só guarda itens de pedido");
    }
    item.release();
    return Adiciona(std::unique_ptr<TItemPedido>(comoItem));
}

int TItensPedido::Adiciona(std::unique_ptr<TItemPedido> item) {
    TItemPedido& novo = *item;
    // The link to the list comes first, because the price rules below find the terms and the
    // client through it.
    novo.Itens = this;
    if (!Atualizando) {
        TNaturezaOperacao* op = Pedido != nullptr ? Pedido->GetNaturezaOperacao() : nullptr;
        TCondicaoPagto* cond = Pedido != nullptr ? Pedido->GetCondicaoPagto() : nullptr;
        novo.AplicaRegrasPreco(op, cond, nullptr);
        novo.CalculaTributos();
    }
    // Special prices are applied during an update span too, and after the general rules, whose
    // price they replace.
    AplicaPrecoDiferenciado(novo);
    const int indice = TActiveCollection::Add(std::move(item));
    novo.Numero = Count();
    Recalcula();
    if (!Atualizando && OnItemAdicionado) {
        OnItemAdicionado(novo);
    }
    return indice;
}

void TItensPedido::renumera() {
    for (int i = 0; i < Count(); ++i) {
        GetItem(i)->Numero = i + 1;
    }
}

int TItensPedido::Remove(TActiveRecord* item) {
    const int indice = TActiveCollection::Remove(item);
    // An item that is not in the list changes nothing and raises no event. Otherwise the numbers
    // close up before the listeners are told, so that they see the lines as 1, 2, 3 again.
    if (indice < 0) {
        return indice;
    }
    renumera();
    Recalcula();
    if (!Atualizando && OnItemRemovido) {
        OnItemRemovido(indice);
    }
    NotificaAlteracao();
    return indice;
}

void TItensPedido::Delete(int index) { Remove(GetItem(index)); }

void TItensPedido::Assign(const TActiveCollection* source) {
    const auto* outro = dynamic_cast<const TItensPedido*>(source);
    if (outro == nullptr) {
        return;
    }
    // The span keeps Adiciona from pricing the copies again, so they hold the source's prices. A
    // source of another class has already been turned away, leaving this list untouched.
    IniciaAtualizacao();
    Clear();
    for (int i = 0; i < outro->Count(); ++i) {
        Adiciona(TItemPedido::CreateCopia(*outro->GetItem(i)));
    }
    FinalizaAtualizacao();
}

// Recalculates but, unlike the item's method of the same name, does not raise OnAlterado; a caller
// that wants listeners told calls NotificaAlteracao afterwards. The flag does not count, so spans
// must not be nested.
void TItensPedido::FinalizaAtualizacao() {
    Atualizando = false;
    Recalcula();
}

void TItensPedido::Atualiza() {
    Recalcula();
    NotificaAlteracao();
}

void TItensPedido::NotificaAlteracao() {
    if (!Atualizando && OnAlterado) {
        OnAlterado(*this);
    }
}

void TItensPedido::ZeraTotais() {
    PossuiDescontoAcimaDoMaximo = false;
    VendaAbaixoDoPontoEquilibrio = false;
}

// Rebuilds the counts and warning flags from the items that are not cancelled, so nothing adds up
// from one call to the next. The answer is the break-even flag.
bool TItensPedido::Recalcula() {
    TotalQuantidade = 0;
    QuantidadeItens = 0;
    ZeraTotais();
    for (int i = 0; i < Count(); ++i) {
        TItemPedido& item = *GetItem(i);
        if (item.EstaCancelado()) {
            continue;
        }
        item.Recalcula();
        TotalQuantidade += Currency(item.Qtde);
        ++QuantidadeItens;
        if (item.ValorDescontoExcedente() > Currency(0)) {
            PossuiDescontoAcimaDoMaximo = true;
        }
        // The margin is that of the whole line, rounded to cents so that tiny remainders raise no
        // warning. Two units with a net total of 100.00 and a break-even point of 60 give -20 and
        // set the flag.
        const double margem = item.GetValorTotalLiquido().ToDouble() - item.PontoEquilibrio * item.Qtde;
        if (RoundDecimals(margem, 2) < 0) {
            VendaAbaixoDoPontoEquilibrio = true;
        }
    }
    return VendaAbaixoDoPontoEquilibrio;
}

// Refreshes only the discount flag; the counts and the break-even flag stay as the last Recalcula
// left them.
void TItensPedido::VerificaDescontoMaximo() {
    PossuiDescontoAcimaDoMaximo = false;
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->ValorDescontoExcedente() > Currency(0)) {
            PossuiDescontoAcimaDoMaximo = true;
        }
    }
}

// --- totals -----------------------------------------------------------------

namespace {

// Adds up the items that entra accepts, leaving cancelled ones out. For kind 2 the description
// also grows by one text line per item with its net value.
TTotaisProdutosServicos totaliza(const TItensPedido& itens, std::string descricao, uint8_t tipo,
                                 const std::function<bool(TItemPedido&)>& entra) {
    TTotaisProdutosServicos totais;
    totais.Descricao = std::move(descricao);
    totais.Tipo = tipo;
    for (int i = 0; i < itens.Count(); ++i) {
        TItemPedido& item = *itens.GetItem(i);
        if (item.EstaCancelado() || !entra(item)) {
            continue;
        }
        totais.Total += item.GetValorTotal();
        totais.Desconto += item.Desconto;
        totais.DescontoMaximo += item.GetValorDescontoMaximo();
        totais.Liquido += item.GetValorTotalLiquido();
        if (item.Garantia) {
            totais.Garantia += item.GetValorTotal();
        }
        ++totais.Quantidade;
        if (tipo == 2) {
            totais.Descricao += item.Descricao + " R$:" +
                                SysUtils::FormatFloat("#,##0.00", item.GetValorTotalLiquido().ToDouble()) + "\r\n";
        }
    }
    // Taken from the sums and not averaged over the items, then cut to 4 decimals: 10.00 off 30.00
    // is 33.3333. An empty selection gives 0.
    totais.PercentualDesconto =
        totais.Total > Currency(0) ? trunca(totais.Desconto.ToDouble() / totais.Total.ToDouble() * 100, 4) : 0;
    return totais;
}

}  // namespace

TTotaisProdutosServicos TItensPedido::Totaliza() const {
    return totaliza(*this, "Produtos", 1, [](TItemPedido& i) { return ehProdutoDeVenda(i.GetFinalidadeGrupo()); });
}

// Services are recognised by their sub-group type, while the other two totals go by the purpose of
// the group.
TTotaisProdutosServicos TItensPedido::TotalizaServicos() const {
    return totaliza(*this, "Serviços \r\n", 2, [](TItemPedido& i) { return i.GetTipoSubGrupo() == 1; });
}

TTotaisProdutosServicos TItensPedido::TotalizaTerceiros() const {
    return totaliza(*this, "Terceiros", 3, [](TItemPedido& i) { return ehDeTerceiros(i.GetFinalidadeGrupo()); });
}

// Each item's cash discount is rounded to cents before it is added, just as descontoVista works it
// out again, so the shares there start from the same sum.
Currency TItensPedido::TotalDescontoVista() const {
    Currency total;
    for (int i = 0; i < Count(); ++i) {
        if (!GetItem(i)->EstaCancelado()) {
            total += descontoVistaDoItem(*GetItem(i));
        }
    }
    return total;
}

// The gross of the items that may take a discount at all. descontoSimples divides by it, so its
// test must stay the same as the one there.
Currency TItensPedido::TotalDescontavel() const {
    Currency total;
    for (int i = 0; i < Count(); ++i) {
        TItemPedido& item = *GetItem(i);
        if (!item.EstaCancelado() && item.GetValorDescontoMaximo() > Currency(0)) {
            total += item.GetValorTotal();
        }
    }
    return total;
}

Currency TItensPedido::TotalDescontoMaximo() const {
    Currency total;
    for (int i = 0; i < Count(); ++i) {
        if (!GetItem(i)->EstaCancelado()) {
            total += GetItem(i)->GetValorDescontoMaximo();
        }
    }
    return total;
}

Currency TItensPedido::TotalEmPromocao() const {
    Currency total;
    for (int i = 0; i < Count(); ++i) {
        TItemPedido& item = *GetItem(i);
        if (!item.EstaCancelado() && item.PromocaoAplicada) {
            total += item.GetValorTotal();
        }
    }
    return total;
}

// The two parameters that let services and third-party items in are the same that decide naBase in
// descontoSimples; if they differed, the remaining base there would not match the items it is
// spread over.
Currency TItensPedido::BaseDesconto() const {
    Currency base = Totaliza().Total;
    if (parametroLigado(TParametroEnum::VdaPermiteDescontoServico)) {
        base += TotalizaServicos().Total;
    }
    if (parametroLigado(TParametroEnum::VdaPermiteDescontoTerceiros)) {
        base += TotalizaTerceiros().Total;
    }
    return base;
}

// --- discounts --------------------------------------------------------------

void TItensPedido::AplicaDesconto(Currency valor, Currency base, Currency descontoMaximo) {
    (void)descontoMaximo;
    IniciaAtualizacao();
    // One item with a cash discount is enough to have the whole order spread from the cash
    // discounts; otherwise the items' maximums guide it. The limits do not cap the result, so the
    // check at the end marks a list that went over them.
    if (TotalDescontoVista() > Currency(0)) {
        descontoVista(valor, base);
    } else {
        descontoSimples(valor);
    }
    FinalizaAtualizacao();
    VerificaDescontoMaximo();
}

void TItensPedido::descontoVista(Currency valor, Currency base) {
    const Currency totalVista = TotalDescontoVista();
    if (totalVista >= valor) {
        // The cash discounts give back their excess in proportion.
        Currency excesso = totalVista - valor;
        Currency restanteVista = totalVista;
        for (int i = 0; i < Count(); ++i) {
            TItemPedido& item = *GetItem(i);
            if (item.EstaCancelado()) {
                continue;
            }
            const Currency vista = descontoVistaDoItem(item);
            const Currency parte = std::min(parteTruncada(vista, excesso, restanteVista), excesso);
            item.SetValorDesconto(vista - parte);
            excesso -= parte;
            restanteVista -= vista;
        }
        return;
    }
    // More than the cash discounts is wanted, so the rest is spread by gross value. With grosses
    // of 60.00 and 40.00, a base of 100.00, cash discounts of 3.00 and 2.00 and 10.00 to grant,
    // the extra 5.00 splits into 3.00 and 2.00, giving 6.00 and 4.00.
    Currency extra = valor - totalVista;
    Currency restanteBase = base;
    for (int i = 0; i < Count(); ++i) {
        TItemPedido& item = *GetItem(i);
        if (item.EstaCancelado()) {
            continue;
        }
        const Currency vista = descontoVistaDoItem(item);
        const Currency bruto = item.GetValorTotal();
        Currency parte = std::min(parteTruncada(bruto, extra, restanteBase), extra);
        // An item cannot give more than its gross; what the cap cuts stays in extra and is offered
        // to the items after it.
        if (vista + parte > bruto) {
            parte = bruto - vista;
        }
        item.SetValorDesconto(vista + parte);
        extra -= parte;
        restanteBase -= bruto;
    }
}

void TItensPedido::descontoSimples(Currency valor) {
    const bool servicos = parametroLigado(TParametroEnum::VdaPermiteDescontoServico);
    const bool terceiros = parametroLigado(TParametroEnum::VdaPermiteDescontoTerceiros);
    const Currency totalMaximo = TotalDescontoMaximo();
    const Currency descontavel = TotalDescontavel();
    Currency resto = valor;
    if (totalMaximo > Currency(0)) {
        Currency restanteMaximo = totalMaximo;
        Currency restanteDescontavel = descontavel;
        // Chooses the key of the split. If the maximums can hold the discount it is shared by
        // them: maximums of 5.00 and 10.00 with 9.00 to grant give 3.00 and 6.00. If not, it is
        // shared by gross and may pass the maximums: 30.00 over 100.00 and 200.00 gives 10.00 and
        // 20.00.
        const bool cabeNosMaximos = totalMaximo >= valor;
        for (int i = 0; i < Count(); ++i) {
            TItemPedido& item = *GetItem(i);
            if (item.EstaCancelado()) {
                continue;
            }
            const Currency maximo = item.GetValorDescontoMaximo();
            // An item without a maximum is cleared now and may still receive a share in the second
            // pass.
            if (maximo <= Currency(0)) {
                item.SetValorDesconto(Currency(0));
                continue;
            }
            const Currency bruto = item.GetValorTotal();
            Currency parte;
            if (cabeNosMaximos) {
                parte = std::min(parteTruncada(maximo, resto, restanteMaximo), maximo);
                restanteMaximo -= maximo;
            } else {
                parte = std::min(parteTruncada(bruto, resto, restanteDescontavel), bruto);
                restanteDescontavel -= bruto;
            }
            parte = std::min(parte, resto);
            item.SetValorDesconto(parte);
            resto -= parte;
        }
    }
    // What the maximums leave goes to the items without one that the base
    // counts; nothing left (a discount of 0) clears theirs.
    resto = std::max(resto, Currency(0));
    // The items that have a maximum were served above, so their gross leaves the base. What
    // remains has to equal the gross of the items that the loop below lets through.
    Currency restanteBase = BaseDesconto() - descontavel;
    for (int i = 0; i < Count(); ++i) {
        TItemPedido& item = *GetItem(i);
        if (item.EstaCancelado() || item.GetValorDescontoMaximo() > Currency(0)) {
            continue;
        }
        const uint8_t finalidade = item.GetFinalidadeGrupo();
        // The sub-group type is asked first, so a service follows the service parameter whatever
        // the purpose of its group.
        const bool naBase = (item.GetTipoSubGrupo() == 1) ? servicos
                            : ehDeTerceiros(finalidade)   ? terceiros
                                                          : ehProdutoDeVenda(finalidade);
        if (!naBase) {
            continue;
        }
        const Currency bruto = item.GetValorTotal();
        // Dividing what is left by the base that is left makes the last item absorb the cents cut
        // before: 10.00 over three items of 10.00 gives 3.33, then 6.67 x 10 / 20 cut to 3.33,
        // then 3.34.
        const Currency parte = std::min({parteTruncada(bruto, resto, restanteBase), bruto, resto});
        item.SetValorDesconto(parte);
        resto -= parte;
        restanteBase -= bruto;
    }
}

void TItensPedido::AplicaDescontoCliente(double percentual) {
    // Done before the span is opened, because LimpaDescontos closes a span of its own and would
    // end this one.
    LimpaDescontos(false);
    IniciaAtualizacao();
    for (int i = 0; i < Count(); ++i) {
        GetItem(i)->SetPercentualDesconto(percentual);
    }
    FinalizaAtualizacao();
}

void TItensPedido::LimpaDescontos(bool forcar) {
    IniciaAtualizacao();
    for (int i = 0; i < Count(); ++i) {
        GetItem(i)->LimpaDesconto(forcar);
    }
    FinalizaAtualizacao();
    Recalcula();
}

// Here each item opens and closes its own span, so the list recalculates and its listeners are
// told once per product. Services and third-party items keep their discounts only if their purpose
// is not one of a product for sale.
void TItensPedido::LimpaDescontosProdutos() {
    for (int i = 0; i < Count(); ++i) {
        TItemPedido& item = *GetItem(i);
        if (!ehProdutoDeVenda(item.GetFinalidadeGrupo())) {
            continue;
        }
        item.IniciaAtualizacao();
        item.LimpaDesconto(true);
        item.FinalizaAtualizacao();
    }
}

// --- prices -----------------------------------------------------------------

void TItensPedido::AtualizaPrecos() {
    const int32_t generico = Parametro(TParametroEnum::VdaProdutoGenerico).AsInteger();
    IniciaAtualizacao();
    for (int i = 0; i < Count(); ++i) {
        TItemPedido& item = *GetItem(i);
        if (item.EstaCancelado()) {
            continue;
        }
        // On cash terms an item with a cash discount only has that discount set again and its
        // price is left alone. The others are repriced unless their price is open to editing, was
        // edited, or belongs to the generic product.
        if (item.GetPercentualDescontoVista() > 0) {
            item.SetValorDesconto(descontoVistaDoItem(item));
        } else if (!item.PermiteEditarPreco() && item.IdProduto != generico && !item.PrecoEditado) {
            item.AtualizaPreco();
        }
    }
    FinalizaAtualizacao();
    // Comes after the repricing, which would overwrite these prices. Without a list it does
    // nothing.
    AplicaPrecosDiferenciados(PrecosDiferenciados);
}

// With true, edited prices are worked out again as well, and the flag stays on the items until a
// call with false.
void TItensPedido::ForcaRepreco(bool valor) {
    for (int i = 0; i < Count(); ++i) {
        GetItem(i)->ForcaPreco = valor;
        GetItem(i)->AplicaRegrasPreco();
    }
}

void TItensPedido::AplicaPrecosDiferenciados(TPrecosDiferenciados* lista) {
    if (lista == nullptr) {
        return;
    }
    // The pointer is kept so that items added later get these prices too; the list is not owned
    // and has to live as long as it is set here. An empty list takes the special prices back.
    PrecosDiferenciados = lista;
    if (lista->Count() == 0) {
        RestauraPrecos();
        return;
    }
    IniciaAtualizacao();
    for (int i = 0; i < Count(); ++i) {
        AplicaPrecoDiferenciado(*GetItem(i));
    }
    FinalizaAtualizacao();
    NotificaAlteracao();
}

void TItensPedido::AplicaPrecoDiferenciado(TItemPedido& item) {
    if (PrecosDiferenciados == nullptr) {
        return;
    }
    // The search does not stop at the first match, so of several entries for a product the last
    // price stands. An entry that matches by sub-group acts as a discount and its product price is
    // not considered.
    for (int i = 0; i < PrecosDiferenciados->Count(); ++i) {
        const TPrecoDiferenciado& preco = PrecosDiferenciados->GetItem(i);
        if (preco.IdSubGrupo != 0 && preco.IdSubGrupo == item.Produto().IdSubGrupo) {
            item.IniciaAtualizacao();
            item.SetPercentualDesconto(preco.Desconto);
            // The flag is lowered by hand instead of through FinalizaAtualizacao, which would
            // notify the list while it is still adding or walking its items.
            item.Atualizando = false;
            item.Recalcula();
        } else if (preco.IdProduto != 0 && preco.IdProduto == item.IdProduto) {
            item.IniciaAtualizacao();
            item.Valor = preco.Preco.ToDouble();
            item.Atualizando = false;
            item.Recalcula();
        }
    }
}

void TItensPedido::RestauraPrecos() {
    IniciaAtualizacao();
    for (int i = 0; i < Count(); ++i) {
        GetItem(i)->RestauraPreco();
    }
    FinalizaAtualizacao();
}

void TItensPedido::AplicaPromocoes() {
    for (int i = 0; i < Count(); ++i) {
        TItemPedido& item = *GetItem(i);
        const double atacadoQtde = item.Produto().AtacadoQtde;
        // The wholesale price needs its minimum quantity on the line itself: with a minimum of 10,
        // a line of 9 keeps its price and one of 10 changes. Lines already under a promotion are
        // left out.
        if (!item.EmPromocao() || item.PromocaoAplicada || atacadoQtde == 0 || item.Qtde < atacadoQtde) {
            continue;
        }
        item.IniciaAtualizacao();
        // Marked as edited so that a later run of the price rules does not bring the retail price
        // back.
        item.PrecoEditado = true;
        item.Valor = item.Produto().AtacadoPreco;
        item.FinalizaAtualizacao();
    }
}

void TItensPedido::RemovePromocoes() {
    for (int i = 0; i < Count(); ++i) {
        TItemPedido& item = *GetItem(i);
        if (!item.EmPromocao()) {
            continue;
        }
        item.IniciaAtualizacao();
        // Only the mark is taken away. The price itself stays until the next repricing, which is
        // now free to change it.
        item.PrecoEditado = false;
        item.FinalizaAtualizacao();
    }
}

// Marks the items whose promotion holds without touching their prices, and never lowers the mark.
// A promotion for the discount club needs a client, which only a sale offers.
void TItensPedido::MarcaPromocoes() {
    auto* venda = dynamic_cast<IPedidoVenda*>(Pedido);
    TCliente* cliente = venda != nullptr ? venda->GetCliente() : nullptr;
    for (int i = 0; i < Count(); ++i) {
        TItemPedido& item = *GetItem(i);
        item.IniciaAtualizacao();
        std::unique_ptr<TPromocaoProduto> promocao = TPromocaoProduto::Localiza(item.IdProduto);
        const bool vale = promocao && promocao->EmVigencia() &&
                          (!promocao->ClubeDesconto || (cliente != nullptr && cliente->ClubeDesconto));
        if (vale) {
            item.PromocaoAplicada = true;
        }
        item.FinalizaAtualizacao();
    }
}

void TItensPedido::DefineComissionado(const TComissionado& comissionado) {
    for (int i = 0; i < Count(); ++i) {
        TItemPedido& item = *GetItem(i);
        TComissoesDoItem& comissoes = item.GetComissoes();
        // Services gather commission holders, other items have theirs replaced. The reference is
        // taken before the clearing because a second GetComissoes would read the stored rows into
        // the empty list.
        if (item.GetTipoSubGrupo() != 1) {
            comissoes.Clear();
        }
        comissoes.Add(TComissionado::CreateCopia(comissionado));
    }
}

void TItensPedido::CalculaTributos() {
    for (int i = 0; i < Count(); ++i) {
        if (!GetItem(i)->EstaCancelado()) {
            GetItem(i)->CalculaTributos();
        }
    }
}

// --- checks and writing -----------------------------------------------------

void TItensPedido::ValidaItem(TItemPedido& item) {
    // Throws on the first problem found, so the later checks can count on the earlier ones.
    // Nothing on the item is changed.
    TProduto& produto = item.Produto();
    if (!produto.Ativo) {
        throw EItemInvalido(SysUtils::Format("%s inativo !!!", {item.ToString()}));
    }
    if (produto.IdInventario > 0) {
        throw EItemInvalido(SysUtils::Format("%s bloqueado para inventário !!!", {item.ToString()}));
    }
    // Compares the quantity with its whole part: 2 passes, 1.5 is refused for a product not sold
    // in fractions.
    if (!produto.Fracionado && item.Qtde != std::trunc(item.Qtde)) {
        throw EItemInvalido(SysUtils::Format("Quantidade inválida !!!\r\n%s não permite venda com quantidade "
                                             "fracionada.\r\nVerifique o cadastro do produto !!!",
                                             {item.Descricao}));
    }
    if (produto.ControlaNumSerie && item.NumerosSerie.empty() && SysUtils::Trim(item.NumeroDeSerie).empty()) {
        throw EItemInvalido(SysUtils::Format(
            "%s possui controle de número de série, porém nenhum número de série foi informado!", {item.Descricao}));
    }
    // Where negative stock is allowed the balance is not looked at; the checks above hold in
    // either case.
    if (parametroLigado(TParametroEnum::GerEstoqueNegativo)) {
        return;
    }
    TNaturezaOperacao* op = Pedido != nullptr ? Pedido->GetNaturezaOperacao() : nullptr;
    if (op == nullptr || !op->MovimentaEstoque) {
        return;
    }
    // Only operations that hand goods to a client need a balance; the rest, such as purchases and
    // returns, end without the check.
    switch (op->TipoOperacao) {
        case tvVenda:
        case tvCondicional:
        case tvEntregaFutura:
        case tvOrdemServico:
        case tvVendaCozia:
        case tvFaturamentoCondicional:
            if (!item.TemSaldoEstoque()) {
                throw EItemInvalido(SysUtils::Format("%s não possui saldo em estoque !!!", {item.Descricao}));
            }
            break;
        default:
            break;
    }
}

// A future delivery is always 2, whatever the order's delivery data says. letraEntrega turns the
// result into the letter stored when the order is registered.
uint8_t TItensPedido::TipoEntrega() const {
    if (tipoOperacao() == tvEntregaFutura) {
        return 2;
    }
    TEntrega* entrega = Pedido != nullptr ? Pedido->GetEntrega() : nullptr;
    return entrega != nullptr ? entrega->TipoEntrega : 0;
}

// Sets on the items what the rows are about to record, so it has to run before Grava. Cancelled
// items are passed over, including those cancelled by the first test.
void TItensPedido::PreparaGravacao() {
    TNaturezaOperacao* op = Pedido != nullptr ? Pedido->GetNaturezaOperacao() : nullptr;
    const uint8_t tipo = tipoOperacao();
    const bool entregaFutura = ModuloAtivo(29);
    TEntrega* entrega = Pedido != nullptr ? Pedido->GetEntrega() : nullptr;
    const uint8_t tipoEntrega = entrega != nullptr ? entrega->TipoEntrega : 0;
    for (int i = 0; i < Count(); ++i) {
        TItemPedido& item = *GetItem(i);
        // A dispatch line with quantity 0 carries nothing and is cancelled, so Grava leaves it out
        // unless cancelled items are kept.
        if (tipo == tvExpedicao && item.Qtde == 0) {
            item.SetCancelado(true);
        }
        if (item.EstaCancelado()) {
            continue;
        }
        item.MovimentaEstoque = op != nullptr && op->MovimentaEstoque && item.GetTipoSubGrupo() != 1;
        // With this module on, goods are counted as delivered by later dispatches, so nothing is
        // delivered at the moment of saving.
        if (entregaFutura) {
            item.QtdeEntregue = 0;
            continue;
        }
        switch (tipo) {
            case tvVenda:
            case tvOrdemServico:
            case tvTransferencia:
            case tvVendaCozia:
            case tvFaturamentoCondicional:
                // Without a delivery kind the goods leave with the client: a line of 3 is written
                // as 3 delivered. With one, it starts at 0.
                item.QtdeEntregue = tipoEntrega != 0 ? 0 : item.Qtde;
                break;
            default:
                break;
        }
    }
}

// Deletes nothing, so a cancelled item that is skipped would leave its old row behind; the order
// has to remove its rows first. Items saved before return under the same id.
void TItensPedido::Grava() {
    const bool gravaCancelados = parametroLigado(TParametroEnum::VdaGravaProdutoCancelado);
    for (int i = 0; i < Count(); ++i) {
        TItemPedido& item = *GetItem(i);
        if (item.EstaCancelado() && !gravaCancelados) {
            continue;
        }
        item.CalculaTributos();
        item.Save();
    }
}

void TItensPedido::ExcluiMovimentos() {
    if (Pedido == nullptr) {
        return;
    }
    // The rows that name another row as their origin (a kit's components
    // name the kit's row) go first: the engine checks the origin's key row
    // by row, so one DELETE meeting the kit before its components fails.
    TQueryBuilder& b = Builder();
    // Rows of warehouse 99 survive both passes, and so do rows without a warehouse, because in SQL
    // a comparison with NULL is not true.
    for (const char* condicao : {"IdAlmox <> 99 AND IdMovimentoOrigem IS NOT NULL", "IdAlmox <> 99"}) {
        b.Start(qkDelete, "TEstProdutoMovimento");
        b.AddWhere("Empresa", Pedido->GetEmpresa());
        b.AddWhere("IdPedido", Pedido->GetIdPedido());
        b.AddWhereText(condicao);
        b.Execute();
    }
}

// --- the status of the order's rows ----------------------------------------

namespace {

// Registra and CancelaRegistro both ask this, so that the undoing reaches the same kinds of order
// as the registering.
bool registraMovimentos(uint8_t tipo) {
    switch (tipo) {
        case tvVenda:
        case tvEntregaFutura:
        case tvOrdemServico:
        case tvDevolucaoVenda:
        case tvVendaCozia:
        case tvFaturamentoCondicional:
            return true;
        default:
            return false;
    }
}

// The batch rows follow the movements but for Cozia sales.
bool registraLotes(uint8_t tipo) { return registraMovimentos(tipo) && tipo != tvVendaCozia; }

// The position is the delivery kind: 0 gives I, 1 gives P, 2 gives F, and a kind beyond the
// letters falls back to I.
char letraEntrega(uint8_t tipoEntrega) {
    constexpr std::string_view letras = "IPF";
    return tipoEntrega < letras.size() ? letras[tipoEntrega] : letras[0];
}

}  // namespace

void TItensPedido::exigeIdPedido() const {
    if (Pedido == nullptr || Pedido->GetIdPedido() == 0) {
        throw EMovimentoEstoqueInvalido("Id do Pedido não está definido!");
    }
}

// The SQL passed in has to name :Empresa and :IdPedido and no other parameter. The order must be
// set; callers check that or its operation beforehand.
void TItensPedido::atualizaLinhas(const std::string& sql) {
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText(sql);
    q->ParamByName("Empresa").SetAsInteger(Pedido->GetEmpresa());
    q->ParamByName("IdPedido").SetAsInteger(Pedido->GetIdPedido());
    q->ExecSQL();
}

// Makes the rows valid, ties them to the registration and ends their reservation. For a sale
// return it also sets EstDisponivel to the quantity, so returned goods become available only now.
void TItensPedido::Registra(int32_t idRegistro) {
    LogInfo("Mudando status dos produtos...");
    const uint8_t tipo = tipoOperacao();
    if (registraMovimentos(tipo)) {
        IQueryPtr q = NewQuery(Connection());
        q->SQL().SetText(std::string("UPDATE TEstProdutoMovimento SET IdRegistro = :IdRegistro, Valido = 'S', "
                                     "EstReservado = 0, TipoEntrega = :TipoEntrega, RegistroData = CURRENT_DATE, "
                                     "RegistroHora = CURRENT_TIME") +
                         (tipo == tvDevolucaoVenda ? ", EstDisponivel = Qtde" : "") +
                         " WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
        q->ParamByName("IdRegistro").SetAsInteger(idRegistro);
        q->ParamByName("TipoEntrega").SetAsString(std::string(1, letraEntrega(TipoEntrega())));
        q->ParamByName("Empresa").SetAsInteger(Pedido->GetEmpresa());
        q->ParamByName("IdPedido").SetAsInteger(Pedido->GetIdPedido());
        q->ExecSQL();
    }
    if (registraLotes(tipo)) {
        atualizaLinhas("UPDATE TEstProdutoMovimentoLote SET Status = 'V' "
                       "WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    }
}

// Takes back what Registra wrote: the registration is cleared, the quantity is reserved again and
// a sale return's goods leave the available stock. Valido is not changed here; that is done by
// CancelaMovimentos.
void TItensPedido::CancelaRegistro() {
    LogInfo("Mudando status dos produtos...");
    const uint8_t tipo = tipoOperacao();
    if (registraMovimentos(tipo)) {
        // A future delivery keeps nothing reserved.
        const bool reserva = tipo != tvEntregaFutura;
        atualizaLinhas(std::string("UPDATE TEstProdutoMovimento SET TipoEntrega = 'I', IdRegistro = NULL, "
                                   "RegistroData = NULL, RegistroHora = NULL") +
                       (reserva ? ", EstReservado = Qtde" : "") +
                       (tipo == tvDevolucaoVenda ? ", EstDisponivel = 0" : "") +
                       " WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    }
    if (registraLotes(tipo)) {
        atualizaLinhas("UPDATE TEstProdutoMovimentoLote SET Status = 'R' "
                       "WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    }
}

// The rows are kept and only marked, batches with 'C' and movements as not valid, which is what
// lets AnulaCancelamento bring them back. The serial numbers are released last.
void TItensPedido::CancelaMovimentos() {
    exigeIdPedido();
    atualizaLinhas("UPDATE TEstProdutoMovimentoLote SET Status = 'C' "
                   "WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    atualizaLinhas("UPDATE TEstProdutoMovimento SET Valido = 'N' "
                   "WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    DevolveNumerosSerie();
}

// The batches return as 'R', the mark of an order whose registration was taken back, and not as
// the 'V' that Registra gives.
void TItensPedido::AnulaCancelamento() {
    exigeIdPedido();
    atualizaLinhas("UPDATE TEstProdutoMovimento SET Valido = 'S' "
                   "WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    atualizaLinhas("UPDATE TEstProdutoMovimentoLote SET Status = 'R' "
                   "WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
}

void TItensPedido::DevolveNumerosSerie() {
    for (int i = 0; i < Count(); ++i) {
        TItemPedido& item = *GetItem(i);
        if (!item.Produto().ControlaNumSerie || SysUtils::Trim(item.NumeroDeSerie).empty()) {
            continue;
        }
        // A number already free stays free: the cancellation does not fail
        // on it.
        TQueryBuilder& b = Builder();
        b.Start(qkUpdateOrInsert, "TEstProdutoNumSerie", "IdProduto, NumeroSerie");
        b.AddField("IdProduto", item.IdProduto);
        b.AddField("NumeroSerie", item.NumeroDeSerie);
        b.Execute();
    }
}

// Looks at the rows in the database and not at the items in memory, so the dispatch must be
// written before it is called. A single origin row with a negative EstARetirar is enough to throw,
// and the caller's unit of writes has to undo the rest.
void TItensPedido::ValidaExpedicao() {
    if (tipoOperacao() != tvExpedicao || Pedido == nullptr) {
        return;
    }
    const int negativos =
        SelectValueParams("SELECT COUNT(*) FROM TEstProdutoMovimento m JOIN TEstProdutoMovimento o "
                          "ON o.Empresa = m.Empresa AND o.IdMovimento = m.IdMovimentoOrigem "
                          "WHERE m.Empresa = ? AND m.IdPedido = ? AND o.EstARetirar < 0",
                          {Pedido->GetEmpresa(), Pedido->GetIdPedido()})
            .AsInteger();
    if (negativos > 0) {
        throw DovException(
            "Não foi possível registrar esta operação !!!\r\nAlgums produtos ficarão com estoque a retirar "
            "negativo.\r\nCancele e repita a operação...");
    }
}
