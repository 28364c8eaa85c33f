/*
 * Stores and cancels a return of goods to a supplier together with its financial side. A payable
 * account supplies the amount and supplier, a receipt tells how the value comes back, and a
 * financial record ties them to the order through IdRegistro. Save writes the header first, then
 * the financial part, then the items, all in one unit. Cancela uses the stored IdRegistro to undo
 * the receipt.
 */
#include "domain/orders/UDevolucaoCompra.h"

#include "domain/finance/UContaPagar.h"
#include "domain/finance/URecebimento.h"
#include "domain/finance/URegistroFinanceiro.h"
#include "domain/masterdata/UFornecedor.h"
#include "domain/orders/UDevolucaoVenda.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UResolucaoNotaPedido.h"
#include "foundation/DovQueryBuilder.h"

#include <utility>

using UPedido::EmUmaUnidade;

TDevolucaoCompra::~TDevolucaoCompra() = default;

void TDevolucaoCompra::Initialize() {
    inherited::Initialize();
    // The receipt is left empty and built on first use, when the payable account can already hold
    // its amount and supplier.
    FRecebimento.reset();
    FContaPagar = TContaPagar::Create(TContaPagar::TOrigem::Pagar);
    FRegistroFinanceiro = TRegistroFinanceiro::Create(URegistroFinanceiro::trBaixaContaReceber);
}

void TDevolucaoCompra::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    auto* outra = dynamic_cast<TDevolucaoCompra*>(&dest);
    if (outra == nullptr) {
        return;
    }
    // A receipt nobody asked for is not copied, and dest keeps its own. The financial record is
    // not copied either.
    if (FRecebimento) {
        outra->GetRecebimentoDevolucao().Assign(*FRecebimento);
    }
    outra->FContaPagar->Assign(*FContaPagar);
}

TRecebimentoDevolucao& TDevolucaoCompra::GetRecebimentoDevolucao() {
    if (!FRecebimento) {
        auto recebimento = TRecebimentoDevolucao::Create(UFinanceiro::tfiDevolucaoCompra);
        // Amount and supplier are taken once, on the first call; later changes to the payable
        // account do not reach a receipt that already exists.
        recebimento->Valor = FContaPagar->Valor;
        recebimento->IdFornecedor = FContaPagar->IdFornecedor;
        if (FContaPagar->IdFornecedor > 0) {
            recebimento->NomeFornecedor = FContaPagar->GetFornecedor().Nome;
        }
        recebimento->IdRegistro = IdRegistro;
        recebimento->PelaRegistradora = false;
        FRecebimento = std::move(recebimento);
    }
    return *FRecebimento;
}

bool TDevolucaoCompra::Save() {
    // The answer of the checks does not stop the save, as for every order.
    TActiveRecord::Save();
    // The steps below may assign these ids before a later one fails. Putting them back, with the
    // inserting state for a new order, keeps the object from pointing at rows that were not kept.
    const int32_t idAnterior = IdPedido;
    const int32_t registroAnterior = IdRegistro;
    try {
        EmUmaUnidade(Connection(), [this] {
            Itens().PreparaGravacao();
            ExcluiDetalhes();
            GravaCabecalho();
            GravaFinanceiro();
            Itens().Grava();
        });
    } catch (...) {
        IdPedido = idAnterior;
        IdRegistro = registroAnterior;
        if (idAnterior == 0) {
            State = rsInserting;
        }
        throw;
    }
    return true;
}

void TDevolucaoCompra::GravaFinanceiro() {
    if (!MovimentaFinanceiro()) {
        return;
    }
    inherited::GravaFinanceiro();
    FContaPagar->CancelaParcelasMarcadas();
    TRecebimentoDevolucao& recebimento = GetRecebimentoDevolucao();
    // The record takes the receipt's total and must be saved before the receipt, which needs its
    // id, period and date.
    FRegistroFinanceiro->Valor = recebimento.GetTotalInformado();
    FRegistroFinanceiro->Save();
    IdRegistro = FRegistroFinanceiro->IdRegistro;
    // The header was written before the record had its id: without this the
    // stored return would not know the record its cancelling must undo.
    atualizaPedido({{"IdRegistro", Variant(IdRegistro)}});

    recebimento.IdPedido = IdPedido;
    recebimento.IdNotaEntrada = Nota;
    recebimento.IdRegistro = IdRegistro;
    recebimento.IdPeriodo = FRegistroFinanceiro->IdPeriodo;
    recebimento.Data = FRegistroFinanceiro->Data;
    recebimento.SetDataMovimento(FRegistroFinanceiro->Data);
    // The order's supplier replaces the one taken from the payable account, and the name is
    // emptied when there is none.
    recebimento.IdFornecedor = IdFornecedor;
    TFornecedor* fornecedor = GetFornecedor();
    recebimento.NomeFornecedor = fornecedor != nullptr ? fornecedor->Nome : std::string();
    recebimento.Save();
}

void TDevolucaoCompra::Finaliza() { Status = spRegistrada; }

void TDevolucaoCompra::Cancela(const std::string& motivo) {
    // Only an order with an electronic invoice asks for a resolution. If that is refused, the
    // method returns without raising and the order stays uncancelled.
    if (IdNotaEletronica > 0 && !UResolucaoNotaPedido::Resolucao().ResolveNotaDoPedido(*this)) {
        return;
    }
    // The financial record is undone before the order's own checks run: a
    // refusal there must give the record back.
    EmUmaUnidade(Connection(), [&] {
        if (MovimentaFinanceiro()) {
            // A new receipt carrying only IdRegistro does the undoing, so the one held in memory
            // is neither needed nor changed.
            auto recebimento = TRecebimentoDevolucao::Create(UFinanceiro::tfiDevolucaoCompra);
            recebimento->IdRegistro = IdRegistro;
            recebimento->Desfaz();
        }
        TPedido::Cancela(motivo);
    });
}
