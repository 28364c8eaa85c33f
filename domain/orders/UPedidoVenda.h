#pragma once
// Sales and the simple order kinds. TPedidoVenda is the sale: an order that
// is paid through a TRecebimentoPedido, keeps its payment forms in
// TVdaPedidoForma until it is registered at a cash register, may settle a
// consignment it invoices and the quotes it was made from, and answers
// IPedidoVenda. It is the class of every kind without one of its own and the
// base of the future-delivery sale, the dispatch order and the consignment
// invoicing. Also here: the quote (TOrcamento), the future-delivery sale
// (TVendaEntregaFutura), the dispatch order (TPedidoExpedicao), the event of
// a closed sale, the factory that builds the class of an order kind and an
// owning list of orders.

#include "domain/orders/UPedido.h"
#include "foundation/DovEventBus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TLocacao;
class TRecebimentoPedido;

class TPedidoVenda : public TPedido, public IPedidoVenda {
    DOV_ACTIVE_RECORD(TPedidoVenda, TPedido)
public:
    ~TPedidoVenda() override;

    int32_t Cupom = 0;
    int32_t NumeroCaixa = 0;  // read only
    int32_t NumeroCOO = 0;    // read only
    int32_t IdVendedorExterno = 0;
    int32_t Expedicao_IdForma = 0;
    bool Expedicao_Controla = false;  // written from ControlaExpedicao
    std::string Expedicao_Situacao;  // read only: a sale return writes it
    // The quotes this sale was made from: each becomes settled (status 5)
    // when the sale is closed.
    std::vector<int32_t> OrcamentosOrigem;

    // The sale's columns of TVdaPedido beside the header's.
    static const TRecordSchema<TPedidoVenda>& SchemaVenda();

    // The consignment this sale invoices (owned from now on); the sale's
    // save settles it first. None: nothing to settle.
    void SetCondicionalFaturado(std::unique_ptr<TPedido> consignacao);
    TPedido* GetCondicionalFaturado() const { return FCondicionalFaturado.get(); }

    void AssignTo(TActiveRecord& dest) const override;
    // The consignment being invoiced settled, then the order's save, as one
    // unit: a failure leaves the consignment as it was (its status in
    // memory too).
    bool Save() override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Warnings through Mensagem: instalments that do not add up to the
    // amount to spread fail, and so do crediário or cheques for a client
    // not allowed them; a discount above the maximum only warns.
    bool Validate() override;
    std::unique_ptr<TFinanceiro> CriaFinanceiro() override;
    void AdicionaCamposGravacao(TQueryBuilder& builder) override;
    // A registered sale reads its receipt from the registration's forms;
    // any other from the order's rows when it moves finance.
    void CarregaFinanceiro() override;
    // The order's payment-form rows written again from the receipt.
    void GravaFinanceiro() override;
    void GravaEntrega() override;
    // The order's closing, then the source quotes settled and the closed
    // sale announced on the event bus.
    void Finaliza() override;
    // The receipt built again from the instalment plan (crediário
    // instalments, cheques, one card for the card terms) before closing.
    void PreparaFechamento() override;
    void CopiaPedido(TPedido& origem) override;
    void AtualizaFinanceiro() override;
    bool MovimentaFinanceiro() override { return TPedido::MovimentaFinanceiro(); }

    // Delivered to the address, or a dispatched operation (15 or 19) with
    // the future-delivery module on.
    bool ControlaExpedicao();
    // The rental module is on and an active item is of a rental group.
    bool TemItemLocacao();
    // The sale's rental contract: made on first use, and read again for the
    // order whenever the order's id is no longer the contract's.
    TLocacao* GetLocacao();

    // --- IPedido, reached through IPedidoVenda too: the order's own ---
    // (A TPedidoVenda holds IPedido twice, once through TPedido and once
    // through IPedidoVenda: convert through TPedido* to reach the order's.)
    int32_t GetIdPedido() override { return TPedido::GetIdPedido(); }
    int32_t GetEmpresa() override { return TPedido::GetEmpresa(); }
    uint8_t GetStatus() override { return TPedido::GetStatus(); }
    int32_t GetIdComissionado() override { return TPedido::GetIdComissionado(); }
    Currency GetTotalLiquido() override { return TPedido::GetTotalLiquido(); }
    Currency GetValorEntrada() override { return TPedido::GetValorEntrada(); }
    IDestinatario* GetDestinatario() override { return TPedido::GetDestinatario(); }
    TCondicaoPagto* GetCondicaoPagto() override { return TPedido::GetCondicaoPagto(); }
    TNaturezaOperacao* GetNaturezaOperacao() override { return TPedido::GetNaturezaOperacao(); }
    TEntrega* GetEntrega() override { return TPedido::GetEntrega(); }
    bool EhInterestadual() override { return TPedido::EhInterestadual(); }
    TPedido* GetPedido() override { return this; }
    double GetTaxaIssRetido() override { return TPedido::GetTaxaIssRetido(); }
    bool RetemISS() override { return TPedido::RetemISS(); }
    using TPedido::ToString;
    std::string ToString() override { return TPedido::ToString(); }
    int32_t GetIdCliente() override { return TPedido::GetIdCliente(); }
    void SetIdCliente(int32_t idCliente) override { TPedido::SetIdCliente(idCliente); }
    void VinculaNotaEletronica(int32_t idNotaEletronica) override { TPedido::VinculaNotaEletronica(idNotaEletronica); }

