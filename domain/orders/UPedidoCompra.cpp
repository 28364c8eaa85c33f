/*
 * Builds the purchase order on top of TPedido: its items each hold a purchase request, its payment
 * may hold a payable, and a list of product differences drives the requests opened for what an
 * order falls short of. A save writes the order through the base class first, then links the
 * items' requests to its id and opens the new ones, all in one unit. Loading runs the other way:
 * the base class brings the items, then a query hands each one its request back. Cancelling,
 * settling and undoing a settlement update the request and movement rows directly, inside a unit
 * of their own. The payment is refreshed from the order each time GetPagamento is called.
 */
#include "domain/orders/UPedidoCompra.h"

#include "domain/finance/UContaPagar.h"
#include "domain/finance/UFinanceiro.h"
#include "domain/masterdata/UFornecedor.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/USolicitacaoCompra.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <cmath>

namespace {

// The fiscal operation every new purchase order starts from.
constexpr int32_t NaturezaCompra = 11;

}  // namespace

// The deleters are defined here, where both classes are complete types; the owners can then be
// declared with the classes only forward declared.
void UPedidoCompra::TLibera::operator()(TSolicitacaoCompra* objeto) const { delete objeto; }
void UPedidoCompra::TLibera::operator()(TContaPagar* objeto) const { delete objeto; }

// ---------------------------------------------------------------------------
// The differences

std::unique_ptr<TProdutoComDiferenca> TProdutoComDiferenca::CreateCopia(const TProdutoComDiferenca& origem) {
    return std::make_unique<TProdutoComDiferenca>(origem);
}

// Takes ownership and returns the index of the new entry, 0 for the first. A product already
// listed is not looked for, so a repeated one gets a second entry.
int TProdutosComDiferenca::Adiciona(std::unique_ptr<TProdutoComDiferenca> item) {
    FItens.push_back(std::move(item));
    return int(FItens.size()) - 1;
}

// Linear search that stops at the first entry of the product. The pointer handed back is borrowed
// from the list and is valid only while that entry stays in it; when nothing matches it is set to
// null, whatever it held before.
bool TProdutosComDiferenca::Localiza(int32_t idProduto, TProdutoComDiferenca*& item) const {
    for (const auto& entrada : FItens) {
        if (entrada->IdProduto == idProduto) {
            item = entrada.get();
            return true;
        }
    }
    item = nullptr;
    return false;
}

// ---------------------------------------------------------------------------
// The items

TItemPedidoCompra::~TItemPedidoCompra() = default;

// The base factory fills a plain item from the product, and Assign copies it onto a purchase item.
// The plain item carries no request, so the copy leaves the new item's own request untouched.
// State is set last so that the result is inserted as a new row whatever the copy brought over.
std::unique_ptr<TItemPedidoCompra> TItemPedidoCompra::CreateProduto(std::unique_ptr<TProduto> produto,
                                                                   double quantidade) {
    std::unique_ptr<TItemPedido> simples = TItemPedido::CreateProduto(std::move(produto), quantidade);
    auto item = Create();
    item->Assign(*simples);
    item->State = rsInserting;
    return item;
}

void TItemPedidoCompra::Initialize() {
    TItemPedido::Initialize();
    // The pointer passes through release because the two smart pointers have different deleter
    // types and cannot be assigned to each other.
    FSolicitacao.reset(TSolicitacaoCompra::Create().release());
}

void TItemPedidoCompra::AssignTo(TActiveRecord& dest) const {
    TItemPedido::AssignTo(dest);
    if (auto* outro = dynamic_cast<TItemPedidoCompra*>(&dest)) {
        outro->FSolicitacao->Assign(*FSolicitacao);
    }
}

void TItemPedidoCompra::AdicionaCamposGravacao(TQueryBuilder& builder) {
    builder.AddField("IdSolicitacao", FSolicitacao->IdSolicitacao);
}

// Takes ownership and frees the request held before. A null is replaced by an empty request, which
// keeps FSolicitacao non-null for the code here that dereferences it unchecked.
void TItemPedidoCompra::SetSolicitacao(std::unique_ptr<TSolicitacaoCompra> solicitacao) {
    FSolicitacao.reset((solicitacao ? std::move(solicitacao) : TSolicitacaoCompra::Create()).release());
}

