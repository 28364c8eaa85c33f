#pragma once
// An NF-e item that sells a new vehicle carries the vehicle group of the
// layout (chassis, colour, engine, years, DENATRAN codes...). It is kept per
// document item in TEstProdutoMovimentoVeiculos; TDFeVeiculoNovo is one such
// row, holding the values in the invoice writer's own vehicle value
// (platform/NFeVeiculo.h) so that the fiscal documents hand it over as it
// is. TVeiculo is the plate and odometer reading of an NFC-e.

#include "foundation/DovTableRecord.h"
#include "platform/NFeVeiculo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TDFeVeiculoNovo : public TTableRecord<TDFeVeiculoNovo> {
    DOV_ACTIVE_RECORD(TDFeVeiculoNovo, TTableRecord<TDFeVeiculoNovo>)
public:
    int32_t IdNota = 0;
    int32_t IdPedido = 0;
    int32_t IdMovimento = 0;
    int32_t IdSequencia = 0;

    NFeVeiculo::TVeiculo& GetVeiculo() { return *FVeiculo; }
    const NFeVeiculo::TVeiculo& GetVeiculo() const { return *FVeiculo; }

    // The row carries EMPRESA, the current company's code; the texts are
    // stored as they are, the integers as decimal text, the two coded values
    // as their codes (a code outside its list loads as the list's first
    // value, "1"). Every save but none inserts, whatever the state: there
    // is no update, and the table's key refuses a second row of an item.
    static const TRecordSchema<TDFeVeiculoNovo>& Schema();

    // The vehicle with the layout's defaults: operation "3", fuel "10",
    // vehicle kind (espVeic) 4, condition "1", everything else empty or 0.
    void Initialize() override;
    // The row of the current company's document idNota and item
    // idSequencia; without one nothing changes and nothing is raised.
    void CarregaDoItem(int32_t idNota, int32_t idSequencia);
    // The four ids and the vehicle's values.
    void AssignTo(TActiveRecord& dest) const override;

private:
    std::unique_ptr<NFeVeiculo::TVeiculo> FVeiculo;
};

// The plate and odometer reading of an NFC-e (its Placa and Km columns).
struct TVeiculo {
    std::string Placa;
    std::string Km;
};

TVeiculo Veiculo(std::string_view placa, std::string_view km);
