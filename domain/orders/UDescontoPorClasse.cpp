/*
 * Gathers an order's totals by product class and spreads a discount given to a class over its
 * items. Amounts flow up through SomaItem, one item at a time. A discount flows down: the
 * percentage and net setters turn their value into an amount and pass it to SetTTDesconto, which
 * shares it out and notifies the items' collection. The entries reach the order and its items
 * through the collection that holds them, so that link must be set before a discount is.
 */
#include "domain/orders/UDescontoPorClasse.h"

#include "domain/masterdata/UProduto.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UPedidoIntf.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovMath.h"
#include "platform/Currency.h"

#include <utility>

namespace {

// One third gives 33.3333.
long double percentual(long double parte, long double base) {
    return base > 0 ? TruncDecimals(parte / base * 100, 4) : 0;
}

// weight / base x remaining, cut to cents, worked out on the exact
// fixed-point values: a floating quotient just under a cent would lose it.
Currency parteTruncada(Currency peso, Currency restante, Currency base) {
    if (base <= Currency(0)) {
        return Currency(0);
    }
    // Two scaled 64-bit values can overflow 64 bits when multiplied, hence the 128-bit product.
    // The divisor also takes the scale down to whole cents, so the integer division does the
    // cutting, and the last factor restores the scale.
    const __int128 numerador = __int128(peso.Scaled()) * restante.Scaled();
    const __int128 divisor = __int128(base.Scaled()) * (Currency::Scale / 100);
    return Currency::FromScaled(int64_t(numerador / divisor) * (Currency::Scale / 100));
}

}  // namespace

// --- TDescontoPorClasse -----------------------------------------------------

void TDescontoPorClasse::PublishProperties(TPropertyTable& p) {
    using D = TDescontoPorClasse;
    // Discount, percentage and net are published with their setters, so writing one by property
    // also changes the items. The two maxima are plain fields and change nothing else.
    p.AddReadOnly("TTBruto", &D::GetTTBruto);
    p.Add("TTDesconto", &D::GetTTDesconto, &D::SetTTDesconto);
    p.Add("TTDescontoPercentual", &D::GetTTDescontoPercentual, &D::SetTTDescontoPercentual);
    p.Add("TTLiquido", &D::GetTTLiquido, &D::SetTTLiquido);
    p.Add("TTDescontoMaximo", &D::TTDescontoMaximo);
    p.Add("TTDescontoMaximoPercentual", &D::TTDescontoMaximoPercentual);
}

void TDescontoPorClasse::ZeraTotais() {
    FTTBruto = 0;
    FTTDesconto = 0;
    FTTDescontoPercentual = 0;
    FTTLiquido = 0;
    TTDescontoMaximo = 0;
    TTDescontoMaximoPercentual = 0;
}

void TDescontoPorClasse::calculaPercentuais() {
    FTTDescontoPercentual = percentual(FTTDesconto, FTTBruto);
    TTDescontoMaximoPercentual = percentual(TTDescontoMaximo, FTTBruto);
}

void TDescontoPorClasse::SomaItem(TItemPedido& item) {
    FTTBruto += item.GetValorTotal().ToDouble();
    FTTDesconto += item.Desconto.ToDouble();
    TTDescontoMaximo += item.GetValorDescontoMaximo().ToDouble();
    FTTLiquido += item.GetValorTotalLiquido().ToDouble();
    // Worked out again after each item from the running sums, so they are right whichever item
    // comes last.
    calculaPercentuais();
}

void TDescontoPorClasse::SetTTDesconto(long double valor) {
    if (valor == FTTDesconto) {
        return;
    }
    // An entry outside a collection has a null order, which fails the cast below and raises the
    // same error.
    IPedido* pedido = Descontos != nullptr ? Descontos->Pedido : nullptr;
    // Checked before the value is taken, so a refused discount leaves the
    // totals as they were.
    if (dynamic_cast<IPedidoVenda*>(pedido) == nullptr) {
        throw EConvertError("Invalid class typecast");
    }
    FTTDesconto = valor;
    // Up to the class maximum, items share by their own maximum discount: 4.00 over maxima of 6.00
    // and 2.00 gives 3.00 and 1.00. Above it, they share by their totals.
    distribui(valor, valor > TTDescontoMaximo);
}

