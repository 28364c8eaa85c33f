#pragma once
// Purchase orders (kinds 11 "Compra" and 13 "Compra de Insumo"), addressed
// to a supplier. Their items may come from purchase requests; their
// financial object is a payment that may open a payable. A purchase
// invoice that refers to purchase orders hands them the products it fell
// short of (TProdutosComDiferenca): saving the order then opens a new
// request for each missing quantity. Receiving the order (Baixa) and
// undoing the receipt (EstornaBaixa) move the ordered quantity (EstPedido)
// of its movement rows.

#include "domain/finance/UPagamento.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UPedido.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TContaPagar;
class TProduto;
class TSolicitacaoCompra;

namespace UPedidoCompra {
// Frees what the purchase classes own: those classes stay out of this
// header.
struct TLibera {
    void operator()(TSolicitacaoCompra* objeto) const;
    void operator()(TContaPagar* objeto) const;
};
template <class T>
using TProprio = std::unique_ptr<T, TLibera>;
}  // namespace UPedidoCompra

// A product whose invoiced quantity falls short of what was ordered.
class TProdutoComDiferenca {
public:
    int32_t IdProduto = 0;
    std::string Descricao;
    double QtdeNota = 0;    // on the purchase invoice; 0 when not invoiced
    double QtdePedido = 0;  // ordered over every order linked to the invoice
    bool Ignorar = false;   // no request is opened for it

    // A new entry with the five fields of the source.
    static std::unique_ptr<TProdutoComDiferenca> CreateCopia(const TProdutoComDiferenca& origem);
    // QtdeNota - QtdePedido: negative when the invoice falls short.
    double GetDiferenca() const { return QtdeNota - QtdePedido; }
};

// The differences, owned, in the order added.
class TProdutosComDiferenca {
public:
    // The list takes the entry over; its index.
    int Adiciona(std::unique_ptr<TProdutoComDiferenca> item);
    // std::out_of_range outside 0 .. GetCount() - 1.
    TProdutoComDiferenca& GetItem(int index) const { return *FItens.at(size_t(index)); }
    int GetCount() const { return int(FItens.size()); }
    // The first entry of the product, when there is one.
    bool Localiza(int32_t idProduto, TProdutoComDiferenca*& item) const;
    // Frees every entry.
    void Limpa() { FItens.clear(); }

private:
    std::vector<std::unique_ptr<TProdutoComDiferenca>> FItens;
};

// An item of a purchase order: it owns the request it comes from (a new,
// empty one when it comes from none), whose id its movement row keeps in
// IdSolicitacao (0 for an unsaved request).
class TItemPedidoCompra : public TItemPedido {
    DOV_ACTIVE_RECORD(TItemPedidoCompra, TItemPedido)
public:
    ~TItemPedidoCompra() override;

    // A purchase item of the product (owned from now on) and quantity, as
    // TItemPedido::CreateProduto makes a plain one.
    static std::unique_ptr<TItemPedidoCompra> CreateProduto(std::unique_ptr<TProduto> produto, double quantidade);

    void Initialize() override;
    // The item's, then a copy of its request.
    void AssignTo(TActiveRecord& dest) const override;
    void AdicionaCamposGravacao(TQueryBuilder& builder) override;

    TSolicitacaoCompra& Solicitacao() const { return *FSolicitacao; }
    // The item comes from that request (owned from now on).
    void SetSolicitacao(std::unique_ptr<TSolicitacaoCompra> solicitacao);

private:
    UPedidoCompra::TProprio<TSolicitacaoCompra> FSolicitacao;
};

// The payment of a purchase order (financial kind 9), which may open a
// payable of origin "COM".
class TPagamentoCompra : public TPagamento {
    DOV_ACTIVE_RECORD(TPagamentoCompra, TPagamento)
public:
    ~TPagamentoCompra() override;

    // A payment of kind 9 on behalf of the order.
    static std::unique_ptr<TPagamentoCompra> Create(TPedido& pedido);

    void Initialize() override;
    // The payment's, then a copy of the payable when there is one.
    void AssignTo(TActiveRecord& dest) const override;
    // The payment's means plus the payable's total, when there is one.
    Currency GetTotalInformado() override;
    // The payment's save; then, for a payable of a total above 0, the form
    // "Lançamento no contas a pagar" (14 / 20) of minus that total, and the
    // payable saved with the payment's period and record.
    bool Save() override;

    // The payable, made (origin "COM") on first use.
    TContaPagar& GetContaPagar();
    bool PossuiContaPagar() const { return FContaPagar != nullptr; }

private:
    UPedidoCompra::TProprio<TContaPagar> FContaPagar;
};

class TPedidoCompra : public TPedido {
    DOV_ACTIVE_RECORD(TPedidoCompra, TPedido)
public:
    ~TPedidoCompra() override;

    // The agreed payment form, free text (TVdaPedido.Forma_Pagamento).
    std::string Forma_Pagamento;

    // The products a purchase invoice fell short of, owned.
    TProdutosComDiferenca& ProdutosComDiferenca() const { return *FProdutosComDiferenca; }

    // The order's, then the destination's differences replaced by copies
    // of these, and the payment form.
    void AssignTo(TActiveRecord& dest) const override;
    // The order's, an empty list of differences, purchase items; then
    // fiscal operation 11 (DovException when there is none: no order is
    // made), pending, kind 11.
    void Initialize() override;
    // The order's save; then each purchase item's request is served by the
    // order, and a new request is opened for what the invoice fell short of
    // in the item's product (unless that difference is to be ignored):
    // "Restante que faltou no Pedido de Compra " + the order's id. All of it
    // one unit, as the order's own save is.
    bool Save() override;
    // A payment of kind 9 bound to the order.
    std::unique_ptr<TFinanceiro> CriaFinanceiro() override;
    void AdicionaCamposGravacao(TQueryBuilder& builder) override;
    void CarregaCamposAdicionais(TMemDataSet& dataSet) override;
    // The order's details, then each item's request as its row names it.
    void CarregaDetalhes() override;
    // An order that moves no finance: the payment's amount without finance
    // is the order's net total.
    void CarregaFinanceiro() override;
    // Pending, but for kind 13: the order's closing when the operation
    // moves finance, else registered.
    void Finaliza() override;
    // The order's cancellation; then the requests it served are open again
    // (one unit).
    void Cancela(const std::string& motivo) override;

    // Received: the ordered quantity of its movement rows 0, status 5.
    void Baixa();
    // The receipt undone: each item's row gets back the item's quantity as
    // ordered, status 1. Neither touches the order's status in memory.
    void EstornaBaixa();

    // The payment, prepared: the net total, the order, the supplier (by its
    // trade name) and the supplier's credit balance, and the history
    // "Compra de Mercadoria Pedido nr: %.6d [%s]".
    TPagamentoCompra* GetPagamento();

private:
    void gravaSolicitacoes();

    std::unique_ptr<TProdutosComDiferenca> FProdutosComDiferenca;
};
