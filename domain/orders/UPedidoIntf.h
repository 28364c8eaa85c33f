#pragma once
// What the rest of the program sees of an order without knowing its class:
// the order status, the payment-form codes, the loyalty identification, the
// exception of an operation the order's state does not allow, and the
// interfaces of an order, a sale and an order item.
//
// None of the interfaces is counted: handing one out neither keeps the
// object alive nor frees it (nothing can delete through it); the object's
// owner frees it.
//
// The order kind (TipoVenda) is coded in master data, whose fiscal
// operation shares it.

#include "domain/masterdata/UTipoVenda.h"
#include "foundation/DovExceptions.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class IDestinatario;
class TCliente;
class TCondicaoPagto;
class TEntrega;
class TNaturezaOperacao;
class TPedido;
class TRecebimentoPedido;

// An order's status, stored as one unsigned byte (TVdaPedido.Status).
enum TStatusPedido : uint8_t {
    spIndefinido = 0,
    spPendente = 1,
    spAguardandoRegistro = 2,
    spRegistrada = 3,
    spCancelada = 4,
    spBaixada = 5,
    spBloqueado = 6,
};

constexpr int StatusPedidoCount = 7;

inline constexpr std::array<std::string_view, StatusPedidoCount> NomesStatusPedido{
    "Indefinido", "Pendente", "Aguardando registro", "Registrada", "Cancelada", "Baixada", "Bloqueado",
};

// The name of a status; "" for a number outside the list.
std::string_view NomeStatusPedido(int status);

// Whether an order of the kind may be registered (paid) at a cash
// register: sales, future deliveries, service orders, sale returns,
// transfers, purchases, input purchases, dispatches, Cozia sales, scale
// dispatches and consignment invoicing.
bool TipoVendaRegistravel(int tipoVenda);

// The caption of an order: the kind's name, then " #" and the id when the
// order has one ("Venda #125"; a new sale is "Venda").
std::string LegendaPedido(int tipoVenda, int32_t idPedido);

// The payment forms, as the payment terms (FormaPrincipal) and the order's
// payment rows (TVdaPedidoForma) name them.
enum TFormaPagamento : uint8_t {
    fpDinheiro = 0,
    fpCrediario = 1,
    fpCartao = 2,
    fpCheque = 3,
    fpConvenio = 4,
    fpPix = 5,
};

// The form a text names, compared exactly (case counts); any other text,
// the empty one too, is cash.
TFormaPagamento FormaPagamentoDeTexto(std::string_view texto);
// The text of a form; a code outside 1-5 is "DINHEIRO".
std::string FormaPagamentoParaTexto(int forma);

// The loyalty identification of an order (FidelidadeDocumento,
// FidelidadeTelefone): the beneficiary's CPF or CNPJ as typed and
// telephone. Copied as one value.
struct TIdentBeneficiario {
    std::string Documento;
    std::string Telefone;
    bool operator==(const TIdentBeneficiario&) const = default;
};

// The client's name and document, as a sale identifies its client.
struct TIdentificacaoCliente {
    std::string Nome;
    std::string Documento;
    bool operator==(const TIdentificacaoCliente&) const = default;
};

// An operation the order's present state does not allow (opening a
// registered or cancelled order, another fiscal operation on a registered
// one).
class EOperacaoInvalida : public DovException {
public:
    using DovException::DovException;
};

// Any order, whatever its kind.
class IPedido {
public:
    // 0 for an unsaved order.
    virtual int32_t GetIdPedido() = 0;
    virtual int32_t GetEmpresa() = 0;
    virtual uint8_t GetStatus() = 0;
    virtual int32_t GetIdComissionado() = 0;
    // The net total rounded to two decimals.
    virtual Currency GetTotalLiquido() = 0;
    // The down payment.
    virtual Currency GetValorEntrada() = 0;
    // The supplier when the fiscal operation sends to a supplier, the
    // consumer when the client is the consumer client, else the client.
    virtual IDestinatario* GetDestinatario() = 0;
    // Owned by the order.
    virtual TCondicaoPagto* GetCondicaoPagto() = 0;
    virtual TNaturezaOperacao* GetNaturezaOperacao() = 0;
    virtual TEntrega* GetEntrega() = 0;
    // The recipient's state is known and differs from the company's.
    virtual bool EhInterestadual() = 0;
    virtual TPedido* GetPedido() = 0;
    // The ISS rate of the order, percent.
    virtual double GetTaxaIssRetido() = 0;
    // Service notes are active, the operation issues one and the recipient
    // is a tax substitute.
    virtual bool RetemISS() = 0;
    // The caption (LegendaPedido).
    virtual std::string ToString() = 0;
    virtual int32_t GetIdCliente() = 0;
    // Applies the client to the order.
    virtual void SetIdCliente(int32_t idCliente) = 0;
    // Links the electronic note issued for the order.
    virtual void VinculaNotaEletronica(int32_t idNotaEletronica) = 0;

protected:
    ~IPedido() = default;
};

// A sale and every order kind derived from it.
class IPedidoVenda : public IPedido {
public:
    // The order's client, loaded with IdCliente.
    virtual TCliente* GetCliente() = 0;
    virtual std::string GetClienteNome() = 0;
    // The sale's receipt, prepared.
    virtual TRecebimentoPedido* GetRecebimento() = 0;
    virtual bool MovimentaFinanceiro() = 0;
    virtual TIdentificacaoCliente GetIdentificacaoCliente() = 0;
    // The order's date and time.
    virtual TDateTime GetData() = 0;
    // The client's name on the order and the consumer's.
    virtual void SetClienteNome(const std::string& nome) = 0;
    // A copy.
    virtual TIdentBeneficiario GetIdentBeneficiario() = 0;
    virtual void SetIdentBeneficiario(const TIdentBeneficiario& valor) = 0;

protected:
    ~IPedidoVenda() = default;
};

// One item of an order, as the fiscal document and the stock movement read
// it. Not counted: handing the interface out neither keeps the item alive
// nor frees it (it cannot be deleted through), the item's owner frees it.
class IItemPedido {
public:
    // The owning order's id; 0 for an item that belongs to no order.
    virtual int32_t GetIdPedido() = 0;
    // IdMovimento of the item's stock-movement row (TEstProdutoMovimento).
    virtual int32_t GetIdMovimento() = 0;
    // The owning order's company code.
    virtual int32_t GetEmpresa() = 0;
    virtual int32_t GetIdProduto() = 0;
    virtual std::string GetDescricao() = 0;
    virtual double GetQuantidade() = 0;
    virtual double GetValorUnitario() = 0;
    // The purpose of the product's group (UGrupoProduto's purpose index).
    virtual uint8_t GetFinalidadeGrupo() = 0;
    // The product kind of the product's group (1 = service).
    virtual uint8_t GetTipoSubGrupo() = 0;
    virtual Currency GetValorDesconto() = 0;
    virtual Currency GetValorAcrescimo() = 0;

protected:
    ~IItemPedido() = default;
};
