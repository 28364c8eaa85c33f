#pragma once
// The sale return (kind 6): goods taken back from a client against an
// earlier sale (IdPedidoOrigem), paid back through a TPagamentoDevolucao as
// money, as a credit for the client, as the settlement of the sale's open
// instalments or without any financial movement. It saves with a shortened
// sequence of its own (header and items), takes its movement flags from the
// returned sale, settles the instalments when it is registered, and on
// cancelling gives the returned sale back its registration and renews the
// bank slips of the sale's instalments.

#include "domain/finance/UPagamento.h"
#include "domain/orders/UPedido.h"
#include "platform/Currency.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TBaixaDeContaReceber;
class TPedidoVenda;

namespace UDevolucaoVenda {

// What a sale's item asked for and what of it was delivered.
struct TEntregaDoItem {
    double Qtde = 0;
    double QtdeEntregue = 0;
};

// The dispatch state of a sale from its items: "PENDENTE" when nothing was
// delivered, "CONCLUIDA" when every item was delivered in full, else
// "PARCIALMENTE" (whatever the order of the items). A sale without items
// has nothing delivered.
std::string SituacaoExpedicao(const std::vector<TEntregaDoItem>& itens);

}  // namespace UDevolucaoVenda

// A fresh bank slip for the receivable instalment when its pending value
// (to cents) is above 0 and its latest slip that is not cancelled is still
// open (situation 0, 2 or 7) with another value than the pending one: that
// slip is cancelled and a new one issued for the instalment and its
// document type. Slips in other situations stay as they are.
void RenovaBoletoParcela(int32_t idParcela);

// What the shop pays back on a sale return (financial kind 2). Beside the
// payment's own means: a credit granted to the client, the sale's
// instalments settled ("Parcelas abatidas") and an amount without financial
// movement. The client paid back is the payment's IdFornecedor and
// NomeFornecedor (the person the payment is made to).
class TPagamentoDevolucao : public TPagamento {
    DOV_ACTIVE_RECORD(TPagamentoDevolucao, TPagamento)
public:
    ~TPagamentoDevolucao() override;
    static std::unique_ptr<TPagamentoDevolucao> Create(uint8_t tipo);

    Currency ValorCreditoConcedido;
    Currency ValorParcelasAbatidas;
    Currency ValorSemMovimento;

    // The settlement of the sale's instalments (origin "DEVOLUCAO"); its
    // user adds the instalments and what each settles.
    TBaixaDeContaReceber& Baixa() const { return *FBaixa; }

    void Initialize() override;
    void AssignTo(TActiveRecord& dest) const override;
    // The payment's save (its credit step writes the client credit), then
    // the forms of the amount without movement and of the instalments
    // settled, each negative and only when it is not 0.
    bool Save() override;
    // The payment's means, the credit granted, the instalments settled and
    // the amount without movement.
    Currency GetTotalInformado() override;
    // In the place of the supplier credit: the credit granted to the client,
    // as a form and as a movement of the client's credit (kind 1).
    void LancaCreditoFornecedor() override;

    // The settlement written under the payment's IdRegistro without moving
    // money, then the slips of every settled instalment renewed.
    void AbateParcelas();

private:
    // Shared so that this header needs no settlement whole.
    std::shared_ptr<TBaixaDeContaReceber> FBaixa;
};

class TDevolucaoVenda : public TPedido {
    DOV_ACTIVE_RECORD(TDevolucaoVenda, TPedido)
public:
    ~TDevolucaoVenda() override;

    // Kind 6, waiting for registration, the return's default terms and
    // fiscal operation.
    void Initialize() override;
    // The header, and for a return waiting for or given its registration
    // the items, as one unit; the movement flags follow the returned sale.
    bool Save() override;
    // Errors in the error list: a credit for the consumer client, and
    // informed amounts that do not add up to the amount to return.
    bool Validate() override;
    // The returned sale's.
    bool MovimentaFinanceiro() override;
    // A TPagamentoDevolucao of financial kind 2.
    std::unique_ptr<TFinanceiro> CriaFinanceiro() override;
    // The client copied and announced; no activity check, and neither the
    // client's terms, seller nor prices.
    void SetCliente(const TCliente& cliente) override;
    // A return keeps its terms.
    void SetIdCondicao(int32_t idCondicao) override;
    // Registering (3) also settles the instalments when there are any, in
    // the same unit of writes.
    void SetStatus(uint8_t status) override;
    // The order's checks, then: the credit this return left may not have
    // been spent.
    void ValidaCancelamentoRegistro() override;
    // See the .cpp; a registered return is refused.
    void Cancela(const std::string& motivo) override;
    // The order's check, then the informed total against the net total,
    // both to cents by ABNT NBR 5891, when the return moves finance.
    bool PodeSerRegistrado(std::string& mensagem) override;
    void Limpa() override;

    // The returned sale (owned), read again whenever IdPedidoOrigem is not
    // the one held; ERecordNotFound for a sale that is not there.
    TPedidoVenda& GetPedidoOrigem();
    TPagamentoDevolucao* GetPagamento() const;
    // The valid instalments of the sale's valid receivable documents that
    // stem from a crediário form of the document's registration.
    std::vector<int32_t> ParcelasDoPedido(int32_t idPedido) const;

private:
    // Shared so that this header needs no sale whole; owned here alone.
    std::shared_ptr<TPedidoVenda> FPedidoOrigem;
    bool FLimpando = false;
};