void TDescontoPorClasse::distribui(long double valor, bool pelosTotais) {
    TItensPedido* itens = Descontos->Itens;
    if (itens == nullptr) {
        return;
    }
    auto peso = [pelosTotais](TItemPedido& item) {
        return pelosTotais ? item.GetValorTotal() : item.GetValorDescontoMaximo();
    };
    // Both shrink after each item, so cents lost by cutting pass to the items that follow. 10.00
    // over three equal items gives 3.33, then 3.33 of the 6.67 left, then 3.34, because the last
    // weight equals the base that remains.
    Currency restante{double(valor)};
    Currency base{double(pelosTotais ? FTTBruto : TTDescontoMaximo)};
    itens->IniciaAtualizacao();
    try {
        for (int i = 0; i < itens->Count(); ++i) {
            TItemPedido& item = *itens->GetItem(i);
            // These items must be skipped just as the totals skip them: the base holds only the
            // class's active items, and another weight would upset the shares.
            if (item.EstaCancelado() || item.Produto().IdClasse != IdClasse) {
                continue;
            }
            const Currency pesoItem = peso(item);
            const Currency parte = parteTruncada(pesoItem, restante, base);
            item.SetValorDesconto(parte);
            const Currency total = item.GetValorTotal();
            // An item with a total of 0 gets percentage 0 instead of a division by zero.
            item.SetPercentualDesconto(total > Currency(0) ? parte.ToDouble() / total.ToDouble() * 100 : 0);
            item.Recalcula();
            restante -= parte;
            base -= pesoItem;
        }
    } catch (...) {
        // The update is closed on failure too, so that it does not stay open; items already
        // reached keep their new discount.
        itens->FinalizaAtualizacao();
        throw;
    }
    itens->FinalizaAtualizacao();
    // The order's totals, these among them, follow the new discounts.
    itens->NotificaAlteracao();
}

void TDescontoPorClasse::SetTTDescontoPercentual(long double percentual) {
    if (percentual == FTTDescontoPercentual) {
        return;
    }
    FTTDescontoPercentual = percentual;
    // 10 percent of 199.99 is 19.999, which gives a discount of 19.99.
    SetTTDesconto(TruncDecimals(percentual * FTTBruto / 100, 2));
}

void TDescontoPorClasse::SetTTLiquido(long double valor) {
    if (valor == FTTLiquido) {
        return;
    }
    FTTLiquido = valor;
    // A net of 92.50 on a gross of 100.00 is a discount of 7.50.
    SetTTDesconto(FTTBruto - valor);
}

// --- TDescontosPorClasse ----------------------------------------------------

std::unique_ptr<TDescontosPorClasse> TDescontosPorClasse::Create(IPedido* pedido, TItensPedido* itens) {
    auto made = Create();
    made->Pedido = pedido;
    made->Itens = itens;
    return made;
}

void TDescontosPorClasse::Initialize() {
    inherited::Initialize();
    ItemClass = TDescontoPorClasse::ClassInfo();
}

TDescontoPorClasse& TDescontosPorClasse::Localiza(int32_t idClasse) {
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->IdClasse == idClasse) {
            return *GetItem(i);
        }
    }
    auto entrada = TDescontoPorClasse::Create();
    // A class that cannot be loaded raises here, before Add, so the collection gains no half-made
    // entry.
    entrada->Load(idClasse);
    entrada->Descontos = this;
    TDescontoPorClasse& ref = *entrada;
    Add(std::move(entrada));
    return ref;
}

void TDescontosPorClasse::ZeraTotais() {
    for (int i = 0; i < Count(); ++i) {
        GetItem(i)->ZeraTotais();
    }
}
