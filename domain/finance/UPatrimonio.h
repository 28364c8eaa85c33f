#pragma once
// The assets of a company (table TCCUPatrimonio, key IDPATRIMONIO, no
// company column): what it rents out or keeps, of one of four kinds. An
// asset's id is also the id of its cost centre.
//
// A vehicle asset has vehicle data (UVeiculo), and every asset has rental
// prices for six periods (ULocacaoPrecos); the rental contracts of the
// orders model read both.
//
// The unit and its vehicle and price units live with the finance model
// although rental belongs to the orders model: the cost-centre apportionment
// reads assets, and the orders layer sits above finance, so finance could
// not reach the asset there.

#include "domain/finance/ULocacaoPrecos.h"
#include "domain/finance/UVeiculo.h"
#include "foundation/DovTableRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace UPatrimonio {

// The names of the kinds of asset (field Tipo), by code.
inline constexpr std::array<std::string_view, 4> TiposPatrimonio{"Outros", "Veículos", "Imóveis", "Equipamentos"};

}  // namespace UPatrimonio

class TPatrimonio : public TTableRecord<TPatrimonio> {
    DOV_ACTIVE_RECORD(TPatrimonio, TTableRecord<TPatrimonio>)
public:
    uint8_t Tipo = 0;  // UPatrimonio::TiposPatrimonio
    int IdPatrimonio = 0;
    std::string Descricao;
    std::string Abreviatura;
    bool Ativo = false;

    ~TPatrimonio() override;

    // The asset's row; every write carries the acting user's id. A copy
    // takes IdPatrimonio, Descricao, Abreviatura, Ativo and Tipo.
    static const TRecordSchema<TPatrimonio>& Schema();

    // Nothing for 0 or the id already held; else the asset's row, or
    // ERecordNotFound "Patrimônio não encontrado ID <id>!!!". The record
    // state is left as it was.
    void Load(int id) override;

    // An asset loaded with that id; nullptr when it does not exist (other
    // failures pass). 0 gives an empty asset.
    static std::unique_ptr<TPatrimonio> Localiza(int idPatrimonio);

    // New or loaded: the asset's row (a new asset takes the table's highest
    // id plus one and is stored active, then counts as loaded); a vehicle
    // asset's vehicle data, when asked for, with the asset's state (a new
    // asset's vehicle takes its id); the prices, when asked for, under the
    // asset's id. Deleting: Exclui. Viewing: nothing.
    bool Save() override;
    // Deletes the asset's prices and its row; its vehicle rows stay.
    virtual void Exclui();

    // The vehicle data, created on first use and loaded whenever its id
    // differs from the asset's.
    UVeiculo::TVeiculo& GetVeiculo();
    // The six rental prices, created on first use and loaded whenever their
    // asset differs from this one.
    TPrecosLocacao& GetPrecos();

protected:
    void AssignNewKey() override;

private:
    std::unique_ptr<UVeiculo::TVeiculo> FVeiculo;
    std::unique_ptr<TPrecosLocacao> FPrecos;
};
