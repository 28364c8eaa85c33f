#pragma once
// The purchase of a vehicle asset (table TCCUVEICULO_COMPRA, one row per
// vehicle under its IdPatrimonio), and what the purchase, the sale and the
// insurance of a vehicle share.

#include "foundation/DovTableRecord.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>

namespace UVeiculo {

// A value read as money: four decimals.
double ComoMoeda(double valor);
// Writes a vehicle detail's row: INSERT while inserting, else UPDATE OR
// INSERT matching the schema's columns.
void GravaDado(TActiveRecord& registro, const TTableSchema& schema, void* objeto);

}  // namespace UVeiculo

// A row of its own under the vehicle's IdPatrimonio (purchase, sale,
// insurance). Load reads nothing for the id held; else the row, when there
// is one. Save inserts a new record and otherwise writes UPDATE OR INSERT by
// IdPatrimonio, so a vehicle saved again rewrites its row.
template <class T>
class TDadoDoVeiculo : public TTableRecord<T> {
public:
    void Load(int id) override {
        T& self = static_cast<T&>(*this);
        if (id == self.IdPatrimonio) {
            return;
        }
        self.IdPatrimonio = id;
        this->LoadByKey({id});
        this->ReleaseQuery();
    }
    bool Save() override {
        UVeiculo::GravaDado(*this, T::Schema(), static_cast<T*>(this));
        return true;
    }
};

class TVeiculoCompra : public TDadoDoVeiculo<TVeiculoCompra> {
    DOV_ACTIVE_RECORD(TVeiculoCompra, TDadoDoVeiculo<TVeiculoCompra>)
public:
    int IdFornecedor = 0;
    int IdPatrimonio = 0;
    int Odometro = 0;
    uint8_t Tipo_pgto = 0;
    bool Zero_km = false;
    double Valor = 0;  // read as money
    TDateTime Garantia;
    std::string Observacao;
    TDateTime Data;

    static const TRecordSchema<TVeiculoCompra>& Schema();
};
