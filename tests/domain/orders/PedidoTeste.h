/*
 * Implements the order interfaces with public fields that a test sets directly, and with getters
 * that hand those fields out or answer a fixed value. The template carries what both interfaces
 * ask for, and the derived class adds the rest of the sale interface. Setters discard their
 * argument, so a value passed to one cannot be read back.
 */
#pragma once
// An order as the items and the class discounts see it: its operation,
// terms, delivery and client, all in memory. TPedidoTeste is a sale;
// TPedidoNaoVenda is any other order.

#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/orders/UCondicaoPagto.h"
#include "domain/orders/UEntrega.h"
#include "domain/orders/UPedidoIntf.h"

#include <memory>
#include <string>

namespace TestSupport {

// Interface becomes the base class, so it must declare each method marked override here as virtual
// with the same signature.
template <class Interface>
class TPedidoDeTeste : public Interface {
public:
    int32_t IdPedido = 0;
    uint8_t Status = spAguardandoRegistro;
    // The order owns its operation and terms; the getters lend raw pointers that are valid only
    // while the order lives.
    std::unique_ptr<TNaturezaOperacao> Operacao = TNaturezaOperacao::Create();
    std::unique_ptr<TCondicaoPagto> Condicao = TCondicaoPagto::Create();
    TEntrega Entrega;

    TPedidoDeTeste() {
        // Limpa comes before the type is set, so tcMensal stands whatever Limpa puts there.
        Condicao->Limpa();
        Condicao->Tipo = tcMensal;
        Operacao->TipoOperacao = tvVenda;
        Operacao->MovimentaEstoque = true;
    }
    virtual ~TPedidoDeTeste() = default;

    int32_t GetIdPedido() override { return IdPedido; }
    int32_t GetEmpresa() override { return 1; }
    uint8_t GetStatus() override { return Status; }
    int32_t GetIdComissionado() override { return 0; }
    Currency GetTotalLiquido() override { return {}; }
    Currency GetValorEntrada() override { return {}; }
    // Null here, as in GetPedido: code that dereferences the answer cannot run on this order.
    IDestinatario* GetDestinatario() override { return nullptr; }
    TCondicaoPagto* GetCondicaoPagto() override { return Condicao.get(); }
    TNaturezaOperacao* GetNaturezaOperacao() override { return Operacao.get(); }
    TEntrega* GetEntrega() override { return &Entrega; }
    bool EhInterestadual() override { return false; }
    TPedido* GetPedido() override { return nullptr; }
    double GetTaxaIssRetido() override { return 0; }
    bool RetemISS() override { return false; }
    std::string ToString() override { return LegendaPedido(Operacao->TipoOperacao, IdPedido); }
    int32_t GetIdCliente() override { return 0; }
    void SetIdCliente(int32_t) override {}
    void VinculaNotaEletronica(int32_t) override {}
};

class TPedidoTeste : public TPedidoDeTeste<IPedidoVenda> {
public:
    // Not owned: the test keeps the client alive while the order may hand it out.
    TCliente* Cliente = nullptr;

    TCliente* GetCliente() override { return Cliente; }
    std::string GetClienteNome() override { return {}; }
    TRecebimentoPedido* GetRecebimento() override { return nullptr; }
    bool MovimentaFinanceiro() override { return false; }
    TIdentificacaoCliente GetIdentificacaoCliente() override { return {}; }
    TDateTime GetData() override { return {}; }
    void SetClienteNome(const std::string&) override {}
    TIdentBeneficiario GetIdentBeneficiario() override { return {}; }
    void SetIdentBeneficiario(const TIdentBeneficiario&) override {}
};

using TPedidoNaoVenda = TPedidoDeTeste<IPedido>;

}  // namespace TestSupport
