#pragma once
// The agricultural-pesticide prescriptions of an order item
// (TVdaItemPedidoDefensivo): the prescription's number and the CPF of the
// agronomist responsible, rewritten whole on every save of the item.

#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TItemPedidoDefensivo {
    std::string NReceituario;
    std::string CPFRespTec;

    // The row: the current company, the item's movement, the number and the
    // CPF's digits.
    static const TRecordSchema<TItemPedidoDefensivo>& Schema();
};

class TItemPedidoDefensivos {
public:
    // A prescription's row as it is written: the current company and the
    // item's movement before the prescription's columns.
    static const TTableSchema& SchemaLinha();

    int Count() const { return int(FItens.size()); }
    TItemPedidoDefensivo& GetItem(int index) const { return *FItens.at(size_t(index)); }
    // A new empty prescription at the end.
    TItemPedidoDefensivo& NovoItem();
    void Clear() { FItens.clear(); }
    static void CopiaItem(TItemPedidoDefensivo& destino, const TItemPedidoDefensivo& origem);
    // Cleared, then copies of the other list's prescriptions.
    void Copia(const TItemPedidoDefensivos& outra);
    // The prescriptions of the current company's movement.
    void Carrega(int32_t idMovimento);
    // The movement's rows replaced by this list, in order.
    void Grava(int32_t idMovimento);

private:
    std::vector<std::unique_ptr<TItemPedidoDefensivo>> FItens;
};
