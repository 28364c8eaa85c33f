#pragma once
// The assets of a company (table TCCUPatrimonio, key IDPATRIMONIO, no
// company column): what it rents out or keeps, of one of four kinds. An
// asset's id is also the id of its cost centre.
//
// The unit lives with the finance model although assets belong to the
// orders model: the cost-centre apportionment reads assets, and the orders
// layer sits above finance, so finance could not reach the asset there. The
// orders model builds on this record (vehicle data, rental prices, saving
// and deleting an asset) from its own layer.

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

    // The asset's row; a copy takes IdPatrimonio, Descricao, Abreviatura,
    // Ativo and Tipo.
    static const TRecordSchema<TPatrimonio>& Schema();

    // Nothing for 0 or the id already held; else the asset's row, or
    // ERecordNotFound "Patrimônio não encontrado ID <id>!!!". The record
    // state is left as it was.
    void Load(int id) override;

    // An asset loaded with that id; nullptr when it does not exist (other
    // failures pass). 0 gives an empty asset.
    static std::unique_ptr<TPatrimonio> Localiza(int idPatrimonio);
};
