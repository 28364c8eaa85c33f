#pragma once
// Whether the electronic note an order issued stands in the way of undoing
// the order. The fiscal documents answer it once they are built (they
// install their answer); until then an order has no note that stands in
// the way, and the answer is yes.

class TPedido;

class IResolucaoNotaPedido {
public:
    virtual ~IResolucaoNotaPedido() = default;
    // True when the note of the order (IdNotaEletronica) has been dealt with
    // for this order and the order may be cancelled; false leaves the order
    // as it is.
    virtual bool ResolveNotaDoPedido(TPedido& pedido) = 0;
};

namespace UResolucaoNotaPedido {

namespace Detalhe {

class TSemNotaNoCaminho : public IResolucaoNotaPedido {
public:
    bool ResolveNotaDoPedido(TPedido&) override { return true; }
};

inline IResolucaoNotaPedido*& Instalada() {
    static IResolucaoNotaPedido* resolucao = nullptr;
    return resolucao;
}

}  // namespace Detalhe

// The answer in use (not owned); none puts the default back.
inline void SetResolucao(IResolucaoNotaPedido* resolucao) { Detalhe::Instalada() = resolucao; }

inline IResolucaoNotaPedido& Resolucao() {
    static Detalhe::TSemNotaNoCaminho padrao;
    IResolucaoNotaPedido* instalada = Detalhe::Instalada();
    return instalada != nullptr ? *instalada : padrao;
}

}  // namespace UResolucaoNotaPedido
