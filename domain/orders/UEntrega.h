#pragma once
// The delivery data of an order: the delivery kind, the forecast date and
// the delivery address (TVdaPedidoEndereco, one row per order), rewritten
// whole on every save of an order delivered to an address.

#include "domain/masterdata/UEndereco.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>

class TEnderecoEntrega : public TEndereco {
    DOV_ACTIVE_RECORD(TEnderecoEntrega, TEndereco)
public:
    int32_t IdPedido = 0;

    // The row as it is written: the current company, the order, the kind
    // and the address columns (number "S/N" when empty, CEP digits only:
    // the address's own or its city's).
    static const TRecordSchema<TEnderecoEntrega>& SchemaGravacao();

    // The order's row of the current company replaced by this address.
    bool Save() override;
    // The order's row of the current company; without one the address
    // reads empty.
    void Carrega(int32_t idPedido);
    void AssignTo(TActiveRecord& dest) const override;
};

class TEntrega {
public:
    TEntrega();
    ~TEntrega();
    TEntrega(const TEntrega&) = delete;
    TEntrega& operator=(const TEntrega&) = delete;

    uint8_t TipoEntrega = 0;  // 1: delivered to the address
    TDateTime PrevisaoEntrega;
    TEnderecoEntrega& Endereco() const { return *FEndereco; }

    // Only for delivery kind 1: the address takes the order and is saved.
    void Grava(int32_t idPedido);
    void CarregaEndereco(int32_t idPedido);
    // The kind, the forecast, the address and its order from another.
    void Copia(const TEntrega& origem);

private:
    std::unique_ptr<TEnderecoEntrega> FEndereco;
};