    // --- IPedidoVenda ---
    TCliente* GetCliente() override { return TPedido::GetCliente(); }
    std::string GetClienteNome() override { return ClienteNome; }
    // The receipt, prepared: the cash-register flag and the client.
    TRecebimentoPedido* GetRecebimento() override;
    TIdentificacaoCliente GetIdentificacaoCliente() override;
    TDateTime GetData() override { return Data; }
    void SetClienteNome(const std::string& nome) override { TPedido::SetClienteNome(nome); }
    TIdentBeneficiario GetIdentBeneficiario() override { return IdentBeneficiario; }
    void SetIdentBeneficiario(const TIdentBeneficiario& valor) override { IdentBeneficiario = valor; }

private:
    bool clientePermite(bool TCliente::*forma);

    std::unique_ptr<TPedido> FCondicionalFaturado;
    // Deleted where the contract's class is known: the kinds built on the
    // sale need not include it.
    struct TApagaLocacao {
        void operator()(TLocacao* locacao) const;
    };
    std::unique_ptr<TLocacao, TApagaLocacao> FLocacao;
};

// Published on the event bus when a sale is closed.
class TEventoVendaFinalizada : public TEvent {
    DOV_CLASS(TEventoVendaFinalizada, TEvent)
public:
    TPedidoVenda* Venda = nullptr;  // not owned
};

// The quote (kind 2): pending from creation, never waiting for or given a
// registration; closing a quote settles the quotes it was made from.
class TOrcamento : public TPedido {
    DOV_ACTIVE_RECORD(TOrcamento, TPedido)
public:
    std::vector<int32_t> OrcamentosOrigem;

    void AssignTo(TActiveRecord& dest) const override;
    void Initialize() override;
    bool Validate() override { return true; }
    std::unique_ptr<TFinanceiro> CriaFinanceiro() override;
    // Status 2 and 3 raise DovException; the status stays.
    void SetStatus(uint8_t status) override;
    void Finaliza() override;
    // With parameter OrcAtualizaPreco, an expired quote (or any, unless
    // OrcAposExceder) takes today's prices and loses its discount.
    void ValidaAbertura() override;
    void CopiaPedido(TPedido& origem) override;

    void AjustaPrecosVencidos();
    void AjustaPrecos();
};

// The future-delivery sale (kind 4): never to the consumer client.
class TVendaEntregaFutura : public TPedidoVenda {
    DOV_ACTIVE_RECORD(TVendaEntregaFutura, TPedidoVenda)
public:
    void Initialize() override;
    bool Validate() override;
    // Nothing for an id without a client; ECadastroInativo for an inactive
    // one, DovException for the consumer client.
    void SetIdCliente(int32_t idCliente) override;
};

// The dispatch order (kind 15), dispatched by the default dispatch form.
class TPedidoExpedicao : public TPedidoVenda {
    DOV_ACTIVE_RECORD(TPedidoExpedicao, TPedidoVenda)
public:
    void Initialize() override;
};

// Marks each quote settled (status 5), one UPDATE per quote, in order.
void LiquidaOrcamentos(const std::vector<int32_t>& orcamentos, int32_t empresa);

class TPedidoFactory {
public:
    TPedidoFactory() = delete;
    // A new order of the class of the kind, initialised as a new order; a
    // kind above 20 is a sales order.
    static std::unique_ptr<TPedido> CriaPedido(uint8_t tipoVenda);
    // CriaPedido (the class follows the given kind, not the stored one),
    // then the stored order; its ERecordNotFound passes on.
    static std::unique_ptr<TPedido> CriaPedidoCarregado(int32_t idPedido, uint8_t tipoVenda);
    // The stored order of the current company with the class of its stored
    // kind; ERecordNotFound "Pedido %d não existe!" without one.
    static std::unique_ptr<TPedido> CarregaPedido(int32_t idPedido);
};

// Orders kept and freed together, in the order added.
class TPedidos {
public:
    // The list takes the order over; its index.
    int Adiciona(std::unique_ptr<TPedido> pedido);
    // std::out_of_range outside 0 .. GetCount() - 1.
    TPedido& GetPedido(int index) const { return *FPedidos.at(size_t(index)); }
    int GetCount() const { return int(FPedidos.size()); }

private:
    std::vector<std::unique_ptr<TPedido>> FPedidos;
};
