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

// The fields the purchase and the sale share; T is the record (its other
// party's id is its own field).
template <class T>
class TTransacaoVeiculo : public TDadoDoVeiculo<T> {
public:
    int IdPatrimonio = 0;
    int Odometro = 0;
    uint8_t Tipo_pgto = 0;
    bool Zero_km = false;
    double Valor = 0;  // read as money
    TDateTime Garantia;
    std::string Observacao;
    TDateTime Data;

protected:
    // The table's columns, with the other party's id in column parte.
    static TRecordSchema<T> SchemaDaTransacao(const char* tabela, const char* coluna, int T::*parte) {
        using B = TTransacaoVeiculo<T>;
        return TRecordSchema<T>{
            tabela,
            {
                Col<T, int>("IdPatrimonio", static_cast<int T::*>(&B::IdPatrimonio), Key),
                Col<T, int>(coluna, parte),
                Col<T, int>("Odometro", static_cast<int T::*>(&B::Odometro)),
                Col<T, uint8_t>("Tipo_pgto", static_cast<uint8_t T::*>(&B::Tipo_pgto)),
                Col<T, bool>("Zero_km", static_cast<bool T::*>(&B::Zero_km)),
                Col("Valor", static_cast<double T::*>(&B::Valor), Same, UVeiculo::ComoMoeda),
                Col<T, TDateTime>("Garantia", static_cast<TDateTime T::*>(&B::Garantia)),
                Col<T, std::string>("Observacao", static_cast<std::string T::*>(&B::Observacao)),
                Col<T, TDateTime>("Data", static_cast<TDateTime T::*>(&B::Data)),
            },
            TWriteOptions{.Form = TWriteForm::UpdateOrInsert, .Matching = "IdPatrimonio"}};
    }
};

class TVeiculoCompra : public TTransacaoVeiculo<TVeiculoCompra> {
    DOV_ACTIVE_RECORD(TVeiculoCompra, TTransacaoVeiculo<TVeiculoCompra>)
public:
    int IdFornecedor = 0;

    static const TRecordSchema<TVeiculoCompra>& Schema();
};