// ---------------------------------------------------------------------------
// The payment

TPagamentoCompra::~TPagamentoCompra() = default;

// The payment keeps a plain pointer to the order, which must outlive it. The id is copied as it
// stands now, 0 for an order not yet saved; TPedidoCompra::GetPagamento copies it again later.
std::unique_ptr<TPagamentoCompra> TPagamentoCompra::Create(TPedido& pedido) {
    auto pagamento = Create();
    pagamento->Dono = &pedido;
    pagamento->IdPedido = pedido.IdPedido;
    return pagamento;
}

void TPagamentoCompra::Initialize() {
    TPagamento::Initialize();
    Tipo = UFinanceiro::tfiCompra;
}

void TPagamentoCompra::AssignTo(TActiveRecord& dest) const {
    TPagamento::AssignTo(dest);
    auto* outro = dynamic_cast<TPagamentoCompra*>(&dest);
    // The field is tested rather than the getter called, since the getter would create a payable
    // in a source that has none.
    if (outro != nullptr && FContaPagar) {
        outro->GetContaPagar().Assign(*FContaPagar);
    }
}

// Creates the payable on first use, so a null FContaPagar means that none was asked for.
TContaPagar& TPagamentoCompra::GetContaPagar() {
    if (!FContaPagar) {
        FContaPagar.reset(TContaPagar::Create(UContaPagar::TOrigemContaPagar::Compra).release());
    }
    return *FContaPagar;
}

// The payable counts as part of what was informed: 300 from the base total and a payable of 200
// give 500.
Currency TPagamentoCompra::GetTotalInformado() {
    Currency total = TPagamento::GetTotalInformado();
    if (FContaPagar) {
        total = total + FContaPagar->Valor;
    }
    return total;
}

bool TPagamentoCompra::Save() {
    // The base save comes first because the payable then copies the payment's IdPeriodo and
    // IdRegistro. A payable of 200 also adds an entry of -200; one that is absent, zero or
    // negative adds nothing and is not saved.
    TPagamento::Save();
    if (FContaPagar && FContaPagar->Valor > Currency(0)) {
        AdicionaForma(14, 20, (-FContaPagar->Valor).ToDouble(), "Lançamento no contas a pagar");
        FContaPagar->IdPeriodo = IdPeriodo;
        FContaPagar->IdRegistro = IdRegistro;
        FContaPagar->Save();
    }
    return true;
}

// ---------------------------------------------------------------------------
// The order

TPedidoCompra::~TPedidoCompra() = default;

void TPedidoCompra::Initialize() {
    TPedido::Initialize();
    // Initialize runs again on Limpa, so the differences and the payment text of the previous
    // order have to be dropped here.
    FProdutosComDiferenca = std::make_unique<TProdutosComDiferenca>();
    Forma_Pagamento.clear();
    // The item list must create purchase items: the casts to TItemPedidoCompra in this class skip
    // any other kind.
    Itens().ItemClass = TItemPedidoCompra::ClassInfo();
    SetIdNatureza(NaturezaCompra);
    SetStatus(spPendente);
    TipoVenda = tvCompra;
}

void TPedidoCompra::AssignTo(TActiveRecord& dest) const {
    TPedido::AssignTo(dest);
    auto* outro = dynamic_cast<TPedidoCompra*>(&dest);
    if (outro == nullptr) {
        return;
    }
    // Cleared first so that the copy replaces the target's differences instead of adding to them.
    // Each entry is duplicated, as both lists own theirs.
    outro->FProdutosComDiferenca->Limpa();
    for (int i = 0; i < FProdutosComDiferenca->GetCount(); ++i) {
        outro->FProdutosComDiferenca->Adiciona(TProdutoComDiferenca::CreateCopia(FProdutosComDiferenca->GetItem(i)));
    }
    outro->Forma_Pagamento = Forma_Pagamento;
}

std::unique_ptr<TFinanceiro> TPedidoCompra::CriaFinanceiro() { return TPagamentoCompra::Create(*this); }

