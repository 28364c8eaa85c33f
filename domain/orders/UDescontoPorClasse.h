#pragma once
// The totals of an order per product class of its items, and the discount
// given to one class. The order's recalculation rebuilds the totals
// (ZeraTotais, then Localiza and SomaItem for every active item); only the
// discount setters change items: the class discount is spread over the
// class's active items, cut to cents item by item, the last one taking the
// rest.
//
// The totals are extended floating point; a percentage is truncated to four
// decimals and is 0 when its divisor is not above 0.

#include "domain/masterdata/UClasseProduto.h"
#include "foundation/DovActiveCollection.h"

#include <cstdint>
#include <memory>

class IPedido;
class TDescontosPorClasse;
class TItemPedido;
class TItensPedido;

class TDescontoPorClasse : public TClasseProduto {
    DOV_ACTIVE_RECORD(TDescontoPorClasse, TClasseProduto)
public:
    // Read and written as plain fields.
    long double TTDescontoMaximo = 0;
    long double TTDescontoMaximoPercentual = 0;
    // The collection the entry belongs to, and through it the order (not
    // owned).
    TDescontosPorClasse* Descontos = nullptr;

    static void PublishProperties(TPropertyTable& p);

    long double GetTTBruto() const { return FTTBruto; }
    long double GetTTDesconto() const { return FTTDesconto; }
    long double GetTTDescontoPercentual() const { return FTTDescontoPercentual; }
    long double GetTTLiquido() const { return FTTLiquido; }

    // The class discount, spread over the class's items inside an update of
    // the order's items. Only a sale (IPedidoVenda) takes one: another
    // order raises EConvertError "Invalid class typecast".
    void SetTTDesconto(long double valor);
    // The discount of percent x gross / 100, truncated to cents.
    void SetTTDescontoPercentual(long double percentual);
    // The discount of gross - net.
    void SetTTLiquido(long double valor);

    // Adds one active item to the totals and works out both percentages.
    void SomaItem(TItemPedido& item);
    void ZeraTotais();

private:
    void calculaPercentuais();
    void distribui(long double valor, bool pelosTotais);

    long double FTTBruto = 0;
    long double FTTDesconto = 0;
    long double FTTDescontoPercentual = 0;
    long double FTTLiquido = 0;
};

class TDescontosPorClasse : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TDescontosPorClasse, TActiveCollection)
public:
    // The order (not owned) and its items (not owned), which a class
    // discount changes.
    IPedido* Pedido = nullptr;
    TItensPedido* Itens = nullptr;

    // An empty collection bound to the order and its items.
    static std::unique_ptr<TDescontosPorClasse> Create(IPedido* pedido, TItensPedido* itens);
    void Initialize() override;

    TDescontoPorClasse* GetItem(int index) const { return Item<TDescontoPorClasse>(index); }
    // The entry of the class; without one a new entry, loaded as the
    // product class (ERecordNotFound for a class that is not there), bound
    // to the order and added.
    TDescontoPorClasse& Localiza(int32_t idClasse);
    // Every entry's totals to 0; the entries stay.
    void ZeraTotais();
};