void TPedidoCompra::AdicionaCamposGravacao(TQueryBuilder& builder) {
    TPedido::AdicionaCamposGravacao(builder);
    builder.AddField("Forma_Pagamento", Forma_Pagamento);
}

void TPedidoCompra::CarregaCamposAdicionais(TMemDataSet& dataSet) {
    TPedido::CarregaCamposAdicionais(dataSet);
    Forma_Pagamento = dataSet.FieldByName("Forma_Pagamento").AsString();
}

bool TPedidoCompra::Save() {
    // The order and the requests it serves and opens are one unit: a
    // failure leaves none of them, and a new order its id 0 back.
    const int32_t idAnterior = IdPedido;
    bool gravou = false;
    try {
        UPedido::EmUmaUnidade(Connection(), [&] {
            gravou = TPedido::Save();
            gravaSolicitacoes();
        });
    } catch (...) {
        // The base save may have succeeded, and given the order an id, before a request failed.
        // Restoring the id and the inserting state makes the next attempt insert the order again
        // instead of updating a row that was rolled back.
        IdPedido = idAnterior;
        if (idAnterior == 0) {
            State = rsInserting;
        }
        throw;
    }
    return gravou;
}

// Runs after the base save, since the requests need the order's final id. Every purchase item's
// request is linked, even when its product has no difference or the difference is marked to be
// ignored; only the others go on to open a request for the remainder.
void TPedidoCompra::gravaSolicitacoes() {
    for (int i = 0; i < Itens().Count(); ++i) {
        auto* item = dynamic_cast<TItemPedidoCompra*>(Itens().GetItem(i));
        if (item == nullptr) {
            continue;
        }
        TSolicitacaoCompra& solicitacao = item->Solicitacao();
        solicitacao.VinculaPedido(IdPedido);
        TProdutoComDiferenca* diferenca = nullptr;
        if (!FProdutosComDiferenca->Localiza(item->IdProduto, diferenca) || diferenca->Ignorar) {
            continue;
        }
        // An item that came from no request has an empty one: the new
        // request is then for the item's own product.
        auto restante = TSolicitacaoCompra::Create();
        restante->IdProduto = solicitacao.IdProduto != 0 ? solicitacao.IdProduto : item->IdProduto;
        restante->IdVendedor = solicitacao.IdVendedor;
        restante->Descricao = solicitacao.IdProduto != 0 ? solicitacao.Descricao : item->Descricao;
        // The sign is dropped: a difference of -3 or of 3 asks for 3.
        restante->Quantidade = std::fabs(diferenca->GetDiferenca());
        restante->Observacao = "Restante que faltou no Pedido de Compra " + std::to_string(IdPedido);
        restante->Save();
    }
}

// The base class must load the items first, as the rows are matched to them by IdMovimento. The
// inner join returns only movements that have a request, so the other items keep the one they were
// loaded with.
void TPedidoCompra::CarregaDetalhes() {
    TPedido::CarregaDetalhes();
    // Each item takes back the request its row keeps: a save of the loaded
    // order writes it again.
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText(
        "SELECT m.IdMovimento AS Movimento_Solicitacao, s.* FROM TEstProdutoMovimento m "
        "JOIN TEstSolicitacao s ON s.Empresa = m.Empresa AND s.IdSolicitacao = m.IdSolicitacao "
        "WHERE m.Empresa = :Empresa AND m.IdPedido = :IdPedido");
    q->ParamByName("Empresa").SetAsInteger(Empresa);
    q->ParamByName("IdPedido").SetAsInteger(IdPedido);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const int32_t idMovimento = q->FieldByName("Movimento_Solicitacao").AsInteger();
        for (int i = 0; i < Itens().Count(); ++i) {
            auto* item = dynamic_cast<TItemPedidoCompra*>(Itens().GetItem(i));
            if (item != nullptr && item->IdMovimento == idMovimento) {
                auto solicitacao = TSolicitacaoCompra::Create();
                solicitacao->Empresa = Empresa;
                // Reads the query's current row, so the request has to be filled before the loop
                // moves on.
                solicitacao->LoadFromDataSet(q->DataSet());
                item->SetSolicitacao(std::move(solicitacao));
            }
        }
    }
}

void TPedidoCompra::CarregaFinanceiro() {
    if (!MovimentaFinanceiro()) {
        GetPagamento()->ValorSemFinanceiro = GetTotalLiquido();
    }
}

// Sets the status in memory only, outside the base call. An operation other than tvCompraInsumo
// leaves the order pending; a tvCompraInsumo one follows the base finalization when it moves
// finance and is registered at once when it does not.
void TPedidoCompra::Finaliza() {
    TNaturezaOperacao* operacao = GetNaturezaOperacao();
    if (operacao->TipoOperacao != tvCompraInsumo) {
        Status = spPendente;
    } else if (operacao->MovimentaFinanceiro) {
        TPedido::Finaliza();
    } else {
        Status = spRegistrada;
    }
}

void TPedidoCompra::Cancela(const std::string& motivo) {
    UPedido::EmUmaUnidade(Connection(), [&] {
        TPedido::Cancela(motivo);
        // In the same unit as the cancellation, every request linked to the order is released:
        // IdPedido goes back to 0 and the status to "A", so neither change is stored without the
        // other.
        TQueryBuilder& b = Builder();
        b.Start(qkUpdate, "TEstSolicitacao");
        b.AddField("Status", "A");
        b.AddField("IdPedido", 0);
        b.AddWhere("Empresa", Empresa);
        b.AddWhere("IdPedido", IdPedido);
        b.Execute();
    });
}

// Zeroes EstPedido on all of the order's movements with one update and marks the row as settled.
// The order's Status in memory stays as it was.
void TPedidoCompra::Baixa() {
    UPedido::EmUmaUnidade(Connection(), [&] {
        TQueryBuilder& b = Builder();
        b.Start(qkUpdate, "TEstProdutoMovimento");
        b.AddField("EstPedido", 0);
        b.AddWhere("Empresa", Empresa);
        b.AddWhere("IdPedido", IdPedido);
        b.Execute();
        atualizaPedido({{"Status", Variant(int(spBaixada))}});
    });
}

// Reverses Baixa. Each movement needs its own update because its quantity comes from its item:
// lines of 5 and 2 get EstPedido 5 and 2 back. The items must be loaded, since the loop restores
// only those in memory.
void TPedidoCompra::EstornaBaixa() {
    UPedido::EmUmaUnidade(Connection(), [&] {
        TQueryBuilder& b = Builder();
        for (int i = 0; i < Itens().Count(); ++i) {
            TItemPedido& item = *Itens().GetItem(i);
            b.Start(qkUpdate, "TEstProdutoMovimento");
            b.AddField("EstPedido", item.Qtde);
            b.AddWhere("Empresa", Empresa);
            b.AddWhere("IdPedido", IdPedido);
            b.AddWhere("IdMovimento", item.IdMovimento);
            b.Execute();
        }
        atualizaPedido({{"Status", Variant(int(spPendente))}});
    });
}

// Returns null when the financial object is not a purchase payment. Otherwise the total, supplier,
// credit and history text are copied from the order on each call, so a caller that changed the
// order must come through here again rather than use GetFinanceiro. Without a supplier the name is
// empty and the credit 0.
TPagamentoCompra* TPedidoCompra::GetPagamento() {
    auto* pagamento = dynamic_cast<TPagamentoCompra*>(GetFinanceiro());
    if (pagamento == nullptr) {
        return nullptr;
    }
    TFornecedor* fornecedor = GetFornecedor();
    const std::string fantasia = fornecedor != nullptr ? fornecedor->GetFantasia() : std::string();
    pagamento->Valor = GetTotalLiquido();
    pagamento->IdPedido = IdPedido;
    pagamento->IdFornecedor = IdFornecedor;
    pagamento->NomeFornecedor = fantasia;
    pagamento->ValorCreditoFornecedor = fornecedor != nullptr ? Currency(fornecedor->CreditoSaldo()) : Currency(0);
    // The id is padded to six digits: order 123 from ABC gives "Compra de Mercadoria Pedido nr:
    // 000123 [ABC]".
    pagamento->HistoricoFixo = SysUtils::Format("Compra de Mercadoria Pedido nr: %.6d [%s]", {IdPedido, fantasia});
    return pagamento;
}
